/*
 * Keeps the pilot skills record inside the career, and turns the ranks a run carries into changes
 * to its ship and rig. Logs are earned from play or bought, `research` turns them into points, and
 * `invest` places points on nodes as ranks. Each of these changes edits `career.skills` in memory,
 * saves the career, and puts the earlier record back if the save fails. `valid_data` checks the
 * same rules on a loaded record, so costs, unlocking and limits must stay in step between the two
 * sides.
 */
#include "progression/pilot_skills.hpp"

#include <algorithm>
#include <cmath>

#include "platform/whole_number.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/purchase.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/upgrades.hpp"

namespace {
// The keys a record may hold. `valid_data` refuses any other key but accepts a missing one, which
// reads as zero or as no ranks.
constexpr std::array<std::string_view, 5> RECORD_KEYS = {"points", "spent_logs", "bought_logs", "resets",
                                                         "ranks"};
// The rank a node needs before the next one in its branch opens.
constexpr int UNLOCK_RANK = 2;
constexpr double HEALING_CAP = 2;
constexpr double MAGNET_CAP = 128;
constexpr double CRIT_CAP = 0.5;
constexpr double FOCAL_CALIBER = 1.15;  // at the top rank of "focal_array"

// A missing count is 0, but a malformed one is -1, which lets `valid_data` tell the two apart.
std::int64_t count_of(const Value& record, std::string_view key) {
    const Value* count = record.get(key);
    return count ? WholeNumber::read(*count, 0, static_cast<double>(PilotRules::LIMIT)).value_or(-1) : 0;
}
}  // namespace

Value PilotSkills::defaults() {
    return Value(Value::Dictionary{{"points", Value(0)},
                                   {"spent_logs", Value(0)},
                                   {"bought_logs", Value(0)},
                                   {"resets", Value(0)},
                                   {"ranks", Value(Value::Dictionary{})}});
}

// `n` is the number of points already researched: the first costs 30, the second 33, the third
// 36.3 rounded to 36.
std::int64_t PilotSkills::cost(std::int64_t n) {
    return static_cast<std::int64_t>(std::llround(30 * std::pow(1.1, static_cast<double>(n))));
}

// Adds the rounded price of each point, just as `research` charges them, so three points make
// exactly 30 + 33 + 36 = 99. A closed formula over unrounded prices could miss the equality
// `valid_data` demands.
std::int64_t PilotSkills::total_cost(std::int64_t points) {
    std::int64_t total = 0;
    for (std::int64_t n = 0; n < points; ++n) total += cost(n);
    return total;
}

int PilotSkills::index_of(std::string_view id) {
    for (std::size_t i = 0; i < NODES.size(); ++i)
        if (NODES[i].id == id) return static_cast<int>(i);
    return -1;
}

// Unlike `count_of`, a malformed rank reads as 0 here, so validation has to check the value itself
// first.
std::int64_t PilotSkills::rank(const Value& ranks, std::string_view id) {
    const Value* value = ranks.get(id);
    return value ? WholeNumber::read(*value, 0, static_cast<double>(PilotRules::LIMIT)).value_or(0) : 0;
}

std::int64_t PilotSkills::allocated(const Value& ranks) {
    std::int64_t sum = 0;
    for (const SkillNode& node : NODES) sum += rank(ranks, node.id);
    return sum;
}

// Relies on `NODES` listing the branches one after another, `BRANCH_SIZE` nodes each: the first of
// a branch is always open, the others look at the node just before them. "reinforced_hull" needs
// "hull_weave" at the unlock rank as well.
bool PilotSkills::unlocked(const Value& ranks, int index) {
    if (index < 0 || index >= static_cast<int>(NODES.size())) return false;
    if (index % BRANCH_SIZE == 0) return true;
    if (rank(ranks, NODES[index - 1].id) < UNLOCK_RANK) return false;
    return NODES[index].id != "reinforced_hull" || rank(ranks, "hull_weave") >= UNLOCK_RANK;
}

bool PilotSkills::valid_ranks(const Value& ranks) {
    const Value::Dictionary* entries = ranks.as_dictionary();
    if (!entries || entries->size() > NODES.size()) return false;
    for (const auto& [id, value] : *entries) {
        const int index = index_of(id);
        if (index < 0 || !PilotRules::number(value)) return false;
        const std::int64_t level = rank(ranks, id);
        if (level > NODES[index].max) return false;
        // A stored rank of 0 on a locked node is accepted; only a raised one needs its
        // prerequisites.
        if (level > 0 && !unlocked(ranks, index)) return false;
    }
    return allocated(ranks) <= LIMIT;
}

