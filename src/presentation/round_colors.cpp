// The colours rounds are drawn in: hostile orange, a round's own tint, the co-op guest's
// orange and the player's cosmetic round colour.

#include <algorithm>

#include "core/main.hpp"
#include "multiplayer/duel.hpp"
#include "progression/cosmetics.hpp"

namespace {
bool marked_as(const Value& extra, std::string_view marker) {
    if (const Value* flag = extra.get(marker); flag && flag->as_bool()) return true;
    for (const char* key : {"kind", "source"})
        if (const Value* text = extra.get(key); text && text->is_string() && text->as_string() == marker)
            return true;
    return false;
}
}  // namespace

Color Main::projectile_color(const Bullet& b) const {
    if (!b.friendly) return ORANGE;
    if (Cosmetics::valid_tint(b.tint)) return Color::hex(b.tint);
    if (b.coop_owner == 1) return ORANGE;
    return Color::hex(cosmetics->bullet_color());
}

bool Main::styled_projectile(const Bullet& b) const {
    if (!b.friendly || b.rocket || b.drone || b.crew) return false;
    return !marked_as(b.extra, "rocket") && !marked_as(b.extra, "drone") && !marked_as(b.extra, "crew");
}

// In co-op play each pilot's styled rounds take the style colour of that pilot's slot.
Color Main::projectile_style_color(const Bullet& b) const {
    if (!styled_projectile(b)) return projectile_color(b);
    if (coop_active()) return duel->bullet_color_for(std::clamp(b.coop_owner.value_or(0), 0, 1));
    return Color::hex(cosmetics->bullet_color());
}
