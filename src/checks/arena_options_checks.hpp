#pragma once
// "--arena-options-test": the options the duel arenas share with the rest of the game. The pad
// dead zone of the simulated pad command, custom settings saved and read back by a second
// options object with the three audio buses at their levels, that object's reset, the panel
// opened and closed from the pad, the home logo and the current music loop, with the duel
// arenas (spawns, cover, rotation, map features) and the duel menu's controller focus.

#include <functional>

#include "checks/duel_checks.hpp"
#include "checks/options_under_check.hpp"
#include "core/screen.hpp"
#include "platform/value.hpp"

class AudioServer;
class HomeLogo;
class Music;

class ArenaOptionsChecks {
public:
    // The game's options (and a second node made like them), its music, sound device, home
    // logo and duel node; a frame of the game shows or hides the logo for the screen.
    struct Links {
        DuelChecks::Links duel;
        OptionsUnderCheck options;
        Music& music;
        AudioServer* audio = nullptr;  // null without a sound device
        const HomeLogo& logo;
        Screen& screen;
        std::function<void(double)> frame_step;
    };

    static Value arenas_options(const Links& links);
};
