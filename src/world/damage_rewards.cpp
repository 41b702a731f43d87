// What a hit does: damage to enemies and to the ship, the pay-out of a kill, healing,
// in-run experience, and the small effect records of the arena (particles, repair pickups
// and the flying shard drops).

#include "world/damage_rewards.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "enemies/boss_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/rng.hpp"
#include "world/arena_colors.hpp"
#include "world/guest_body.hpp"
#include "world/particles.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
// Base pay-out of one kill. Experience and shards are still adjusted by kill_experience and
// pay_kill_shards; score, particles and shake are used as they stand.
struct KillReward {
    int experience;
    int shards;
    int score;
    int particles;
    double shake;
};
// By enemy kind (kind_index); a boss adds 50 experience per boss variant.
constexpr std::array<KillReward, ENEMY_KIND_COUNT> KILL_REWARDS = {{
    {20, 3, 30, 20, 3.0},
    {35, 5, 45, 20, 3.0},
    {50, 8, 65, 20, 3.0},
    {250, 100, 1000, 60, 12.0},
}};
constexpr int ARCHETYPE_BONUS_XP = 15;
constexpr int HEXANEST_XP = 450;
constexpr int SHARDLING_XP = 30;
constexpr double REPAIR_DROP_CHANCE = 0.18;
constexpr double REPAIR_LIFE = 14.0;
constexpr double REPAIR_AMOUNT = 16.0;
constexpr double BLOODRUNNER_KILL_HEAL = 6.0;
constexpr double NIGHTMARE_DAMAGE = 1.35;
// Caps the healing multiplier for restore_lifesteal; heal uses the rig's value uncapped.
constexpr double LIFESTEAL_HEALING_CAP = 1.25;
constexpr double SHARD_FLOW_SPEED = 110.0;
constexpr std::size_t SHARD_DROP_LIMIT = DamageRewards::SHARD_DROP_LIMIT;
constexpr double SHARD_FLASH_SECONDS = DamageRewards::SHARD_FLASH_SECONDS;
// Until this age a drop flies straight out from the kill, about 18 units at SHARD_FLOW_SPEED;
// after it, the drop chases the ship.
constexpr double SHARD_HOMING_AGE = 0.16;
constexpr double SHARD_GIVE_UP_AGE = 2.5;

const KillReward& reward_for(const Enemy& enemy) { return KILL_REWARDS[kind_index(enemy.kind)]; }

// The two named archetypes replace the kind's experience outright and get no bonus. Otherwise the
// bonuses add up: a boss of variant 2 without an archetype gives 250 + 100 = 350.
int kill_experience(const Enemy& enemy) {
    if (enemy.archetype == EnemyRoster::HEXANEST) return HEXANEST_XP;
    if (enemy.archetype == EnemyRoster::SHARDLING) return SHARDLING_XP;
    int experience = reward_for(enemy).experience;
    if (enemy.kind == EnemyKind::boss) experience += 50 * enemy.boss_variant;
    if (enemy.archetype >= 0) experience += ARCHETYPE_BONUS_XP;
    return experience;
}

double extra_number(const Enemy& enemy, std::string_view key) {
    const Value* value = enemy.extra.get(key);
    return value ? value->as_float() : 0.0;
}

// Erasing shifts the list, so references and indices into world.enemies must not be used after
// this call.
void remove_enemy(World& world, RecordId id) {
    std::erase_if(world.enemies, [id](const Enemy& e) { return e.id == id; });
}

void pay_kill_shards(World& world, Run& run, StepContext& context, const Enemy& enemy, int base) {
    const double scaled = base * context.gate_factor() * context.skill_factor("scavenger");
    // What award_shards returns, not the scaled figure, feeds the run's total and the drops, so
    // both match what was paid. Rounding is to the nearest whole shard: 5 * 1.1 = 5.5 pays for 6.
    const std::int64_t paid = context.award_shards(static_cast<std::int64_t>(std::round(scaled)));
    run.run_shards = Run::counted(run.run_shards, paid);
    DamageRewards::spawn_shard_flow(world, run, enemy.pos, static_cast<int>(paid));
}
}  // namespace

