/*
 * Runs the encounter of a mothership and the escorts it deploys, and checks and upgrades their
 * stored records. The two kinds are tied together only by a `brood_id` in each record's `extra`,
 * and each side finds the other by searching the world's enemy list. `configure` writes the keys
 * that the turns and `valid` read later. Until it is hurt the mothership drifts about its home
 * while its escorts circle it; after that its timer releases batches, and escorts attack a target
 * that comes near the core. Once the core is dead, the escorts chase freely.
 */
#include "enemies/dedeviz_encounter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "enemies/enemy_roster.hpp"
#include "enemies/npc_names.hpp"
#include "platform/rng.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/arena_bodies.hpp"
#include "world/particles.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/world.hpp"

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


// Only equality between a mothership and its escorts matters, so any stable text hash serves.
std::int64_t brood_id_for(const std::string& run_key, int room) {
    // The same run key and room give the same id each time, so it can be worked out again without
    // being stored elsewhere.
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : run_key + "/" + std::to_string(room)) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    // Masking keeps the id from exceeding the limit `valid` checks. Zero is lifted to 1 because
    // `configure` gives 0 to an escort that has no mothership yet.
    return std::max<std::int64_t>(1, hash & DedevizEncounter::MAX_BROOD_ID);
}

// Older builds balanced the mothership's hull differently; each step lifts one revision.
void apply_hull_revision(Enemy& enemy, int revision, bool nightmare) {
    // Steps build on each other: a hull of 1000 at revision 1 becomes 20 at step 2, 1000 again at
    // step 3 and 50 at step 4. Hull and maximum take the same factor, so the share of damage
    // already taken is kept.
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


std::int64_t brood_of(const Enemy& enemy) {
    const Value* value = enemy.extra.get("brood_id");
    // -1 lies outside the range `valid` accepts, so it cannot match a real brood.
    return value && value->is_int() ? value->as_int() : -1;
}

// The pointer leads into the enemy list and holds only until that list changes. A core without
// hull is passed over even while its record is still listed.
const Enemy* core_of(const World& world, const Enemy& escort) {
    for (const Enemy& other : world.enemies)
        if (other.archetype == EnemyRoster::HEXANEST && brood_of(other) == brood_of(escort) && other.hp > 0)
            return &other;
    return nullptr;
}

// A hit that only dents the shield counts: the first batch comes one interval later.
void engage_when_hurt(Enemy& mothership) {
    if (DedevizEncounter::engaged(mothership) ||
        (mothership.hp >= mothership.max_hp && mothership.shield >= mothership.max_shield))
        return;
    mothership.extra.set("engaged", true);
    mothership.timer = DedevizEncounter::DEPLOY_INTERVAL;
}

Vec2 mothership_step(const EnemyTurn& turn, Enemy& mothership) {
    // Kept because `deploy` adds to the enemy list, which can move the records; the mothership is
    // then looked up again by this id before it is touched.
    const RecordId id = mothership.id;
    engage_when_hurt(mothership);
    Enemy* self = &mothership;
    if (DedevizEncounter::engaged(*self)) {
        // Counted afresh each turn, so destroyed escorts make room for the next batch.
        self->summons = DedevizEncounter::live_escorts(turn.world, *self);
        if (self->timer <= 0.0) {
            DedevizEncounter::deploy(turn.world, turn.context, *self);
            if (Enemy* moved = turn.world.find_enemy(id)) self = moved;
            // The overshoot carries over, unless the mothership fell a whole interval behind.
            const double interval = DedevizEncounter::DEPLOY_INTERVAL;
            // With an interval of 10, for instance, a timer at -0.02 becomes 9.98 and the rhythm
            // holds, while one at -12 restarts at 10 instead of releasing several batches in a
            // row.
            self->timer = self->timer > -interval ? self->timer + interval : interval;
        }
        const bool warning = self->timer > 0.0 && self->timer <= DedevizEncounter::DEPLOY_WARNING;
        self->cast = warning ? self->timer : 0.0;
        self->attack_name = "deploy_vezovadis";
    }
    const Value* home = self->extra.get("home");
    const Vec2 spot = home && home->is_vec2() ? home->as_vec2() : self->pos;
    const double c = turn.context.clock_time;
    // A soft spring: 100 units from home pull back at 15 units per second. The sway has a
    // different pace on each axis, so the path is not a plain circle.
    return (spot - self->pos) * 0.15 + Vec2{std::sin(0.35 * c), std::cos(0.3 * c)} * 9.0;
}

Vec2 screen_motion(Vec2 direction, double distance) {
    const Vec2 side{direction.y, -direction.x};
    // Near its target an escort circles: under 80 units it also backs off, under 175 it also
    // closes in, and farther out it flies straight. With a direction of length 1 the speeds are
    // 125, about 134 and 165.
    if (distance < 80) return -direction * 75 + side * 100;
    if (distance < 175) return direction * 60 + side * 120;
    return direction * ESCORT_SPEED;
}

void burst(const EnemyTurn& turn, Enemy& escort, double dt, Vec2 direction, double distance) {
    // A cast under way is finished before range or timer are looked at, so a target that leaves
    // the range during the wind-up is still fired at.
    if (escort.cast > 0.0) {
        escort.cast = std::max(0.0, escort.cast - dt);
        if (escort.cast > 0.0) return;
        EnemyRoster::fire(turn, escort, escort.locked_aim, BURST_DAMAGE, BURST_SPEED);
        escort.timer = BURST_WAIT;
        return;
    }
    if (escort.timer > 0.0 || distance > BURST_REACH) return;
    escort.cast = BURST_CAST;
    // The aim is fixed when the cast starts, not when the shot leaves, which gives the target 0.4
    // s to step aside. Without a direction the previous aim stays.
    if (direction != Vec2{}) escort.locked_aim = direction;
    escort.attack_name = "vezovadi_burst";
}

Vec2 escort_step(const EnemyTurn& turn, Enemy& escort, double dt, Vec2 direction, double distance) {
    Vec2 velocity = direction * ESCORT_SPEED;
    if (const Enemy* core = core_of(turn.world, escort)) {
        const bool guarding = !DedevizEncounter::engaged(*core) ||
                              turn.ship.player.distance_to(core->pos) > GUARD_TARGET_REACH ||
                              escort.pos.distance_to(core->pos) > GUARD_LEASH;
        if (guarding) {
            // The escort's own position shifts its angle, one radian for each 50 units of x + y,
            // so escorts in different places head for different points of the orbit.
            const double angle = 0.65 * turn.context.clock_time + (escort.pos.x + escort.pos.y) * 0.02;
            const Vec2 goal = core->pos + Vec2::from_angle(angle) * GUARD_ORBIT;
            // Leaving here skips `burst`, so a guarding escort starts no shot, and a cast already
            // begun is not counted down by it meanwhile.
            return (goal - escort.pos).limit_length(GUARD_SPEED);
        }
        velocity = screen_motion(direction, distance);
    }
    burst(turn, escort, dt, direction, distance);
    return velocity;
}
}  // namespace

