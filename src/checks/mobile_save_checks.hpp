#pragma once
// Offline saving as a phone does it: the profile, the options and the run checkpoint side by
// side in one data folder, written by the game's own full save and read back as a fresh start
// would, with the backup copies standing in for a damaged file. The check moves every store
// into a folder of its own, so no file of the player's is touched.

#include "platform/value.hpp"

class Main;

class MobileSaveChecks {
public:
    static Value mobile_local_save(Main& g);
};
