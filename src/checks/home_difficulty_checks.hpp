#pragma once
// "--nightmare-selection-test": the home hub's Normal and Nightmare choice driven the ways a
// player makes it (click, H, the pad focus, the touch toggle), the Play card's labels with and
// without a held run of each difficulty, what Play and Enter start, and the co-op mode the
// choice gives.

#include "platform/value.hpp"

class Main;

class HomeDifficultyChecks {
public:
    static Value nightmare_selection(Main& g);
};
