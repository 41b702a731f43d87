#pragma once
// Self-checks of the player's input: key rebinding with its refusals, which device drives
// which player (last input wins), and auto aim and the pad's aim assist acting on the
// command a player's input produces.

#include <cstdint>
#include <functional>

#include "core/screen.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

class Checklist;
class Duel;
class Preferences;
struct Enemy;
struct Ship;
struct World;
enum class EnemyKind : int;
enum class RunMode : int;

class InputChecks {
public:
    // The options node, null when the game made none, and the game's duel: opened (or the
    // one already open) and closed as the duel screen opens and leaves it.
    struct SwitchLinks {
        Preferences* options = nullptr;
        std::function<Duel&()> begin_duel;
        std::function<void()> end_duel;
    };
    // The options node (null when the game made none), the room, ship, pointer and screen a
    // real run's commands come from, and the game's run start and enemy spawn.
    struct AimLinks {
        Preferences* options = nullptr;
        World& world;
        Ship& ship;
        Vec2& pointer;
        Screen& screen;
        std::function<void(std::int64_t seed, RunMode mode)> start_run;
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
    };

    static Value key_binding(Preferences* options);       // --key-binding-test
    static Value input_switch(const SwitchLinks& links);  // --input-switch-test
    // The command part of --auto-aim-test: keyboard and pad commands of a real run.
    static void aimed_commands(const AimLinks& links, Checklist& list);
};
