#pragma once
// HTTPS requests over libcurl's multi interface: one request at a time per client, moved
// along by `poll` from the frame loop, which never waits. The peer's certificate and name are
// always verified; the CA bundle is the system's unless a start-up setting names another
// (VESK_CA_BUNDLE, for a test host). The connection is kept alive between requests.
// Completions run inside `poll`, on the caller's thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HttpClientSettings {
    std::chrono::milliseconds timeout{10000};
    std::size_t max_reply_bytes = 16384;  // bodies and downloads alike
    bool accept_compressed = true;
    bool follow_redirects = false;
    std::string ca_file;  // empty: VESK_CA_BUNDLE when set, else the system's store
};

struct HttpResult {
    // Transfer results: the exchange completed (whatever the status), or why it did not.
    enum Result : int {
        COMPLETE = 0,
        CANNOT_CONNECT = 1,
        TLS_FAILED = 2,
        TIMED_OUT = 3,
        TOO_LARGE = 4,
        WRITE_FAILED = 5,
        FAILED = 6
    };
    int result = FAILED;
    long status = 0;
    std::string body;                            // empty for a download
    std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpTransfer;

class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;

    explicit HttpClient(HttpClientSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Each false when a request is in flight, the address is not https:// or curl refuses.
    bool get(const std::string& url, Completion done);
    bool post(const std::string& url, std::string body, const std::vector<std::string>& headers,
              Completion done);
    // The body goes straight to `file` (created or truncated), never held in memory.
    bool download(const std::string& url, const std::filesystem::path& file, Completion done);

    void poll();
    // For programs whose loop is network work only (tests, benchmarks): waits at most `limit`.
    void wait(std::chrono::milliseconds limit);
    // Stops the request in flight; its completion never runs.
    void cancel();
    std::int64_t received() const;  // body bytes of the request in flight or the last one

    static std::string default_ca_file();

private:
    bool start(const std::string& url, Completion done);
    void finish(int curl_code);

    HttpClientSettings settings;
    std::unique_ptr<HttpTransfer> transfer;
};
