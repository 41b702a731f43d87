/*
 * Turns a co-op state record into a compressed packet and back, and decides whether the guest may
 * accept what it decoded. On the way in, decode checks size and outer form, and refusal then
 * checks content. The field tables give the shape of the record, the guest body and the rounds,
 * while whole_record_rule adds the checks that span several fields. After those, refusal compares
 * the record with CoopGuestTracking, the caller's account of the run, tick, payments and inputs so
 * far. Nothing here keeps state between snapshots.
 */
#include "multiplayer/coop_snapshot.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/deflate.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "world/run_checkpoint.hpp"
#include "world/world.hpp"

namespace {
constexpr std::array<std::string_view, 4> COOP_MODES = {"endless", "classic", "nightmare_endless",
                                                        "nightmare_classic"};
// Coop::take_ships_and_rounds looks the name up and dereferences the result, so a phase added here
// must also be known to screen_named.
constexpr std::array<std::string_view, 5> PHASES = {"playing", "upgrade", "dead", "won", "extracted"};
constexpr Limits WHOLE{.exact = true};
constexpr Limits COUNT{.min = 0, .exact = true};
constexpr Limits AT_LEAST_ZERO{.min = 0};
constexpr double MAX_BULLET_RADIUS = 32.0;

bool always_true(const Value& value) { return value.as_bool(); }
bool keyed(const Value& value) { return value.is_dictionary(); }
bool valid_world(const Value& value) { return RunCheckpoint::valid(value); }
// An empty tint is a round without one, as the world keeps it.
bool tint_or_none(const Value& value) {
    return value.is_string() && (value.as_string().empty() || Cosmetics::valid_tint(value.as_string()));
}

// The position may lie outside the arena by up to ARENA_MARGIN. Coop::take_ships_and_rounds reads
// the guest's body through this same table.
const FieldTable<GuestBody> GUEST_TABLE({
    {"pos", &GuestBody::pos, {.inside = World::ARENA.grown(CoopSnapshot::ARENA_MARGIN)}},
    {"aim", &GuestBody::aim},
    {"fire", &GuestBody::fire},
    {"dash", &GuestBody::dash},
    {"dash_left", &GuestBody::dash_left},
    {"dash_dir", &GuestBody::dash_dir},
    {"ability", &GuestBody::ability},
    {"ammo", &GuestBody::ammo, {.choices = Supplies::COMBAT_AMMO}, false},
    {"pulse", &GuestBody::pulse, {}, false},
    {"velocity", &GuestBody::velocity, {}, false},
    {"rocket", &GuestBody::rocket, {}, false},
});

// Everything of a round but its id (the guest's copies are drawn, never hit-tested) and its hit list.
const FieldTable<Bullet> BULLET_TABLE({
    {"pos", &Bullet::pos},
    {"old", &Bullet::old},
    {"vel", &Bullet::vel},
    {"friendly", &Bullet::friendly},
    {"damage", &Bullet::damage},
    {"critical", &Bullet::critical},
    {"life", &Bullet::life},
    {"radius", &Bullet::radius, {.min = 0, .max = MAX_BULLET_RADIUS}},
    {"pierce", &Bullet::pierce, {}, false},
    {"bounce", &Bullet::bounce, {}, false},
    {"tint", &Bullet::tint, {.rule = tint_or_none, .rule_fails = "not six hex digits"}, false},
    {"launch_origin", &Bullet::launch_origin, {}, false},
    {"rail", &Bullet::rail, {}, false},
    {"shield_leech", &Bullet::shield_leech, {}, false},
    {"rocket", &Bullet::rocket, {}, false},
    {"splash", &Bullet::splash, {}, false},
    {"homing", &Bullet::homing, {}, false},
    {"homing_target", &Bullet::homing_target, {}, false},
    {"disruptor", &Bullet::disruptor, {}, false},
    {"drone", &Bullet::drone, {}, false},
    {"crew", &Bullet::crew, {}, false},
    {"returning", &Bullet::returning, {}, false},
    {"coop_owner", &Bullet::coop_owner, {.min = 0, .max = 1}, false},
});

// What one row alone cannot see: plain values throughout the ship and the rounds, the
// secured share, the overhealth against the world's hull, and the team progress's session.
bool whole_record_rule(const Value& record, Refusal& refused) {
    const auto refuse = [&](std::string_view key, std::string_view why) {
        refused = Refusal{std::string(key), std::string(why)};
        return false;
    };
    // The required fields are dereferenced without a null test, so this rule depends on the
    // table's rows having been checked before it runs.
    if (!RunCheckpoint::valid_tree(*record.get("guest"))) return refuse("guest", "not plain values");
    if (!RunCheckpoint::valid_tree(*record.get("bullets"))) return refuse("bullets", "not plain values");
    // Equal totals pass: 50 earned and 50 secured means nothing is left at risk.
    if (record.get("secured")->as_int() > record.get("earned")->as_int())
        return refuse("secured", "above earned");
    const Value* over = record.get("over_health");
    const Value* max_hull = record.get("world")->get("max_hull");
    // A world without max_hull counts as 0, so an overhealth above 0 is then refused. With a
    // max_hull of 100, 100 passes and 101 does not.
    if (over && over->as_float() > (max_hull ? max_hull->as_float() : 0.0))
        return refuse("over_health", "above the world's hull");
    const Value* session = record.get("mission_session");
    const std::string key = session ? session->as_string() : "";
    if (const Value* missions = record.get("mission_progress");
        missions && !MissionBoard::valid_team_progress(*missions, key))
        return refuse("mission_progress", "not valid team progress");
    if (const Value* pilot = record.get("pilot_progress"); pilot && !PilotCareer::valid_team(*pilot, key))
        return refuse("pilot_progress", "not valid team progress");
    return true;
}

// Rows ending in false may be missing, and code that reads them tests for null; the others are
// dereferenced directly in refusal and in Coop::receive. Making a required field optional
// therefore means adding tests there.
const FieldTable<CoopSnapshotRecord, GuestBody, Bullet> SNAPSHOT_TABLE(
    {
        {"coop", &CoopSnapshotRecord::coop, {.rule = always_true, .rule_fails = "not true"}, false},
        {"mode", &CoopSnapshotRecord::mode, {.choices = COOP_MODES}},
        {"run_id", &CoopSnapshotRecord::run_id, {.min = 1, .exact = true}},
        {"tick", &CoopSnapshotRecord::tick, WHOLE},
        {"ack", &CoopSnapshotRecord::ack, COUNT, false},
        {"world", &CoopSnapshotRecord::world, {.rule = valid_world, .rule_fails = "not a valid checkpoint"}},
        {"actual_hull", &CoopSnapshotRecord::actual_hull, AT_LEAST_ZERO},
        {"phase", &CoopSnapshotRecord::phase, {.choices = PHASES}},
        {"guest", &CoopSnapshotRecord::guest},
        {"bullets", &CoopSnapshotRecord::bullets, {.max_count = CoopSnapshot::BULLET_LIMIT}},
        {"earned", &CoopSnapshotRecord::earned, {.min = 0, .max = Cosmetics::LIMIT, .exact = true}},
        {"secured", &CoopSnapshotRecord::secured, COUNT},
        {"banner", &CoopSnapshotRecord::banner},
        {"banner_time", &CoopSnapshotRecord::banner_time},
        {"over_health", &CoopSnapshotRecord::over_health, AT_LEAST_ZERO, false},
        {"ammo_stock", &CoopSnapshotRecord::ammo_stock, {.rule = keyed, .rule_fails = "not a record"}, false},
        {"pilot_progress",
         &CoopSnapshotRecord::pilot_progress,
         {.rule = keyed, .rule_fails = "not a record"},
         false},
        {"mission_progress",
         &CoopSnapshotRecord::mission_progress,
         {.rule = keyed, .rule_fails = "not a record"},
         false},
        {"mission_session", &CoopSnapshotRecord::mission_session, {}, false},
        {"models",
         &CoopSnapshotRecord::models,
         {.rule = Cosmetics::valid_models, .rule_fails = "unknown models"},
         false},
        {"bullet_styles",
         &CoopSnapshotRecord::bullet_styles,
         {.rule = Cosmetics::valid_bullet_styles, .rule_fails = "unknown shot styles"},
         false},
    },
    whole_record_rule);

std::optional<Refusal> refused_as(std::string_view key, std::string_view why) {
    return Refusal{std::string(key), std::string(why)};
}
}  // namespace