bool DedevizEncounter::sector_has_dedeviz(int map) {
    const std::string_view name = SpaceBackdrop::NAMES[SpaceBackdrop::wrap(map)];
    return std::find(SECTORS.begin(), SECTORS.end(), name) != SECTORS.end();
}

bool DedevizEncounter::map_has_dedeviz(const Run& run, bool gate_run) {
    return !gate_run && sector_has_dedeviz(StarMap::map_for(run.run_mode, run.room, run.run_loadout));
}

void DedevizEncounter::configure(const Run& run, Enemy& enemy) {
    const bool mothership = enemy.archetype == EnemyRoster::HEXANEST;
    enemy.extra.set("alien_name", mothership ? "Hexanest" : "Shardling");
    if (!mothership) {
        enemy.extra.set("brood_id", 0);  // the deploying mothership writes its own
        enemy.radius = ESCORT_RADIUS;
        enemy.shield = enemy.max_shield = ESCORT_SHIELD;
        enemy.armor = 0.0;
        return;
    }
    enemy.extra.set("brood_id", brood_id_for(run.run_achievement_id, run.room));
    // A new hull is already at the current balance. Marking it so keeps `migrate_health` from
    // scaling it again, which is also why the Nightmare ratio is applied directly below.
    enemy.extra.set("dedeviz_hp_revision", HP_REVISION);
    if (run.nightmare()) {
        enemy.hp *= NIGHTMARE_HULL_RATIO;
        enemy.max_hp = enemy.hp;
    }
    enemy.radius = MOTHERSHIP_RADIUS;
    enemy.shield = enemy.max_shield = MOTHERSHIP_SHIELD;
    enemy.armor = MOTHERSHIP_ARMOR;
    // Home is wherever the record stands now, so its position has to be set before this call.
    enemy.extra.set("home", enemy.pos);
    enemy.extra.set("engaged", false);
}

int DedevizEncounter::live_escorts(const World& world, const Enemy& mothership) {
    const std::int64_t brood = brood_of(mothership);
    return static_cast<int>(
        std::count_if(world.enemies.begin(), world.enemies.end(), [brood](const Enemy& e) {
            return e.archetype == EnemyRoster::SHARDLING && brood_of(e) == brood && e.hp > 0;
        }));
}

