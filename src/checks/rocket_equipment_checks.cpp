#include "checks/rocket_equipment_checks.hpp"

#include <cmath>
#include <set>
#include <string>

#include "checks/checklist.hpp"
#include "checks/coop_checks.hpp"
#include "core/main.hpp"
#include "core/online_links.hpp"
#include "online/cloud_bundle.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/records.hpp"
#include "world/run_checkpoint.hpp"
#include "world/run_save.hpp"

namespace {
constexpr std::int64_t SEED = 51873;
constexpr double STEP = 1.0 / 60;

bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

// Before each case: an empty arena, the ship at (300, 380) facing right and untouchable, the
// rocket timer at 0 and no drones.
void clear_case(Main& g, const char* launcher, const char* cpu) {
    g.state = Screen::playing;
    g.world.enemies.clear();
    g.world.bullets.clear();
    g.world.walls.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = 999.0;
    g.ship.player = {300, 380};
    g.ship.facing = {1, 0};
    g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
    g.ship.rocket_timer = 0;
    g.run.run_loadout.set("drones", Value("drone_none"));
    g.run.run_loadout.set("launcher", Value(launcher));
    g.run.run_loadout.set("cpu", Value(cpu));
}

Enemy& add_enemy(Main& g, Vec2 offset) {
    Enemy enemy;
    enemy.id = g.world.new_record_id();
    enemy.pos = g.ship.player + offset;
    enemy.hp = enemy.max_hp = 5000;
    g.world.enemies.push_back(enemy);
    return g.world.enemies.back();
}

std::size_t rocket_count(const Main& g) {
    std::size_t count = 0;
    for (const Bullet& bullet : g.world.bullets) count += bullet.rocket ? 1 : 0;
    return count;
}

void check_cooldowns(Main& g, Checklist& list) {
    struct Pair {
        const char* launcher;
        const char* cpu;
        double cooldown;
    };
    const Pair pairs[] = {
        {"launcher_stock", "cpu_none", 2.4},     {"launcher_twin", "cpu_none", 3.2},
        {"launcher_siege", "cpu_none", 3.6},     {"launcher_stock", "cpu_turbo", 1.92},
        {"launcher_twin", "cpu_turbo", 2.56},    {"launcher_siege", "cpu_turbo", 2.88},
        {"launcher_stock", "cpu_rocket", 2.592}, {"launcher_twin", "cpu_rocket", 3.456},
        {"launcher_siege", "cpu_rocket", 3.888}, {"launcher_homing", "cpu_rocket", 2.0},
    };
    for (const Pair& pair : pairs) {
        clear_case(g, pair.launcher, pair.cpu);
        add_enemy(g, {300, 0});
        const std::string label = std::string(pair.launcher) + " with " + pair.cpu;
        list.check(near(g.hangar->rocket_cooldown(), pair.cooldown), label + " waits its cooldown");
        list.check(g.hangar->launch() && near(g.ship.rocket_timer, pair.cooldown),
                   label + " sets the rocket timer on launch");
        list.check(!g.hangar->launch(), label + " refuses a second launch at once");
    }
    clear_case(g, "launcher_homing", "cpu_none");
    list.check(!g.hangar->launch() && g.world.bullets.empty() && g.ship.rocket_timer == 0,
               "a homing launcher with no enemies fires nothing and keeps its timer at 0");
}

void check_homing_volleys(Main& g, Checklist& list) {
    clear_case(g, "launcher_homing", "cpu_rocket");
    for (const Vec2 offset : {Vec2{450, 0}, Vec2{120, 0}, Vec2{250, 120}, Vec2{350, -100}, Vec2{650, 0}})
        add_enemy(g, offset);
    g.hangar->tick(0, false);
    std::set<std::int64_t> targets;
    for (const Bullet& bullet : g.world.bullets)
        if (bullet.homing && bullet.homing_target) targets.insert(*bullet.homing_target);
    list.check(rocket_count(g) == 4 && targets.size() == 4, "the chip sends 4 homing missiles at 4 targets");
    list.check(g.ship.facing == Vec2(1, 0), "the chip leaves the ship's aim alone");
    g.hangar->tick(1.99, false);
    list.check(rocket_count(g) == 4, "nothing more within the 2 second wait");
    g.hangar->tick(0.02, false);
    list.check(rocket_count(g) == 8, "the next volley leaves once the wait is over");
}

void check_steering(Main& g, Checklist& list) {
    clear_case(g, "launcher_homing", "cpu_none");
    const RecordId first = add_enemy(g, {400, 0}).id;
    if (!list.check(g.hangar->launch(), "a homing missile leaves for a lone target")) return;
    Bullet rocket = g.world.bullets.front();
    const double speed = rocket.vel.length();
    g.world.find_enemy(first)->pos += Vec2{0, 160};
    g.hangar->steer_missile(rocket, 0.1);
    list.check(rocket.vel.y > 0 && near(rocket.vel.length(), speed),
               "a homing missile turns toward its moved target and keeps its speed");
    const std::optional<std::int64_t> old_target = rocket.homing_target;
    add_enemy(g, {250, -150});
    g.world.find_enemy(first)->hp = 0;
    g.hangar->steer_missile(rocket, 0.1);
    list.check(rocket.homing_target && rocket.homing_target != old_target,
               "a missile whose target died takes another live target");
}

void check_cover_and_pause(Main& g, Checklist& list) {
    clear_case(g, "launcher_stock", "cpu_rocket");
    add_enemy(g, {300, 0});
    g.world.walls = {Rect2{440, 300, 20, 160}};
    g.hangar->tick(STEP, false);
    list.check(rocket_count(g) == 0, "the rocket chip does not fire through a wall");
    g.world.walls.clear();
    g.state = Screen::paused;
    g.hangar->tick(STEP, false);
    list.check(rocket_count(g) == 0 && g.ship.rocket_timer == 0, "the rocket chip rests in a paused run");
    g.state = Screen::playing;
    g.hangar->tick(STEP, false);
    list.check(rocket_count(g) == 1, "with the wall gone the chip fires one rocket without the fire button");
}

// The cloud bundle carries a checkpoint with a missile in flight, and its vault slot reads
// back with the rocket timer it was given.
void check_bundle_with_missiles(Main& g, const Value& snapshot, Checklist& list) {
    const Value kept = g.resume_data;
    g.resume_data = snapshot;
    const Value bundle = CloudBundle::collect(OnlineLinks::bundle(g));
    g.resume_data = kept;
    const Value vault = CloudBundle::decode_run(CloudBundle::slot(bundle, "vault"), CloudBundle::RUN_HEADER);
    const Value* active = vault.get("active");
    list.check(CloudBundle::valid_bundle(bundle) && (active ? *active : vault) == snapshot,
               "the cloud bundle of a run with missiles validates and carries the run");
}

void check_checkpoint_and_hit(Main& g, Checklist& list) {
    clear_case(g, "launcher_homing", "cpu_none");
    add_enemy(g, {300, 0});
    g.hangar->launch();
    list.check(rocket_count(g) == 1, "one enemy in reach gets exactly one missile");
    g.ship.rocket_timer = 6;
    const Value snapshot = g.checkpoint();
    std::string reason;
    list.check(RunSave::valid(snapshot, reason),
               "a checkpoint with a missile in flight passes its check " + reason);
    list.check(g.restore_checkpoint(snapshot) && near(g.ship.rocket_timer, g.hangar->rocket_cooldown()),
               "a checkpoint's rocket timer of 6 s restores at the cooldown");
    clear_case(g, "launcher_homing", "cpu_none");
    const RecordId id = add_enemy(g, {300, 0}).id;
    g.hangar->launch();
    g.world.find_enemy(id)->pos += Vec2{0, 70};
    for (double time = 0; time < 0.9; time += STEP) g.update_bullets(STEP);
    const Enemy* target = g.world.find_enemy(id);
    list.check(target && target->hp < target->max_hp, "the round update curves the missile into its target");
    check_bundle_with_missiles(g, snapshot, list);
    CoopChecks::guest_missiles(g, list);
}
}  // namespace

