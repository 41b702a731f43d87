/*
 * Keeps gate progress, parked runs, free spins and over-health, and saves them together as one
 * record. Generator spins draw pieces into progress, and a full set counts as a ready portal
 * before it is moved into stock. Changes last only once persist() has written them; it first
 * snapshots the run in play and, on success, pays a waiting completion. setup() comes before play,
 * since it supplies the links to the ship, world, hangar and supplies that the other methods read.
 */
#include "sectors/galaxy_gates.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/field_table.hpp"
#include "platform/rng.hpp"
#include "platform/screen_text.hpp"
#include "platform/text_case.hpp"
#include "progression/classes.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/supplies.hpp"
#include "sectors/gate_forge.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

// ---- Setup, loading and saving ----

void GalaxyGates::setup(Links game) {
    links = std::make_shared<const Links>(std::move(game));
    path = links->profile.file_beside(FILE_NAME);
    memory_only = links->profile.memory_only;
    // Memory-only mode stops here, with the links set but no file read.
    if (memory_only) return;
    const LoadResult loaded = load(std::time(nullptr));
    if (loaded.kept_aside.empty()) return;
    // The notice names only the first copy set aside, without its folder.
    const std::string name = std::filesystem::path(loaded.kept_aside.front()).filename().string();
    links->profile.queue_notice(ScreenText::format(KEPT_ASIDE, name.c_str()));
}

GalaxyGates::LoadResult GalaxyGates::load(std::time_t now) {
    const Store::Loaded file = store.load(path, now);
    LoadResult result;
    // Without a usable record the current fields stay as they are, and the result's loaded flag is
    // false.
    if (file.record) apply(GatesRecord::from_value(*file.record));
    result.loaded = file.record.has_value();
    for (const Store::Path& kept : file.kept) result.kept_aside.push_back(kept.string());
    return result;
}

// Must cover the same fields as apply(): one left out here is not saved, and one left out there is
// not restored.
GatesRecord GalaxyGates::record() const {
    GatesRecord out;
    out.progress = progress;
    out.run = saved;
    out.runs = runs;
    out.free_spins = free_spins;
    out.over_health = over_health;
    return out;
}

void GalaxyGates::apply(GatesRecord loaded) {
    progress = std::move(loaded.progress);
    saved = std::move(loaded.run);
    runs = std::move(loaded.runs);
    free_spins = loaded.free_spins;
    over_health = loaded.over_health;
}

// The run being played is recorded only while it is in play: on the results screen after a
// death the snapshot taken at the respawn stays.
void GalaxyGates::record_active_run() {
    if (!playing || !links || !links->holds_run() || links->ship.hull <= 0.0) return;
    GateRun run{gate_id, lives_left, links->snapshot_run()};
    // This copy is made before the run is moved into the list below.
    saved = GatesRecord::run_value(run);
    const auto parked_run =
        std::find_if(runs.begin(), runs.end(), [&](const auto& entry) { return entry.first == gate_id; });
    // An existing entry for this gate is overwritten in place, so repeated saves do not add a
    // second one.
    if (parked_run != runs.end())
        parked_run->second = std::move(run);
    else
        runs.emplace_back(gate_id, std::move(run));
}

// A completion waiting for its rewards is paid by the first write that succeeds.
bool GalaxyGates::persist() {
    record_active_run();
    // Memory-only mode counts as a successful write, so a waiting completion is still paid there.
    bool written = memory_only;
    if (!memory_only) {
        const std::optional<Bytes> file = record().framed();
        // A record that cannot be framed counts as a failed write, and the store is not called.
        written = file && store.save_bytes(path, *file);
    }
    if (written) pay_completion();
    return written;
}

Value GalaxyGates::profile_data() const { return record().to_value(); }

bool GalaxyGates::valid_profile(const Value& data) { return !GatesRecord::refusal(data); }

bool GalaxyGates::valid_profile(const Value& data, std::string& reason) {
    const std::optional<std::string> refused = GatesRecord::refusal(data);
    if (refused) reason = *refused;
    return !refused;
}

