#pragma once
// The link's latency meter: numbered probes at most once a second, the partner's echoes
// timed as round trips, and the means of the last eight round trips and of the last eight
// changes between them. A reading is shown only while replies keep coming. Times are
// milliseconds of the local monotonic clock, handed in by the caller.

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/value.hpp"

class LatencyStats {
public:
    static constexpr std::int64_t INTERVAL_MS = 1000;
    static constexpr std::int64_t TIMEOUT_MS = 3000;
    static constexpr std::int64_t STALE_MS = 3500;
    static constexpr std::size_t WINDOW = 8;
    static constexpr std::int64_t MAX_NONCE = 2147483647;

    // Milliseconds of the local monotonic clock, the meter's time base.
    static std::int64_t clock_ms();

    // Everything but the nonce sequence, which keeps rising across links.
    void reset();
    // The nonce of a new probe, or -1 when none is due.
    std::int64_t begin_probe(std::int64_t now);
    // True when the echo of `nonce` is taken as a sample.
    bool receive_reply(std::int64_t nonce, std::int64_t now);
    // {"ping_ms", "jitter_ms", "sample_count", "fresh"}; -1 for a reading not measured.
    Value snapshot(std::int64_t now) const;
    // "PING 42 ms / JITTER 3 ms", a dash for each reading not measured.
    std::string label(std::int64_t now) const;
    int sample_count() const { return samples_taken; }
    // What the meter holds: probes awaiting their echo, round trips and changes kept.
    std::size_t pending_count() const { return pending.size(); }
    std::size_t kept_samples() const { return samples.size(); }
    std::size_t kept_variations() const { return variations.size(); }

private:
    bool fresh(std::int64_t now) const;

    std::map<std::int64_t, std::int64_t> pending;  // nonce to the time its probe left
    std::int64_t sequence = 0;
    std::int64_t next_probe_at = 0;
    std::int64_t last_reply_at = -1;
    std::int64_t last_accepted_sent_at = -1;
    std::int64_t previous_rtt = -1;
    int samples_taken = 0;
    std::deque<std::int64_t> samples;
    std::deque<std::int64_t> variations;
};