Value RocketEquipmentChecks::rocket_equipment(Main& g) {
    Checklist list;
    g.cosmetics->award(100000);
    g.cosmetics->record_level(30);
    list.check(Hangar::item("cpu_rocket")->name == "Auto Rocket Launcher Chip",
               "the rocket chip's shown name");
    list.check(g.hangar->acquire("cpu_rocket") && g.hangar->acquire("launcher_homing"),
               "the rocket chip and the homing launcher are bought and equipped");
    g.start_run(SEED, RunMode::endless, "normal");
    list.check(g.run.run_loadout.get("launcher")->as_string() == "launcher_homing",
               "the run takes the homing launcher");
    check_cooldowns(g, list);
    check_homing_volleys(g, list);
    check_steering(g, list);
    check_cover_and_pause(g, list);
    check_checkpoint_and_hit(g, list);
    Value report = list.report();
    report.set("homing_cooldown", Value(2.0));
    report.set("maximum_homing_targets", Value(std::int64_t{4}));
    report.set("standard_cooldowns", Value(Value::Array{Value(2.4), Value(3.2), Value(3.6)}));
    return report;
}

void RocketEquipmentChecks::arrange_capture_modules(Main& g) {
    g.start_run(SEED, RunMode::endless, "normal");
    clear_case(g, "launcher_homing", "cpu_none");
    g.run.run_loadout.set("drones", Value("drone_iris_quad"));
    g.run.run_loadout.set("pet", Value("pet_collector"));
    g.supplies->stock["mcb50"] = 100;
    g.run.run_loadout.set("ammo", Value("mcb50"));
    g.verification.testing = true;
    g.ship.player = {420, 380};
    for (const Vec2 offset : {Vec2{420, -120}, Vec2{520, 40}, Vec2{360, 160}}) add_enemy(g, offset);
    g.hangar->launch();
    // A quarter of a second into the volley, so the missiles stand clear of the ship.
    for (Bullet& rocket : g.world.bullets) rocket.pos += rocket.vel * 0.25;
    g.supplies->pet_pos = g.ship.player + Vec2{-40, 30};
}
