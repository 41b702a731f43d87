#pragma once
// "--arena-options-test": the options the duel arenas share with the rest of the game. The pad
// dead zone of the simulated pad command, custom settings saved and read back by a second
// options object with the three audio buses at their levels, that object's reset, the panel
// opened and closed from the pad, the home logo and the current music loop, with the duel
// arenas (spawns, cover, rotation, map features) and the duel menu's controller focus.

#include "platform/value.hpp"

class Main;

class ArenaOptionsChecks {
public:
    static Value arenas_options(Main& g);
};
