#pragma once
// The HUD's five ammunition cells: the current one lit, an empty one dimmed. The ammunition
// hotkeys, the cycle keys, each pad's cycle button and clicks on the cells choose among them,
// in play only, each for its own player.

#include <functional>
#include <utility>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/input_event.hpp"

class DrawKit;
class Duel;
class Preferences;
class Supplies;

class AmmoStrip {
public:
    // What the strip works with; the options and duel nodes come later (null until then, and
    // the duel node outside duels and co-op).
    struct Links {
        Supplies& supplies;
        const DrawKit& kit;
        const Screen& screen;
        Preferences* const& options;
        Duel* const& duel;
        std::function<bool()> coop_active;
    };
    explicit AmmoStrip(Links links) : links(std::move(links)) {}

    void draw(Canvas& canvas) const;
    // True when the event chose (or tried to choose) an ammunition kind.
    bool input(const InputEvent& event);

private:
    bool ammo_key(const InputEvent& event);  // the hotkeys and both cycle keys

    Links links;
};
