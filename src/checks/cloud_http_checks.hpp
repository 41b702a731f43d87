#pragma once
// "--cloud-http-test": two cloud clients of one game against a real cloud-save service (with
// "--cloud-test-local", the one on this machine at 127.0.0.1:18779): create, load on the
// second device, save there, a fresh device's start-up install, the first device's conflict,
// and the delete of the disposable save.

#include <functional>

#include "platform/value.hpp"

class Main;

class CloudHttpChecks {
public:
    static constexpr const char* LOCAL_ENDPOINT = "https://127.0.0.1:18779/api/cloud-save";
    static constexpr double WAIT_SECONDS = 25.0;

    static void cloud_http(Main& g, std::function<void(Value)> finish);
};
