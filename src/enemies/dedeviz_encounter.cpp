#include "enemies/dedeviz_encounter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "core/main.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies/npc_names.hpp"
#include "platform/canvas.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

namespace {
// Mothership and escort numbers of a new record.
constexpr double MOTHERSHIP_RADIUS = 36.0, MOTHERSHIP_SHIELD = 150.0, MOTHERSHIP_ARMOR = 0.08;
constexpr double ESCORT_RADIUS = 13.0, ESCORT_SHIELD = 10.0;
constexpr double HOME_MARGIN = 50.0;
constexpr double DEPLOY_DISTANCE = 75.0;
constexpr Color DEPLOY_BURST{0x96 / 255.0f, 0xff / 255.0f, 0xb2 / 255.0f, 1};  // "96ffb2"
// Escorts guard their core until the target comes near it.
constexpr double GUARD_TARGET_REACH = 410.0, GUARD_LEASH = 340.0, GUARD_ORBIT = 105.0, GUARD_SPEED = 155.0;
constexpr double ESCORT_SPEED = 165.0;
constexpr double BURST_REACH = 280.0, BURST_CAST = 0.4, BURST_WAIT = 2.2;
constexpr double BURST_DAMAGE = 2.0, BURST_SPEED = 300.0;

// Drawing.
constexpr Color MOTHERSHIP_COLOR{0x9b / 255.0f, 0xe6 / 255.0f, 0xff / 255.0f, 1};  // "9be6ff"
constexpr Color ESCORT_COLOR{0x8c / 255.0f, 0xff / 255.0f, 0xb1 / 255.0f, 1};      // "8cffb1"
constexpr Color ENGAGED_CORE{0xbc / 255.0f, 0xff / 255.0f, 0x9c / 255.0f, 1};      // "bcff9c"
// Below this speed (units per second) an escort points at its target instead of its motion.
constexpr double ESCORT_STILL_SPEED = 5.0;
// The cube's outline, seen corner-on, around the drawn point.
constexpr std::array<Vec2, 6> CUBE = {{{-28, -15}, {0, -32}, {28, -15}, {28, 16}, {0, 33}, {-28, 16}}};
constexpr double ARC_SWEEP = 1.4 * std::numbers::pi;

// Only equality between a mothership and its escorts matters, so any stable text hash serves.
std::int64_t brood_id_for(const std::string& run_key, int room) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : run_key + "/" + std::to_string(room)) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return std::max<std::int64_t>(1, hash & DedevizEncounter::MAX_BROOD_ID);
}

// Older builds balanced the mothership's hull differently; each step lifts one revision.
void apply_hull_revision(Enemy& enemy, int revision, bool nightmare) {
    double factor = 1.0;
    if (revision == 2) factor = 1.0 / 50.0;
    if (revision == 3) factor = 50.0;
    if (revision == 4) factor = 1.0 / 20.0;
    if (revision == 5 && nightmare) factor = DedevizEncounter::NIGHTMARE_HULL_RATIO;
    enemy.hp *= factor;
    enemy.max_hp *= factor;
    enemy.extra.set("dedeviz_hp_revision", revision);
}

bool text_is(const Value* value, std::string_view a, std::string_view b) {
    return value && value->is_string() && (value->as_string() == a || value->as_string() == b);
}

bool engaged(const Enemy& mothership) {
    const Value* value = mothership.extra.get("engaged");
    return value && value->is_bool() && value->as_bool();
}

std::int64_t brood_of(const Enemy& enemy) {
    const Value* value = enemy.extra.get("brood_id");
    return value && value->is_int() ? value->as_int() : -1;
}

const Enemy* core_of(const Main& g, const Enemy& escort) {
    for (const Enemy& other : g.world.enemies)
        if (other.archetype == EnemyRoster::HEXANEST && brood_of(other) == brood_of(escort) && other.hp > 0)
            return &other;
    return nullptr;
}

