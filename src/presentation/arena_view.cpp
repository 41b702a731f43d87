// The arena view of a run: the arena panel with the sector backdrop, cover and sector
// marker; the entity layer; and the frame that masks everything outside the arena. Drawn at
// the drawing pass's shake offset; keeps nothing between frames.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "input/native_touch.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "online/public_crews.hpp"
#include "platform/screen_text.hpp"
#include "presentation/boss_art.hpp"
#include "presentation/crew_art.hpp"
#include "presentation/dedeviz_art.hpp"
#include "presentation/deployable_art.hpp"
#include "presentation/drone_art.hpp"
#include "presentation/hazard_art.hpp"
#include "presentation/number_format.hpp"
#include "presentation/pet_art.hpp"
#include "presentation/pilot_plates.hpp"
#include "presentation/round_colors.hpp"
#include "presentation/ship_drawing.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_career.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "world/upgrades.hpp"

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
constexpr Vec2 MARKER{108, 146};
constexpr int MARKER_SIZE = 48;
constexpr double MARKER_WIDTH = 180;  // wider room numbers shrink, down to 16 px

Color palette_color(const Main& g) { return Color::parse_hex(g.cosmetics->color()).value_or(Main::CYAN); }

Rect2 outer_frame() { return Main::ARENA.grown(8); }

bool extra_flag(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value && value->as_bool();
}

// == The arena ==

void draw_edge_ticks(Canvas& canvas) {
    const Color tick = Main::CYAN.darkened(0.5f);
    for (int i = 0; i < 6; ++i) {
        canvas.draw_rect({92.0 + 190 * i, 121, 52, 3}, tick);
        canvas.draw_rect({92.0 + 190 * i, 636, 52, 3}, tick);
    }
}

void draw_cover(Main& g, Canvas& canvas, const Rect2& wall) {
    canvas.draw_rect({wall.x + 6, wall.y + 9, wall.w, wall.h}, COVER_SHADOW);
    g.kit.panel(canvas, wall, COVER_FILL, COVER_EDGE);
    canvas.draw_line({wall.x + 8, wall.y + 8}, {wall.x + wall.w - 8, wall.y + 8}, Main::MUTED.darkened(0.5f),
                     2);
    const Color stripe = Main::ORANGE.darkened(0.6f);
    const int stripes = static_cast<int>(std::floor(wall.w / 20));
    for (int j = 0; j < stripes; ++j)
        canvas.draw_line({wall.x + 10 + 20 * j, wall.y + wall.h - 12},
                         {wall.x + 20 + 20 * j, wall.y + wall.h - 5}, stripe, 3);
}

// Galaxy gate rooms leave through a door in the right wall, lit once the room is clear.
void draw_exit_door(Main& g, Canvas& canvas) {
    if (!g.gates->active()) return;
    const bool open = g.room_cleared();
    const Color door = open ? Main::CYAN : DOOR_SHUT;
    canvas.draw_rect({1198, 320, 12, 120}, door.darkened(0.3f));
    canvas.draw_line({1210, 320}, {1210, 440}, door, 4);
    if (open) g.kit.txt(canvas, "EXIT >", {1110, 389}, 18, Main::CYAN);
}

// == Enemies ==

Color enemy_color(const Enemy& enemy) {
    if (enemy.flash > 0) return Main::WHITE;
    if (enemy.archetype >= 0) return Color::from_hsv(static_cast<float>(enemy.archetype / 20.0), 0.5f, 1.0f);
    return Main::ORANGE;
}

void draw_chaser(Canvas& canvas, Vec2 p, Color color) {
    const std::array<Vec2, 4> corners = {p + Vec2{0, -17}, p + Vec2{17, 0}, p + Vec2{0, 17},
                                         p + Vec2{-17, 0}};
    canvas.draw_polygon(corners, color.darkened(0.7f));
    canvas.draw_polyline(corners, color, 2, true);
    canvas.draw_circle(p, 5, color);
}

