// The arena view of a run (class ArenaView): the arena panel, the entity layer and the frame.

#include "presentation/arena_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "online/public_crews.hpp"
#include "platform/screen_text.hpp"
#include "presentation/boss_art.hpp"
#include "presentation/crew_art.hpp"
#include "presentation/dedeviz_art.hpp"
#include "presentation/deployable_art.hpp"
#include "presentation/draw_kit.hpp"
#include "presentation/drone_art.hpp"
#include "presentation/hazard_art.hpp"
#include "presentation/number_format.hpp"
#include "presentation/palette.hpp"
#include "presentation/pet_art.hpp"
#include "presentation/pilot_plates.hpp"
#include "presentation/round_colors.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
constexpr Color ARENA_FILL = opaque_rgb(0x112230);
constexpr Color ARENA_EDGE = opaque_rgb(0x2a485b);
constexpr Color COVER_SHADOW = opaque_rgb(0x070e18);
constexpr Color COVER_FILL = opaque_rgb(0x1c3040);
constexpr Color COVER_EDGE = opaque_rgb(0x466074);
constexpr Color DOOR_SHUT = opaque_rgb(0x3a5364);
constexpr Color MARKER_NAME = opaque_rgb(0xb5cdda);
constexpr Color HEALTH_TRACK = opaque_rgb(0x243544);
constexpr Color SHIELD_RING = opaque_rgb(0x86bfff);
constexpr Color ARMOR_RING = opaque_rgb(0xd0a787);
constexpr Color GUARD_RING = opaque_rgb(0xb8a3ff);
constexpr Color CRITICAL_RING = opaque_rgb(0xffe58b);
constexpr Color CHARGE_AIM{1.0f, 0.4f, 0.2f, 0.3f};
constexpr Color PICKUP_GLOW{0.2f, 0.9f, 0.7f, 0.1f};
constexpr Color SHADOW{0, 0, 0, 0.45f};
constexpr Color CLEAR{0, 0, 0, 0};
// The three texts of the sector marker are placed relative to this point, so moving it moves them
// together.
constexpr Vec2 MARKER{108, 146};
constexpr int MARKER_SIZE = 48;
constexpr double MARKER_WIDTH = 180;  // wider room numbers shrink, down to 16 px

// A profile colour that does not parse as hex falls back to cyan.
Color palette_color(const ArenaView::Links& links) {
    return Color::parse_hex(links.profile.color()).value_or(Palette::CYAN);
}

// The arena panel, the bands that hide the overflow and the frame art all take this one rectangle,
// so their edges meet.
Rect2 outer_frame() { return World::ARENA.grown(8); }

// A missing key reads as false, so an enemy without the flag needs no entry.
bool extra_flag(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->as_bool();
}

// == The arena ==

void draw_edge_ticks(Canvas& canvas) {
    const Color tick = Palette::CYAN.darkened(0.5f);
    // Six ticks start at x = 92, 282 and so on up to 1042, in matching rows along the top and
    // bottom edges.
    for (int i = 0; i < 6; ++i) {
        canvas.draw_rect({92.0 + 190 * i, 121, 52, 3}, tick);
        canvas.draw_rect({92.0 + 190 * i, 636, 52, 3}, tick);
    }
}

void draw_cover(const ArenaView::Links& links, Canvas& canvas, const Rect2& wall) {
    // Drawn before the panel and shifted by 6 and 9, so only a strip to the right and below stays
    // visible as shadow.
    canvas.draw_rect({wall.x + 6, wall.y + 9, wall.w, wall.h}, COVER_SHADOW);
    links.kit.panel(canvas, wall, COVER_FILL, COVER_EDGE);
    canvas.draw_line({wall.x + 8, wall.y + 8}, {wall.x + wall.w - 8, wall.y + 8},
                     Palette::MUTED.darkened(0.5f), 2);
    const Color stripe = Palette::ORANGE.darkened(0.6f);
    // Only whole stripes are drawn: a wall 130 wide gets 6, the last running from 110 to 120, so
    // none ends past the wall's right edge.
    const int stripes = static_cast<int>(std::floor(wall.w / 20));
    for (int j = 0; j < stripes; ++j)
        canvas.draw_line({wall.x + 10 + 20 * j, wall.y + wall.h - 12},
                         {wall.x + 20 + 20 * j, wall.y + wall.h - 5}, stripe, 3);
}