// A hit that only dents the shield counts: the first batch comes one interval later.
void engage_when_hurt(Enemy& mothership) {
    if (engaged(mothership) ||
        (mothership.hp >= mothership.max_hp && mothership.shield >= mothership.max_shield))
        return;
    mothership.extra.set("engaged", true);
    mothership.timer = DedevizEncounter::DEPLOY_INTERVAL;
}

Vec2 mothership_step(Main& g, Enemy& mothership) {
    const RecordId id = mothership.id;
    engage_when_hurt(mothership);
    Enemy* self = &mothership;
    if (engaged(*self)) {
        self->summons = DedevizEncounter::live_escorts(g, *self);
        if (self->timer <= 0.0) {
            DedevizEncounter::deploy(g, *self);
            if (Enemy* moved = g.world.find_enemy(id)) self = moved;
            // The overshoot carries over, unless the mothership fell a whole interval behind.
            const double interval = DedevizEncounter::DEPLOY_INTERVAL;
            self->timer = self->timer > -interval ? self->timer + interval : interval;
        }
        const bool warning = self->timer > 0.0 && self->timer <= DedevizEncounter::DEPLOY_WARNING;
        self->cast = warning ? self->timer : 0.0;
        self->attack_name = "deploy_vezovadis";
    }
    const Value* home = self->extra.get("home");
    const Vec2 spot = home && home->is_vec2() ? home->as_vec2() : self->pos;
    const double c = g.clock_time;
    return (spot - self->pos) * 0.15 + Vec2{std::sin(0.35 * c), std::cos(0.3 * c)} * 9.0;
}

Vec2 screen_motion(Vec2 direction, double distance) {
    const Vec2 side{direction.y, -direction.x};
    if (distance < 80) return -direction * 75 + side * 100;
    if (distance < 175) return direction * 60 + side * 120;
    return direction * ESCORT_SPEED;
}

void burst(Main& g, Enemy& escort, double dt, Vec2 direction, double distance) {
    if (escort.cast > 0.0) {
        escort.cast = std::max(0.0, escort.cast - dt);
        if (escort.cast > 0.0) return;
        EnemyRoster::fire(g, escort, escort.locked_aim, BURST_DAMAGE, BURST_SPEED);
        escort.timer = BURST_WAIT;
        return;
    }
    if (escort.timer > 0.0 || distance > BURST_REACH) return;
    escort.cast = BURST_CAST;
    if (direction != Vec2{}) escort.locked_aim = direction;
    escort.attack_name = "vezovadi_burst";
}

Vec2 escort_step(Main& g, Enemy& escort, double dt, Vec2 direction, double distance) {
    Vec2 velocity = direction * ESCORT_SPEED;
    if (const Enemy* core = core_of(g, escort)) {
        const bool guarding = !engaged(*core) || g.ship.player.distance_to(core->pos) > GUARD_TARGET_REACH ||
                              escort.pos.distance_to(core->pos) > GUARD_LEASH;
        if (guarding) {
            const double angle = 0.65 * g.clock_time + (escort.pos.x + escort.pos.y) * 0.02;
            const Vec2 goal = core->pos + Vec2::from_angle(angle) * GUARD_ORBIT;
            return (goal - escort.pos).limit_length(GUARD_SPEED);
        }
        velocity = screen_motion(direction, distance);
    }
    burst(g, escort, dt, direction, distance);
    return velocity;
}

void draw_escort(const Main& g, Canvas& canvas, const Enemy& escort, Vec2 p, Color color) {
    const bool moving = escort.velocity.length() >= ESCORT_STILL_SPEED;
    const Vec2 d = moving ? escort.velocity.normalized() : (g.ship.player - p).normalized();
    const Vec2 s{d.y, -d.x};
    const std::array<Vec2, 4> arrow = {p + d * 14, p - d * 9 + s * 10, p - d * 5, p - d * 9 - s * 10};
    canvas.draw_polygon(arrow, color.darkened(0.78f));
    canvas.draw_polyline(arrow, color, 1.7, true);
    canvas.draw_circle(p, 18, color.with_alpha(0.08f));
    canvas.draw_circle(p + d * 3, 3, color);
}

