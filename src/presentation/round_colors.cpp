/*
 * Picks the colour of a round from its side, tint and owner, and tells plain rounds from rocket,
 * drone and crew ones, which keep the basic colour.
 */
#include "presentation/round_colors.hpp"

#include <algorithm>

#include "multiplayer/duel.hpp"
#include "presentation/palette.hpp"
#include "progression/cosmetics.hpp"

namespace {
// A marker counts either as a true flag under its own name or as the text of `kind` or `source`.
bool marked_as(const Value& extra, std::string_view marker) {
    if (const Value* flag = extra.get(marker); flag && flag->as_bool()) return true;
    for (const char* key : {"kind", "source"})
        if (const Value* text = extra.get(key); text && text->is_string() && text->as_string() == marker)
            return true;
    return false;
}
}  // namespace

Color RoundColors::color(const Bullet& b, const Cosmetics& profile) {
    if (!b.friendly) return Palette::ORANGE;
    if (Cosmetics::valid_tint(b.tint)) return Color::hex(b.tint);
    if (b.coop_owner == 1) return Palette::ORANGE;
    return Color::hex(profile.bullet_color());
}

bool RoundColors::styled(const Bullet& b) {
    if (!b.friendly || b.rocket || b.drone || b.crew) return false;
    return !marked_as(b.extra, "rocket") && !marked_as(b.extra, "drone") && !marked_as(b.extra, "crew");
}

Color RoundColors::style_color(const Bullet& b, const Cosmetics& profile, const Duel* coop) {
    if (!styled(b)) return color(b, profile);
    // A round without an owner counts as slot 0, and the clamp keeps any other value within the
    // two slots.
    if (coop) return coop->bullet_color_for(std::clamp(b.coop_owner.value_or(0), 0, 1));
    return Color::hex(profile.bullet_color());
}
