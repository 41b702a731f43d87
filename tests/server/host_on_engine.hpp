#pragma once
// A real vesk-host on loopback for one test, on SQLite or on a throwaway PostgreSQL cluster,
// with a client that trusts its test certificate and the host's log at hand.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "server/host_fixture.hpp"

namespace host_test {

// Flags that keep the per-client rate limit out of a test's way.
inline const std::vector<std::string> NO_RATE_LIMIT = {"--rate", "1000", "--burst", "1000"};

class HostOnEngine {
public:
    // The certificate, and on PostgreSQL the cluster: never a skip, so a machine without
    // PostgreSQL fails here (tools/setup.sh installs it).
    ::testing::AssertionResult prepare_engine(bool postgresql) {
        if (!certificate.made)
            return ::testing::AssertionFailure() << "openssl could not make the test certificate";
        if (postgresql) {
            cluster.emplace();
            if (!cluster->up())
                return ::testing::AssertionFailure() << "PostgreSQL is not installed or its cluster did not "
                                                        "start (tools/setup.sh installs postgresql)";
        }
        return ::testing::AssertionSuccess();
    }

    // vesk-host on the prepared engine and the test's data folder, with these flags too.
    ::testing::AssertionResult launch_host(const std::vector<std::string>& extra) {
        std::vector<std::string> flags = host_flags(data(), certificate, connection());
        flags.insert(flags.end(), extra.begin(), extra.end());
        if (!host.start(flags, folder.path() / "host.log"))
            return ::testing::AssertionFailure() << "vesk-host did not start";
        return ::testing::AssertionSuccess();
    }

    fs::path data() const { return folder.path() / "data"; }
    std::string connection() const { return cluster ? cluster->connection() : ""; }
    std::string log_text() const {
        std::ifstream in(folder.path() / "host.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
    TestClient client{certificate.certificate};
};

}  // namespace host_test