void draw_cube(Canvas& canvas, Vec2 p, Color color) {
    std::array<Vec2, CUBE.size()> outline;
    std::transform(CUBE.begin(), CUBE.end(), outline.begin(), [p](Vec2 corner) { return p + corner; });
    canvas.draw_polygon(outline, color.darkened(0.85f));
    canvas.draw_polyline(outline, color, 2.4, true);
    for (const std::size_t corner : {0u, 2u, 4u}) canvas.draw_line(p, outline[corner], color, 1.5);
    const Color faint = color.with_alpha(0.3f);
    for (const double k : {-1.0, 1.0}) {
        const Vec2 meet = p + Vec2{0, 8 * k + 16};
        canvas.draw_line(p + Vec2{-28, 8 * k}, meet, faint, 1);
        canvas.draw_line(p + Vec2{28, 8 * k}, meet, faint, 1);
    }
}

void draw_mothership(const Main& g, Canvas& canvas, const Enemy& mothership, Vec2 p, Color color) {
    const double c = g.clock_time;
    draw_cube(canvas, p, color);
    canvas.draw_circle(p, 47, color.with_alpha(0.06f));
    canvas.draw_circle(p, 8 + 1.5 * std::sin(2 * c), engaged(mothership) ? ENGAGED_CORE : color);
    canvas.draw_arc(p, 43, 0.2 * c, 0.2 * c + ARC_SWEEP, 36, color.with_alpha(0.45f), 1.4);
}
}  // namespace

bool DedevizEncounter::sector_has_dedeviz(int map) {
    const std::string_view name = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(map)];
    return std::find(SECTORS.begin(), SECTORS.end(), name) != SECTORS.end();
}

bool DedevizEncounter::map_has_dedeviz(const Main& g) {
    return !g.gates->active() &&
           sector_has_dedeviz(StarMap::map_for(g.run.run_mode, g.run.room, g.run.run_loadout));
}

void DedevizEncounter::configure(const Main& g, Enemy& enemy) {
    const bool mothership = enemy.archetype == EnemyRoster::HEXANEST;
    enemy.extra.set("alien_name", mothership ? "Hexanest" : "Shardling");
    if (!mothership) {
        enemy.extra.set("brood_id", 0);  // the deploying mothership writes its own
        enemy.radius = ESCORT_RADIUS;
        enemy.shield = enemy.max_shield = ESCORT_SHIELD;
        enemy.armor = 0.0;
        return;
    }
    enemy.extra.set("brood_id", brood_id_for(g.run.run_achievement_id, g.run.room));
    enemy.extra.set("dedeviz_hp_revision", HP_REVISION);
    if (g.nightmare()) {
        enemy.hp *= NIGHTMARE_HULL_RATIO;
        enemy.max_hp = enemy.hp;
    }
    enemy.radius = MOTHERSHIP_RADIUS;
    enemy.shield = enemy.max_shield = MOTHERSHIP_SHIELD;
    enemy.armor = MOTHERSHIP_ARMOR;
    enemy.extra.set("home", enemy.pos);
    enemy.extra.set("engaged", false);
}

int DedevizEncounter::live_escorts(const Main& g, const Enemy& mothership) {
    const std::int64_t brood = brood_of(mothership);
    return static_cast<int>(
        std::count_if(g.world.enemies.begin(), g.world.enemies.end(), [brood](const Enemy& e) {
            return e.archetype == EnemyRoster::SHARDLING && brood_of(e) == brood && e.hp > 0;
        }));
}

