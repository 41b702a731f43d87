/*
 * Measures a link's round trips by nonce and averages the latest ones. begin_probe stores the send
 * time in pending under a new nonce; receive_reply takes that entry out and feeds the two windows
 * that snapshot averages and label prints. Since -1 marks an absent time or reading, the times
 * handed in must not be negative and must come from one clock.
 */
#include "multiplayer/latency_stats.hpp"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {
// The mean, rounded half away from zero; -1 for no values.
std::int64_t rounded_mean(const std::deque<std::int64_t>& values) {
    if (values.empty()) return -1;
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    return static_cast<std::int64_t>(std::llround(sum / static_cast<double>(values.size())));
}

void keep_last(std::deque<std::int64_t>& values, std::int64_t value) {
    values.push_back(value);
    if (values.size() > LatencyStats::WINDOW) values.pop_front();
}

std::string reading(std::int64_t milliseconds) {
    return milliseconds < 0 ? "\u2014" : std::to_string(milliseconds) + " ms";
}
}  // namespace

std::int64_t LatencyStats::clock_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LatencyStats::reset() {
    // Nonces go on from the old count, so a late echo from before the reset does not match a new
    // probe.
    const std::int64_t kept = sequence;
    *this = LatencyStats{};
    sequence = kept;
}

std::int64_t LatencyStats::begin_probe(std::int64_t now) {
    // Runs even when no probe is due, so unanswered probes do not pile up.
    std::erase_if(pending, [now](const auto& entry) { return now - entry.second >= TIMEOUT_MS; });
    if (now < next_probe_at) return -1;
    next_probe_at = now + INTERVAL_MS;
    sequence = sequence >= MAX_NONCE ? 1 : sequence + 1;
    pending[sequence] = now;
    return sequence;
}

bool LatencyStats::receive_reply(std::int64_t nonce, std::int64_t now) {
    const auto found = pending.find(nonce);
    if (found == pending.end()) return false;
    const std::int64_t sent_at = found->second;
    pending.erase(found);
    const std::int64_t rtt = now - sent_at;
    // Echoes can overtake each other: once the probe sent at 2000 is accepted, the one sent at
    // 1000 is refused.
    if (rtt < 0 || rtt >= TIMEOUT_MS || sent_at < last_accepted_sent_at) return false;
    // The first sample has no predecessor. Round trips 40, 46 and 43 keep changes 6 and 3, whose
    // mean 4.5 reads as 5.
    if (previous_rtt >= 0) keep_last(variations, std::llabs(rtt - previous_rtt));
    keep_last(samples, rtt);
    previous_rtt = rtt;
    last_reply_at = now;
    last_accepted_sent_at = sent_at;
    ++samples_taken;
    return true;
}

bool LatencyStats::fresh(std::int64_t now) const {
    // A reply at 10000 counts as fresh up to 13499.
    return last_reply_at >= 0 && now >= last_reply_at && now - last_reply_at < STALE_MS;
}

Value LatencyStats::snapshot(std::int64_t now) const {
    const bool is_fresh = fresh(now);
    return Value::Dictionary{{"ping_ms", Value(is_fresh ? rounded_mean(samples) : std::int64_t{-1})},
                             {"jitter_ms", Value(is_fresh ? rounded_mean(variations) : std::int64_t{-1})},
                             {"sample_count", Value(samples_taken)},
                             {"fresh", Value(is_fresh)}};
}

std::string LatencyStats::label(std::int64_t now) const {
    const Value shown = snapshot(now);
    return "PING " + reading(shown.get("ping_ms")->as_int()) + " / JITTER " +
           reading(shown.get("jitter_ms")->as_int());
}
