#pragma once
// What a hit does: damage to enemies and to the ship, the pay-out of a kill, healing,
// in-run experience, repair pickups and the flying shard drops.

#include <cstddef>
#include <string_view>

#include "platform/geometry.hpp"

struct Enemy;
struct Run;
struct Ship;
struct StepContext;
struct World;

class DamageRewards {
public:
    static constexpr std::size_t SHARD_DROP_LIMIT = 96;  // the oldest go first
    static constexpr double SHARD_FLASH_SECONDS = 0.8;   // the "+N SHARDS" text fades over this

    static void damage_enemy(Ship& ship, const Run& run, StepContext& context, Enemy& enemy, double amount,
                             bool rail = false, std::string_view source = "weapon");
    // The pay-out and removal of enemy `index`; nothing for an index out of the list.
    static void defeat_enemy(World& world, Ship& ship, Run& run, StepContext& context, int index);
    static void take_damage(World& world, Ship& ship, const Run& run, StepContext& context, double amount);
    static void heal(Ship& ship, const Run& run, double amount);
    static void restore_lifesteal(Ship& ship, const Run& run, double amount);
    static void update_pickups(World& world, Ship& ship, const Run& run, StepContext& context, double dt);
    static int xp_needed(const Run& run);
    static void grant_xp(Run& run, StepContext& context, int amount);
    static void spawn_shard_flow(World& world, const Run& run, Vec2 origin, int amount);
    static void update_shard_flow(World& world, const Ship& ship, double dt);
};