template <>
const FieldTable<GuestBody>& table_for<GuestBody>() {
    return GUEST_TABLE;
}
template <>
const FieldTable<Bullet>& table_for<Bullet>() {
    return BULLET_TABLE;
}

const FieldTable<CoopSnapshotRecord, GuestBody, Bullet>& CoopSnapshot::table() { return SNAPSHOT_TABLE; }

Value CoopSnapshot::to_value(const CoopSnapshotRecord& record) {
    return Value(SNAPSHOT_TABLE.to_dictionary(record));
}

// A record the codec cannot encode gives no packet. Compression comes second, so decode has to
// inflate before it decodes.
std::optional<Bytes> CoopSnapshot::pack(const Value& record) {
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(record);
    if (!encoded.ok()) return std::nullopt;
    return Deflate::compress(encoded.bytes);
}

std::optional<Value> CoopSnapshot::decode(ByteView packet) {
    if (packet.size() > MAX_PACKET) return std::nullopt;
    std::string error;
    // The cap bounds the output, because a small packet can inflate to far more than its own size.
    // An empty result is turned down too.
    const std::optional<Bytes> inflated = Deflate::inflate_capped(packet, MAX_INFLATED, error);
    if (!inflated || inflated->empty()) return std::nullopt;
    ValueCodec::DecodeResult decoded = ValueCodec::decode(*inflated);
    if (!decoded.value || !decoded.value->is_dictionary()) return std::nullopt;
    return std::move(decoded.value);
}

