/*
 * Checks the gate generator by foreseeing a batch of spins and comparing what the real batch then
 * changes in wallet, ammunition and parts. The forecast works on copies of the gate progress and
 * the random generator, so it has to be taken right before the matching forge call, with the same
 * count. Limits and seals are checked on progress written by hand. The capture functions set up
 * the gate screen for a picture and check nothing.
 */
#include "checks/gate_checks.hpp"

#include <numeric>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "platform/rng.hpp"
#include "presentation/gate_screen.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "presentation/gate_seals.hpp"

namespace {
int parts_held(const GalaxyGates& gates) {
    return std::accumulate(gates.progress.begin(), gates.progress.end(), 0,
                           [](int sum, const GateProgress& entry) { return sum + entry.parts; });
}

// What the next batch of `count` spins will draw, from copies of the progress and generator.
GalaxyGates::SpinDraw next_draw(const Main& g, int count) {
    GalaxyGates twin;
    twin.progress = g.gates->progress;
    // Copied by value, so the forecast leaves the game's generator where it was and the real spins
    // meet the same rolls. Any other draw from g.rng in between would make the two differ.
    Rng rng = g.rng;
    return twin.draw_spins(count, rng);
}

void fill_gate(GalaxyGates& gates, int gate) {
    const int parts = GalaxyGates::DEFINITIONS[gate].parts;
    // The complete portal takes one place in the stock, so MAX_STOCK - 1 spares fill the gate. Its
    // wins are carried over.
    gates.progress[gate] = {parts, gates.progress[gate].wins, GalaxyGates::MAX_STOCK - 1,
                            GalaxyGates::piece_ids({parts, 0, 0, {}})};
}
}  // namespace

void GateChecks::spin_prizes(Main& g, Checklist& list) {
    GalaxyGates& gates = *g.gates;
    // With no free spins left, all twenty are paid from the wallet.
    gates.free_spins = 0;
    const std::int64_t wallet = g.cosmetics->wallet;
    std::map<std::string, std::int64_t, std::less<>> stock = g.supplies->stock;
    const GalaxyGates::SpinDraw draw = next_draw(g, 20);
    const bool spun = gates.forge("alpha", 20);
    // Shard prizes flow back into the same wallet and are added to the expectation: one such prize
    // in the batch gives wallet - 240 + 1000.
    list.check(
        spun && g.cosmetics->wallet == wallet - 20 * GalaxyGates::SPIN_PRICE + 1000 * draw.count("shards"),
        "a 20-spin batch charges 240 shards");
    // A kind not yet in the map is created with zero by the lookup, so it needs no case of its
    // own.
    list.check(g.supplies->stock["mcb25"] == stock["mcb25"] + 20 * draw.count("mcb25") &&
                   g.supplies->stock["mcb50"] == stock["mcb50"] + 200 * draw.count("mcb50") &&
                   g.supplies->stock["ucb100"] == stock["ucb100"] + 199 * draw.count("ucb100"),
               "spin ammunition prizes add 20, 200 and 199 shots to the stock");
    list.check(GalaxyGates::spin_reward(8500) == "ucb100" && GalaxyGates::spin_reward(8499) == "mcb50",
               "the x4 ammunition prize starts at roll 8500");
}

void GateChecks::assembly_and_seals(Main& g, Checklist& list) {
    GalaxyGates& gates = *g.gates;
    // Exactly as many free spins as the batch uses.
    gates.free_spins = 10;
    const int before = parts_held(gates);
    const GalaxyGates::SpinDraw draw = next_draw(g, 10);
    list.check(gates.forge("beta", 10) && parts_held(gates) == before + draw.count(GalaxyGates::PART),
               "spins assemble gate parts");
    for (int gate = 0; gate < static_cast<int>(GalaxyGates::DEFINITIONS.size()); ++gate)
        fill_gate(gates, gate);
    const std::int64_t wallet = g.cosmetics->wallet;
    // With every gate filled above, even a single spin has to be refused, and the equal wallet
    // shows that nothing was taken for it.
    list.check(!gates.forge("alpha", 1) && g.cosmetics->wallet == wallet && gates.generator_capacity() == 0,
               "full gate stocks refuse spins without charging");
    for (GateProgress& entry : gates.progress) entry.wins = 0;
    gates.progress[0].wins = 1;
    // Two wins on one gate still give one ring: wins of 1 and 2 are expected to make two icons,
    // not three.
    gates.progress[1].wins = 2;
    list.check(GateSeals::completion_icons(gates.completion_mask()).size() == 2,
               "one seal ring per gate completed");
    for (GateProgress& entry : gates.progress) entry.wins = 1;
    list.check(GateSeals::completion_icons(gates.completion_mask()) == std::vector<std::string>{"triangle"},
               "four completions give the triangle seal");
}

void GateChecks::capture_gates(Main& g) { g.screens->gate_screen().open(); }

void GateChecks::capture_gate_slots(Main& g) {
    GalaxyGates& gates = *g.gates;
    g.cosmetics->award(2400);
    fill_gate(gates, 0);
    gates.progress[0].stock = 2;
    gates.progress[2] = {0, 0, 1, {}};
    // Comes after the assignments above, because the one to progress[2] sets its wins to zero.
    for (int gate = 0; gate < 3; ++gate) gates.progress[gate].wins = 1;
    // Covers the whole batch of 100, so the spins need no shards from the award.
    gates.free_spins = 100;
    gates.forge("beta", 100);
    gates.selected = 1;
    // Set after forge, with an end time so far off that the new pieces are still flashing when the
    // picture is taken.
    gates.piece_flash_until = 1e9;
    g.state = Screen::gates;
}