bool GalaxyGates::valid_run(const Value& run) { return !GatesRecord::run_refusal(run); }

std::array<GalaxyGates::Progress, 4> GalaxyGates::normalized_progress(const Value& data) {
    return GatesRecord::from_value(data).progress;
}

ParkedRuns GalaxyGates::normalized_runs(const Value& data) { return GatesRecord::from_value(data).runs; }

// ---- Definitions and progress ----

int GalaxyGates::gate_index(std::string_view id) { return GatesRecord::gate_index(id); }

// An unknown id has a negative index and falls back to the first definition, so the result always
// refers to a real gate.
const GalaxyGates::Definition& GalaxyGates::definition(std::string_view id) {
    return DEFINITIONS[std::max(0, gate_index(id))];
}

int GalaxyGates::completion_mask() const {
    int mask = 0;
    for (std::size_t i = 0; i < progress.size(); ++i)
        if (progress[i].wins > 0) mask |= 1 << i;
    // The fourth gate's bit shows only when the first three are all won. Wins on gates 0, 1 and 3
    // make 11, which is cut to 3; adding gate 2 makes 15, returned whole.
    constexpr int FIRST_THREE = 7;
    return (mask & FIRST_THREE) == FIRST_THREE ? mask : mask & FIRST_THREE;
}

// A complete set still held as parts counts as one more portal, because draw_piece() moves it into
// stock only at that gate's next piece: stock 2 plus a full set is 3.
int GalaxyGates::ready_count(int gate) const {
    const Progress& entry = progress[gate];
    return entry.stock + (entry.parts == DEFINITIONS[gate].parts ? 1 : 0);
}

int GalaxyGates::stock_count(int gate) const { return ready_count(gate) + (parked(gate) ? 1 : 0); }

bool GalaxyGates::parked(int gate) const {
    return std::any_of(runs.begin(), runs.end(),
                       [&](const auto& run) { return run.first == DEFINITIONS[gate].id; });
}

std::vector<int> GalaxyGates::piece_ids(const Progress& entry) { return GatesRecord::piece_ids(entry); }

// ---- Generator rules ----

std::string_view GalaxyGates::spin_reward(int roll) {
    // The first limit above the roll wins, so the table must rise by limit. With limits 10 and 30,
    // a roll of 10 takes the second prize. A roll past them all takes the last.
    for (const Prize& prize : PRIZES)
        if (roll < prize.below) return prize.id;
    return PRIZES.back().id;
}

int GalaxyGates::spin_capacity(int gate) const {
    const Progress& entry = progress[gate];
    // A parked run uses up a storage place like a stocked portal. The free places are then counted
    // in pieces: three places at 10 parts each, with 4 parts already found, leave room for 26.
    const int places = MAX_STOCK - entry.stock - (parked(gate) ? 1 : 0);
    return std::max(0, places * DEFINITIONS[gate].parts - entry.parts);
}

std::vector<int> GalaxyGates::available_gates() const {
    std::vector<int> out;
    for (int gate = 0; gate < static_cast<int>(DEFINITIONS.size()); ++gate)
        if (spin_capacity(gate) > 0) out.push_back(gate);
    return out;
}

int GalaxyGates::generator_capacity() const {
    int total = 0;
    for (int gate = 0; gate < static_cast<int>(DEFINITIONS.size()); ++gate) total += spin_capacity(gate);
    return total;
}

std::int64_t GalaxyGates::spin_cost(int spins) const {
    // With no room for pieces at any gate, the price shown is zero whatever the count.
    if (generator_capacity() == 0) return 0;
    // Free spins are used first: 10 spins with 4 free cost 6 times the price, and more free spins
    // than needed cost nothing.
    return std::max<std::int64_t>(0, spins - free_spins) * SPIN_PRICE;
}

int GalaxyGates::SpinDraw::count(std::string_view prize) const {
    const auto found = prizes.find(prize);
    return found == prizes.end() ? 0 : found->second;
}