// ---- Damage to enemies ----

void DamageRewards::damage_enemy(Ship& ship, const Run& run, StepContext& context, Enemy& enemy,
                                 double amount, bool rail, std::string_view source) {
    // An enemy already at 0 hp takes no further hits, so it gives no more lifesteal while it waits
    // for defeat_enemy to remove it.
    if (amount <= 0.0 || enemy.hp <= 0.0) return;
    // A guarded enemy flashes to show the hit, but keeps its shield, its hp and its earlier
    // last_hit_source.
    if (extra_number(enemy, "rival_guard") > 0.0 || context.protected_enemy(enemy)) {
        enemy.flash = 0.08;
        return;
    }
    enemy.extra.set("last_hit_source", Value(source));
    amount *= context.booster_factor("dmg_b01");
    const bool wing_shot = source == "crew";
    if (!wing_shot) amount *= context.skill_factor("kavo_dynamics");
    // Restores a fixed amount per hit, whatever the damage, even when the shield absorbs it all.
    // Shots from "crew" give none.
    if (run.run_class == "bloodrunner" && !wing_shot) restore_lifesteal(ship, run, 1.0);
    // The shield absorbs damage before armour reduces it. With 50 damage, shield 20 and armour
    // 0.4, 30 gets past the shield and 18 reaches the hull; a rail shot halves the armour to 0.2
    // and deals 24.
    const double absorbed = std::min(enemy.shield, amount);
    enemy.shield -= absorbed;
    amount -= absorbed;
    amount *= 1.0 - (rail ? enemy.armor * 0.5 : enemy.armor);
    // While a boss encounter is active, the damage goes through the context instead of straight
    // off hp.
    if (BossEncounter::active(enemy))
        context.boss_damage(enemy, amount);
    else
        enemy.hp -= amount;
}

void DamageRewards::defeat_enemy(World& world, Ship& ship, Run& run, StepContext& context, int index) {
    if (index < 0 || index >= static_cast<int>(world.enemies.size())) return;
    // A copy, because remove_enemy erases the record while later calls still need its position,
    // kind and extras.
    const Enemy enemy = world.enemies[static_cast<std::size_t>(index)];
    // The splitting boss leaves its two cores instead of a reward, and its second core leaves
    // without one: only the first core pays as the boss.
    const bool split = context.boss_split(enemy);
    if (split || extra_number(enemy, "boss_fragment") == 2.0) {
        remove_enemy(world, enemy.id);
        Particles::burst(world, context, enemy.pos, ArenaColors::ORANGE, split ? 50 : 30, 150.0);
        context.sound("enemy_down");
        context.save_checkpoint();
        return;
    }
    const KillReward& reward = reward_for(enemy);
    // Counted before the shards are paid, since spawn_shard_flow turns its ring of drops by
    // run.kills.
    run.kills = Run::counted(run.kills, 1);
    if (enemy.kind == EnemyKind::boss) run.run_bosses += 1;
    context.record_model_progress();
    // The rig's and the class's heals are summed and go through restore_lifesteal, so the healing
    // cap applies to both.
    restore_lifesteal(
        ship, run,
        Upgrades::rig(run, Rig::kill_heal) + (run.run_class == "bloodrunner" ? BLOODRUNNER_KILL_HEAL : 0.0));
    grant_xp(run, context, kill_experience(enemy));
    context.record_defeat(enemy);
    pay_kill_shards(world, run, context, enemy, reward.shards);
    run.score = Run::counted(run.score, reward.score);
    Particles::burst(world, context, enemy.pos, ArenaColors::ORANGE, reward.particles, 180.0);
    context.shake(reward.shake);
    // A full room drops no more, so its checkpoint stays within what a checkpoint may hold.
    const bool drops = enemy.kind != EnemyKind::boss && context.rng.randf() < REPAIR_DROP_CHANCE;
    // The chance is rolled before the room limit is checked, so a full room uses up the same
    // random number as one with space.
    if (drops && world.pickups.size() < World::PICKUP_LIMIT)
        world.pickups.push_back({enemy.pos, REPAIR_LIFE});
    // The enemy leaves the list before enemy_died runs, so that call finds the world without it.
    // The checkpoint comes last, to include the rewards, the drop and the removal.
    remove_enemy(world, enemy.id);
    context.enemy_died(enemy);
    context.sound("enemy_down");
    context.save_checkpoint();
}

