#include "progression/pilot_skills.hpp"

#include <algorithm>
#include <cmath>

#include "core/main.hpp"
#include "online/leaderboard.hpp"
#include "platform/whole_number.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/purchase.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {
constexpr std::array<std::string_view, 5> RECORD_KEYS = {"points", "spent_logs", "bought_logs", "resets",
                                                         "ranks"};
constexpr int UNLOCK_RANK = 2;
constexpr double HEALING_CAP = 2;
constexpr double MAGNET_CAP = 128;
constexpr double CRIT_CAP = 0.5;
constexpr double FOCAL_CALIBER = 1.15;  // at the top rank of "focal_array"

double rig(const Main& g, std::string_view key, double fallback) {
    const Value* value = g.run.rig_mods.get(key);
    return value ? value->as_float(fallback) : fallback;
}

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

std::int64_t PilotSkills::cost(std::int64_t n) {
    return static_cast<std::int64_t>(std::llround(30 * std::pow(1.1, static_cast<double>(n))));
}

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

std::int64_t PilotSkills::rank(const Value& ranks, std::string_view id) {
    const Value* value = ranks.get(id);
    return value ? WholeNumber::read(*value, 0, static_cast<double>(PilotRules::LIMIT)).value_or(0) : 0;
}

std::int64_t PilotSkills::allocated(const Value& ranks) {
    std::int64_t sum = 0;
    for (const SkillNode& node : NODES) sum += rank(ranks, node.id);
    return sum;
}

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
    if (points > LIMIT || count_of(record, "spent_logs") != total_cost(points)) return false;
    const Value* ranks = record.get("ranks");
    const Value empty{Value::Dictionary{}};
    if (!ranks) ranks = &empty;
    return valid_ranks(*ranks) && allocated(*ranks) <= points;
}

double PilotSkills::bonus(const Value& ranks, std::string_view id) {
    const int index = index_of(id);
    if (index < 0) return 0;
    const std::int64_t level = std::min<std::int64_t>(rank(ranks, id), NODES[index].max);
    return level > 0 ? NODES[index].values[level - 1] : 0;
}

Value PilotSkills::run_ranks(const Main& g) {
    const Value* ranks = g.run.run_loadout.get("pilot_skills");
    return ranks && ranks->is_dictionary() ? *ranks : Value(Value::Dictionary{});
}

double PilotSkills::factor(const Main& g, std::string_view id) { return 1 + bonus(run_ranks(g), id) / 100; }

void PilotSkills::apply(Main& g) {
    const Value ranks = run_ranks(g);
    const auto percent = [&](std::string_view id) { return bonus(ranks, id) / 100; };
    g.ship.max_hull += bonus(ranks, "hull_weave") + bonus(ranks, "reinforced_hull");
    g.ship.max_shield = std::min(Hangar::SHIELD_CAP, g.ship.max_shield * (1 + percent("phase_capacitors")));
    g.ship.move_speed *= 1 + percent("vector_thrusters");
    g.ship.dash_cooldown *= 1 - percent("slipstream");
    g.run.rig_mods.set("healing",
                       Value(std::min(HEALING_CAP, rig(g, "healing", 1.0) * (1 + percent("field_mending")))));
    g.run.rig_mods.set("magnet",
                       Value(std::min(MAGNET_CAP, rig(g, "magnet", 28.0) * (1 + percent("salvage_optics")))));
    g.run.rig_mods.set("crit", Value(std::min(CRIT_CAP, rig(g, "crit", 0.0) + percent("focal_array"))));
    if (rank(ranks, "focal_array") >= NODES[index_of("focal_array")].max)
        g.run.rig_mods.set("caliber", Value(std::max(FOCAL_CALIBER, rig(g, "caliber", 1.0))));
}

// == The career's record ==

namespace {
Value& record_of(Main& g) { return g.pilot->skills; }
const Value& record_of(const Main& g) { return g.pilot->skills; }
const Value& ranks_of(const Value& record) {
    static const Value NONE{Value::Dictionary{}};
    const Value* ranks = record.get("ranks");
    return ranks ? *ranks : NONE;
}
void add_count(Value& record, std::string_view key, std::int64_t amount) {
    record.set(std::string(key), Value(count_of(record, key) + amount));
}
}  // namespace

std::int64_t PilotSkills::earned_logs(const Main& g) {
    const auto kills = g.hangar->counters.find("kills");
    std::int64_t logs = (kills != g.hangar->counters.end() ? kills->second : 0) / KILLS_PER_LOG;
    logs += LOGS_PER_CLAIM * g.pilot->missions();
    for (std::size_t gate = 0; gate < GATE_LOG_WEIGHTS.size(); ++gate)
        logs += g.gates->progress[gate].wins * GATE_LOG_WEIGHTS[gate];
    return logs;
}

std::int64_t PilotSkills::available_logs(const Main& g) {
    const Value& record = record_of(g);
    return std::max<std::int64_t>(
        0, earned_logs(g) + count_of(record, "bought_logs") - count_of(record, "spent_logs"));
}

std::int64_t PilotSkills::unused(const Main& g) {
    return count_of(record_of(g), "points") - allocated(ranks_of(record_of(g)));
}

std::int64_t PilotSkills::reset_cost(const Main& g) {
    return RESET_BASE_PRICE << std::min(RESET_DOUBLINGS, count_of(record_of(g), "resets"));
}

bool PilotSkills::research(Main& g) {
    const std::int64_t points = count_of(record_of(g), "points");
    if (points >= LIMIT || available_logs(g) < cost(points)) return false;
    const Value before = record_of(g);
    add_count(record_of(g), "spent_logs", cost(points));
    add_count(record_of(g), "points", 1);
    return commit(g, before);
}

bool PilotSkills::invest(Main& g, int index) {
    if (index < 0 || index >= static_cast<int>(NODES.size()) || unused(g) <= 0) return false;
    const Value& ranks = ranks_of(record_of(g));
    const SkillNode& node = NODES[static_cast<std::size_t>(index)];
    if (rank(ranks, node.id) >= node.max || !unlocked(ranks, index)) return false;
    const Value before = record_of(g);
    Value raised = ranks;
    raised.set(std::string(node.id), Value(rank(ranks, node.id) + 1));
    record_of(g).set("ranks", std::move(raised));
    return commit(g, before);
}

bool PilotSkills::buy_logs(Main& g) {
    return buy(g, LOG_PACK_PRICE, [&] { add_count(record_of(g), "bought_logs", LOG_PACK); });
}

bool PilotSkills::reset(Main& g) {
    if (allocated(ranks_of(record_of(g))) == 0) return false;
    return buy(g, reset_cost(g), [&] {
        record_of(g).set("ranks", Value(Value::Dictionary{}));
        add_count(record_of(g), "resets", 1);
    });
}

// A refusal of the payment tells nothing; a failed save tells what `restore` does.
bool PilotSkills::buy(Main& g, std::int64_t price, const std::function<void()>& change) {
    const Value before = record_of(g);
    const Purchase::Steps steps{
        .change = change,
        .save = [&] { return g.pilot->save(); },
        .undo = [&] { restore(g, before); },
    };
    return Purchase(*g.cosmetics).buy(price, steps) == Purchase::Outcome::paid;
}

bool PilotSkills::commit(Main& g, const Value& before) {
    if (g.pilot->save()) return true;
    restore(g, before);
    return false;
}

void PilotSkills::restore(Main& g, const Value& before) {
    record_of(g) = before;
    if (g.leaderboard) g.leaderboard->status = std::string(SAVE_FAILED);
}
