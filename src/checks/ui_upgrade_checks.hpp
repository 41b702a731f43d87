#pragma once
// The run's screens as a player meets them, driven through the game's records and operations:
// the upgrade tables and the rig, the pointer, notices and sounds of play, the results and
// checkpoint screens ("--ui-upgrades-test"), and the sector recap, the upgrade screen's
// layout, the keyboard default migration and the HUD's rocket and dash labels
// ("--recap-combat-test"). What belongs to screens of a later version fails by name.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen.hpp"
#include "platform/geometry.hpp"
#include "platform/input_event.hpp"
#include "platform/value.hpp"

class Cosmetics;
class Preferences;
class SoundEffects;
struct Run;
struct Ship;
struct StepContext;
struct Verification;
struct World;
enum class Rig : int;
enum class RunMode : int;

class UiUpgradeChecks {
public:
    // The run's records with the context of the world's step, the screen shown, the profile,
    // the options node (null when the game made none), the sound effects, what the self-check
    // asks of the game, the banner, and the game's operations on runs, upgrades and input.
    struct Links {
        World& world;
        Ship& ship;
        Run& run;
        std::function<StepContext&()> step_context;
        Screen& screen;
        Cosmetics& profile;
        Preferences* options = nullptr;
        SoundEffects& sounds;
        const Verification& verification;
        const std::string& banner;
        const double& banner_time;
        std::function<void(std::int64_t seed, RunMode mode)> start_run;
        std::function<void(InputEvent& event)> unhandled_input;
        std::function<bool()> pointer_hidden;  // the game hides its pointer over play
        std::function<bool()> room_cleared;
        std::function<bool()> save_checkpoint;
        std::function<std::string()> home_run_title;
        std::function<void()> play_selected;
        // The upgrade screen's offers and effects, with the progression's factors.
        std::function<void(const std::vector<int>& previous)> roll_offers;
        std::function<bool(int kind)> upgrade_has_effect;
        std::function<void(int kind)> apply_upgrade;
        std::function<std::vector<int>()> upgrade_pool;
        std::function<void()> open_upgrades;  // on the room in play, without a new sector
        std::function<void()> store_upgrades;
        std::function<Rect2(int offer)> card_area;
        // The HUD's rocket line and the label of an action's key.
        std::function<std::string()> rocket_line;
        std::function<std::string(std::string_view action)> key_label;
    };

    static Value ui_upgrades(const Links& links);
    static Value recap_combat(const Links& links);
};
