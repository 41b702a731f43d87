#pragma once
// A per-client budget of requests: each client address has a bucket that refills at a steady
// rate up to its burst; a request finds it empty is refused with the seconds until the next
// token. Thread-safe, since every worker thread asks it.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

class RateLimiter {
public:
    // Buckets of clients quiet this long are dropped, so a scan of many addresses cannot grow memory.
    static constexpr std::chrono::seconds FORGET_AFTER{300};
    static constexpr std::size_t MAX_CLIENTS = 100000;

    using Clock = std::chrono::steady_clock;

    RateLimiter(double per_second, double burst) : rate(per_second), capacity(burst) {}

    // 0 when the request may go ahead, else the whole seconds to wait ("Retry-After").
    int admit(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0.0;
        Clock::time_point last{};
    };
    void forget_quiet(Clock::time_point now);

    double rate;
    double capacity;
    std::mutex guard;
    std::map<std::string, Bucket> buckets;
    Clock::time_point last_sweep{};
};