// ---- Damage to the ship ----

void DamageRewards::take_damage(World& world, Ship& ship, const Run& run, StepContext& context,
                                double amount) {
    // A hit meant for the co-op guest (its position stands in `player`) misses a dash.
    if (context.guest && context.guest->dashing() && ship.player == context.guest->pos) return;
    // Asked before the grace period is checked, so a redirected hit goes through even while the
    // ship is invulnerable. It carries the nightmare factor but not the gate factor.
    if (context.redirect_contact(run.nightmare() ? amount * NIGHTMARE_DAMAGE : amount)) return;
    amount *= context.gate_factor();
    if (run.nightmare()) amount *= NIGHTMARE_DAMAGE;
    if (ship.invulnerable > 0.0 || context.run_over()) return;
    // Damage grows by 8 percent every five rooms: rooms 1 to 5 use 1.0, room 6 uses 1.08, and the
    // cap of 2.6 is reached at room 101.
    amount *= std::min(2.6, 1.0 + 0.08 * std::floor((run.room - 1) / 5.0));
    const double resilience = 1.0 - context.skill_bonus("barrier_weave") / 100.0;
    // Resilience makes each shield point absorb more. With a bonus of 20 it is 0.8, so a shield of
    // 40 can absorb 50, and a hit of 30 costs 24 shield. The bonus must stay below 100 for the
    // division to hold.
    const double absorbed = std::min(ship.shield / resilience, amount);
    ship.shield -= absorbed * resilience;
    amount -= absorbed;
    // Armour reduces only what got past the shield, and absorb_damage then has its say before the
    // hull pays.
    const double rest = context.absorb_damage(amount * (1.0 - ship.armor));
    ship.hull = std::max(0.0, ship.hull - rest);
    // The shield delay and the grace period restart even when the shield absorbed the whole hit.
    ship.shield_delay = Upgrades::rig(run, Rig::shield_wait);
    ship.invulnerable = Upgrades::rig(run, Rig::grace);
    context.hit_flash(0.18);
    context.shake(8.0);
    Particles::burst(world, context, ship.player, ArenaColors::ORANGE, 15, 150.0);
    context.sound("hurt");
    // A checkpoint is saved here only while hull remains; at 0, lose_ship decides what follows.
    if (ship.hull > 0.0) {
        context.save_checkpoint();
        return;
    }
    if (context.lose_ship()) world.bullets.clear();
}

// ---- Hull repair ----

void DamageRewards::heal(Ship& ship, const Run& run, double amount) {
    // A wreck stays a wreck: nothing repairs a ship whose run has ended at 0 hull.
    if (ship.hull <= 0.0) return;
    ship.hull = std::min(ship.max_hull, ship.hull + std::max(0.0, amount) * Upgrades::rig(run, Rig::healing));
}

void DamageRewards::restore_lifesteal(Ship& ship, const Run& run, double amount) {
    if (ship.hull <= 0.0) return;
    // With a healing factor of 1.5, a kill heal of 6 restores 6 * 1.25 = 7.5, while a repair
    // pickup of 16 restores the full 24 through heal.
    ship.hull = std::min(ship.max_hull,
                         ship.hull + std::max(0.0, amount) *
                                         std::min(LIFESTEAL_HEALING_CAP, Upgrades::rig(run, Rig::healing)));
}

