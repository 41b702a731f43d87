#pragma once
// The pilot profile page, tab 2 of the leaderboard screen: the player's own live career on
// this device, or the public profile of another pilot copied from a leaderboard row. It
// draws from the stores and the given profile on every frame and keeps nothing; the tab
// buttons, BACK and the skills or refresh button around it are the leaderboard screen's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"

class Cosmetics;
class DrawKit;
class GalaxyGates;
class Hangar;
class PilotCareer;
class PublicCrews;
struct HangarEntry;

class PilotProfile {
public:
    static constexpr double PREVIEW_SIZE = 2.8;
    static constexpr Vec2 PREVIEW_HEADING{0.75, -0.65};  // up and to the right on screen
    static constexpr int TRAIL_ECHOES = 12;
    static constexpr double PREVIEW_FLAME = 0.2;
    static constexpr double BADGE_SCALE = 1.4;
    static constexpr double SEALED_BADGE_DROP = 12;  // the badge sits lower to make room for seals
    static constexpr double NAME_WIDTH = 780;
    static constexpr double CARD_WIDTH = 250;
    static constexpr double OWN_CARD_HEIGHT = 76;
    static constexpr double PUBLIC_CARD_HEIGHT = 156;
    static constexpr std::string_view GOLD = "ffe188";
    static constexpr std::string_view AWAITING_SYNC = "Awaiting sync";

    // One stat card: a label, its value and, on the gates card, the wins per gate.
    struct Card {
        std::string label;
        std::string value;
        std::vector<std::string> lines;
    };

    // The player's own career as this device holds it, which an empty profile shows.
    struct Own {
        const Cosmetics& profile;
        const PilotCareer& career;
        const Hangar& hangar;
        const GalaxyGates* gates;  // null before the gates are made
        const PublicCrews* crews;  // null without the crews node
    };

    // An empty profile is the player's own. The previews' trails and halos move with `clock_time`.
    static void draw(Canvas& canvas, const DrawKit& kit, const Own& own, const Value& profile,
                     double clock_time);
    // The large ship preview of a hull in an appearance (any value; an invalid one draws the
    // default look).
    static void draw_ship(Canvas& canvas, Vec2 centre, std::string_view hull, const Value& appearance,
                          double clock_time);

    // What the page shows, for the drawing and for checks.
    static std::string display_name(const Own& own, const Value& profile);
    static int rank(const Own& own, const Value& profile);
    static int gate_mask(const Own& own, const Value& profile);
    static const HangarEntry& ship(const Hangar& hangar, const Value& profile);
    static std::string ship_caption(const Value& profile);
    static std::vector<Card> cards(const Own& own, const Value& profile);
    // Where the badge's centre is: lower when seals stand above it.
    static Vec2 badge_centre(int gate_mask);

private:
    static void header(Canvas& canvas, const DrawKit& kit, const Own& own, const Value& profile);
    static void own_figures(Canvas& canvas, const DrawKit& kit, const Own& own);
    static void ship_panel(Canvas& canvas, const DrawKit& kit, const Own& own, const Value& profile,
                           double clock_time);
    static void stat_cards(Canvas& canvas, const DrawKit& kit, const Own& own, const Value& profile);
    static std::vector<Card> own_cards(const Own& own);
    static std::vector<Card> public_cards(const Own& own, const Value& profile);
};
