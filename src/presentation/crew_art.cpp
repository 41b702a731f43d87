/*
 * Draws friendly wing units and enemy pilots through the same ship art and text kit, but from
 * different records. Wing units are loose values read by key, while enemy pilots are typed records
 * whose names sit among their extra fields. The small readers at the top turn an absent key into
 * an empty or zero result, so the drawing code needs no checks of its own.
 */
#include "presentation/crew_art.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "enemies/crew.hpp"
#include "enemies/pilot_rivals.hpp"
#include "platform/canvas.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/palette.hpp"
#include "presentation/ship_art.hpp"

namespace {
// The plates around a pilot's drawn point.
constexpr Vec2 NAME_PLATE{-40, -36};
constexpr Vec2 CHARGE_LABEL{-55, -53};
constexpr Rect2 HULL_BAR{-45, 39, 90, 5};
constexpr double CHARGE_RING_BEYOND = 12.0, GUARD_RING_BEYOND = 8.0;
constexpr int RING_SEGMENTS = 40;

// A value of another type counts as absent too, so the caller gets an empty string instead of a
// failed conversion.
std::string text_key(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_string() ? value->as_string() : std::string();
}

double number_key(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->is_number() ? value->as_float() : 0.0;
}

// Leaves a value that is not a number to the fallback handed to as_float, where number_key tests
// the type itself.
double number(const Value& unit, std::string_view key) {
    const Value* value = unit.get(key);
    return value ? value->as_float(0.0) : 0.0;
}

Vec2 vector(const Value& unit, std::string_view key) {
    const Value* value = unit.get(key);
    return value && value->is_vec2() ? value->as_vec2() : Vec2{};
}

// Under the ship: the charge of a special with its name, the guard of a dash, the hull left.
void draw_rival_marks(Canvas& canvas, const DrawKit& kit, const Enemy& rival, Vec2 p) {
    // The charge ring lies 12 beyond the rival's radius and the guard ring 8, so both can show at
    // once. A radius of 20 gives rings at 32 and 28.
    if (rival.cast > 0.0) {
        canvas.draw_ring(p, rival.radius + CHARGE_RING_BEYOND, RING_SEGMENTS, Palette::ORANGE, 2);
        kit.txt(canvas, rival.attack_name + " / CHARGING", p + CHARGE_LABEL, 10, Palette::ORANGE);
    }
    if (number_key(rival, "rival_guard") > 0.0)
        canvas.draw_ring(p, rival.radius + GUARD_RING_BEYOND, RING_SEGMENTS, Palette::CYAN, 3);
    const Rect2 bar{p.x + HULL_BAR.x, p.y + HULL_BAR.y, HULL_BAR.w, HULL_BAR.h};
    canvas.draw_rect(bar, Color::hex(Crew::HULL_TRACK));
    // A maximum of zero or less gives an empty bar instead of a division by zero. With 45 of 60
    // left the share is 0.75, which fills 67.5 of the 90 units.
    const double share = rival.max_hp > 0.0 ? std::clamp(rival.hp / rival.max_hp, 0.0, 1.0) : 0.0;
    if (share > 0.0) canvas.draw_rect({bar.x, bar.y, bar.w * share, bar.h}, Palette::ORANGE);
}
}  // namespace

void CrewArt::draw_units(Canvas& canvas, const DrawKit& kit, const Crew& crew) {
    const Value::Array living = crew.units();
    const Color wing = Color::hex(Crew::WING_TINT);
    for (const Value& unit : living) {
        // Written as a negated test so that a NaN is skipped as well; a unit without the key reads
        // as zero and is skipped too.
        if (!(number(unit, "hp") > 0.0)) continue;  // the downed
        const Value* id = unit.get("id");
        const Crew::Pilot& pilot = *Crew::item(id ? id->as_string() : std::string());  // sound records
        const Vec2 p = vector(unit, "pos");
        const Vec2 aim = vector(unit, "aim");
        // A zero aim has no direction to draw along, so the ship then points right.
        ShipArt::draw(canvas, p, aim.length_squared() > 0.0 ? aim : Vec2{1, 0}, UNIT_SCALE, wing, pilot.ship,
                      ShipArt::thrust(vector(unit, "velocity")));
        const bool retreating = unit.get("retreating") && unit.get("retreating")->as_bool();
        kit.txt(canvas, std::string(pilot.name) + (retreating ? " / REGROUP" : ""), p + UNIT_LABEL, 10,
                retreating ? Palette::ORANGE : wing);
        const Rect2 bar{p.x + UNIT_HULL_BAR.x, p.y + UNIT_HULL_BAR.y, UNIT_HULL_BAR.w, UNIT_HULL_BAR.h};
        canvas.draw_rect(bar, Color::hex(Crew::HULL_TRACK));
        // Full length stands for the hull in the pilot's own entry, not for a maximum in the
        // unit's record. At half hull the bar is 18 of 36 units wide.
        canvas.draw_rect({bar.x, bar.y, bar.w * std::clamp(number(unit, "hp") / pilot.hull, 0.0, 1.0), bar.h},
                         wing);
    }
}

void CrewArt::draw_hostile(Canvas& canvas, const DrawKit& kit, const Enemy& enemy, Vec2 p, Color color,
                           Vec2 player) {
    // The marks go down first, so the ship and its name plate lie over them.
    if (PilotRivals::is_rival(enemy)) draw_rival_marks(canvas, kit, enemy, p);
    // The facing is measured from the record's position and not from the drawn point, so an offset
    // between the two does not turn the ship.
    const Vec2 to_player = player - enemy.pos;
    const Vec2 facing = to_player.length_squared() > 0.0 ? to_player.normalized() : Vec2{1, 0};
    ShipArt::draw(canvas, p, facing, 1.0, color, text_key(enemy, "pilot_ship"),
                  ShipArt::thrust(enemy.velocity));
    kit.txt(canvas, text_key(enemy, "pilot_name"), p + NAME_PLATE, 10, color);
}