int DedevizEncounter::deploy(Main& g, Enemy& mothership) {
    const int alive = live_escorts(g, mothership);
    const int room_left = static_cast<int>(World::ENEMY_LIMIT) - static_cast<int>(g.world.enemies.size());
    const int available = std::min(ESCORT_LIMIT - alive, room_left);
    if (available <= 0) {
        mothership.summons = alive;
        return 0;
    }
    const int count = std::min(DEPLOY_BATCH, available);
    const double start = g.rng.randf_range(0.0, 2.0 * std::numbers::pi);
    const RecordId id = mothership.id;
    const Vec2 from = mothership.pos;
    const std::int64_t brood = brood_of(mothership);
    for (int i = 0; i < count; ++i) {
        const Vec2 offset = Vec2::from_angle(start + i * 2.0 * std::numbers::pi / count) * DEPLOY_DISTANCE;
        Enemy& escort = g.spawn_enemy(EnemyKind::chaser, g.move_body(from, offset, ESCORT_RADIUS),
                                      EnemyRoster::SHARDLING);
        escort.extra.set("brood_id", brood);
    }
    Enemy* moved = g.world.find_enemy(id);
    Enemy& self = moved ? *moved : mothership;
    self.summons = alive + count;
    g.emit_particles(self.pos, DEPLOY_BURST, 8, 70.0);
    return count;
}

Vec2 DedevizEncounter::movement(Main& g, Enemy& enemy, double dt, Vec2 direction, double distance) {
    if (enemy.archetype == EnemyRoster::HEXANEST) return mothership_step(g, enemy);
    return escort_step(g, enemy, dt, direction, distance);
}

bool DedevizEncounter::valid(const Enemy& enemy) {
    const Value* brood = enemy.extra.get("brood_id");
    if (!brood || !brood->is_int() || brood->as_int() < 0 || brood->as_int() > MAX_BROOD_ID) return false;
    const Value* name = enemy.extra.get("alien_name");
    if (enemy.archetype != EnemyRoster::HEXANEST) return text_is(name, "Shardling", "Vezovadi");
    if (!text_is(name, "Hexanest", "Dedeviz")) return false;
    const Value* revision = enemy.extra.get("dedeviz_hp_revision");
    if (revision && !(revision->is_int() && revision->as_int() >= 1 && revision->as_int() <= HP_REVISION))
        return false;
    const Value* engaged = enemy.extra.get("engaged");
    const Value* home = enemy.extra.get("home");
    if (!engaged || !engaged->is_bool() || !home || !home->is_vec2()) return false;
    const Vec2 spot = home->as_vec2();
    return spot.is_finite() && World::ARENA.grown(HOME_MARGIN).contains(spot) && enemy.summons >= 0 &&
           enemy.summons <= ESCORT_LIMIT;
}

void DedevizEncounter::migrate_health(Enemy& enemy, const Main& g) {
    const Value* name = enemy.extra.get("alien_name");
    if (name && name->is_string()) enemy.extra.set("alien_name", NpcNames::display(name->as_string()));
    if (enemy.archetype != EnemyRoster::HEXANEST) return;
    enemy.timer = std::min(enemy.timer, DEPLOY_INTERVAL);
    const Value* stored = enemy.extra.get("dedeviz_hp_revision");
    const int revision = stored && stored->is_int() ? static_cast<int>(stored->as_int()) : 1;
    for (int next = revision + 1; next <= HP_REVISION; ++next)
        apply_hull_revision(enemy, next, g.nightmare());
}

void DedevizEncounter::draw(const Main& g, Canvas& canvas, const Enemy& enemy, Vec2 p) {
    const bool mothership = enemy.archetype == EnemyRoster::HEXANEST;
    const Color color = enemy.flash > 0 ? Main::WHITE : mothership ? MOTHERSHIP_COLOR : ESCORT_COLOR;
    if (mothership)
        draw_mothership(g, canvas, enemy, p, color);
    else
        draw_escort(g, canvas, enemy, p, color);
}
