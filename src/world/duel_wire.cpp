/*
 * Carries the duel between host and guest: the host packs its match into a compressed snapshot,
 * and the guest unpacks it and overwrites its own copy. Commands travel the other way through
 * DuelInputGate, which drops stale or malformed ones. On the guest, record_command() numbers and
 * keeps each command; the snapshot's ack says which ones the host has used, and apply() replays
 * the rest over the received state. A record is checked in two stages, has_shape() and then
 * usable(), before apply() changes anything, and the readers after them rely on both.
 */
#include "world/duel_wire.hpp"

#include <cmath>

#include "platform/deflate.hpp"
#include "platform/field_table.hpp"
#include "platform/value_codec.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"

namespace {
constexpr Limits FINITE{.min = -1e9, .max = 1e9};
// The match never leaves a timer below 0, so a negative one is refused.
constexpr Limits TIMER{.min = 0, .max = 1e6};

bool tint_rule(const Value& value) { return value.is_string() && Cosmetics::valid_tint(value.as_string()); }

// The same table writes, checks and reads a fighter, so a changed key or limit alters what both
// ends accept.
const FieldTable<DuelPlayer> PLAYER_TABLE({
    {"pos", &DuelPlayer::pos},
    {"aim", &DuelPlayer::aim},
    {"hp", &DuelPlayer::hp, FINITE},
    {"max_hp", &DuelPlayer::max_hp, FINITE},
    {"rocket_cd", &DuelPlayer::rocket_cd, TIMER},
    {"fire_cd", &DuelPlayer::fire_cd, TIMER},
    {"dash_cd", &DuelPlayer::dash_cd, TIMER},
    {"dash_left", &DuelPlayer::dash_left, TIMER},
    {"dash_dir", &DuelPlayer::dash_dir},
    {"immune", &DuelPlayer::immune, TIMER},
    {"ability_cd", &DuelPlayer::ability_cd, TIMER},
    {"pulse", &DuelPlayer::pulse, TIMER},
    {"pulse_started", &DuelPlayer::pulse_started},
    {"shield", &DuelPlayer::shield, TIMER},
    {"flash", &DuelPlayer::flash, TIMER},
});

// The owner must be 0 or 1 because the match uses it, and 1 - owner, as a slot index.
const FieldTable<DuelBullet> BULLET_TABLE({
    {"id", &DuelBullet::id, {.min = 0}},
    {"owner", &DuelBullet::owner, {.min = 0, .max = 1}},
    {"launch_origin", &DuelBullet::launch_origin, {}, false},
    {"pos", &DuelBullet::pos},
    {"vel", &DuelBullet::vel},
    {"damage", &DuelBullet::damage, FINITE},
    {"life", &DuelBullet::life, FINITE},
    {"tint", &DuelBullet::tint, {.rule = tint_rule, .rule_fails = "not six hex digits"}, false},
    {"rocket", &DuelBullet::rocket, {}, false},
});

// The keys every duel snapshot carries.
constexpr std::string_view REQUIRED_KEYS[] = {"tick",     "screen", "players", "bullets", "score",
                                              "loadouts", "ready",  "rematch", "round",   "match",
                                              "winner",   "phase",  "time",    "ack"};
// A mode outside this list leaves the guest's current one alone; the empty string is a listed
// value and does replace it.
constexpr std::string_view COOP_MODES[] = {"", "endless", "classic", "nightmare_endless",
                                           "nightmare_classic"};

template <class T, std::size_t N>
Value list_of(const std::array<T, N>& items) {
    Value::Array out;
    for (const T& item : items) out.emplace_back(item);
    return Value(std::move(out));
}

template <class Record>
Value records_of(const std::vector<Record>& records) {
    Value::Array out;
    for (const Record& record : records) out.emplace_back(table_for<Record>().to_dictionary(record));
    return Value(std::move(out));
}

// A missing value, a value that is not a list and a list of any other length all fail, so
// take_pair() can index both items afterwards.
bool pair_where(const Value* value, bool (*element)(const Value&)) {
    const Value::Array* items = value ? value->as_array() : nullptr;
    return items && items->size() == 2 && element((*items)[0]) && element((*items)[1]);
}

bool whole(const Value& value) { return value.is_int(); }
bool truth(const Value& value) { return value.is_bool(); }
// Whole numbers pass as well; infinities and NaN do not, since they would spoil every later sum
// with the timers.
bool number(const Value& value) { return value.is_number() && std::isfinite(value.as_float()); }

bool all_records(const Value& list, auto& table) {
    // Relies on has_shape() having found a list here.
    for (const Value& entry : *list.as_array())
        if (!table.valid(entry)) return false;
    return true;
}

// An absent key passes, a present one must be valid; apply() then takes the pair only when the key
// is there.
bool optional_pair(const Value& record, std::string_view key, bool (*check)(const Value&)) {
    const Value* value = record.get(key);
    return !value || check(*value);
}

// Capital letters fail: exactly sixteen characters of 0-9 and a-f.
bool hex16(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Every check of the record before anything of it is taken.
bool usable(const Value& record) {
    // Call only after has_shape(): the required keys are dereferenced here without a null test.
    const std::optional<DuelScreen> screen = duel_screen_from(record.get("screen")->as_string());
    return screen && all_records(*record.get("players"), PLAYER_TABLE) &&
           all_records(*record.get("bullets"), BULLET_TABLE) && pair_where(record.get("score"), whole) &&
           pair_where(record.get("loadouts"), whole) && pair_where(record.get("ready"), truth) &&
           pair_where(record.get("rematch"), truth) && whole(*record.get("round")) &&
           whole(*record.get("match")) && whole(*record.get("winner")) && number(*record.get("phase")) &&
           number(*record.get("time")) && whole(*record.get("ack")) &&
           optional_pair(record, "bullet_styles", Cosmetics::valid_bullet_styles) &&
           optional_pair(record, "classes", Cosmetics::valid_classes) &&
           optional_pair(record, "models", Cosmetics::valid_models);
}

template <class T, std::size_t N>
void take_pair(const Value& list, std::array<T, N>& into) {
    // Does no checking of its own. The list must already have passed the pair check for this
    // element type.
    const Value::Array& items = *list.as_array();
    for (std::size_t i = 0; i < N; ++i) {
        // The accessor is chosen at compile time from the array's type; without its own branch
        // bool would be read as an integer.
        if constexpr (std::is_same_v<T, bool>)
            into[i] = items[i].as_bool();
        else if constexpr (std::is_same_v<T, std::string>)
            into[i] = items[i].as_string();
        else
            into[i] = static_cast<T>(items[i].as_int());
    }
}

template <class Record>
std::vector<Record> records_from(const Value& list) {
    std::vector<Record> out;
    for (const Value& entry : *list.as_array()) {
        // Every entry starts from the type's defaults, so nothing of the previous record leaks
        // into the next.
        Record record{};
        table_for<Record>().read(entry, record);
        out.push_back(std::move(record));
    }
    return out;
}

void note_map(const Value& record, DuelMatch& match) {
    const Value* map = record.get("map");
    // The map is not among the required keys; without it the guest keeps its map, time and
    // history.
    if (!map || !map->is_int()) return;
    const MapHistoryEntry entry{static_cast<int>(record.get("match")->as_int()),
                                static_cast<int>(record.get("round")->as_int()),
                                static_cast<int>(map->as_int())};
    // Many snapshots describe the same round, so an entry is added only when it differs from the
    // last one.
    if (match.map_history.empty() || !(match.map_history.back() == entry)) {
        match.map_history.push_back(entry);
        // One entry is added at a time, so dropping one is enough to hold the limit.
        if (match.map_history.size() > DuelMatch::MAP_HISTORY_LIMIT)
            match.map_history.erase(match.map_history.begin());
    }
    const std::int64_t index = map->as_int();
    if (index < 0 || index > 3) return;
    match.current_map = static_cast<int>(index);
    const Value* selected = record.get("selected_map");
    // -1 stands for a missing or non-integer pick. That, or a value such as 7, falls back to the
    // map being played.
    const std::int64_t picked = selected && selected->is_int() ? selected->as_int() : -1;
    match.selected_map = picked >= 0 && picked <= 3 ? static_cast<int>(picked) : match.current_map;
    const Value* arena_time = record.get("arena_time");
    // The replay at the end of apply() looks up walls by this time, so it has to be set before
    // then.
    match.arena_time = arena_time && number(*arena_time) ? arena_time->as_float() : 0.0;
    match.maps_seen.insert(match.current_map);
}
}  // namespace

template <>
const FieldTable<DuelPlayer>& table_for<DuelPlayer>() {
    return PLAYER_TABLE;
}
template <>
const FieldTable<DuelBullet>& table_for<DuelBullet>() {
    return BULLET_TABLE;
}

// == Host: commands ==

std::optional<DuelCommand> DuelInputGate::accept(std::int64_t sequence, Vec2 move, Vec2 aim, bool fire,
                                                 bool dash, bool ability, bool rocket, std::int64_t ammo) {
    // Each sequence number is used at most once and only in rising order: after 40, another 40 or
    // a late 39 is dropped, while 42 is taken and a 41 behind it is then lost. A jump beyond
    // WINDOW is refused too.
    if (sequence <= remote_sequence || sequence - remote_sequence > WINDOW) return std::nullopt;
    // Tested before any state changes, so a refused command neither uses up its number nor counts
    // as a sign of life.
    if (!move.is_finite() || !aim.is_finite() || ammo < -1 || ammo > 4) return std::nullopt;
    remote_sequence = sequence;
    remote_input_age = 0.0;
    DuelCommand command;
    // Limits the length to 1, so a longer vector cannot outrun MOVE_SPEED; shorter ones keep their
    // slower pace.
    command.move = move.limit_length(1.0);
    // An aim too short to give a direction becomes left, the way slot 1 faces at the start of a
    // round.
    command.aim = aim.length() > 0.01 ? aim.normalized() : Vec2{-1, 0};
    command.fire = fire;
    command.dash = dash;
    command.ability = ability;
    command.rocket = rocket;
    command.ammo = static_cast<int>(ammo);
    return command;
}

bool DuelInputGate::silent_after(double dt) {
    // accept() sets the age back to 0, so this measures the time since the last accepted command.
    // It keeps returning true until another one arrives.
    remote_input_age += dt;
    return remote_input_age > SILENCE_SECONDS;
}

// == Snapshots ==

Value DuelSnapshot::record(const DuelMatch& match, const SnapshotContext& context) {
    // While the host picks a map the guest is shown the lobby.
    const DuelScreen shown = match.screen == DuelScreen::maps ? DuelScreen::lobby : match.screen;
    // Every name in REQUIRED_KEYS must appear here, or has_shape() refuses the snapshot.
    // reward_total is slot 1's running sum rather than the last payment, so a lost snapshot loses
    // no shards: the next one still holds them.
    return Value(Value::Dictionary{
        {"career_session", Value(match.career_session)},
        {"tick", Value(match.ticks)},
        {"screen", Value(std::string(duel_screen_name(shown)))},
        {"players", records_of(match.players)},
        {"bullets", records_of(match.bullets)},
        {"score", list_of(match.score)},
        {"loadouts", list_of(match.loadouts)},
        {"ready", list_of(match.ready_flags)},
        {"rematch", list_of(match.rematch_flags)},
        {"round", Value(static_cast<std::int64_t>(match.round_number))},
        {"match", Value(static_cast<std::int64_t>(match.match_number))},
        {"winner", Value(static_cast<std::int64_t>(match.round_winner))},
        {"phase", Value(match.phase_timer)},
        {"time", Value(match.round_time)},
        {"ack", Value(context.ack)},
        {"map", Value(static_cast<std::int64_t>(match.current_map))},
        {"selected_map", Value(static_cast<std::int64_t>(match.selected_map))},
        {"arena_time", Value(match.arena_time)},
        {"reward_total", Value(match.reward_totals[1])},
        {"coop_mode", Value(context.coop_mode)},
        {"models", list_of(match.model_ids)},
        {"bullet_styles", list_of(match.bullet_styles)},
        {"classes", list_of(match.class_ids)},
    });
}

std::optional<Bytes> DuelSnapshot::pack(const DuelMatch& match, const SnapshotContext& context) {
    // Encoding comes before compression, and unpack() undoes the two in reverse. A record that
    // cannot be encoded gives no packet at all.
    const ValueCodec::EncodeResult encoded = ValueCodec::encode(record(match, context));
    if (!encoded.ok()) return std::nullopt;
    return Deflate::compress(encoded.bytes);
}

bool DuelSnapshot::has_shape(const Value& record) {
    if (!record.is_dictionary()) return false;
    // After this loop every required key can be dereferenced, here and in usable().
    for (std::string_view key : REQUIRED_KEYS)
        if (!record.get(key)) return false;
    // Two fighters are demanded because apply() and the match index both slots directly.
    const Value::Array* players = record.get("players")->as_array();
    const Value::Array* bullets = record.get("bullets")->as_array();
    return record.get("screen")->is_string() && players && players->size() == 2 && bullets &&
           bullets->size() <= DuelMatch::BULLET_LIMIT;
}

std::optional<Value> DuelSnapshot::unpack(ByteView packet) {
    // The packet's size is capped before any work is done on it, and the inflated size separately,
    // since a small packet can expand to a great deal of data.
    if (packet.size() > MAX_PACKET) return std::nullopt;
    std::string error;
    const std::optional<Bytes> inflated = Deflate::inflate_capped(packet, MAX_INFLATED, error);
    if (!inflated || inflated->empty()) return std::nullopt;
    ValueCodec::DecodeResult decoded = ValueCodec::decode(*inflated);
    if (!decoded.value || !has_shape(*decoded.value)) return std::nullopt;
    return std::move(decoded.value);
}

// == Guest: applying ==

SentCommand DuelGuestMirror::record_command(const DuelCommand& command, double dt) {
    // The command keeps its own dt, so a replay advances by the same time steps as the first run.
    const SentCommand sent{++input_sequence, dt, command};
    input_history.push_back(sent);
    // Bounds the list when acknowledgements stop coming; the oldest command goes first.
    if (input_history.size() > HISTORY_LIMIT) input_history.erase(input_history.begin());
    return sent;
}

bool DuelGuestMirror::apply(const Value& record, DuelMatch& match, std::string& coop_mode,
                            const DuelPayee& payee) {
    // Checked again here because this takes any record, not just one that came from unpack().
    if (!DuelSnapshot::has_shape(record)) return false;
    const std::int64_t tick = record.get("tick")->as_int();
    // Older snapshots are dropped, while one with the same tick as the last is still applied.
    if (tick < last_snapshot || !usable(record)) return false;
    // Classes must be in place before the replay below, which reads speed and cooldowns from them.
    if (const Value* styles = record.get("bullet_styles")) take_pair(*styles, match.bullet_styles);
    if (const Value* classes = record.get("classes")) take_pair(*classes, match.class_ids);
    if (const Value* models = record.get("models")) take_pair(*models, match.model_ids);
    last_snapshot = tick;
    snapshot_age = 0.0;
    ++snapshots_received;
    if (const Value* mode = record.get("coop_mode"); mode && mode->is_string())
        for (std::string_view known : COOP_MODES)
            if (mode->as_string() == known) coop_mode = known;
    note_map(record, match);
    // Saved before the fighters are replaced, for the hurt sound further down. The guest's own
    // replay does not change hull, so a drop can only come from the host.
    const double own_hull_before = match.players.size() == 2 ? match.players[1].hp : 100.0;
    // Replaces the guest's predicted fighters outright; the replay at the end puts its unconfirmed
    // moves back on top.
    match.players = records_from<DuelPlayer>(*record.get("players"));
    match.bullets = records_from<DuelBullet>(*record.get("bullets"));
    take_pair(*record.get("score"), match.score);
    take_pair(*record.get("loadouts"), match.loadouts);
    take_pair(*record.get("ready"), match.ready_flags);
    take_pair(*record.get("rematch"), match.rematch_flags);
    match.screen = *duel_screen_from(record.get("screen")->as_string());
    const bool round_ended = match.screen == DuelScreen::round_over || match.screen == DuelScreen::match_over;
    const Value* total = record.get("reward_total");
    // Pays the difference to what was already received: with 15 received, a total of 25 pays 10,
    // and the same total again pays nothing. A falling total or a jump above REWARD_JUMP_LIMIT is
    // ignored and leaves the received sum as it was.
    if (total && total->is_int() && total->as_int() >= reward_received &&
        total->as_int() - reward_received <= REWARD_JUMP_LIMIT) {
        if (payee.profile && total->as_int() > reward_received)
            payee.profile->award_duel(total->as_int() - reward_received);
        // Updated even without a profile, so those shards are not paid out later.
        reward_received = total->as_int();
    }
    if (payee.profile && match.screen == DuelScreen::match_over) payee.profile->finish_duel();
    const Value* session = record.get("career_session");
    // The same round's end can arrive in several snapshots; session, match and round are passed
    // along to identify it. The last argument is the guest's slot, where the host passes 0.
    if (payee.career && round_ended && session && session->is_string() && hex16(session->as_string()))
        payee.career->duel_round(session->as_string(), record.get("match")->as_int(),
                                 record.get("round")->as_int(),
                                 static_cast<int>(record.get("winner")->as_int()), 1);
    match.round_number = static_cast<int>(record.get("round")->as_int());
    match.match_number = static_cast<int>(record.get("match")->as_int());
    match.round_winner = static_cast<int>(record.get("winner")->as_int());
    match.phase_timer = record.get("phase")->as_float();
    match.round_time = record.get("time")->as_float();
    // A new round raises the hull, so only a loss makes the sound.
    if (match.players[1].hp < own_hull_before) match.sounds.push_back("hurt");
    // Nothing is predicted outside a fight, and clearing the history keeps commands from one round
    // out of the next.
    if (match.screen != DuelScreen::fight) {
        input_history.clear();
        return true;
    }
    const std::int64_t ack = record.get("ack")->as_int();
    // The snapshot already includes everything up to ack: with 11 to 15 in the history and an ack
    // of 12, commands 13, 14 and 15 are replayed.
    std::erase_if(input_history, [ack](const SentCommand& sent) { return sent.sequence <= ack; });
    // Not authoritative, so the replay moves the fighter and its timers without creating bullets
    // or sounds a second time.
    for (const SentCommand& sent : input_history) match.advance_player(1, sent.command, sent.dt, false);
    return true;
}
