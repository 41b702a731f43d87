#pragma once
// The room's records: everything that lives in the arena of the current room and changes
// every tick, with the counter that hands out record ids and the look-ups by id. A plain
// struct: the world step, the sweep, the drawing and the benchmarks take it directly.

#include <vector>

#include "world/records.hpp"
#include "platform/geometry.hpp"

struct World {
    // The playing field every body stays inside.
    static constexpr Rect2 ARENA{{70, 120}, {1140, 520}};
    // Mines and turrets on the field at once; placing one more removes the oldest first.
    static constexpr std::size_t DEPLOYABLE_LIMIT = 3;
    static constexpr std::size_t PICKUP_LIMIT = 100;  // the most a checkpoint holds
    // Fixed budgets of the world.
    static constexpr std::size_t ENEMY_LIMIT = 22;           // living enemies from waves
    static constexpr std::size_t HOSTILE_ROUND_LIMIT = 400;  // roster attacks add no round past it
    static constexpr std::size_t HAZARD_LIMIT = 64;

    std::vector<Enemy> enemies;
    std::vector<Bullet> bullets;
    std::vector<Particle> particles;
    std::vector<Pickup> pickups;
    std::vector<Rect2> walls;       // the cover in force this tick: base walls plus moving cover
    std::vector<Rect2> base_walls;  // the room's fixed cover
    std::vector<ArenaMover> arena_movers;
    std::vector<Hazard> hazards;
    std::vector<Deployable> deployables;
    std::vector<WaveSpawn> wave_spawn_queue;
    std::vector<ShardDrop> shard_drops;
    double shard_flash = 0.0;  // seconds left of the "+N SHARDS" text
    int shard_collected = 0;
    std::vector<TrailPoint> cosmetic_trail;
    double trail_timer = 0.0;

    RecordId next_record_id = 1;  // enemies and rounds take ids from here
    RecordId new_record_id() { return next_record_id++; }
    Enemy* find_enemy(RecordId id);
    int enemy_index(RecordId id) const;  // -1 when gone
};
