/*
 * Keeps a pilot's lifetime stats, identity and skills, loads and saves them as one file, and
 * raises the stats as play goes on. setup has to run first: it sets the links that later calls
 * read, then takes the stored record or starts a new career. Single events go through event, which
 * refuses a key already in the ledger, boosts the rewards and calls commit; co-op snapshots go
 * through credit_team, which credits only what rose. commit changes stats and ledger together and
 * restores both if the save fails.
 */
#include "progression/pilot_career.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "platform/build_info.hpp"
#include "platform/bytes.hpp"
#include "platform/crypto.hpp"
#include "platform/field_table.hpp"
#include "platform/whole_number.hpp"
#include "progression/cosmetics.hpp"
#include "progression/event_ledger.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/public_ship.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run.hpp"

namespace {
constexpr std::string_view FILE_NAME = "pilot-career.json";

// The length is in digits, so the callers for stored bytes pass twice the byte count. Upper-case
// digits fail, as does any other length.
bool lower_hex(const Value& value, std::size_t length) {
    const std::string text = value.as_string();
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool pilot_id_text(const Value& value) { return lower_hex(value, 2 * PilotCareer::PILOT_ID_BYTES); }
bool auth_key_text(const Value& value) { return lower_hex(value, 2 * PilotCareer::AUTH_KEY_BYTES); }
bool skills_record(const Value& value) { return PilotSkills::valid_data(value); }

// A value that cannot be read as a whole number in range becomes 0, so a caller that must tell it
// from a real zero has to check the value first.
std::int64_t whole(const Value& value) {
    return WholeNumber::read(value, 0, static_cast<double>(PilotRules::LIMIT)).value_or(0);
}

constexpr double COUNT_LIMIT = static_cast<double>(PilotRules::LIMIT);

// The career file, in its written key order. Counts are whole numbers, stored as 7 or 7.0.
const FieldTable<PilotCareer> CAREER_TABLE({
    {"version",
     Fixed{PilotCareer::FILE_VERSION},
     {.min = PilotCareer::FILE_VERSION, .max = PilotCareer::FILE_VERSION, .integral = true}},
    {"stats",
     &PilotCareer::stats,
     {.min = 0, .max = COUNT_LIMIT, .integral = true, .keys = PilotRules::STATS, .only_keys = true}},
    {"ledger",
     &PilotCareer::ledger,
     {.min = 0,
      .max = COUNT_LIMIT,
      .max_count = PilotCareer::LEDGER_LIMIT,
      .integral = true,
      .max_key_chars = PilotCareer::KEY_LENGTH}},
    {"pilot_id",
     &PilotCareer::pilot_id,
     {.rule = pilot_id_text, .rule_fails = "not 32 lower-case hex digits"}},
    {"auth_key",
     &PilotCareer::auth_key,
     {.rule = auth_key_text, .rule_fails = "not 64 lower-case hex digits"}},
    {"created_at", &PilotCareer::created_at, {.min = 0, .max = COUNT_LIMIT, .integral = true}},
    {"sharing", &PilotCareer::sharing},
    {"last_rank",
     &PilotCareer::last_rank,
     {.min = 0, .max = PilotCareer::LAST_RANK, .integral = true},
     false,
     [](const Value&) { return Value(0); }},
    {"skills",
     &PilotCareer::skills,
     {.rule = skills_record, .rule_fails = "not a skills record"},
     false,
     [](const Value&) { return PilotSkills::defaults(); }},
});

// A stored skills record over the defaults, its counts and ranks as whole numbers.
Value whole_skills(const Value& stored) {
    // Starting from the defaults keeps an entry for each key the stored record lacks. The
    // dictionaries are followed without a null check, so the record must already have passed the
    // skills rule of the career table.
    Value skills = PilotSkills::defaults();
    for (const auto& [key, value] : *stored.as_dictionary()) {
        if (key != "ranks") {
            skills.set(key, Value(whole(value)));
            continue;
        }
        Value::Dictionary ranks;
        for (const auto& [skill, rank] : *value.as_dictionary()) ranks.set(skill, Value(whole(rank)));
        // The stored ranks replace the default ranks as a whole; they are not merged skill by
        // skill.
        skills.set("ranks", Value(std::move(ranks)));
    }
    return skills;
}

// Gives two digits per byte, and passes a failed draw on as nullopt so that the caller can refuse
// to build an identity.
std::optional<std::string> random_hex(std::size_t bytes) {
    const std::optional<Bytes> drawn = Crypto::random_bytes(bytes);
    if (!drawn) return std::nullopt;
    return Crypto::hex(*drawn);
}

std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::int64_t round_half_away(double value) { return static_cast<std::int64_t>(std::llround(value)); }
}  // namespace

// The file holds the private key: it and its .bak are the owner's alone.
PilotCareer::PilotCareer()
    : skills(PilotSkills::defaults()),
      store({.file_name = FILE_NAME,
             .max_bytes = MAX_FILE_BYTES,
             .parse = parse,
             .keep_aside = Store::KeepAside::when_none_passed,
             .access = FileStore::Access::owner_only}) {
    // Gives each known stat an entry from the start. level follows the result of find("xp")
    // without checking it, so that entry must exist.
    for (std::string_view stat : PilotRules::STATS) stats[std::string(stat)] = 0;
}

void PilotCareer::setup(Links game) {
    // Set before anything else, because the path, tell and save all depend on the links.
    links = std::make_shared<const Links>(std::move(game));
    path = links->profile.file_beside(FILE_NAME);
    // No file is read for a memory-only profile, and save then skips the write, so this career
    // lasts only as long as the object.
    if (links->profile.memory_only) {
        start_new_career();
        return;
    }
    const Store::Loaded file = store.load(path, unix_now());
    if (file.record) {
        take_file(*file.record);
        if (file.from_backup) tell(std::string(RESTORED_NOTICE));
        return;
    }
    // Neither file passed: what the player had is kept before a new identity replaces it.
    std::string told;
    for (const Store::Path& kept : file.kept) told += (told.empty() ? "" : ", ") + kept.filename().string();
    if (!told.empty()) told = std::string(KEPT_ASIDE_NOTICE) + told + ".";
    // An identity that cannot be written is made anew at the next start; it is announced only
    // once it is kept.
    if (start_new_career()) told += (told.empty() ? "" : " ") + std::string(NEW_IDENTITY_NOTICE);
    // The kept-aside notice and the new-identity notice are joined into one text, so at most one
    // notice is queued here.
    if (!told.empty()) tell(told);
}

std::optional<Value> PilotCareer::parse(ByteView bytes, std::string& reason) {
    // The lambda picks the overload of valid that also fills in a reason; the bare name could mean
    // either.
    const auto check = [](const Value& record, std::string& why) { return valid(record, why); };
    return Store::parse_json(bytes, MAX_FILE_BYTES, check, reason);
}

std::int64_t PilotCareer::now_seconds() { return unix_now(); }

// The profile's notice line, after whatever loading the profile and the hangar had to say.
void PilotCareer::tell(const std::string& text) { links->profile.queue_notice(text); }

// Expects a record that has passed valid. The table read comes first, since whole_skills then
// rebuilds the skills field it has just filled.
void PilotCareer::take_file(const Value& record) {
    CAREER_TABLE.read(record, *this);
    skills = whole_skills(skills);
}

// The best level already reached becomes the starting Pilot Level.
bool PilotCareer::start_new_career() {
    const std::int64_t start_level = std::min(START_LEVEL_LIMIT, links->profile.highest_level);
    // Zeroing comes before the xp is set; the other way round would wipe the starting level.
    for (auto& [stat, value] : stats) value = 0;
    stats["xp"] = PilotRules::xp_at_level(start_level);
    ledger.clear();
    created_at = unix_now();
    sharing = false;
    last_rank = 0;
    skills = PilotSkills::defaults();
    // Both values are drawn into locals first, so a failed draw leaves pilot_id and auth_key as
    // they were, although the stats and ledger above are already reset.
    const std::optional<std::string> id = random_hex(PILOT_ID_BYTES);
    const std::optional<std::string> key = random_hex(AUTH_KEY_BYTES);
    // Without the secure generator there is no identity to publish; nothing made-up is saved.
    if (!id || !key) return false;
    pilot_id = *id;
    auth_key = *key;
    // The result tells setup whether the identity was kept and may be announced.
    return save();
}

// A skipped write reports true, so commit keeps its changes in a memory-only session instead of
// rolling them back.
bool PilotCareer::save() {
    // Before setup nothing of the player's is loaded; writing defaults would replace their file.
    if (!links || links->profile.memory_only) return true;
    return store.save(path, profile_data());
}

Value PilotCareer::profile_data() const { return Value(CAREER_TABLE.to_dictionary(*this)); }

bool PilotCareer::valid(const Value& record) { return CAREER_TABLE.valid(record); }
bool PilotCareer::valid(const Value& record, std::string& reason) {
    return CAREER_TABLE.valid(record, reason);
}

// Worked out from xp on each call, so there is no stored level to keep in step.
std::int64_t PilotCareer::level() const { return PilotRules::level_for_xp(stats.find("xp")->second); }

// Adds up claimed batches, not distinct missions: two claims of one mission and one of another
// give 3.
std::int64_t PilotCareer::missions() const {
    std::int64_t total = 0;
    for (const auto& [id, batches] : links->hangar.claimed) total += batches;
    return total;
}

int PilotCareer::ship_rating() const { return PilotRules::ship_rating(links->hangar.ship); }

// Only full days count, and a clock set to before created_at gives 0 rather than a negative age.
std::int64_t PilotCareer::days(std::int64_t now) const {
    return std::max<std::int64_t>(0, (now - created_at) / SECONDS_PER_DAY);
}

std::map<std::string, std::int64_t, std::less<>> PilotCareer::gate_completions() const {
    std::map<std::string, std::int64_t, std::less<>> wins;
    // Ids and progress are matched by index, so both must keep the same gate order.
    for (std::size_t i = 0; i < GatesRecord::GATE_IDS.size(); ++i)
        wins[std::string(GatesRecord::GATE_IDS[i])] = links->gates.progress[i].wins;
    return wins;
}

// The copy includes auth_key, which the career file reserves for its owner, so callers must treat
// the result as equally private.
PilotPayload PilotCareer::payload() const {
    PilotPayload out;
    out.version = BuildInfo::CODE;
    out.pilot_id = pilot_id;
    out.auth_key = auth_key;
    out.name = links->profile.username;
    out.stats = stats;
    out.missions = missions();
    out.ship_rating = ship_rating();
    const Value appearance = PublicShip::snapshot(links->profile);
    // A key missing from the snapshot becomes empty text, so all four keys are present in the
    // payload.
    for (std::string_view key : {"tint", "model", "halo", "trail"})
        out.appearance[std::string(key)] = appearance.get(key) ? appearance.get(key)->as_string() : "";
    out.gate_mask = links->gates.completion_mask();
    // Absent or unreadable skill points are reported as 0.
    const Value* points = skills.get("points");
    out.pilot_points =
        points ? static_cast<int>(WholeNumber::read(*points, 0, PilotSkills::LIMIT).value_or(0)) : 0;
    out.gate_completions = gate_completions();
    return out;
}

// Missions, ship rating and age are worked out at the time of the call, so the score can change
// without any stat changing.
double PilotCareer::points(std::int64_t now) const {
    Value::Dictionary record;
    for (const auto& [stat, value] : stats) record.set(stat, Value(value));
    return PilotRules::points(Value(std::move(record)), {missions(), ship_rating(), days(now)});
}

bool PilotCareer::in_ledger(std::string_view key) const { return EventLedger::contains(ledger, key); }

bool PilotCareer::commit(const Value& changes,
                         const std::vector<std::pair<std::string, std::int64_t>>& entries) {
    const Value::Dictionary* amounts = changes.as_dictionary();
    // An empty set is refused, so no ledger entry is written without a stat change behind it.
    if (!amounts || amounts->empty()) return false;
    // The whole set is checked before any stat moves, so one unknown stat or one zero amount
    // refuses all of it.
    for (const auto& [stat, amount] : *amounts)
        if (!PilotRules::is_stat(stat) || !PilotRules::number(amount) || whole(amount) == 0) return false;
    // Both copies are needed to undo a failed save. Restoring the stats alone would leave the
    // event marked as credited, and a retry would be refused.
    const auto stats_before = stats;
    const auto ledger_before = ledger;
    for (const auto& [stat, amount] : *amounts) {
        std::int64_t& total = stats[stat];
        // Totals stop at the limit: a stat 5 below it that gains 20 ends exactly at the limit.
        total = std::min(PilotRules::LIMIT, total + whole(amount));
    }
    EventLedger::record(ledger, entries, LEDGER_LIMIT);
    if (!save()) {
        stats = stats_before;
        ledger = ledger_before;
        return false;
    }
    // Reached only after a successful save, so the revision and the profile's level record follow
    // changes that were kept.
    ++revision;
    links->profile.record_level(level());
    return true;
}

// A co-op partner applies its own boosters and skills, so it gets the changes unboosted.
bool PilotCareer::event(const Value& changes, std::string_view key) {
    // The career table sets the same length limit on ledger keys, so a longer key would make the
    // saved file fail its own check at the next load.
    if (key.size() > KEY_LENGTH || in_ledger(key)) return false;
    // The 1 only marks the key as seen; entries made by credit_team hold totals instead.
    if (!commit(boosted_rewards(changes), {{std::string(key), 1}})) return false;
    // Runs only after the commit succeeded, so a repeated or unsaved event is not passed on. The
    // callback may be unset.
    if (links->team_progress) links->team_progress(changes);
    return true;
}

Value PilotCareer::boosted_rewards(const Value& changes) const {
    // Starts from a copy, so stats other than xp and honor pass through unchanged.
    Value boosted = changes;
    // During a duel the skill factors are left out, while the boosters still apply.
    const bool skills_apply = !links->in_duel();
    const auto boost = [&](std::string_view stat, std::string_view booster, std::string_view skill) {
        const Value* amount = changes.get(stat);
        if (!amount || !amount->is_number()) return;
        // Rounds after the booster and again after the skill, so the steps must stay separate. If
        // both factors were 1.1, 15 would become 16.5, then 17, then 18.7, then 19; a single
        // multiplication by 1.21 would give 18.
        double value = static_cast<double>(
            round_half_away(amount->as_float() * links->supplies.booster_factor(booster)));
        if (skills_apply)
            value = static_cast<double>(round_half_away(value * PilotSkills::factor(links->run, skill)));
        boosted.set(std::string(stat), Value(static_cast<std::int64_t>(value)));
    };
    boost("xp", "xp_b01", "flight_analysis");
    boost("honor", "hon_b01", "honor_telemetry");
    return boosted;
}

// The kill count in the key must differ between defeats, or the later one is refused as already
// recorded. MissionBoard::record_defeat builds the same key text, but for the hangar's own ledger,
// so the two do not block each other.
bool PilotCareer::record_enemy(const Enemy& enemy) {
    return event(PilotRules::enemy_rewards(links->run, links->gate_factor(), enemy),
                 links->run.run_achievement_id + "/kill/" + std::to_string(links->run.kills));
}

// In a galaxy gate run each life lost is its own death.
bool PilotCareer::record_death() {
    const std::string& run_id = links->run.run_achievement_id;
    // In a gate run the number is the lives count, so deaths recorded at 2 and then 1 get separate
    // keys. Outside gates the key is fixed, so a run records one death at most.
    const std::string key =
        links->gates.active() ? run_id + "/death/" + std::to_string(links->gates.lives()) : run_id + "/death";
    return event(Value(Value::Dictionary{{"deaths", Value(1)}}), key);
}

bool PilotCareer::valid_team(const Value& totals, std::string_view session) {
    const Value::Dictionary* entries = totals.as_dictionary();
    // The session must be lower-case hex, and the null test has to precede the walk over the
    // entries. An empty dictionary passes here, but credit_team then finds no rise and returns
    // false.
    if (!entries || !lower_hex(Value(std::string(session)), TEAM_SESSION_DIGITS)) return false;
    return std::all_of(entries->begin(), entries->end(), [](const auto& entry) {
        return PilotRules::is_stat(entry.first) && PilotRules::number(entry.second);
    });
}

bool PilotCareer::credit_team(const Value& totals, std::string_view session) {
    if (!valid_team(totals, session)) return false;
    Value::Dictionary rises;
    std::vector<std::pair<std::string, std::int64_t>> entries;
    for (const auto& [stat, value] : *totals.as_dictionary()) {
        const std::string key = "team/" + std::string(session) + "/" + stat;
        const std::int64_t total = whole(value);
        const std::int64_t* credited = EventLedger::find(ledger, key);
        const std::int64_t previous = credited ? *credited : 0;
        // With 40 already credited, a total of 55 gives a rise of 15; an equal or lower total,
        // such as a repeated or late snapshot, gives none.
        if (total <= previous) continue;
        rises.set(stat, Value(total - previous));
        // Holds the received total before boosting, so the next snapshot is compared like with
        // like. A rise of 15 may add more than 15 to the stats, yet the ledger still says 55.
        entries.emplace_back(key, total);
    }
    if (rises.empty()) return false;
    // Calls commit directly, since event would refuse a key already in the ledger and would send
    // the rises on through team_progress.
    return commit(boosted_rewards(Value(std::move(rises))), entries);
}

bool PilotCareer::duel_round(std::string_view session, std::int64_t match, std::int64_t round,
                             int winning_slot, int own_slot) {
    // Any other slot number leaves the round unrecorded and its key unused.
    if (winning_slot != 0 && winning_slot != 1) return false;
    // A round not won by the own slot counts as a death; neither stat is one that boosted_rewards
    // changes.
    const std::string_view stat = winning_slot == own_slot ? "pvp_points" : "deaths";
    // Session, match and round together name the round, so reporting it twice counts once. Round 3
    // of match 1 ends in "/1/3".
    return event(Value(Value::Dictionary{{std::string(stat), Value(1)}}),
                 "duel/" + std::string(session) + "/" + std::to_string(match) + "/" + std::to_string(round));
}