GalaxyGates::SpinDraw GalaxyGates::draw_spins(int count, Rng& rng) {
    SpinDraw draw;
    for (int spin = 0; spin < count; ++spin) {
        // Worked out again for each spin, because the previous piece may have filled a gate. When
        // none has room the batch stops early, and used tells how many spins really took place.
        const std::vector<int> eligible = available_gates();
        if (eligible.empty()) break;
        ++draw.used;
        const std::string_view prize = spin_reward(static_cast<int>(rng.randi_range(0, ROLL_RANGE - 1)));
        if (prize != PART) {
            ++draw.prizes[prize];
            continue;
        }
        // Each gate with room is equally likely, however many pieces it lacks.
        const int gate = eligible[rng.randi_range(0, static_cast<std::int64_t>(eligible.size()) - 1)];
        draw_piece(gate, rng, draw);
    }
    return draw;
}

// A finished portal goes into stock before its gate starts the next one.
void GalaxyGates::draw_piece(int gate, Rng& rng, SpinDraw& draw) {
    Progress& entry = progress[gate];
    const int parts = DEFINITIONS[gate].parts;
    entry.pieces = piece_ids(entry);
    if (entry.parts == parts) {
        entry.stock += 1;
        entry.parts = 0;
        entry.pieces.clear();
        // Piece numbers start over with the next portal, so the fresh list is emptied too;
        // otherwise it would mix the numbers of two portals.
        draw.fresh[gate].clear();
    }
    const int piece = static_cast<int>(rng.randi_range(0, parts - 1));
    // Pieces are drawn from the whole set, owned or not, so with 3 of 10 found, 3 draws in 10 are
    // duplicates. A duplicate leaves the gate's progress alone and is counted apart from new
    // parts.
    if (std::find(entry.pieces.begin(), entry.pieces.end(), piece) != entry.pieces.end()) {
        ++draw.prizes[DUPLICATE];
        return;
    }
    entry.pieces.push_back(piece);
    entry.parts += 1;
    ++draw.prizes[PART];
    draw.new_pieces[gate] += 1;
    draw.fresh[gate].push_back(piece);
    draw.last_new_gate = gate;
}

std::string GalaxyGates::spin_summary(const SpinDraw& draw, double hp_gained, std::int64_t shards_added) {
    std::string text = ScreenText::format("%d spins / +%d parts", draw.used, draw.count(PART));
    for (std::size_t gate = 0; gate < DEFINITIONS.size(); ++gate)
        if (draw.new_pieces[gate] > 0)
            text += ScreenText::format(" / %s+%d", std::string(DEFINITIONS[gate].name).c_str(),
                                       draw.new_pieces[gate]);
    if (const int duplicates = draw.count(DUPLICATE); duplicates > 0)
        text += ScreenText::format(" / %d duplicates: +%d free", duplicates, duplicates);
    // Several prizes can share one reward kind, so health and shards each get a single total,
    // passed in by the caller, if any such prize was drawn.
    const auto won = [&](Reward reward) {
        return std::any_of(PRIZES.begin(), PRIZES.end(), [&](const Prize& prize) {
            return prize.reward == reward && draw.count(prize.id) > 0;
        });
    };
    if (won(Reward::over_health))
        text += ScreenText::format(" / +%d HP", static_cast<int>(std::lround(hp_gained)));
    // Ammunition is listed per prize as draws times pack size: 3 draws of a 10-round prize read
    // +30.
    for (const Prize& prize : PRIZES)
        if (prize.reward == Reward::ammunition && draw.count(prize.id) > 0)
            text += ScreenText::format(" / +%d %s", draw.count(prize.id) * prize.amount,
                                       text_case::upper(prize.id).c_str());
    if (won(Reward::shards))
        text += ScreenText::format(" / +%lld shards", static_cast<long long>(shards_added));
    return text;
}

// ---- Over-health and escort shields ----