void DamageRewards::update_pickups(World& world, Ship& ship, const Run& run, StepContext& context,
                                   double dt) {
    const double reach = Upgrades::rig(run, Rig::magnet);
    // Runs backwards so that erasing an entry moves only those already visited.
    for (std::size_t i = world.pickups.size(); i-- > 0;) {
        Pickup& pickup = world.pickups[i];
        pickup.life -= dt;
        // Reach is tested before the remaining life, so a pickup that expires this tick still
        // heals a ship close enough to take it.
        if (pickup.pos.distance_to(ship.player) < reach) {
            // Copied because the erase below invalidates the reference.
            const Vec2 where = pickup.pos;
            world.pickups.erase(world.pickups.begin() + static_cast<std::ptrdiff_t>(i));
            heal(ship, run, REPAIR_AMOUNT);
            Particles::burst(world, context, where, ArenaColors::CYAN, 10, 80.0);
            context.sound("upgrade");
        } else if (pickup.life <= 0.0) {
            world.pickups.erase(world.pickups.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// ---- Experience ----

int DamageRewards::xp_needed(const Run& run) { return 100 + 40 * (run.player_level - 1); }

void DamageRewards::grant_xp(Run& run, StepContext& context, int amount) {
    if (amount <= 0) return;
    run.xp += amount;
    // Every level banks one upgrade choice; combat is never interrupted for it.
    while (run.xp >= xp_needed(run)) {
        // Subtracted before the level rises, because xp_needed reads player_level. At level 1, 250
        // experience pays 100 and then 140, leaving level 3, two banked upgrades and 10
        // experience.
        run.xp -= xp_needed(run);
        run.player_level = Run::counted(run.player_level, 1, Run::MAX_LEVEL);
        run.pending_upgrades = Run::counted(run.pending_upgrades, 1);
    }
    context.record_level(run.player_level);
}

// ---- Shard drops: a picture of shards already paid ----

void DamageRewards::spawn_shard_flow(World& world, const Run& run, Vec2 origin, int amount) {
    if (amount <= 0) return;
    // The number of drops is only for show: 1 shard still makes 3 drops and 100 shards make 8. The
    // first drop carries the whole amount and the rest carry 0, so arrivals add up to what was
    // paid.
    const int n = std::clamp(amount, 3, 8);
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / n + run.kills * 0.73;
        world.shard_drops.push_back(
            {origin, Vec2{SHARD_FLOW_SPEED, 0}.rotated(angle), 0.0, i == 0 ? amount : 0});
    }
    // New drops go to the back, so the oldest are discarded. This costs no shards, as they were
    // paid before the drops appeared.
    if (world.shard_drops.size() > SHARD_DROP_LIMIT)
        world.shard_drops.erase(world.shard_drops.begin(),
                                world.shard_drops.end() - static_cast<std::ptrdiff_t>(SHARD_DROP_LIMIT));
}

void DamageRewards::update_shard_flow(World& world, const Ship& ship, double dt) {
    // The co-op guest's drops fly to its own ship once co-op play shares that position.
    const Vec2 target = ship.player;
    world.shard_flash = std::max(0.0, world.shard_flash - dt);
    for (std::size_t i = world.shard_drops.size(); i-- > 0;) {
        ShardDrop& drop = world.shard_drops[i];
        drop.age += dt;
        if (drop.age > SHARD_HOMING_AGE) {
            // Speed grows with age, from about 540 at the start of homing to 1000 after one
            // second, so a drop catches up with a moving ship.
            const double speed = 450.0 + 550.0 * drop.age;
            drop.vel = (target - drop.pos).normalized() * speed;
            // Arrival counts as soon as this tick's travel would reach the hull, so a fast drop
            // cannot overshoot and circle. The age limit collects any drop that never gets there.
            if (drop.pos.distance_to(target) <= speed * dt + Ship::RADIUS || drop.age > SHARD_GIVE_UP_AGE) {
                if (drop.amount > 0) {
                    // Arrivals during a flash add to the shown total, and the first one after it
                    // fades starts again: 5 and then 3 within one flash show 8.
                    world.shard_collected =
                        (world.shard_flash > 0.0 ? world.shard_collected : 0) + drop.amount;
                    world.shard_flash = SHARD_FLASH_SECONDS;
                }
                world.shard_drops.erase(world.shard_drops.begin() + static_cast<std::ptrdiff_t>(i));
                // The reference is invalid after the erase, so the movement below must be skipped.
                continue;
            }
        }
        drop.pos += drop.vel * dt;
    }
}
