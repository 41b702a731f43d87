// == Sections ==
// Staging        an open arena of a fresh run, enemies placed by hand, the tick driven by hand
// Enemy combat   the charger's timeline and commitment, rival sidesteps, swept shots
// Collision      bodies, corners, cover, contact damage and grace
// Auto aim       the tracker, the reference nudge and the soft pad assist
// Navigation     energy gates, slider pushes, steering, the route cache
// Map objects    the movers of each room and their checkpoint state

#include "checks/enemy_checks.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/coop_checks.hpp"
#include "checks/focus_checks.hpp"
#include "checks/input_checks.hpp"
#include "checks/map_object_checks.hpp"
#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies/pilot_rivals.hpp"
#include "world/aim_tracker.hpp"
#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "world/unit_navigation.hpp"

namespace {
// The checks call the update functions themselves with this step, so timings are judged in whole
// ticks. Limits sit a tick or so past a duration: 0.65 s is 39 ticks, so a run of 40 ticks has
// just passed it.
constexpr double TICK = 1.0 / 60.0;
constexpr double FAR_AWAY = 999.0;  // seconds: waves held off, the ship immune

// == Staging ==

void open_arena(Main& g) {
    // Empties the shared world so that a check sees just what it places afterwards. Cached routes
    // go as well, since they were worked out for the walls of the previous check. The ship's
    // position, hull and shield, the difficulty and the clocks are left alone, so a check that
    // depends on them has to set them itself.
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.world.bullets.clear();
    g.world.deployables.clear();
    g.world.hazards.clear();
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.arena_movers.clear();
    g.unit_navigation->routes.clear();
    g.run.wave_wait = FAR_AWAY;
    // With the grace at zero, contact can hurt from the first tick. Checks that want the ship left
    // alone raise it to FAR_AWAY after this call.
    g.ship.invulnerable = 0.0;
    g.state = Screen::playing;
}

// Uses a fixed seed, so repeated runs begin alike. Each group that needs a world calls this once,
// and its checks then call open_arena on the same run, which means changes to the run or the ship
// carry over from one check to the next.
void start_open_run(Main& g, const std::string& difficulty = "normal") {
    g.start_run(EnemyChecks::SEED, RunMode::endless, difficulty);
    open_arena(g);
}

// Hands back the id and not the reference, because later spawns and ticks can move or remove
// records. Callers look the enemy up again with find_enemy after such a step.
RecordId place(Main& g, EnemyKind kind, Vec2 pos, int archetype = -1) {
    return g.spawn_enemy(kind, pos, archetype).id;
}

// Rounds to the nearest whole tick, so a quotient a hair below a whole number does not lose one.
// For example 0.66 s gives 39.6 and runs 40 ticks, and 0.46 s gives 27.6 and runs 28.
void enemy_ticks(Main& g, double seconds) {
    for (long i = 0, n = std::lround(seconds / TICK); i < n; ++i) g.update_enemies(TICK);
}

void bullet_ticks(Main& g, int count) {
    for (int i = 0; i < count; ++i) g.update_bullets(TICK);
}

// The cosine sets how wide the match is: 0.5 allows 60 degrees, 0.9 about 26 and 0.9999 under one.
// A zero vector fails before it is normalized, so an enemy standing still never counts as heading
// anywhere.
bool points_along(Vec2 v, Vec2 direction, double cosine) {
    return v.length_squared() > 0.0 && v.normalized().dot(direction.normalized()) > cosine;
}

// == Enemy combat ==

void check_charger_timeline(Main& g, Checklist& list) {
    open_arena(g);
    g.ship.player = {400, 380};
    const RecordId id = place(g, EnemyKind::charger, {650, 380});
    // A timer at zero makes the charge due on the very next tick. That tick must leave the full
    // 0.65 s of warning, so the count down starts one tick later.
    g.world.find_enemy(id)->timer = 0.0;
    g.update_enemies(TICK);
    const Enemy* charger = g.world.find_enemy(id);
    list.check(charger && std::abs(charger->windup - 0.65) < 1e-9 &&
                   points_along(charger->locked_aim, {-1, 0}, 0.9999),
               "a charger whose timer ran out warns for 0.65 s, aimed at the ship");
    // The ship moves straight above the charger, at a right angle to the locked line. A charge
    // that aimed again would point to (0, -1), whose dot product with (-1, 0) is 0, far below the
    // 0.9999 asked for.
    g.ship.player = g.world.find_enemy(id)->pos + Vec2{0, -200};
    enemy_ticks(g, 0.66);
    charger = g.world.find_enemy(id);
    list.check(charger && points_along(charger->charge, {-1, 0}, 0.9999),
               "the charge runs along the direction locked at the warning although the ship moved");
    // This runs 28 ticks, one more than the 27 that make up 0.45 s, so the charge has just ended
    // when it is read.
    enemy_ticks(g, 0.46);
    list.check(g.world.find_enemy(id)->charge == Vec2{}, "the charge ends after 0.45 s");
    enemy_ticks(g, 0.2);
    charger = g.world.find_enemy(id);
    list.check(points_along(charger->velocity, g.ship.player - charger->pos, 0.5),
               "after the charge the charger heads for the ship again");
}

void check_charge_commitment(Main& g, Checklist& list) {
    for (const char* difficulty : {"normal", "nightmare"}) {
        open_arena(g);
        // The difficulty is changed on the running run, without a new start. It is put back to
        // normal after the loop because the following checks share this run.
        g.run.run_difficulty = difficulty;
        g.ship.player = {300, 200};
        const RecordId id = place(g, EnemyKind::charger, {600, 380});
        // The chaser stands 20 units below the charger. Any push between neighbours would show up
        // as a vertical part in the velocity, which is why the check wants v.y to be exactly 0.
        place(g, EnemyKind::chaser, {600, 400});
        // Taken after both spawns, so that adding the second enemy cannot leave this reference
        // pointing at an old record.
        Enemy& charger = *g.world.find_enemy(id);
        charger.charge = {1, 0};
        charger.timer = 0.3;
        g.update_enemies(TICK);
        const Vec2 v = g.world.find_enemy(id)->velocity;
        list.check(v.y == 0.0 && v.x > 0.0,
                   std::string("a charging charger beside another enemy keeps its charge line (") +
                       difficulty + ")");
    }
    g.run.run_difficulty = "normal";
}

void check_charge_into_cover(Main& g, Checklist& list) {
    open_arena(g);
    const Rect2 column{600, 300, 40, 160};
    g.world.walls = {column};
    g.ship.player = {200, 200};
    const RecordId id = place(g, EnemyKind::charger, {450, 380});
    g.world.find_enemy(id)->charge = {1, 0};
    // Far longer than the 0.6 s driven below, so the timer cannot run out first and the cover has
    // to be what stops the charger.
    g.world.find_enemy(id)->timer = 5.0;
    enemy_ticks(g, 0.6);
    const Enemy& charger = *g.world.find_enemy(id);
    // Being clear of the column is not enough by itself, since a charger that had shot through to
    // the far side would be clear too. The x test demands that it is still on the near side of
    // 600.
    list.check(
        !ArenaBodies::circle_intersects_rect(charger.pos, ArenaBodies::enemy_radius(charger), column) &&
            charger.pos.x < column.x,
        "a charger charging into cover stops clear of it");
}

// Rivals come from the crew and not from spawn_enemy, and need the configure call before they can
// be used. Configure is given the run, so callers set the difficulty first.
RecordId place_rival(Main& g, Vec2 pos, int variant) {
    Enemy& rival = g.crew->spawn_hostile(pos, variant);
    PilotRivals::configure(g.run, rival);
    return rival.id;
}

// Rival clocks are kept by name in the enemy's extra values. The key has to exist already, because
// the result is dereferenced without a test.
double rival_clock(const Enemy& rival, const char* key) { return rival.extra.get(key)->as_float(); }

// A due dash: a guarded 45-degree sidestep towards the ship, and the next dash on its clock.
void check_rival_dash_start(Main& g, Checklist& list, const std::string& label) {
    open_arena(g);
    g.ship.player = {400, 380};
    const RecordId id = place_rival(g, {800, 380}, 0);
    // A dash clock at zero makes the sidestep due on the next tick, just as a zero timer does for
    // the charger.
    g.world.find_enemy(id)->extra.set("rival_dash", Value(0.0));
    g.update_enemies(TICK);
    const Enemy& rival = *g.world.find_enemy(id);
    const Vec2 sidestep = Vec2{-1, 1}.normalized();  // towards the ship, turned to its side
    const double next_dash = g.nightmare() ? 3.2 : 5.0;
    // The clocks must hold their full values after the tick that starts the dash. Had that tick
    // already counted down, the dash would read about 0.223 instead of 0.24.
    list.check(std::abs(rival_clock(rival, "rival_dash_left") - 0.24) < 1e-9 &&
                   std::abs(rival_clock(rival, "rival_guard") - 0.18) < 1e-9 &&
                   std::abs(rival_clock(rival, "rival_dash") - next_dash) < 1e-9 &&
                   points_along(rival.locked_aim, sidestep, 0.999999) &&
                   points_along(rival.velocity, sidestep, 0.999999),
               "a rival whose dash is due sidesteps at 45 degrees, guarded for 0.18 s (" + label + ")");
}

// Caught mid-dash beside another enemy: the sidestep holds its line, then the rival turns
// back towards the ship.
void check_rival_dash_commitment(Main& g, Checklist& list, int variant, const std::string& label) {
    open_arena(g);
    g.ship.player = {400, 380};
    const RecordId id = place_rival(g, {800, 380}, variant);
    place(g, EnemyKind::chaser, {800, 400});
    Enemy& rival = *g.world.find_enemy(id);
    const Vec2 sidestep = Vec2{-1, 1}.normalized();
    // Puts the rival into the middle of a dash by hand, with 0.2 s left and its line locked, so
    // the result does not depend on how the dash began.
    rival.extra.set("rival_dash_left", Value(0.2));
    rival.locked_aim = sidestep;
    g.update_enemies(TICK);
    const Vec2 v = g.world.find_enemy(id)->velocity;
    // The cross product near zero shows that the velocity lies on the sidestep line, and the
    // positive dot product that it runs forwards along it and not back.
    list.check(std::abs(v.normalized().cross(sidestep)) < 1e-9 && v.dot(sidestep) > 0.0,
               "a rival mid-dash beside another enemy keeps its sidestep line (" + label + ")");
    // After the first tick about 0.183 s of the dash is left, which 12 of these 0.016 s steps use
    // up. The other 8 give the rival time to turn back to the ship. The clock must then be exactly
    // 0 and not have run below it.
    for (int i = 0; i < 20; ++i) g.update_enemies(0.016);
    const Enemy& after = *g.world.find_enemy(id);
    list.check(rival_clock(after, "rival_dash_left") == 0.0 &&
                   points_along(after.velocity, g.ship.player - after.pos, 0.9),
               "0.32 s later the dash is over and the rival heads for the ship (" + label + ")");
}

void check_rival_sidesteps(Main& g, Checklist& list) {
    for (const char* difficulty : {"normal", "nightmare"}) {
        g.run.run_difficulty = difficulty;
        check_rival_dash_start(g, list, difficulty);
        for (int variant = 0; variant < 3; ++variant)
            check_rival_dash_commitment(g, list, variant,
                                        std::string(difficulty) + ", variant " + std::to_string(variant));
    }
    g.run.run_difficulty = "normal";
}

// Pierce and bounce are overwritten after the shot is made, so it carries just the counts the
// check asks for, whatever add_bullet gave it.
Bullet& fire_right(Main& g, int pierce = 0, int bounce = 0) {
    Bullet& round = g.add_bullet({400, 380}, {1, 0}, true, 10.0, 740.0);
    round.pierce = pierce;
    round.bounce = bounce;
    return round;
}

void check_swept_shots(Main& g, Checklist& list) {
    open_arena(g);
    // The farther enemy is spawned first on purpose. A hit test that took the first match in spawn
    // order, and not the nearest along the path, would damage this one and fail.
    const RecordId far = place(g, EnemyKind::charger, {600, 380});
    const RecordId near = place(g, EnemyKind::charger, {500, 380});
    fire_right(g);
    bullet_ticks(g, 30);
    list.check(g.world.find_enemy(near)->hp < g.world.find_enemy(near)->max_hp &&
                   g.world.find_enemy(far)->hp == g.world.find_enemy(far)->max_hp,
               "a shot that cannot pierce hits only the nearer of two enemies in line");

    open_arena(g);
    g.world.walls = {{450, 340, 20, 80}};
    const RecordId hidden = place(g, EnemyKind::charger, {520, 380});
    fire_right(g);
    bullet_ticks(g, 30);
    list.check(
        g.world.find_enemy(hidden)->hp == g.world.find_enemy(hidden)->max_hp && g.world.bullets.empty(),
        "cover in front of an enemy absorbs the shot");

    open_arena(g);
    g.world.walls = {{600, 340, 20, 80}};
    const RecordId first = place(g, EnemyKind::charger, {480, 380});
    const RecordId second = place(g, EnemyKind::charger, {540, 380});
    // Two pierces for two enemies keep the shot flying after both hits, so the empty bullet list
    // at the end is owed to the cover at x 600.
    fire_right(g, 2);
    bullet_ticks(g, 30);
    list.check(g.world.find_enemy(first)->hp < g.world.find_enemy(first)->max_hp &&
                   g.world.find_enemy(second)->hp < g.world.find_enemy(second)->max_hp &&
                   g.world.bullets.empty(),
               "a piercing shot damages both enemies and stops at the cover behind them");

    open_arena(g);
    g.world.walls = {{450, 340, 20, 80}};
    fire_right(g, 0, 1);
    // A short run, so that the shot is read while it is still in the air on its way back. The
    // bounce count must have dropped from 1 to 0.
    bullet_ticks(g, 8);
    list.check(
        g.world.bullets.size() == 1 && g.world.bullets[0].vel.x < 0.0 && g.world.bullets[0].bounce == 0,
        "a ricochet shot flies back from cover with no bounce left");
}

// == Collision ==

void check_bodies_pass_through(Main& g, Checklist& list) {
    open_arena(g);
    g.spawn_enemy(EnemyKind::chaser, {600, 380});
    // The move is only computed: move_player returns the new position and the ship itself is not
    // written. Without any blocking, 400 plus 400 lands on 800, straight through the enemy at 600.
    const Vec2 ship = ArenaBodies::move_player(g.world, {400, 380}, {400, 0});
    list.check(ship.distance_to({800, 380}) < 1e-9, "the ship passes through an enemy");
    // A copy, so moving it about leaves the enemy in the world where it was.
    Enemy walker = g.world.enemies[0];
    walker.pos = {400, 380};
    g.ship.player = {600, 380};
    list.check(ArenaBodies::move_enemy(g.world, walker, {400, 0}).x > 600.0,
               "an enemy passes through the ship");
    g.ship.player = {400, 380};
    // The enemy overlaps the ship to the lower right, right in the way of the move. The whole 100
    // units down must still be covered, so not even a small slowdown or sideways shove gets by.
    g.world.enemies[0].pos = {420, 390};
    list.check(ArenaBodies::move_player(g.world, g.ship.player, {50, 100}).y - 380.0 > 100.0 - 1e-9,
               "a diagonal move beside an overlapping enemy travels the full way down");
    // Both centres coincide, the case in which a push apart would have no direction to take. A
    // zero move must return the very same point.
    walker.pos = g.ship.player;
    list.check(ArenaBodies::move_enemy(g.world, walker, {}) == g.ship.player,
               "an enemy on the ship moved by zero stays on it");
}

void check_corners_and_cover(Main& g, Checklist& list) {
    open_arena(g);
    // The expected points are the arena edges moved in by the hull radius of 40. The arena spans x
    // 70 to 1210 and y 120 to 640, so the top left corner becomes 70 + 40 = 110 and 120 + 40 =
    // 160.
    const std::vector<std::pair<Vec2, Vec2>> corners = {
        {{0, 0}, {110, 160}}, {{1280, 0}, {1170, 160}}, {{0, 720}, {110, 600}}, {{1280, 720}, {1170, 600}}};
    bool inside = true;
    for (const auto& [from, to] : corners)
        inside = inside && ArenaBodies::move_player(g.world, from, {}) == to;
    list.check(inside, "a zero move from each canvas corner puts the hull inside the arena corner");
    const Rect2 cover{500, 240, 60, 280};
    g.world.walls = {cover};
    // The cover starts at x 500, so a hull of radius 40 may get no farther than 460. The downward
    // part is kept in full, 380 + 120 = 500, and the ship is then still beside the cover, which
    // ends at y 520.
    const Vec2 slid = ArenaBodies::move_player(g.world, {400, 380}, {300, 120});
    list.check(
        std::abs(slid.y - 500.0) < 1e-9 && slid.x <= 460.0 && !ArenaBodies::inside_wall(g.world, slid, 40.0),
        "a ship driven into cover slides along it clear of it");
}

void check_walls_stop_the_ship(Main& g, Checklist& list) {
    open_arena(g);
    // Starts 20 units beyond the limit of 110, so the step has to bring the hull back in as well
    // as stop it from walking on.
    g.ship.player = {90, 380};
    for (int i = 0; i < 60; ++i) g.step_world(TICK, {-1, 0}, g.ship.player + Vec2{-300, 0}, false, false);
    list.check(std::abs(g.ship.player.x - 110.0) < 1e-9, "walking left stops the hull at the arena edge");
    open_arena(g);
    g.world.walls = {{300, 300, 40, 160}};
    g.ship.player = {250, 380};
    g.ship.dash_timer = 0.0;
    double furthest = g.ship.player.x;
    // The dash is requested on this one step, with its timer at zero so that it is ready. The
    // twenty steps after it carry on to the right without another request.
    g.step_world(TICK, {1, 0}, g.ship.player + Vec2{300, 0}, false, true);
    for (int i = 0; i < 20; ++i) {
        g.step_world(TICK, {1, 0}, g.ship.player + Vec2{300, 0}, false, false);
        // Keeps the largest x and not the last one, because a hull that went in and was pushed out
        // again would look fine at the end. The limit is the wall's edge less the radius, 300 - 40
        // = 260.
        furthest = std::max(furthest, g.ship.player.x);
    }
    list.check(furthest <= 260.0, "a dash into cover never takes the hull into it");
}

void check_crowding(Main& g, Checklist& list) {
    open_arena(g);
    g.ship.player = {110, 160};
    const RecordId lone = place(g, EnemyKind::chaser, g.ship.player);
    g.ship.invulnerable = FAR_AWAY;
    g.update_enemies(TICK);
    const Enemy& corner = *g.world.find_enemy(lone);
    // The arena is shrunk by the enemy's own radius, so its whole body has to be inside and not
    // just its centre. Growing it again by 1e-9 forgives rounding at the edge.
    list.check(corner.pos.distance_to(g.ship.player) <= 5.0 && g.ship.player == Vec2{110, 160} &&
                   Main::ARENA.grown(-ArenaBodies::enemy_radius(corner)).grown(1e-9).contains(corner.pos),
               "an enemy spawned on the ship in a corner stays by it inside the arena");
    open_arena(g);
    g.ship.player = {640, 380};
    // Lays out four columns 40 apart and three rows 30 apart around the ship, cycling through
    // three kinds. For i = 7 the column is 3 and the row 1, which gives an offset of (60, 0).
    for (int i = 0; i < 12; ++i)
        place(g, static_cast<EnemyKind>(i % 3),
              g.ship.player + Vec2{40.0 * (i % 4) - 60, 30.0 * (i / 4) - 30});
    bool inside = true;
    for (int tick = 0; tick < 180; ++tick) {
        g.ship.invulnerable = FAR_AWAY;
        g.update_enemies(TICK);
        for (const Enemy& e : g.world.enemies) {
            const double r = ArenaBodies::enemy_radius(e);
            // Tested after every tick, so an enemy that leaves the arena for a moment and comes
            // back still fails the check.
            inside = inside && e.pos.x >= 70 + r && e.pos.x <= 1210 - r && e.pos.y >= 120 + r &&
                     e.pos.y <= 640 - r;
        }
    }
    list.check(inside, "twelve enemies crowding the ship stay inside the arena");
}

void check_contact(Main& g, Checklist& list) {
    open_arena(g);
    g.ship.player = {640, 380};
    place(g, EnemyKind::chaser, g.ship.player + Vec2{30, 0});
    // Hull and shield are added up, so the damage is seen whichever of the two takes it.
    const double before = g.ship.hull + g.ship.shield;
    g.update_enemies(TICK);
    const double after_hit = g.ship.hull + g.ship.shield;
    g.update_enemies(TICK);
    list.check(after_hit < before, "touching the ship deals contact damage");
    list.check(g.ship.hull + g.ship.shield == after_hit,
               "the grace after a hit keeps contact from hurting every tick");
    // This also clears the grace left by the hit above. Otherwise the Hexanest part would pass
    // just because the ship could not be hurt.
    open_arena(g);
    place(g, EnemyKind::boss, g.ship.player, EnemyRoster::HEXANEST);
    const double hull = g.ship.hull + g.ship.shield;
    g.update_enemies(TICK);
    list.check(g.ship.hull + g.ship.shield == hull, "the Hexanest never deals contact damage");
    // These two enemies never enter the world, since enemy_radius needs nothing but the enemy
    // itself. The boss_fragment entry marks the first as a split core.
    Enemy core;
    core.kind = EnemyKind::boss;
    core.radius = 26;
    core.extra.set("boss_fragment", Value(1));
    Enemy boss;
    boss.kind = EnemyKind::boss;
    boss.radius = 38;
    list.check(ArenaBodies::enemy_radius(core) == 40.0 && ArenaBodies::enemy_radius(boss) == 51.0,
               "split boss cores have body radius 40 and a boss 51");
}

// == Auto aim ==

constexpr double DEGREE = std::numbers::pi / 180.0;
const Vec2 ORIGIN{0, 0};
const Vec2 RIGHT{1, 0};

// Places a target by angle and distance from the origin, alive and not friendly. Angles count from
// RIGHT and share their sign with turn_of, so a target at 10 degrees should give a positive turn.
AimTarget target_at(RecordId id, double degrees, double distance = 200.0, int kind = 0) {
    return {id, Vec2::from_angle(degrees * DEGREE) * distance, 1.0, false, kind};
}

double turn_of(Vec2 aim) { return AimTracker::signed_angle(RIGHT, aim) / DEGREE; }

void check_tracker_acquisition(Checklist& list) {
    AimTracker tracker;
    const std::vector<AimTarget> targets = {target_at(1, 10)};
    const double first = turn_of(tracker.track(ORIGIN, RIGHT, targets, {}, TICK));
    list.check(first > 0.0 && first < 1.0, "the first tick turns the aim by less than one degree");
    double last = first, largest_step = first;
    for (int i = 1; i < 61; ++i) {
        const double turn = turn_of(tracker.track(ORIGIN, RIGHT, targets, {}, TICK));
        largest_step = std::max(largest_step, std::abs(turn - last));
        last = turn;
    }
    list.check(largest_step < 0.7, "no tick changes the aim by 0.7 degree or more");
    // The first call and the 60 in the loop make 61 ticks. The difference is turned into radians
    // before it is compared, so the tolerance of 0.0001 is about 0.006 degree.
    list.check(std::abs(last - 3.2) * DEGREE < 0.0001, "after 61 ticks the turn is 3.2 degrees");
    AimTracker fine, coarse;
    Vec2 fine_aim, coarse_aim;
    // Both trackers cover one second, in 60 steps or in 30. Agreement within 1e-9 needs an easing
    // that follows elapsed time; a fixed share per tick would end at different aims.
    for (int i = 0; i < 60; ++i) fine_aim = fine.track(ORIGIN, RIGHT, targets, {}, 1.0 / 60.0);
    for (int i = 0; i < 30; ++i) coarse_aim = coarse.track(ORIGIN, RIGHT, targets, {}, 1.0 / 30.0);
    list.check(fine_aim.distance_to(coarse_aim) < 1e-9,
               "one second at 60 and at 30 ticks ends at the same aim");
}

void check_tracker_hold_and_switch(Checklist& list) {
    AimTracker tracker;
    // Both targets start equally far off the aim, at 4 and -4 degrees. The next call makes the
    // second one better by 0.4 degree, too little to take the aim from the first.
    for (int i = 0; i < 30; ++i) tracker.track(ORIGIN, RIGHT, {target_at(1, 4), target_at(2, -4)}, {}, TICK);
    const double held =
        turn_of(tracker.track(ORIGIN, RIGHT, {target_at(1, 4.3), target_at(2, -3.9)}, {}, TICK));
    list.check(held > 0.0 && tracker.tracked == RecordId{1},
               "a held target keeps the aim against a slightly better one");
    tracker.track(ORIGIN, RIGHT, {target_at(1, 12), target_at(2, -1)}, {}, TICK);
    // Read after a single tick, because the choice of target must change at once. The aim itself
    // eases over, so its sign is judged only after 59 more ticks.
    const bool switched = tracker.tracked == RecordId{2};
    double turn = 0.0;
    for (int i = 0; i < 59; ++i)
        turn = turn_of(tracker.track(ORIGIN, RIGHT, {target_at(1, 12), target_at(2, -1)}, {}, TICK));
    list.check(switched && turn < 0.0, "a much better target takes over at once and the aim follows it");
    const double before = std::abs(tracker.correction);
    tracker.track(ORIGIN, RIGHT, {}, {}, TICK);
    list.check(std::abs(tracker.correction) < before, "with no target the turn eases back");
    // Some of the old turn may still be left at this point. It must not be added to the reversed
    // aim, hence the exact comparison.
    list.check(tracker.track(ORIGIN, {-1, 0}, {}, {}, TICK) == Vec2{-1, 0},
               "a manual aim turned to the other side is returned exactly, at once");
    AimTracker sway;
    double last = 0.0, largest_step = 0.0;
    for (int i = 0; i < 120; ++i) {
        // The target swings between 5 and 11 degrees, about once in 31 ticks, so the tracker has
        // to follow it without ever settling.
        const double angle = 8.0 + 3.0 * std::sin(i * 0.2);
        const double now = turn_of(sway.track(ORIGIN, RIGHT, {target_at(1, angle)}, {}, TICK));
        largest_step = std::max(largest_step, std::abs(now - last));
        last = now;
    }
    list.check(largest_step < 0.7, "a swaying target never jerks the aim");
}

void check_reference_nudge(Checklist& list) {
    const auto nudge = [](const std::vector<AimTarget>& targets, const std::vector<Rect2>& cover = {}) {
        return turn_of(AimTracker::direction(ORIGIN, RIGHT, targets, cover));
    };
    list.check(std::abs(nudge({target_at(1, 10)}) - 3.2) < 1e-9,
               "a 10 degree target turns the aim by 3.2 degrees");
    // At the share seen for the 10 degree target, 0.32, a target at 17 degrees would turn the aim
    // by 5.44 degrees, so this one reaches the cap.
    list.check(std::abs(nudge({target_at(1, 17)}) - 4.5) < 1e-9, "the turn is capped at 4.5 degrees");
    list.check(nudge({target_at(1, 19)}) == 0.0 && nudge({target_at(1, 90)}) == 0.0 &&
                   nudge({target_at(1, 180)}) == 0.0,
               "targets outside the cone give no turn");
    list.check(nudge({target_at(1, -10)}) < 0.0 && nudge({target_at(1, 0)}) == 0.0,
               "a target below turns the aim down; one straight ahead leaves it");
    // The line to the target is about 14 units off the axis at x 80, which lies inside this box.
    list.check(nudge({target_at(1, 10)}, {{70, -20, 20, 60}}) == 0.0, "cover between cancels the turn");
    // The near target at 90 degrees is outside the cone and must not hide the usable one. In the
    // second case the signs differ, so a positive turn proves that 3 degrees at distance 500 beat
    // -14 degrees at distance 30.
    list.check(std::abs(nudge({target_at(1, 90, 30), target_at(2, 10)}) - 3.2) < 1e-9 &&
                   nudge({target_at(1, -14, 30), target_at(2, 3, 500)}) > 0.0,
               "the score prefers the narrower angle over the shorter distance");
    AimTarget dead = target_at(1, 10), friendly = target_at(2, 10);
    dead.hp = 0.0;
    friendly.friendly = true;
    const AimTarget unusable[] = {
        dead,
        friendly,
        target_at(3, 10, 700),
        target_at(4, 10, 10),
        AimTarget::from_value(Value(Value::Dictionary{{"pos", Value(Vec2{INFINITY, 0})}}), 5),
        AimTarget::from_value(Value(Value::Dictionary{}), 6)};
    bool unchanged = true;
    // The targets are tried one at a time, so that a refused one cannot hide behind another. Those
    // with a real position sit at 10 degrees, where a usable target would give 3.2.
    for (const AimTarget& target : unusable) unchanged = unchanged && nudge({target}) == 0.0;
    list.check(unchanged, "dead, friendly, too far, too near, broken and empty targets give no turn");
    list.check(AimTracker::direction(ORIGIN, {}, {target_at(1, 10)}, {}) == Vec2{},
               "a zero aim is returned as zero");
}

void check_soft_assist(Checklist& list) {
    const auto pull = [](Vec2 at, double strength, const std::vector<Rect2>& cover = {}) {
        return turn_of(AimTracker::assist(ORIGIN, RIGHT, {AimTarget{1, at}}, cover, strength));
    };
    // The turn that would point straight at the target, about 8.5 degrees. The assist must stay
    // strictly between zero and this.
    const double full = std::atan2(45.0, 300.0) / DEGREE;
    const double pulled = pull({300, 45}, 0.7);
    list.check(pulled > 0.0 && pulled < full, "the pad assist pulls toward the target, not all the way");
    list.check(pull({300, 45}, 0.0) == 0.0 && pull({300, 45}, 0.7, {{100, -100, 40, 200}}) == 0.0,
               "no pull at strength 0 or through cover");
    list.check(pull({800, 0}, 0.7) == 0.0 && pull({0, 100}, 0.7) == 0.0,
               "no pull out of range or outside the cone");
}

// == Navigation ==

void check_energy_gate(Main& g, Checklist& list) {
    open_arena(g);
    ArenaMover gate;
    gate.kind = MoverKind::gate;
    gate.pos = {760, 330};
    gate.end = {1080, 330};
    gate.period = 7;
    g.world.arena_movers = {gate};
    // The middle of the gate, which runs from x 760 to 1080 at y 330.
    g.ship.player = {920, 330};
    g.run.arena_clock = 0.0;
    // Measures one moment of the gate's cycle. The grace is cleared each time, or the hit from an
    // earlier call would shield the ship, and the sum is read afresh because lost hull and shield
    // are not given back.
    const auto hurt_by = [&](double clock, double dt) {
        g.run.arena_clock = clock;
        g.ship.invulnerable = 0.0;
        const double before = g.ship.hull + g.ship.shield;
        StepContext context = g.step_context();
        Machinery::advance(g.world, g.run, g.ship, dt, context);
        return g.ship.hull + g.ship.shield < before;
    };
    // With a period of 7 the three calls fall into the arming, live and idle parts of one cycle.
    // The last two pass a dt of 0, so they judge just the clock they set.
    list.check(!hurt_by(0.0, 0.5), "an arming gate deals no damage");
    list.check(hurt_by(1.3, 0.0), "a live gate burns the ship on it");
    list.check(!hurt_by(3.0, 0.0), "an idle gate deals no damage");
}

void check_slider_push(Main& g, Checklist& list) {
    open_arena(g);
    g.run.room = 2;
    Machinery::configure(g.world, g.run, g.boss_level());
    // Taken before the advance, which runs with a dt of 0, so the ship is measured against the box
    // it was standing in.
    const Rect2 box = Machinery::slider_rect(g.run, g.world.arena_movers.at(0));
    g.ship.player = box.center();
    g.ship.invulnerable = FAR_AWAY;
    StepContext context = g.step_context();
    Machinery::advance(g.world, g.run, g.ship, 0.0, context);
    list.check(!box.grown(15).contains(g.ship.player), "a slider pushes the ship out of its box");
}

void check_steering(Main& g, Checklist& list) {
    open_arena(g);
    const Rect2 column{600, 300, 40, 200};
    g.world.walls = {column};
    g.ship.player = {800, 380};
    // The straight line to the ship crosses the column, which spans x 600 to 640 and y 300 to 500.
    // Reaching x beyond 640 within 5 s therefore means going round one of its ends.
    const RecordId id = place(g, EnemyKind::chaser, {580, 340});
    g.ship.invulnerable = FAR_AWAY;
    for (int i = 0; i < 300; ++i) {
        g.ship.invulnerable = FAR_AWAY;
        g.update_enemies(TICK);
    }
    const Enemy& chaser = *g.world.find_enemy(id);
    list.check(chaser.pos.x > 640.0 &&
                   !ArenaBodies::inside_wall(g.world, chaser.pos, ArenaBodies::enemy_radius(chaser)),
               "an enemy behind a cover column steers round it to the ship");
    Vec2 unit{580, 340};
    for (int i = 0; i < 300; ++i) {
        const Vec2 wish = (g.ship.player - unit).normalized() * 195.0;
        // Steer only returns a motion, so the unit is moved by hand with the same radius of 13. A
        // different radius in the two calls could plan a path that the body does not fit through.
        const Vec2 motion = g.unit_navigation->steer(g.world, g.run.elapsed, NavUnit::wing_unit("vex"), unit,
                                                     g.ship.player, wish, 13.0);
        unit = ArenaBodies::move(g.world, unit, motion * TICK, 13.0);
    }
    list.check(unit.x > 640.0 && !ArenaBodies::inside_wall(g.world, unit, 13.0),
               "a wing unit steers round the column");
}

void check_route_cache(Main& g, Checklist& list) {
    open_arena(g);
    g.world.walls = {{600, 300, 40, 200}};
    // Ids 1 to 33 each ask for a route across the column, starting from the cache that open_arena
    // emptied. With room for 32, id 1 drops out and id 2 becomes the front entry.
    for (RecordId id = 1; id <= 33; ++id)
        g.unit_navigation->steer(g.world, g.run.elapsed, NavUnit{id, {}}, {560, 400}, {700, 400}, {100, 0},
                                 21.0);
    const auto& routes = g.unit_navigation->routes;
    list.check(routes.size() == 32 && routes.front().unit.enemy == 2, "the 33rd route pushes out the oldest");
}

// == Map objects ==

Value machinery_record(const Main& g) {
    // Builds by hand the record that Machinery::valid_state reads, so key names and value types
    // have to match what it expects.
    Value::Array cover, movers;
    for (const Rect2& box : g.world.base_walls) cover.push_back(Value(box));
    for (const ArenaMover& m : g.world.arena_movers) {
        Value record{Value::Dictionary{
            {"kind", Value(std::string(MOVER_KIND_NAMES[static_cast<std::size_t>(m.kind)]))},
            {"period", Value(m.period)},
            {"phase", Value(m.phase)}}};
        // Sliders are described by base and travel, other movers by pos and end, so a record
        // carries just the pair that belongs to its kind.
        if (m.kind == MoverKind::slider) {
            record.set("base", Value(m.base));
            record.set("travel", Value(m.travel));
        } else {
            record.set("pos", Value(m.pos));
            record.set("end", Value(m.end));
        }
        movers.push_back(record);
    }
    return Value(Value::Dictionary{{"arena_clock", Value(g.run.arena_clock)},
                                   {"base_walls", Value(cover)},
                                   {"arena_movers", Value(movers)}});
}

void build_room(Main& g, int room) {
    // The room number has to be set before make_room, which builds from the run's current state.
    g.run.room = room;
    g.make_room();
}

bool cover_moves_within_twelve_seconds(Main& g) {
    const std::vector<Rect2> start = g.world.walls;
    bool moved = false;
    for (int i = 0; i < 120; ++i) {
        Machinery::move_cover(g.world, g.run, 0.1);
        // Compared on every step, since cover that swings back to its start by the end would
        // otherwise count as still. The movers are left advanced by 12 s, so callers build the
        // room again before they test anything else.
        moved = moved || g.world.walls != start;
    }
    return moved;
}

void check_room_movers(Main& g, Checklist& list) {
    for (const int room : {1, 6}) {
        build_room(g, room);
        list.check(g.world.arena_movers.empty() && !cover_moves_within_twelve_seconds(g),
                   "room " + std::to_string(room) + " has no moving cover");
    }
    const std::pair<int, std::size_t> counts[] = {{2, 1}, {3, 2}, {4, 3}, {10, 4}, {12, 4}, {18, 4}};
    for (const auto& [room, expected] : counts) {
        build_room(g, room);
        list.check(g.world.arena_movers.size() == expected && cover_moves_within_twelve_seconds(g),
                   "room " + std::to_string(room) + " has its " + std::to_string(expected) +
                       " movers and its cover moves");
    }
    build_room(g, 4);
    std::size_t sliders = 0;
    for (const ArenaMover& m : g.world.arena_movers) sliders += m.kind == MoverKind::slider;
    // Stops here on a failure, because the lines below index the first mover and an empty list
    // would be read out of bounds.
    if (!list.check(sliders == 2 && g.world.arena_movers.size() == 3 && g.world.walls.size() <= 8,
                    "room 4 holds two sliders, a gate and at most 8 cover boxes"))
        return;
    const Rect2 before = Machinery::slider_rect(g.run, g.world.arena_movers[0]);
    Machinery::move_cover(g.world, g.run, 0.5);
    list.check(Machinery::slider_rect(g.run, g.world.arena_movers[0]) != before,
               "half a second moves the first slider");
}

void check_machinery_state(Main& g, Checklist& list) {
    build_room(g, 4);
    g.run.arena_clock = 3.0;
    Value record = machinery_record(g);
    list.check(Machinery::valid_state(record), "room 4 at clock 3 passes the checkpoint check");
    if (g.world.arena_movers.empty()) return;  // room 4 without movers has already failed above
    (*record.get("arena_movers")->as_array())[0].set("period", Value(0.0));
    // The record passed just above and only the period has changed since, so the refusal can be
    // put down to that one value.
    list.check(!Machinery::valid_state(record), "a mover with period 0 fails the checkpoint check");
}
}  // namespace

