/*
 * Raises the hangar's mission counters from run events and turns those counters into claimable
 * shard rewards. Each record method gathers the rises of one event and hands them to the hangar
 * under a key built from the run's id; co-op snapshots carry their own ledger entries instead.
 * Readiness is not stored: it is worked out from a lifetime counter, the goal and the batches
 * already claimed, so a claim raises the claimed number and leaves the counter alone. A claim
 * checks the whole request, saves the hangar, then pays the profile, and takes the claims back if
 * the payment fails.
 */
#include "progression/mission_board.hpp"

#include <algorithm>

#include "platform/whole_number.hpp"
#include "progression/cosmetics.hpp"
#include "progression/event_ledger.hpp"
#include "progression/hangar.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"

namespace {
constexpr double HEALTHY_SHARE = 0.8;  // of max hull, for a healthy clear
constexpr double FAST_SECONDS = 45.0;  // room clock at most this for a fast clear
constexpr int SIX_SECTORS_LAST_ROOM = 6;

// A name the map lacks reads as zero and is not inserted, so the one-entry map that claim passes
// works as well as a full one.
std::int64_t count_in(const MissionBoard::Counters& counts, std::string_view name) {
    const auto found = counts.find(name);
    return found != counts.end() ? found->second : 0;
}

// The same event and number in the same run give the same key; clearing room 3 gives the run's id
// followed by "/sector/3". The event text brings its own slashes.
std::string run_event_key(const Run& run, std::string_view event, int number) {
    return run.run_achievement_id + std::string(event) + std::to_string(number);
}
}  // namespace

MissionBoard::Counters MissionBoard::default_counters() {
    Counters counts;
    for (const MissionDefinition& mission : MISSIONS) counts[std::string(mission.counter)] = 0;
    return counts;
}

// Keyed by mission id, while default_counters is keyed by counter name. Looking up one kind of
// name in the other map would quietly read zero.
MissionBoard::Counters MissionBoard::default_claimed() {
    Counters counts;
    for (const MissionDefinition& mission : MISSIONS) counts[std::string(mission.id)] = 0;
    return counts;
}

bool MissionBoard::is_counter(std::string_view name) {
    return std::any_of(MISSIONS.begin(), MISSIONS.end(),
                       [&](const MissionDefinition& mission) { return mission.counter == name; });
}

bool MissionBoard::is_mission(std::string_view id) {
    return std::any_of(MISSIONS.begin(), MISSIONS.end(),
                       [&](const MissionDefinition& mission) { return mission.id == id; });
}

// With goal 30, a counter of 95 and 1 batch claimed, 95 / 30 gives 3 full batches, so 2 are ready.
// The floor of zero covers claims that exceed what the counter supports.
std::int64_t MissionBoard::ready_batches(const Hangar& hangar, const MissionDefinition& mission) {
    return std::max<std::int64_t>(
        0, count_in(hangar.counters, mission.counter) / mission.goal - count_in(hangar.claimed, mission.id));
}

// With goal 30 and 1 batch claimed, a counter of 40 shows 10, and a counter of 95 leaves 65, which
// is capped at 30. A full bar therefore means at least one ready batch.
std::int64_t MissionBoard::progress(const Hangar& hangar, const MissionDefinition& mission) {
    const std::int64_t past_claims =
        count_in(hangar.counters, mission.counter) - count_in(hangar.claimed, mission.id) * mission.goal;
    return std::min(mission.goal, std::max<std::int64_t>(0, past_claims));
}

// Counts missions, not batches: a mission with two ready batches adds one here but two to the
// count in claim_summary.
int MissionBoard::ready_count(const Hangar& hangar) {
    return static_cast<int>(std::count_if(
        MISSIONS.begin(), MISSIONS.end(),
        [&](const MissionDefinition& mission) { return progress(hangar, mission) == mission.goal; }));
}

ClaimSummary MissionBoard::claim_summary(const Hangar& hangar) {
    ClaimSummary summary;
    for (const MissionDefinition& mission : MISSIONS) {
        const std::int64_t batches = ready_batches(hangar, mission);
        // Leaving out missions with nothing ready keeps every listed amount positive, so claim_all
        // can pass the map straight to claim_rewards.
        if (batches <= 0) continue;
        summary.count += batches;
        summary.reward += batches * mission.reward;
        summary.batches[std::string(mission.id)] = batches;
    }
    return summary;
}