void draw_gunner(const Main& g, Canvas& canvas, Vec2 p, Color color) {
    canvas.draw_circle(p, 17, color.darkened(0.7f));
    canvas.draw_ring(p, 17, 24, color, 2);
    canvas.draw_line(p, p + (g.ship.player - p).normalized() * 26, color, 5);
}

void draw_charger(Main& g, Canvas& canvas, const Enemy& enemy, Vec2 p, Color color) {
    g.kit.panel(canvas, {p.x - 21, p.y - 21, 42, 42}, color.darkened(0.7f), color);
    canvas.draw_line(p - Vec2{10, 0}, p + Vec2{10, 0}, color, 5);
    if (enemy.windup <= 0) return;
    canvas.draw_line(p, p + enemy.locked_aim.normalized() * 180, CHARGE_AIM, 3);
    canvas.draw_ring(p, 29, 32, color, 2);
}

// Motherships, enemy pilots and bosses draw their own bodies through the enemy subsystem.
void draw_enemy_body(Main& g, Canvas& canvas, const Enemy& enemy, Vec2 p, Color color) {
    if (enemy.archetype == EnemyRoster::HEXANEST || enemy.archetype == EnemyRoster::SHARDLING)
        return DedevizArt::draw(canvas, enemy, p, g.ship.player, g.clock_time);
    if (extra_flag(enemy, "enemy_pilot"))
        return CrewArt::draw_hostile(canvas, g.kit, enemy, p, color, g.ship.player);
    if (enemy.kind == EnemyKind::chaser) return draw_chaser(canvas, p, color);
    if (enemy.kind == EnemyKind::gunner) return draw_gunner(g, canvas, p, color);
    if (enemy.kind == EnemyKind::charger) return draw_charger(g, canvas, enemy, p, color);
    BossArt::draw_body(canvas, enemy, p, color, g.clock_time);
}

void draw_enemy_marks(Main& g, Canvas& canvas, const Enemy& enemy, Vec2 p, Color color) {
    const bool damaged = enemy.hp < enemy.max_hp;
    if (enemy.kind != EnemyKind::boss && damaged) {
        canvas.draw_rect({p.x - 20, p.y - 31, 40, 3}, HEALTH_TRACK);
        const double share = std::clamp(enemy.hp / enemy.max_hp, 0.0, 1.0);
        if (share > 0) canvas.draw_rect({p.x - 20, p.y - 31, 40 * share, 3}, Main::ORANGE);
    }
    if (enemy.shield > 0) canvas.draw_ring(p, enemy.radius + 5, 28, SHIELD_RING, 2);
    if (enemy.armor > 0) canvas.draw_ring(p, enemy.radius + 2, 12, ARMOR_RING, 3);
    if (g.gates->protected_enemy(enemy)) canvas.draw_ring(p, enemy.radius + 7, 40, GUARD_RING, 2);
    if (enemy.archetype >= 0 && damaged)
        g.kit.txt(canvas, EnemyRoster::display_name(enemy), p + Vec2{-35, -39}, 10, color);
}

void draw_enemy(Main& g, Canvas& canvas, const Enemy& enemy) {
    const Vec2 p = enemy.pos + EnemyRoster::render_offset(g.clock_time, enemy);
    const Color color = enemy_color(enemy);
    canvas.draw_circle(enemy.pos + Vec2{0, 6}, enemy.radius, SHADOW);
    draw_enemy_body(g, canvas, enemy, p, color);
    draw_enemy_marks(g, canvas, enemy, p, color);
}

// == Rounds, pickups and particles ==