// Galaxy gate rooms leave through a door in the right wall, lit once the room is clear.
void draw_exit_door(const ArenaView::Links& links, Canvas& canvas) {
    if (!links.gates.active()) return;
    const bool open = links.room_cleared();
    const Color door = open ? Palette::CYAN : DOOR_SHUT;
    canvas.draw_rect({1198, 320, 12, 120}, door.darkened(0.3f));
    canvas.draw_line({1210, 320}, {1210, 440}, door, 4);
    if (open) links.kit.txt(canvas, "EXIT >", {1110, 389}, 18, Palette::CYAN);
}

// == Enemies ==

Color enemy_color(const Enemy& enemy) {
    if (enemy.flash > 0) return Palette::WHITE;
    if (enemy.archetype >= 0) return Color::from_hsv(static_cast<float>(enemy.archetype / 20.0), 0.5f, 1.0f);
    return Palette::ORANGE;
}

void draw_chaser(Canvas& canvas, Vec2 p, Color color) {
    const std::array<Vec2, 4> corners = {p + Vec2{0, -17}, p + Vec2{17, 0}, p + Vec2{0, 17},
                                         p + Vec2{-17, 0}};
    canvas.draw_polygon(corners, color.darkened(0.7f));
    canvas.draw_polyline(corners, color, 2, true);
    canvas.draw_circle(p, 5, color);
}

void draw_gunner(const ArenaView::Links& links, Canvas& canvas, Vec2 p, Color color) {
    canvas.draw_circle(p, 17, color.darkened(0.7f));
    canvas.draw_ring(p, 17, 24, color, 2);
    // The barrel reaches 26 from the centre, 9 past the body's edge, and points to where the ship
    // is at this draw.
    canvas.draw_line(p, p + (links.ship.player - p).normalized() * 26, color, 5);
}

void draw_charger(const ArenaView::Links& links, Canvas& canvas, const Enemy& enemy, Vec2 p, Color color) {
    links.kit.panel(canvas, {p.x - 21, p.y - 21, 42, 42}, color.darkened(0.7f), color);
    canvas.draw_line(p - Vec2{10, 0}, p + Vec2{10, 0}, color, 5);
    if (enemy.windup <= 0) return;
    // The warning line follows locked_aim and not the ship's present position; it and the ring
    // show only while windup runs.
    canvas.draw_line(p, p + enemy.locked_aim.normalized() * 180, CHARGE_AIM, 3);
    canvas.draw_ring(p, 29, 32, color, 2);
}

// Motherships, enemy pilots and bosses draw their own bodies through the enemy subsystem.
void draw_enemy_body(const ArenaView::Links& links, Canvas& canvas, const Enemy& enemy, Vec2 p, Color color) {
    // The archetype and the enemy_pilot flag are tested before the kind, because a special enemy
    // whose kind is chaser, gunner or charger would otherwise get the plain body. Whatever no test
    // matches goes to BossArt.
    if (enemy.archetype == EnemyRoster::HEXANEST || enemy.archetype == EnemyRoster::SHARDLING)
        return DedevizArt::draw(canvas, enemy, p, links.ship.player, links.clock);
    if (extra_flag(enemy, "enemy_pilot"))
        return CrewArt::draw_hostile(canvas, links.kit, enemy, p, color, links.ship.player);
    if (enemy.kind == EnemyKind::chaser) return draw_chaser(canvas, p, color);
    if (enemy.kind == EnemyKind::gunner) return draw_gunner(links, canvas, p, color);
    if (enemy.kind == EnemyKind::charger) return draw_charger(links, canvas, enemy, p, color);
    BossArt::draw_body(canvas, enemy, p, color, links.clock);
}