bool CoopSnapshot::is_coop(const Value& record) {
    const Value* coop = record.get("coop");
    // A missing or non-boolean field gives false, and the type is tested before as_bool reads it.
    return coop && coop->is_bool() && coop->as_bool();
}

// The highest earned total a snapshot may claim. With 40 paid at tick 100, tick 103 allows 40 plus
// three times MOST_SHARDS_PER_TICK. A new run starts from nothing paid and counts tick + 1, so
// tick 0 already allows one tick's worth. The clamp grants at least one tick and at most
// LONGEST_GAP_TICKS, so a huge tick cannot raise the bound without limit.
std::int64_t CoopSnapshot::earned_bound(std::int64_t run_id, std::int64_t tick,
                                        const CoopGuestTracking& tracking) {
    const bool same_run = run_id == tracking.run_id;
    const std::int64_t paid = same_run ? tracking.earned_received : 0;
    const std::int64_t since = same_run ? tick - tracking.last_tick : tick + 1;
    return paid + MOST_SHARDS_PER_TICK * std::clamp<std::int64_t>(since, 1, LONGEST_GAP_TICKS);
}

// Checks go from shape to history: the lines after the table test dereference required fields, so
// that test must stay ahead of them. The first failure is returned with its field's name; nullopt
// means accepted.
std::optional<Refusal> CoopSnapshot::refusal(const Value& record, const CoopGuestTracking& tracking) {
    if (!tracking.is_guest) return refused_as("", "this side is not the guest");
    if (std::optional<Refusal> shape = SNAPSHOT_TABLE.refusal(record)) return shape;
    const std::int64_t run_id = record.get("run_id")->as_int();
    const std::int64_t tick = record.get("tick")->as_int();
    const std::int64_t earned = record.get("earned")->as_int();
    const bool same_run = run_id == tracking.run_id;
    // Run ids must not go down. A higher one means a new run, to which the tick and paid-total
    // tests below do not apply.
    if (run_id < tracking.run_id) return refused_as("run_id", "older than the run followed");
    // An equal tick is refused as well, which stops a repeated packet from being applied twice.
    if (same_run && tick <= tracking.last_tick) return refused_as("tick", "not newer than the last");
    if (same_run && earned < tracking.earned_received) return refused_as("earned", "below what was paid");
    if (earned > earned_bound(run_id, tick, tracking))
        return refused_as("earned", "more than the host's run could pay since the last snapshot");
    // Coop::replay_inputs drops the commands numbered up to ack, so a number above the last input
    // sent cannot be a true acknowledgement.
    if (const Value* ack = record.get("ack"); ack && ack->as_int() > tracking.input_sequence)
        return refused_as("ack", "beyond the inputs sent");
    // The guest's own stock supplies the keys: each must be present in the host's record with a
    // valid count. Further keys in that record are not looked at, and with no own stock there is
    // nothing to compare.
    if (const Value* stock = record.get("ammo_stock"))
        for (const auto& own : tracking.own_stock) {
            const Value* held = stock->get(own.first);
            if (!held || !Supplies::valid_stock(*held))
                return refused_as("ammo_stock." + own.first, "not a valid count");
        }
    return std::nullopt;
}