int DedevizEncounter::deploy(World& world, StepContext& context, Enemy& mothership) {
    const int alive = live_escorts(world, mothership);
    // Counts every record in the list, other kinds and dead ones included, whereas `live_escorts`
    // counts only this brood's living.
    const int room_left = static_cast<int>(World::ENEMY_LIMIT) - static_cast<int>(world.enemies.size());
    const int available = std::min(ESCORT_LIMIT - alive, room_left);
    if (available <= 0) {
        mothership.summons = alive;
        return 0;
    }
    const int count = std::min(DEPLOY_BATCH, available);
    // The batch is spread evenly round a random start angle; three escorts stand 120 degrees
    // apart.
    const double start = context.rng.randf_range(0.0, 2.0 * std::numbers::pi);
    // Copied before the loop, because spawning can move the enemy list and leave `mothership`
    // referring to a stale place.
    const RecordId id = mothership.id;
    const Vec2 from = mothership.pos;
    const std::int64_t brood = brood_of(mothership);
    for (int i = 0; i < count; ++i) {
        const Vec2 offset = Vec2::from_angle(start + i * 2.0 * std::numbers::pi / count) * DEPLOY_DISTANCE;
        // The escort is moved out from the mothership's position instead of being placed at the
        // offset, so cover in between stops it short.
        Enemy& escort = context.spawn_enemy(EnemyKind::chaser, ArenaBodies::move_body(world, from, offset, ESCORT_RADIUS),
                                            EnemyRoster::SHARDLING);
        // Must follow the spawn, so that the real brood replaces the 0 that `configure` writes.
        escort.extra.set("brood_id", brood);
    }
    Enemy* moved = world.find_enemy(id);
    Enemy& self = moved ? *moved : mothership;
    self.summons = alive + count;
    Particles::burst(world, context, self.pos, DEPLOY_BURST, 8, 70.0);
    return count;
}

Vec2 DedevizEncounter::movement(const EnemyTurn& turn, Enemy& enemy, double dt, Vec2 direction, double distance) {
    if (enemy.archetype == EnemyRoster::HEXANEST) return mothership_step(turn, enemy);
    return escort_step(turn, enemy, dt, direction, distance);
}

bool DedevizEncounter::valid(const Enemy& enemy) {
    const Value* brood = enemy.extra.get("brood_id");
    if (!brood || !brood->is_int() || brood->as_int() < 0 || brood->as_int() > MAX_BROOD_ID) return false;
    const Value* name = enemy.extra.get("alien_name");
    if (enemy.archetype != EnemyRoster::HEXANEST) return text_is(name, "Shardling", "Vezovadi");
    if (!text_is(name, "Hexanest", "Dedeviz")) return false;
    // A record without a revision passes, since `migrate_health` reads that as revision 1. A
    // revision above the current one is refused, as no step leads back from it.
    const Value* revision = enemy.extra.get("dedeviz_hp_revision");
    if (revision && !(revision->is_int() && revision->as_int() >= 1 && revision->as_int() <= HP_REVISION))
        return false;
    const Value* engaged = enemy.extra.get("engaged");
    const Value* home = enemy.extra.get("home");
    if (!engaged || !engaged->is_bool() || !home || !home->is_vec2()) return false;
    const Vec2 spot = home->as_vec2();
    // The mothership's home may lie up to 50 units outside the arena, but no farther.
    return spot.is_finite() && World::ARENA.grown(HOME_MARGIN).contains(spot) && enemy.summons >= 0 &&
           enemy.summons <= ESCORT_LIMIT;
}

void DedevizEncounter::migrate_health(Enemy& enemy, bool nightmare) {
    const Value* name = enemy.extra.get("alien_name");
    if (name && name->is_string()) enemy.extra.set("alien_name", NpcNames::display(name->as_string()));
    if (enemy.archetype != EnemyRoster::HEXANEST) return;
    // Brings a longer stored wait down to the present interval, so the next batch is at most one
    // interval away.
    enemy.timer = std::min(enemy.timer, DEPLOY_INTERVAL);
    const Value* stored = enemy.extra.get("dedeviz_hp_revision");
    const int revision = stored && stored->is_int() ? static_cast<int>(stored->as_int()) : 1;
    // Starts after the stored revision, so a record that is already current keeps its hull, and
    // running this twice scales nothing twice.
    for (int next = revision + 1; next <= HP_REVISION; ++next)
        apply_hull_revision(enemy, next, nightmare);
}

bool DedevizEncounter::engaged(const Enemy& mothership) {
    const Value* value = mothership.extra.get("engaged");
    // A missing or mistyped flag reads as not engaged.
    return value && value->is_bool() && value->as_bool();
}