void draw_enemy_marks(const ArenaView::Links& links, Canvas& canvas, const Enemy& enemy, Vec2 p,
                      Color color) {
    const bool damaged = enemy.hp < enemy.max_hp;
    if (enemy.kind != EnemyKind::boss && damaged) {
        canvas.draw_rect({p.x - 20, p.y - 31, 40, 3}, HEALTH_TRACK);
        // An enemy with 30 of 120 hp has a share of 0.25 and a bar 10 of 40 units long. The clamp
        // turns hp below zero into 0, and then only the empty track is drawn.
        const double share = std::clamp(enemy.hp / enemy.max_hp, 0.0, 1.0);
        if (share > 0) canvas.draw_rect({p.x - 20, p.y - 31, 40 * share, 3}, Palette::ORANGE);
    }
    // Armor, shield and guard rings lie 2, 5 and 7 units outside the body, so an enemy with all
    // three shows them side by side.
    if (enemy.shield > 0) canvas.draw_ring(p, enemy.radius + 5, 28, SHIELD_RING, 2);
    if (enemy.armor > 0) canvas.draw_ring(p, enemy.radius + 2, 12, ARMOR_RING, 3);
    if (links.gates.protected_enemy(enemy)) canvas.draw_ring(p, enemy.radius + 7, 40, GUARD_RING, 2);
    // Bosses have no bar above but do get their name here, if they have an archetype and are
    // damaged.
    if (enemy.archetype >= 0 && damaged)
        links.kit.txt(canvas, EnemyRoster::display_name(enemy), p + Vec2{-35, -39}, 10, color);
}

void draw_enemy(const ArenaView::Links& links, Canvas& canvas, const Enemy& enemy) {
    // The render offset moves only the picture: body and marks are drawn at p, while the shadow
    // stays under the enemy's real position.
    const Vec2 p = enemy.pos + EnemyRoster::render_offset(links.clock, enemy);
    const Color color = enemy_color(enemy);
    canvas.draw_circle(enemy.pos + Vec2{0, 6}, enemy.radius, SHADOW);
    draw_enemy_body(links, canvas, enemy, p, color);
    draw_enemy_marks(links, canvas, enemy, p, color);
}

// == Rounds, pickups and particles ==

void draw_bullet(const ArenaView::Links& links, Canvas& canvas, const Bullet& b) {
    const Color c = RoundColors::color(b, links.profile);
    // The duel is handed on in co-op only; in other play the style colour is chosen without it.
    const Color s = RoundColors::style_color(b, links.profile, links.coop_active() ? links.duel : nullptr);
    if (b.critical) canvas.draw_ring(b.pos, b.radius + 2, 16, CRITICAL_RING, 1);
    canvas.draw_circle(b.pos, b.radius + 5, s.with_alpha(static_cast<float>(0.12 * links.kit.glow())));
    // The tail points back against the flight, 14 units for a friendly round and 5 for a hostile
    // one.
    const Vec2 tail = b.pos - b.vel.normalized() * (b.friendly ? 14.0 : 5.0);
    // The styled line is 5 wide and lies under the round's own line of 3 or 4, so the style shows
    // as a thin rim. Drawn after it, it would cover the round's colour.
    if (RoundColors::styled(b)) canvas.draw_line(tail, b.pos, s, 5);
    canvas.draw_line(tail, b.pos, c, b.friendly ? 3 : 4);
    canvas.draw_circle(b.pos, b.radius, b.friendly ? Palette::WHITE : c);
}

void draw_pickup(const ArenaView::Links& links, Canvas& canvas, const Pickup& pickup) {
    // The glow swells between radius 12 and 16, about once every 1.26 seconds of the clock.
    canvas.draw_circle(pickup.pos, 14 + 2 * std::sin(links.clock * 5), PICKUP_GLOW);
    canvas.draw_rect({pickup.pos.x - 3, pickup.pos.y - 9, 6, 18}, Palette::CYAN);
    canvas.draw_rect({pickup.pos.x - 9, pickup.pos.y - 3, 18, 6}, Palette::CYAN);
}

void draw_particle(Canvas& canvas, const Particle& particle) {
    // A particle without a max_life is fully transparent, which also avoids a division by zero.
    // Others fade in step with the life left: a quarter of it gives an opacity of 0.25.
    const double opacity =
        particle.max_life > 0 ? std::clamp(particle.life / particle.max_life, 0.0, 1.0) : 0.0;
    canvas.draw_rect({particle.pos.x, particle.pos.y, particle.size, particle.size},
                     particle.color.with_alpha(static_cast<float>(opacity)));
}

// == The player's ship ==

// An invulnerable ship blinks nine times a second.
Color ship_color(const ArenaView::Links& links) {
    // The clock is cut into eighteenths of a second, and even ones are white: at 1.0 the count is
    // 18 and the ship white, at 1.06 it is 19 and the ship has its own colour.
    const bool blink =
        links.ship.invulnerable > 0 && static_cast<long long>(std::floor(links.clock * 18)) % 2 == 0;
    return blink ? Palette::WHITE : palette_color(links);
}

