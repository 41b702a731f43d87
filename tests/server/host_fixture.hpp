#pragma once
// What the host's tests run against: a temporary folder, a TLS certificate made for
// 127.0.0.1 at test time, a throwaway PostgreSQL cluster on a Unix socket, real vesk-host
// processes on loopback, and a blocking HTTPS helper over the game's own HTTP client.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_client.hpp"

namespace host_test {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return root; }

private:
    fs::path root;
};

// A loopback port nothing listens on right now.
int free_port();

// Runs a command line through the shell; true when it exits with 0.
bool run(const std::string& command);

// A self-signed certificate for IP 127.0.0.1 that the client trusts as its CA.
struct Certificate {
    explicit Certificate(const fs::path& folder);
    fs::path certificate;
    fs::path key;
    bool made = false;
};

// A PostgreSQL cluster in a folder of its own, listening only on a Unix socket there. Fails
// the test (never skips it) when PostgreSQL is not installed.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    bool up() const { return started; }
    std::string connection() const;
    // Stops (SIGSTOP) or resumes (SIGCONT) the server and every backend: a database that is
    // there and never answers, as behind a cut-off network. False when no server was found.
    bool pause();
    bool resume();

private:
    bool signal_all(int signal);

    TempFolder folder;
    bool started = false;
    std::string prefix;  // runs a command as the cluster's owner
    fs::path bin;
};

class HostProcess {
public:
    static constexpr std::chrono::seconds READY_LIMIT{10};

    HostProcess() = default;
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Starts vesk-host with these flags (on a free port unless they name one) and waits for
    // its ready line.
    // False when it exits first; `exit_code` then tells how.
    bool start(const std::vector<std::string>& flags, const fs::path& log_file);
    std::optional<int> exit_code() const { return exited_with; }
    void stop();      // SIGTERM, then waits
    void kill_now();  // SIGKILL, then waits
    // SIGSTOP or SIGCONT: the whole host frozen, as a machine swapped out would be.
    bool pause();
    bool resume();
    // Processor time the host has used so far, user and system, in seconds (0 when unknown).
    double cpu_seconds() const;
    int port() const { return bound_port; }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(bound_port); }

private:
    pid_t pid = -1;
    int bound_port = 0;
    std::optional<int> exited_with;
};

// The flags of a host on this folder, certificate and (when not empty) database.
std::vector<std::string> host_flags(const fs::path& data, const Certificate& certificate,
                                    const std::string& database = {});

struct Reply {
    int result = HttpResult::FAILED;
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
};

// One blocking request through a client that trusts `certificate`.
class TestClient {
public:
    explicit TestClient(const fs::path& certificate, std::size_t max_reply = 4u << 20);
    Reply post(const std::string& url, const std::string& body,
               const std::string& content_type = "application/json",
               const std::vector<std::string>& extra_headers = {});
    Reply get(const std::string& url);
    HttpClient& client() { return http; }

private:
    Reply await();
    HttpClient http;
    std::optional<Reply> reply;
};

}  // namespace host_test