std::string_view MissionBoard::color(std::string_view category) {
    for (const auto& [name, hex] : CATEGORY_COLORS)
        if (name == category) return hex;
    return DEFAULT_COLOR;
}

// The pointers lead into the static MISSIONS table, so they stay valid after the call. A filter
// that matches no category gives an empty list.
std::vector<const MissionDefinition*> MissionBoard::filtered(std::string_view filter) {
    std::vector<const MissionDefinition*> shown;
    for (const MissionDefinition& mission : MISSIONS)
        if (filter == "all" || mission.category == filter) shown.push_back(&mission);
    return shown;
}

int MissionBoard::category_count(std::string_view filter) {
    return static_cast<int>(filtered(filter).size());
}

// == Events ==

bool MissionBoard::record_defeat(Hangar& hangar, const Enemy& enemy, const Run& run, bool coop) {
    // One defeat may raise several counters, all under one key: a boss finished by a drone in
    // co-op raises kills, boss_kills, drone_kills and coop_kills together.
    Counters changes{{"kills", 1}};
    for (const auto& [archetype, counter] : ALIEN_COUNTERS)
        if (archetype == enemy.archetype) changes[std::string(counter)] = 1;
    if (enemy.kind == EnemyKind::boss) changes["boss_kills"] = 1;
    // The extra fields may be absent, so each pointer is tested before its value is read; absence
    // simply earns no credit.
    const Value* rocket_hit = enemy.extra.get("rocket_hit");
    if (rocket_hit && rocket_hit->as_bool()) changes["rocket_kills"] = 1;
    const Value* last_hit = enemy.extra.get("last_hit_source");
    if (last_hit && last_hit->as_string() == "drone") changes["drone_kills"] = 1;
    if (coop) changes["coop_kills"] = 1;
    // The number is the run's kill count, so it must change between two defeats, or the second
    // gets the first one's key.
    return hangar.record_many(changes, run_event_key(run, "/kill/", run.kills));
}

// A gate run is played in endless mode, but its waves are no endless clears.
bool MissionBoard::record_clear(Hangar& hangar, const Run& run, const Ship& ship, bool gate_run) {
    Counters changes{{"sectors", 1}};
    // The bound is inclusive: with a max hull of 200, a hull of 160 still counts.
    if (ship.hull >= HEALTHY_SHARE * ship.max_hull) changes["healthy_clears"] = 1;
    if (run.level_seconds <= FAST_SECONDS) changes["fast_clears"] = 1;
    if (run.nightmare()) changes["nightmare_clears"] = 1;
    if (!gate_run && run.run_mode == RunMode::endless) changes["endless_clears"] = 1;
    if (!gate_run && run.run_mode == RunMode::classic && run.room == SIX_SECTORS_LAST_ROOM)
        changes["classic_finishes"] = 1;
    return hangar.record_many(changes, run_event_key(run, "/sector/", run.room));
}

bool MissionBoard::record_bank(Hangar& hangar, const Run& run, bool room_cleared) {
    // Returning before the hangar is touched leaves the room's key unused, so banking there once
    // it is cleared can still count.
    if (!room_cleared) return false;
    return hangar.record_many({{"banks", 1}}, run_event_key(run, "/bank/", run.room));
}

bool MissionBoard::record_gate(Hangar& hangar, const Run& run, std::string_view gate_id) {
    static constexpr std::array<std::string_view, 3> OWN_COUNTER_GATES = {"alpha", "beta", "gamma"};
    Counters changes;
    if (std::find(OWN_COUNTER_GATES.begin(), OWN_COUNTER_GATES.end(), gate_id) != OWN_COUNTER_GATES.end())
        changes[std::string(gate_id) + "_gates"] = 1;
    else if (gate_id != "delta")
        return false;
    // Delta reaches this line with no counter of its own and raises only "gates".
    changes["gates"] = 1;
    // The key holds no gate id, so a second gate reported for the same run gets the same key.
    return hangar.record_many(changes, run.run_achievement_id + "/gate");
}