void draw_bullet(const Main& g, Canvas& canvas, const Bullet& b) {
    const Color c = RoundColors::color(b, *g.cosmetics);
    const Color s = RoundColors::style_color(b, *g.cosmetics, g.coop_active() ? g.duel : nullptr);
    if (b.critical) canvas.draw_ring(b.pos, b.radius + 2, 16, CRITICAL_RING, 1);
    canvas.draw_circle(b.pos, b.radius + 5, s.with_alpha(static_cast<float>(0.12 * g.kit.glow())));
    const Vec2 tail = b.pos - b.vel.normalized() * (b.friendly ? 14.0 : 5.0);
    if (RoundColors::styled(b)) canvas.draw_line(tail, b.pos, s, 5);
    canvas.draw_line(tail, b.pos, c, b.friendly ? 3 : 4);
    canvas.draw_circle(b.pos, b.radius, b.friendly ? Main::WHITE : c);
}

void draw_pickup(const Main& g, Canvas& canvas, const Pickup& pickup) {
    canvas.draw_circle(pickup.pos, 14 + 2 * std::sin(g.clock_time * 5), PICKUP_GLOW);
    canvas.draw_rect({pickup.pos.x - 3, pickup.pos.y - 9, 6, 18}, Main::CYAN);
    canvas.draw_rect({pickup.pos.x - 9, pickup.pos.y - 3, 18, 6}, Main::CYAN);
}

void draw_particle(Canvas& canvas, const Particle& particle) {
    const double opacity =
        particle.max_life > 0 ? std::clamp(particle.life / particle.max_life, 0.0, 1.0) : 0.0;
    canvas.draw_rect({particle.pos.x, particle.pos.y, particle.size, particle.size},
                     particle.color.with_alpha(static_cast<float>(opacity)));
}

// == The player's ship ==

// An invulnerable ship blinks nine times a second.
Color ship_color(const Main& g) {
    const bool blink =
        g.ship.invulnerable > 0 && static_cast<long long>(std::floor(g.clock_time * 18)) % 2 == 0;
    return blink ? Main::WHITE : palette_color(g);
}

void draw_dash(const Main& g, Canvas& canvas) {
    if (g.ship.dash_left <= 0) return;
    canvas.draw_ring(g.ship.player, 23, 30, Main::CYAN, 2);
    const Color palette = palette_color(g);
    const Vec2 along = g.ship.dash_direction.normalized();
    for (int i = 1; i <= 3; ++i) {
        const Vec2 echo = g.ship.player - g.ship.dash_direction * (16.0 * i);
        const Color faded = palette.with_alpha(static_cast<float>(0.18 / i));
        canvas.draw_circle(echo, 16, faded);
        canvas.draw_line(echo - along * 9, echo + along * 9, faded, 8);
    }
}

// The pulse ring lives 0.4 s of play, growing from 25 to 123 units times the range factor.
void draw_pulse(const Main& g, Canvas& canvas) {
    if (g.ship.pulse_ring <= 0) return;
    canvas.draw_ring(g.ship.player, (25 + (0.4 - g.ship.pulse_ring) * 245) * g.rig(Rig::range), 50,
                     Main::CYAN, 3);
}

void draw_player(Main& g, Canvas& canvas) {
    g.ship_drawing->draw_agent(canvas, g.ship.player, g.ship.facing, 1, ship_color(g));
    g.ship_drawing->draw_attachment(canvas, g.ship.player);
    const PilotPlates plates(g.run);
    plates.draw_health(canvas, g.ship.player, g.ship.hull, g.ship.max_hull, Main::CYAN,
                       g.gates->bonus_health());
    if (!g.coop_active())
        plates.draw_identity(canvas, g.ship.player, g.cosmetics->username,
                             static_cast<int>(g.pilot->last_rank), Main::CYAN, g.gates->completion_mask(),
                             g.public_crews ? g.public_crews->local_tag() : std::string());
    DroneArt::draw(canvas, g.run, g.clock_time, g.ship.player);
    PetArt::draw(canvas, *g.supplies, g.ship);
    draw_dash(g, canvas);
    draw_pulse(g, canvas);
}

// == Crosshair ==

