#pragma once
// The colours rounds are drawn in: hostile orange, a round's own tint, the co-op guest's
// orange and the player's cosmetic round colour.

#include "platform/canvas.hpp"
#include "world/records.hpp"

class Cosmetics;
class Duel;

class RoundColors {
public:
    static Color color(const Bullet& b, const Cosmetics& profile);
    // The player's plain rounds carry a style stroke; rockets, drone and crew rounds do not.
    static bool styled(const Bullet& b);
    // `coop` is the duel node while co-op play is active, else null: then each pilot's styled
    // rounds take the style colour of that pilot's slot.
    static Color style_color(const Bullet& b, const Cosmetics& profile, const Duel* coop);
};