bool PilotSkills::valid_data(const Value& record) {
    const Value::Dictionary* entries = record.as_dictionary();
    if (!entries) return false;
    for (const auto& entry : *entries)
        if (std::find(RECORD_KEYS.begin(), RECORD_KEYS.end(), entry.first) == RECORD_KEYS.end()) return false;
    for (std::string_view key : {"points", "spent_logs", "bought_logs", "resets"})
        if (count_of(record, key) < 0) return false;
    const std::int64_t points = count_of(record, "points");
    // The limit is tested first so that `total_cost`, which loops once per point, never runs on a
    // huge count from a file. Two points require `spent_logs` to be exactly 63.
    if (points > LIMIT || count_of(record, "spent_logs") != total_cost(points)) return false;
    const Value* ranks = record.get("ranks");
    // Declared outside the `if` because `ranks` may point at it until the function returns.
    const Value empty{Value::Dictionary{}};
    if (!ranks) ranks = &empty;
    return valid_ranks(*ranks) && allocated(*ranks) <= points;
}

double PilotSkills::bonus(const Value& ranks, std::string_view id) {
    const int index = index_of(id);
    if (index < 0) return 0;
    // The cap keeps the index inside `values` even for ranks that did not pass `valid_ranks`. The
    // table holds the whole bonus at a rank, not the step from the rank below.
    const std::int64_t level = std::min<std::int64_t>(rank(ranks, id), NODES[index].max);
    return level > 0 ? NODES[index].values[level - 1] : 0;
}

// Reads the ranks in the run's own loadout, not the career record, and yields an empty dictionary
// when there are none, so each bonus becomes 0.
Value PilotSkills::run_ranks(const Run& run) {
    const Value* ranks = run.run_loadout.get("pilot_skills");
    return ranks && ranks->is_dictionary() ? *ranks : Value(Value::Dictionary{});
}

double PilotSkills::factor(const Run& run, std::string_view id) {
    return 1 + bonus(run_ranks(run), id) / 100;
}

// Works on the values the ship and rig have at the time of the call, so it belongs once after they
// are set up: a second call would add the hull and multiply the speed again. The caps bound the
// total, not just the part the skills add.
void PilotSkills::apply(Ship& ship, Run& run) {
    const Value ranks = run_ranks(run);
    const auto percent = [&](std::string_view id) { return bonus(ranks, id) / 100; };
    ship.max_hull += bonus(ranks, "hull_weave") + bonus(ranks, "reinforced_hull");
    ship.max_shield = std::min(Hangar::SHIELD_CAP, ship.max_shield * (1 + percent("phase_capacitors")));
    ship.move_speed *= 1 + percent("vector_thrusters");
    // A percentage off: a bonus of 20 leaves 0.8 of the cooldown.
    ship.dash_cooldown *= 1 - percent("slipstream");
    Upgrades::set_rig(
        run, Rig::healing,
        std::min(HEALING_CAP, Upgrades::rig(run, Rig::healing) * (1 + percent("field_mending"))));
    Upgrades::set_rig(
        run, Rig::magnet,
        std::min(MAGNET_CAP, Upgrades::rig(run, Rig::magnet) * (1 + percent("salvage_optics"))));
    // Crit is added as a fraction rather than multiplied, so a bonus of 10 turns 0.05 into 0.15.
    Upgrades::set_rig(run, Rig::crit,
                      std::min(CRIT_CAP, Upgrades::rig(run, Rig::crit) + percent("focal_array")));
    // Taking the larger value means the top rank never lowers a calibre that is already higher.
    if (rank(ranks, "focal_array") >= NODES[index_of("focal_array")].max)
        Upgrades::set_rig(run, Rig::caliber, std::max(FOCAL_CALIBER, Upgrades::rig(run, Rig::caliber)));
}

// == The career's record ==

namespace {
// The reference points into the record or at a shared empty value, so it must not be used after
// the record's ranks are replaced.
const Value& ranks_of(const Value& record) {
    static const Value NONE{Value::Dictionary{}};
    const Value* ranks = record.get("ranks");
    return ranks ? *ranks : NONE;
}
void add_count(Value& record, std::string_view key, std::int64_t amount) {
    record.set(std::string(key), Value(count_of(record, key) + amount));
}
}  // namespace

