#include "core/component_links.hpp"

#include <utility>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "online/leaderboard.hpp"
#include "sectors/galaxy_gates.hpp"

Hangar::Links ComponentLinks::hangar(Main& g) {
    return {
        .profile = *g.cosmetics,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .supplies = *g.supplies,
        .career = *g.pilot,
        .star_map = *g.star_map,
        .crew = *g.crew,
        .gates = *g.gates,
        .clock = [&g] { return g.clock_time; },
        .step_context = [&g]() -> StepContext& { return g.step_context(); },
        .playing = [&g] { return g.state == Screen::playing; },
        .coop_active = [&g] { return g.coop_active(); },
        .room_cleared = [&g] { return g.room_cleared(); },
    };
}

Supplies::Links ComponentLinks::supplies(Main& g) {
    return {
        .profile = *g.cosmetics,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .clock = [&g] { return g.clock_time; },
        .playing = [&g] { return g.state == Screen::playing; },
        .run_notice = [&g](std::string text) { g.set_reroll_notice(std::move(text)); },
        .coop_guest = [&g] { return g.coop_guest(); },
    };
}

PilotCareer::Links ComponentLinks::career(Main& g) {
    return {
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .run = g.run,
        .gates = *g.gates,
        .gate_factor = [&g] { return g.gate_factor(); },
        .in_duel = [&g] { return g.state == Screen::duel; },
    };
}

PilotSkills::LogSources ComponentLinks::skill_logs(const Main& g) { return {*g.hangar, *g.pilot, *g.gates}; }

PilotSkills::Account ComponentLinks::skill_account(Main& g) {
    return {
        .career = *g.pilot,
        .profile = *g.cosmetics,
        .logs = skill_logs(g),
        .tell =
            [&g](std::string text) {
                if (g.leaderboard) g.leaderboard->status = std::move(text);
            },
    };
}