void draw_dash(const ArenaView::Links& links, Canvas& canvas) {
    if (links.ship.dash_left <= 0) return;
    canvas.draw_ring(links.ship.player, 23, 30, Palette::CYAN, 2);
    const Color palette = palette_color(links);
    const Vec2 along = links.ship.dash_direction.normalized();
    // Three echoes trail the ship at 16, 32 and 48 times dash_direction, with opacities 0.18, 0.09
    // and 0.06. Their spacing keeps the direction's own length; only the strokes, 9 units to
    // either side, use the normalized one.
    for (int i = 1; i <= 3; ++i) {
        const Vec2 echo = links.ship.player - links.ship.dash_direction * (16.0 * i);
        const Color faded = palette.with_alpha(static_cast<float>(0.18 / i));
        canvas.draw_circle(echo, 16, faded);
        canvas.draw_line(echo - along * 9, echo + along * 9, faded, 8);
    }
}

// The pulse ring lives 0.4 s of play, growing from 25 to 123 units times the range factor.
void draw_pulse(const ArenaView::Links& links, Canvas& canvas) {
    if (links.ship.pulse_ring <= 0) return;
    // pulse_ring is the time left, so subtracting it from 0.4 gives the ring's age. With 0.2 left
    // the radius is 25 + 49 = 74, and a range factor of 1.5 makes that 111.
    canvas.draw_ring(links.ship.player,
                     (25 + (0.4 - links.ship.pulse_ring) * 245) * Upgrades::rig(links.run, Rig::range), 50,
                     Palette::CYAN, 3);
}

// Later calls paint over earlier ones: plates, drones and pet come after the ship, and the dash
// and pulse effects last. In co-op the identity plate is not drawn here. Without links.crews the
// plate gets an empty crew tag.
void draw_player(const ArenaView::Links& links, Canvas& canvas) {
    links.ships.draw_agent(canvas, links.ship.player, links.ship.facing, 1, ship_color(links));
    links.ships.draw_attachment(canvas, links.ship.player);
    const PilotPlates plates(links.run);
    plates.draw_health(canvas, links.ship.player, links.ship.hull, links.ship.max_hull, Palette::CYAN,
                       links.gates.bonus_health());
    if (!links.coop_active())
        plates.draw_identity(canvas, links.ship.player, links.profile.username,
                             static_cast<int>(links.career.last_rank), Palette::CYAN,
                             links.gates.completion_mask(),
                             links.crews ? links.crews->local_tag() : std::string());
    DroneArt::draw(canvas, links.run, links.clock, links.ship.player);
    PetArt::draw(canvas, links.supplies, links.ship);
    draw_dash(links, canvas);
    draw_pulse(links, canvas);
}

// == Crosshair ==

// The seat's own crosshair: slot 1's aims from the co-op guest's ship, every other from the
// ship. Two players on one computer each get theirs.
void draw_seat_crosshair(const ArenaView::Links& links, Canvas& canvas, int slot, bool local_players) {
    // Asking coop_active before reading the guest matters, because links.duel may be null outside
    // duels and co-op.
    const bool guest = slot == 1 && links.coop_active();
    const Vec2 origin = guest ? links.duel->coop.guest.pos : links.ship.player;
    const Vec2 aim = guest ? links.duel->coop.guest.aim : links.ship.facing;
    links.options->draw_crosshair(canvas,
                                  links.options->crosshair_position(origin, aim, slot, local_players));
}

void draw_crosshair(const ArenaView::Links& links, Canvas& canvas) {
    // links.options is null until the options exist and is used for every crosshair below, so the
    // test for it has to come before the call to active().
    if (links.screen != Screen::playing || !links.options || links.options->active()) return;
    const bool coop = links.coop_active();
    const bool local_players = coop && links.duel->mode == DuelMode::local;
    // Outside co-op the seat is slot 0, in co-op it is the duel's local_slot. Local co-op then
    // adds a second crosshair for slot 1.
    draw_seat_crosshair(links, canvas, coop ? links.duel->local_slot : 0, local_players);
    if (local_players) draw_seat_crosshair(links, canvas, 1, true);
}
}  // namespace