// The seat's own crosshair: slot 1's aims from the co-op guest's ship, every other from the
// ship. Two players on one computer each get theirs.
void draw_seat_crosshair(const Main& g, Canvas& canvas, int slot, bool local_players) {
    const bool guest = slot == 1 && g.coop_active();
    const Vec2 origin = guest ? g.duel->coop.guest.pos : g.ship.player;
    const Vec2 aim = guest ? g.duel->coop.guest.aim : g.ship.facing;
    g.prefs->draw_crosshair(canvas, g.prefs->crosshair_position(origin, aim, slot, local_players));
}

void draw_crosshair(const Main& g, Canvas& canvas) {
    if (g.state != Screen::playing || !g.prefs || g.prefs->active()) return;
    const bool coop = g.coop_active();
    const bool local_players = coop && g.duel->mode == DuelMode::local;
    draw_seat_crosshair(g, canvas, coop ? g.duel->local_slot : 0, local_players);
    if (local_players) draw_seat_crosshair(g, canvas, 1, true);
}
}  // namespace

bool Main::native_touch_layout() const { return native_touch && native_touch->sample.enabled; }

void Main::draw_arena(Canvas& canvas) {
    kit.panel(canvas, outer_frame(), ARENA_FILL, ARENA_EDGE);
    space_backdrop->draw(canvas, ARENA, map_index());
    draw_edge_ticks(canvas);
    for (const Rect2& wall : world.walls) draw_cover(*this, canvas, wall);
    draw_exit_door(*this, canvas);
    draw_sector_marker(canvas);
}

void Main::draw_sector_marker(Canvas& canvas) {
    kit.txt(canvas, "SECTOR", MARKER + Vec2{1, 20}, 11, CYAN.with_alpha(0.75f));
    const std::string number = NumberFormat::ui(ScreenText::format("%02d", run.room));
    const double width = UiFont::width(canvas, number, MARKER_SIZE);
    const int size = width > MARKER_WIDTH
                         ? std::max(16, static_cast<int>(std::floor(MARKER_SIZE * MARKER_WIDTH / width)))
                         : MARKER_SIZE;
    canvas.draw_text(MARKER + Vec2{0, 66}, number, size, Color{0.95f, 0.99f, 1.0f, 0.74f}, 1,
                     Color{0.01f, 0.025f, 0.04f, 0.3f});
    const int map = ((map_index() % SpaceBackdrop::COUNT) + SpaceBackdrop::COUNT) % SpaceBackdrop::COUNT;
    kit.txt(canvas, "MAP " + std::string(SpaceBackdrop::NAMES[static_cast<std::size_t>(map)]),
            MARKER + Vec2{1, 89}, 14, MARKER_NAME.with_alpha(0.74f));
}

void Main::draw_entities(Canvas& canvas) {
    HazardArt::draw_hazards(canvas, world);
    ship_drawing->draw_trail(canvas);
    DeployableArt::draw(canvas, kit, world, *cosmetics);
    for (const Pickup& pickup : world.pickups) draw_pickup(*this, canvas, pickup);
    for (const Enemy& enemy : world.enemies) draw_enemy(*this, canvas, enemy);
    CrewArt::draw_units(canvas, kit, *crew);
    for (const Bullet& b : world.bullets) draw_bullet(*this, canvas, b);
    for (const Particle& particle : world.particles) draw_particle(canvas, particle);
    draw_player(*this, canvas);
    draw_crosshair(*this, canvas);
}

// Four INK bands cover the canvas outside the arena's outer frame, so whatever of the
// shaken layers reached past it is hidden; the bands shake with the arena.
void Main::draw_arena_frame(Canvas& canvas) {
    const Rect2 frame = outer_frame();
    canvas.draw_rect({0, 0, W, frame.y}, INK);
    canvas.draw_rect({0, frame.y + frame.h, W, H - frame.y - frame.h}, INK);
    canvas.draw_rect({0, frame.y, frame.x, frame.h}, INK);
    canvas.draw_rect({frame.x + frame.w, frame.y, W - frame.x - frame.w, frame.h}, INK);
    UiTheme::arena_frame()->draw(canvas, frame);
    UiTheme::panel(CLEAR, ARENA_EDGE, 12)->draw(canvas, frame);
}
