/*
 * Refills a client's bucket for the time since its last request, then spends a token or answers
 * the wait, all under one lock; the sweep runs first, so it cannot erase the bucket in use.
 */
#include "server/rate_limiter.hpp"

#include <algorithm>
#include <cmath>

int RateLimiter::admit(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(guard);
    forget_quiet(now);
    auto [found, fresh] = buckets.try_emplace(client);
    Bucket& bucket = found->second;
    if (fresh) {
        bucket.tokens = capacity;
    } else {
        const double seconds = std::chrono::duration<double>(now - bucket.last).count();
        // Threads may reach the lock out of time order; an earlier `now` then adds nothing and
        // takes nothing away.
        bucket.tokens = std::min(capacity, bucket.tokens + std::max(0.0, seconds) * rate);
    }
    bucket.last = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    // With 0.25 tokens at 0.5 a second the wait is 1.5, rounded up to 2; the floor of 1 keeps a
    // refusal apart from 0.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / rate)));
}

void RateLimiter::forget_quiet(Clock::time_point now) {
    if (now - last_sweep < FORGET_AFTER && buckets.size() < MAX_CLIENTS) return;
    last_sweep = now;
    std::erase_if(buckets, [&](const auto& entry) { return now - entry.second.last >= FORGET_AFTER; });
    // Still full after the sweep: start over rather than refuse every new client.
    if (buckets.size() >= MAX_CLIENTS) buckets.clear();
}
