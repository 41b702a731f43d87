#pragma once
// Captures of the profile's items in a run: the Bloodrunner's shot and heal, a newer palette
// with its bullet style in flight, the newer halo and trail. Each stands still for its frame.
// The shop's Classes and Bullets tabs as the profile has them.
// The pilot profile page: the player's own, and another pilot's from a ranking row.

#include <functional>
#include <string>
#include <string_view>

#include "world/records.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/world.hpp"

class Cosmetics;
class Hangar;
class Leaderboard;
class PilotCareer;
struct StepContext;
struct Verification;

class ProfileCaptures {
public:
    // The profile and the career its page shows, the run a staged shot flies in and the
    // context it hits in, the capture's hold on the scene, and the game's own staging of a
    // room, spawning of an enemy and opening of the shop's tabs.
    struct Links {
        Cosmetics& profile;
        Hangar& hangar;
        PilotCareer& career;
        Leaderboard* board = nullptr;  // the game's, null when it made none
        Verification& verification;
        World& world;
        Ship& ship;
        Run& run;
        std::function<StepContext&()> context;  // the game brings it up to date at each use
        // A run in an empty room for the class, with the sidearm and the pulse.
        std::function<void(const std::string& pilot_class)> open_room;
        std::function<Enemy&(EnemyKind kind, Vec2 position)> spawn_enemy;
        std::function<void()> open_classes;
        std::function<void(std::string_view page)> open_shop;
    };

    static void bloodrunner(const Links& game);
    static void new_style(const Links& game);
    static void new_attachments(const Links& game);
    static void classes_tab(const Links& game);
    static void bullets_tab(const Links& game);
    static void own_profile(const Links& game);
    static void public_profile(const Links& game);
};