// Computed afresh from lifetime progress and not stored; only spending and purchases are kept in
// the record. The kill division drops the remainder, so a part-filled `KILLS_PER_LOG` pays nothing
// yet.
std::int64_t PilotSkills::earned_logs(const LogSources& sources) {
    const auto kills = sources.hangar.counters.find("kills");
    std::int64_t logs = (kills != sources.hangar.counters.end() ? kills->second : 0) / KILLS_PER_LOG;
    logs += LOGS_PER_CLAIM * sources.career.missions();
    for (std::size_t gate = 0; gate < GATE_LOG_WEIGHTS.size(); ++gate)
        logs += sources.gates.progress[gate].wins * GATE_LOG_WEIGHTS[gate];
    return logs;
}

std::int64_t PilotSkills::available_logs(const LogSources& sources) {
    const Value& record = sources.career.skills;
    // With 50 earned, 20 bought and 63 spent, 7 remain. The floor shows 0 if the sources ever add
    // up to less than was spent.
    return std::max<std::int64_t>(
        0, earned_logs(sources) + count_of(record, "bought_logs") - count_of(record, "spent_logs"));
}

std::int64_t PilotSkills::unused(const PilotCareer& career) {
    return count_of(career.skills, "points") - allocated(ranks_of(career.skills));
}

std::int64_t PilotSkills::reset_cost(const PilotCareer& career) {
    // Each earlier reset doubles the price, until `RESET_DOUBLINGS` stops the growth and bounds
    // the shift.
    return RESET_BASE_PRICE << std::min(RESET_DOUBLINGS, count_of(career.skills, "resets"));
}

bool PilotSkills::research(const Account& account) {
    Value& record = account.career.skills;
    const std::int64_t points = count_of(record, "points");
    if (points >= LIMIT || available_logs(account.logs) < cost(points)) return false;
    const Value before = record;
    // Both counts move together to keep `spent_logs` equal to `total_cost(points)`: going from two
    // points to three adds 36 and takes 63 to 99.
    add_count(record, "spent_logs", cost(points));
    add_count(record, "points", 1);
    return commit(account, before);
}

bool PilotSkills::invest(const Account& account, int index) {
    Value& record = account.career.skills;
    if (index < 0 || index >= static_cast<int>(NODES.size()) || unused(account.career) <= 0) return false;
    const Value& ranks = ranks_of(record);
    const SkillNode& node = NODES[static_cast<std::size_t>(index)];
    if (rank(ranks, node.id) >= node.max || !unlocked(ranks, index)) return false;
    const Value before = record;
    // Raises the rank in a copy, since `ranks` refers into the record that the next `set` changes.
    Value raised = ranks;
    raised.set(std::string(node.id), Value(rank(ranks, node.id) + 1));
    record.set("ranks", std::move(raised));
    return commit(account, before);
}

bool PilotSkills::buy_logs(const Account& account) {
    return buy(account, LOG_PACK_PRICE, [&] { add_count(account.career.skills, "bought_logs", LOG_PACK); });
}

bool PilotSkills::reset(const Account& account) {
    // Refused with nothing allocated, so no payment is taken for an empty reset.
    if (allocated(ranks_of(account.career.skills)) == 0) return false;
    // The price is worked out before the change runs, so the added reset only raises the next
    // price. Points and `spent_logs` stay as they are, which makes all the points unused again.
    return buy(account, reset_cost(account.career), [&] {
        account.career.skills.set("ranks", Value(Value::Dictionary{}));
        add_count(account.career.skills, "resets", 1);
    });
}

// A refusal of the payment tells nothing; a failed save tells what `restore` does.
bool PilotSkills::buy(const Account& account, std::int64_t price, const std::function<void()>& change) {
    // A copy, because `change` edits the record in place and `undo` needs the old contents.
    const Value before = account.career.skills;
    const Purchase::Steps steps{
        .change = change,
        .save = [&] { return account.career.save(); },
        .undo = [&] { restore(account, before); },
    };
    return Purchase(account.profile).buy(price, steps) == Purchase::Outcome::paid;
}

// Expects the record to be changed already and `before` to hold a copy taken ahead of that change.
// No payment is involved, so undoing the record is enough.
bool PilotSkills::commit(const Account& account, const Value& before) {
    if (account.career.save()) return true;
    restore(account, before);
    return false;
}

void PilotSkills::restore(const Account& account, const Value& before) {
    account.career.skills = before;
    account.tell(std::string(SAVE_FAILED));
}