// Before setup (a bare component in a test) nothing can be known of the ship, so
// nothing is capped.
double GalaxyGates::hp_limit() const {
    if (!links) return std::numeric_limits<double>::infinity();
    // In a run the ship's own maximum applies; outside one, the limit is worked out below from the
    // hangar, class and skills.
    if (links->in_run()) return links->ship.max_hull;
    const Hangar& hangar = links->hangar;
    const HangarEntry* ship = Hangar::item(hangar.ship);
    const Value* stored_ranks = links->career.skills.get("ranks");
    const Value ranks = stored_ranks ? *stored_ranks : Value(Value::Dictionary{});
    const auto generator = hangar.equipped.find("generator");
    const bool engine = generator != hangar.equipped.end() && generator->second == "gen_engine";
    // Class hull is measured against a base of 100, so only the difference is added. A 130 hull
    // ship with a 120 hull class gives 150, the engine generator brings it to 140, and a booster
    // factor of 1.25 makes 175. An unknown ship counts as 100.
    const double hull = (ship ? ship->hp : 100.0) + Classes::stats(links->profile.selected_class()).hull -
                        100.0 + PilotSkills::bonus(ranks, "hull_weave") +
                        PilotSkills::bonus(ranks, "reinforced_hull") - (engine ? 10.0 : 0.0);
    return std::max(1.0, hull * links->supplies.booster_factor("hp_b01"));
}

void GalaxyGates::clamp_overhealth() { over_health = std::min(over_health, hp_limit()); }

double GalaxyGates::bonus_health() const {
    // A shared value, when there is one, replaces the local amount and is not capped here.
    if (links && links->shared_over_health)
        if (const std::optional<double> shared = links->shared_over_health()) return *shared;
    return std::min(over_health, hp_limit());
}

// Returns the damage left for the ship to take: a hit of 30 against 12 over-health returns 18.
double GalaxyGates::absorb_damage(double amount) {
    const double available = bonus_health();
    const double used = std::min(amount, available);
    if (used <= 0.0) return amount;
    const double before = over_health;
    // Subtracts from the capped amount, so any excess over the limit goes too: 50 stored under a
    // limit of 40 becomes 30 after a hit of 10.
    over_health = std::max(0.0, available - used);
    // The spending counts only if it is saved. On a failed write the old amount returns and the
    // hit passes through in full.
    if (!persist()) {
        over_health = before;
        return amount;
    }
    return amount - used;
}

// A guarded enemy is shielded while any unguarded one is alive or still queued, so the shield
// already holds before its escorts spawn. Guarded enemies do not shield one another: once only
// they remain, all their shields drop. An enemy without the mark counts as an escort.
bool GalaxyGates::escort_shield_holds(const Enemy& enemy, const std::vector<Enemy>& enemies,
                                      const std::vector<WaveSpawn>& queue) {
    const auto guarded = [](const Value& extra) {
        const Value* mark = extra.get("delta_guarded");
        return mark && mark->as_bool();
    };
    if (!guarded(enemy.extra)) return false;
    const bool unguarded_alive = std::any_of(enemies.begin(), enemies.end(), [&](const Enemy& other) {
        return other.hp > 0 && !guarded(other.extra);
    });
    const bool unguarded_queued = std::any_of(queue.begin(), queue.end(),
                                              [&](const WaveSpawn& entry) { return !guarded(entry.extra); });
    return unguarded_alive || unguarded_queued;
}

bool GalaxyGates::protected_enemy(const Enemy& enemy) const {
    return active() && escort_shield_holds(enemy, links->world.enemies, links->world.wave_spawn_queue);
}

// ---- Generator batches and the gate screen ----

bool GalaxyGates::forge(std::string_view id, int count) {
    // The forge object lives for this call only and works on the state it is handed by reference.
    // setup() must have run, since the links are used directly.
    return GateForge(*this, links->supplies, links->profile, links->rng).forge(id, count, links->clock());
}

std::vector<int> GalaxyGates::fresh_for(std::string_view id) const {
    const int gate = gate_index(id);
    return gate < 0 ? std::vector<int>{} : fresh_by_gate[gate];
}

void GalaxyGates::cycle_tab(int direction) {
    const int tabs = static_cast<int>(DEFINITIONS.size());
    // The remainder keeps the sign of its left side in C++, so the tab count is added before the
    // second one. With four tabs, stepping back from 0 gives -1, then 3.
    selected = ((selected + direction) % tabs + tabs) % tabs;
}