Value EnemyChecks::enemy_combat(Main& g) {
    Checklist list;
    start_open_run(g);
    check_charger_timeline(g, list);
    check_charge_commitment(g, list);
    check_charge_into_cover(g, list);
    check_rival_sidesteps(g, list);
    check_swept_shots(g, list);
    return list.report();
}

Value EnemyChecks::actor_collision(Main& g) {
    Checklist list;
    start_open_run(g);
    check_bodies_pass_through(g, list);
    check_corners_and_cover(g, list);
    check_walls_stop_the_ship(g, list);
    check_crowding(g, list);
    check_contact(g, list);
    CoopChecks::guest_collision(g, list);
    return list.report();
}

Value EnemyChecks::auto_aim(Main& g) {
    Checklist list;
    // These four checks work on plain vectors and rectangles and need no run. Only the commands
    // check below touches the game, and it receives its own way to start one.
    check_tracker_acquisition(list);
    check_tracker_hold_and_switch(list);
    check_reference_nudge(list);
    check_soft_assist(list);
    InputChecks::aimed_commands(
        {.options = g.prefs,
         .world = g.world,
         .ship = g.ship,
         .pointer = g.mouse_position,
         .screen = g.state,
         .start_run = [&g](std::int64_t seed, RunMode mode) { g.start_run(seed, mode); },
         .spawn_enemy = [&g](EnemyKind kind, Vec2 position) -> Enemy& {
             // The lambda names Enemy& as its return type because a deduced one would drop the
             // reference and hand back a copy, and edits to that would never reach the enemy in
             // the world.
             return g.spawn_enemy(kind, position);
         }},
        list);
    return list.report();
}

Value EnemyChecks::world_navigation(Main& g) {
    Checklist list;
    start_open_run(g);
    check_energy_gate(g, list);
    check_slider_push(g, list);
    check_steering(g, list);
    check_route_cache(g, list);
    FocusChecks::home_navigation(g, list);
    CoopChecks::geometry(g, list);
    return list.report();
}

Value EnemyChecks::map_objects(Main& g) {
    Checklist list;
    // The emptied arena serves only as a starting point here, since the mover checks build their
    // rooms over it. What they leave behind, such as the room number and clock, is what the
    // MapObjectChecks calls then start from.
    start_open_run(g);
    check_room_movers(g, list);
    check_machinery_state(g, list);
    MapObjectChecks::room_cover_and_spawns(g, list);
    MapObjectChecks::jump_gate_reservation(g, list);
    MapObjectChecks::sector_cover_formation(g, list);
    return list.report();
}
