#pragma once
// What the game object hands each of its components when it sets them up: the parts of the
// game the component works with, wired here once for the start-up and for the tests.

#include "enemies/crew.hpp"
#include "presentation/pilot_profile.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"

class Main;

class ComponentLinks {
public:
    static GalaxyGates::Links gates(Main& g);
    static Hangar::Links hangar(Main& g);
    static Supplies::Links supplies(Main& g);
    static PilotCareer::Links career(Main& g);
    static Crew::Links crew(Main& g);
    static PilotSkills::LogSources skill_logs(const Main& g);
    static PilotSkills::Account skill_account(Main& g);
    // The player's own career for the pilot profile page.
    static PilotProfile::Own pilot_profile(const Main& g);
};