// Painted from back to front: the backdrop covers the panel's fill, walls and door stand on the
// backdrop, and the sector marker goes over them all.
void ArenaView::draw_arena(Canvas& canvas) const {
    links.kit.panel(canvas, outer_frame(), ARENA_FILL, ARENA_EDGE);
    links.backdrop.draw(canvas, World::ARENA, links.map_index());
    draw_edge_ticks(canvas);
    for (const Rect2& wall : links.world.walls) draw_cover(links, canvas, wall);
    draw_exit_door(links, canvas);
    draw_sector_marker(canvas);
}

void ArenaView::draw_sector_marker(Canvas& canvas) const {
    links.kit.txt(canvas, "SECTOR", MARKER + Vec2{1, 20}, 11, Palette::CYAN.with_alpha(0.75f));
    // Rooms below 10 get a leading zero, so room 7 is formatted as 07 before NumberFormat sees it.
    const std::string number = NumberFormat::ui(ScreenText::format("%02d", links.run.room));
    const double width = UiFont::width(canvas, number, MARKER_SIZE);
    // A number 240 wide at size 48 shrinks to 48 * 180 / 240 = 36. One 600 wide would come to 14
    // and is held at 16, so a very long number may still pass MARKER_WIDTH.
    const int size = width > MARKER_WIDTH
                         ? std::max(16, static_cast<int>(std::floor(MARKER_SIZE * MARKER_WIDTH / width)))
                         : MARKER_SIZE;
    canvas.draw_text(MARKER + Vec2{0, 66}, number, size, Color{0.95f, 0.99f, 1.0f, 0.74f}, 1,
                     Color{0.01f, 0.025f, 0.04f, 0.3f});
    // The remainder of a negative index is negative in C++, so COUNT is added and the remainder
    // taken again. With a COUNT of 10, -3 would become 7, a valid place in NAMES.
    const int map =
        ((links.map_index() % SpaceBackdrop::COUNT) + SpaceBackdrop::COUNT) % SpaceBackdrop::COUNT;
    links.kit.txt(canvas, "MAP " + std::string(SpaceBackdrop::NAMES[static_cast<std::size_t>(map)]),
                  MARKER + Vec2{1, 89}, 14, MARKER_NAME.with_alpha(0.74f));
}

// The order of calls is the order of layers: hazards, the trail and deployables lie under pickups
// and enemies, rounds and particles pass over the enemies, and the player's ship is painted over
// those. The crosshair comes last, so nothing in this layer hides it.
void ArenaView::draw_entities(Canvas& canvas) const {
    const World& world = links.world;
    HazardArt::draw_hazards(canvas, world);
    links.ships.draw_trail(canvas);
    DeployableArt::draw(canvas, links.kit, world, links.profile);
    for (const Pickup& pickup : world.pickups) draw_pickup(links, canvas, pickup);
    for (const Enemy& enemy : world.enemies) draw_enemy(links, canvas, enemy);
    CrewArt::draw_units(canvas, links.kit, links.crew);
    for (const Bullet& b : world.bullets) draw_bullet(links, canvas, b);
    for (const Particle& particle : world.particles) draw_particle(canvas, particle);
    draw_player(links, canvas);
    draw_crosshair(links, canvas);
}

// Four INK bands cover the canvas outside the arena's outer frame, so whatever of the
// shaken layers reached past it is hidden; the bands shake with the arena.
void ArenaView::draw_arena_frame(Canvas& canvas) const {
    constexpr int W = DrawKit::WIDTH, H = DrawKit::HEIGHT;
    constexpr Color INK = Palette::INK;
    const Rect2 frame = outer_frame();
    // The top and bottom bands span the full width and so take the corners; the side bands fill
    // only the frame's height between them. Together they leave just the frame's rectangle open.
    canvas.draw_rect({0, 0, W, frame.y}, INK);
    canvas.draw_rect({0, frame.y + frame.h, W, H - frame.y - frame.h}, INK);
    canvas.draw_rect({0, frame.y, frame.x, frame.h}, INK);
    canvas.draw_rect({frame.x + frame.w, frame.y, W - frame.x - frame.w, frame.h}, INK);
    // The frame art has to follow the bands, which would otherwise paint over whatever part of it
    // reaches outside the rectangle.
    UiTheme::arena_frame()->draw(canvas, frame);
    // CLEAR has an alpha of 0, so this panel adds an edge line and leaves the arena inside it
    // visible.
    UiTheme::panel(CLEAR, ARENA_EDGE, 12)->draw(canvas, frame);
}
