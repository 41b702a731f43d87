#pragma once
// The co-op snapshot: the host's whole shared run, the guest body and the shared rewards in
// one keyed record, serialised as plain values and compressed with Deflate. The host sends
// one every second tick; the guest checks every field of it, against its own tracking of
// the host's run, before anything of it is applied.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"
#include "platform/field_table.hpp"
#include "platform/value.hpp"
#include "world/guest_body.hpp"
#include "world/records.hpp"

// The snapshot's fields, in the order its table writes them.
struct CoopSnapshotRecord {
    bool coop = true;
    std::string mode;
    std::int64_t run_id = 1;
    std::int64_t tick = 0;
    std::int64_t ack = 0;
    Value world;  // the run checkpoint, its hull raised to at least 1
    double actual_hull = 0.0;
    std::string phase = "playing";
    GuestBody guest;
    std::vector<Bullet> bullets;  // the newest 160, without their hit lists
    std::int64_t earned = 0;
    std::int64_t secured = 0;
    std::string banner;
    double banner_time = 0.0;
    double over_health = 0.0;
    Value ammo_stock = Value(Value::Dictionary{});
    Value pilot_progress = Value(Value::Dictionary{});
    Value mission_progress = Value(Value::Dictionary{});
    std::string mission_session;
    Value models;
    Value bullet_styles;
};

// What the guest knows of the run it follows; the checks compare a snapshot with it.
struct CoopGuestTracking {
    bool is_guest = false;             // the duel mode is "client"
    std::int64_t run_id = 0;           // the run id followed; 0 before the first snapshot
    std::int64_t last_tick = -1;       // tick of the last accepted snapshot
    std::int64_t earned_received = 0;  // the `earned` total already paid out
    std::int64_t input_sequence = 0;   // the guest's last sent input
    // The guest's own supplies stock: every id of it must come with a valid count.
    std::map<std::string, std::int64_t, std::less<>> own_stock;
};

class CoopSnapshot {
public:
    static constexpr std::size_t MAX_PACKET = 16'384;
    static constexpr std::size_t MAX_INFLATED = 196'608;
    static constexpr std::size_t BULLET_LIMIT = 160;
    static constexpr int SNAPSHOT_TICKS = 2;  // one snapshot every second fixed tick: 30 a second
    static constexpr double ARENA_MARGIN = 20.0;
    // The most one host tick can pay into `earned`: every enemy a room holds (22) killed at a
    // boss's 100 shards with the best scavenger skill (x1.25), and a boss room's whole clear
    // bonus (150). A snapshot may raise `earned` by this per tick since the last accepted one.
    static constexpr std::int64_t MOST_SHARDS_PER_TICK = 22 * 125 + 150;
    // The guest leaves after 8 silent seconds, so no real gap between accepted snapshots is longer.
    static constexpr std::int64_t LONGEST_GAP_TICKS = 8 * 60;

    // The record's one table; its rows check kinds and ranges, the guest's tracking the rest.
    static const FieldTable<CoopSnapshotRecord, GuestBody, Bullet>& table();

    static Value to_value(const CoopSnapshotRecord& record);
    // The compressed packet; nothing when the record cannot be serialised.
    static std::optional<Bytes> pack(const Value& record);
    // Any record a packet holds: within 16,384 bytes, inflated to at most 196,608, not empty.
    static std::optional<Value> decode(ByteView packet);
    static bool is_coop(const Value& record);

    // Why the guest must refuse this snapshot, or nothing when it may be applied.
    static std::optional<Refusal> refusal(const Value& record, const CoopGuestTracking& tracking);
    // The most `earned` may reach in this snapshot of `run_id` at `tick`.
    static std::int64_t earned_bound(std::int64_t run_id, std::int64_t tick,
                                     const CoopGuestTracking& tracking);
};

template <>
const FieldTable<GuestBody>& table_for<GuestBody>();
template <>
const FieldTable<Bullet>& table_for<Bullet>();
