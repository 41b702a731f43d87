#pragma once
// The co-op penalty check ("--coop-penalty-test"): the profile's exit penalties, then a co-op
// run beside a solo checkpoint through its step, its snapshot on the upgrade screen and its
// receipt, the link's reset, a Six Sectors start, a bank and leaving from the banked results.

#include <functional>

#include "checks/coop_staging.hpp"
#include "platform/input_event.hpp"
#include "platform/value.hpp"
#include "world/records.hpp"
#include "world/ship.hpp"

class Checklist;
class Cosmetics;
class RunSave;
struct StepContext;

class CoopPenaltyChecks {
public:
    // The co-op run and the solo run beside it, the profile that is charged, the stores and
    // copies of the active runs, and the game's own run operations and input.
    struct Links {
        coop_staging::Links coop;
        Ship& ship;
        Cosmetics& profile;
        RunSave*& store_in_use;
        const Value& resume_data;
        const Value& coop_resume_data;
        std::function<StepContext&()> context;  // the game brings it up to date at each use
        std::function<void()> start_endless;    // a new Normal Endless run
        std::function<void()> make_room;
        std::function<void()> save_checkpoint;
        std::function<bool()> coop_active;
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
        std::function<void()> open_upgrades;  // in the room it is in
        std::function<bool()> extract_run;
        std::function<void(InputEvent& event)> unhandled_input;
        std::function<void(Checklist&)> guest_collision;  // the co-op line, which plays on the whole game
    };

    // {checks, passed, failures}.
    static Value run(const Links& links);
};
