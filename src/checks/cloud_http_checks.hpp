#pragma once
// "--cloud-http-test": two cloud clients of one game against a real cloud-save service (with
// "--cloud-test-local", the one on this machine at 127.0.0.1:18779): create, load on the
// second device, save there, a fresh device's start-up install, the first device's conflict,
// and the delete of the disposable save.

#include <functional>

#include "core/screen.hpp"
#include "online/cloud_save.hpp"
#include "platform/value.hpp"

class Cosmetics;
class Node;

class CloudHttpChecks {
public:
    static constexpr const char* LOCAL_ENDPOINT = "https://127.0.0.1:18779/api/cloud-save";
    static constexpr double WAIT_SECONDS = 25.0;

    struct Links {
        Node& game;          // the second and third devices join it; its tree runs the waits
        CloudSave& cloud;    // the game's own client: the first device
        Cosmetics& profile;  // the progress the devices carry
        Screen& screen;
        std::function<CloudSave::Links()> device_links;  // what a device of this game is made with
    };

    static void cloud_http(Links links, std::function<void(Value)> finish);
};
