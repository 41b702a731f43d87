#pragma once
// Escape, the pad's back and the touch "back" action share one chain: the first step that
// applies acts. What the chain leaves (results, shop, duel menus) reaches the screen's own
// Escape handling.

class Preferences;

class BackChain {
public:
    // True when a step acted.
    static bool options_or_back(Preferences& prefs);
};