bool MissionBoard::valid_team_progress(const Value& progress, std::string_view session) {
    const Value::Dictionary* entries = progress.as_dictionary();
    const bool hex_session =
        session.size() == TEAM_SESSION_DIGITS && std::all_of(session.begin(), session.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    // Must come before the walk below, which follows the entries pointer. An empty dictionary
    // passes the check, and credit_team_missions then returns false because nothing rose.
    if (!entries || !hex_session) return false;
    return std::all_of(entries->begin(), entries->end(), [](const auto& entry) {
        return is_counter(entry.first) && WholeNumber::check(entry.second, 0, COUNTER_LIMIT);
    });
}

bool MissionBoard::credit_team_missions(Hangar& hangar, const Value& progress, std::string_view session) {
    if (!valid_team_progress(progress, session)) return false;
    Counters changes;
    std::vector<std::pair<std::string, std::int64_t>> entries;
    for (const auto& [counter, value] : *progress.as_dictionary()) {
        const std::string key = "team/" + std::string(session) + "/" + counter;
        const std::int64_t total = WholeNumber::read(value, 0, COUNTER_LIMIT).value_or(0);
        const std::int64_t* credited = EventLedger::find(hangar.ledger, key);
        const std::int64_t previous = credited ? *credited : 0;
        // Snapshots are running totals: with 12 credited, a total of 15 adds 3, while a repeated
        // 15 or a late 14 adds nothing.
        if (total <= previous) continue;
        changes[counter] = total - previous;
        // The ledger keeps the total, not the rise, because the next snapshot is compared with it.
        entries.emplace_back(key, total);
    }
    if (changes.empty()) return false;
    return hangar.commit_progress(changes, entries);
}

// == Claims ==

std::int64_t MissionBoard::claim_rewards(Hangar& hangar, Cosmetics& profile, const Counters& batches) {
    // An unknown id or a negative amount refuses the whole request before anything changes; past
    // this point the amounts are added to the claimed map as they are.
    for (const auto& [id, amount] : batches)
        if (!is_mission(id) || amount < 0) return 0;
    std::int64_t count = 0;
    std::int64_t reward = 0;
    for (const MissionDefinition& mission : MISSIONS) {
        const std::int64_t amount = count_in(batches, mission.id);
        if (amount > ready_batches(hangar, mission)) return 0;
        count += amount;
        reward += amount * mission.reward;
    }
    if (count == 0) return 0;
    // A reward is never paid in part.
    if (reward > Cosmetics::LIMIT - profile.wallet) {
        hangar.tell("Wallet full / spend shards before claiming");
        return 0;
    }
    // The claims are marked and saved before the payment, so the reward is not paid while its
    // batches could still be claimed again. The copy lets either failure below undo the marks.
    const Counters claimed_before = hangar.claimed;
    for (const auto& [id, amount] : batches) hangar.claimed[id] += amount;
    if (!hangar.save()) {
        hangar.claimed = claimed_before;
        hangar.tell("Could not save missions / try again");
        return 0;
    }
    // An award of 0 is taken as a failure only if the debt did not move either, so the debt has to
    // be read before the call.
    const std::int64_t debt_before = profile.bank_state.debt;
    if (profile.award(reward) == 0 && profile.bank_state.debt == debt_before) {
        hangar.claimed = claimed_before;
        hangar.save();  // so the file holds the restored claims too
        hangar.tell("Reward could not be saved / try again");
        return 0;
    }
    hangar.tell(std::to_string(count) + " mission reward" + (count == 1 ? "" : "s") + " claimed / +" +
                std::to_string(reward) + " shards");
    return count;
}

// The index counts in MISSIONS order, not within a filtered list.
bool MissionBoard::claim(Hangar& hangar, Cosmetics& profile, int index) {
    if (index < 0 || index >= static_cast<int>(MISSIONS.size())) return false;
    const MissionDefinition& mission = MISSIONS[static_cast<std::size_t>(index)];
    // Asks for one full batch beyond those claimed: with goal 4 and 2 claimed, the counter must
    // reach 12.
    if (count_in(hangar.counters, mission.counter) <
        (count_in(hangar.claimed, mission.id) + 1) * mission.goal) {
        hangar.tell("Mission still in progress");
        return false;
    }
    return claim_rewards(hangar, profile, {{std::string(mission.id), 1}}) == 1;
}

std::int64_t MissionBoard::claim_all(Hangar& hangar, Cosmetics& profile) {
    const ClaimSummary summary = claim_summary(hangar);
    if (summary.count == 0) {
        hangar.tell("No mission rewards ready");
        return 0;
    }
    return claim_rewards(hangar, profile, summary.batches);
}
