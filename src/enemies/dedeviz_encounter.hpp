#pragma once
// The Hexanest mothership (archetype EnemyRoster::HEXANEST) and its Shardling escorts
// (EnemyRoster::SHARDLING). The stored ids "dedeviz" and "vezovadi" live on in key names and
// old saved records.

#include <array>
#include <string_view>

#include "world/records.hpp"

class Rng;
struct EnemyTurn;
struct Run;
struct StepContext;
struct World;

class DedevizEncounter {
public:
    static constexpr int ESCORT_LIMIT = 20;
    static constexpr int DEPLOY_BATCH = 5;
    static constexpr double DEPLOY_WARNING = 0.65;  // seconds of warning before each batch
    static constexpr int HP_REVISION = 5;           // the balance revision of every new mothership's hull
    static constexpr double DEPLOY_INTERVAL = 1.9 / 1.6 / 1.55;  // seconds between escort batches
    static constexpr double NIGHTMARE_HULL_RATIO = 125000.0 / (7000.0 * 1.5);
    static constexpr std::int64_t MAX_BROOD_ID = 2147483647;
    static constexpr std::array<std::string_view, 3> SECTORS = {"1-6", "2-6", "3-6"};

    // Outside a galaxy gate run, the run's current sector holds the mothership.
    static bool map_has_dedeviz(const Run& run, bool gate_run);
    static bool sector_has_dedeviz(int map);
    // The mothership's or escort's keys, radius, shield and armour (from the roster's configure).
    static void configure(const Run& run, Enemy& enemy);
    // The living escorts of this mothership: Shardlings of its brood with hull left.
    static int live_escorts(const World& world, const Enemy& mothership);
    // Spawns the next batch within the escort limit and the enemy budget; the count spawned.
    // Moves the enemy list: look the mothership up again by id afterwards.
    static int deploy(World& world, StepContext& context, Enemy& mothership);
    // The brain of both archetypes: a mothership drifts home and, once hurt, deploys on a
    // fixed rhythm; an escort guards its core and screens and bursts at a near target.
    static Vec2 movement(const EnemyTurn& turn, Enemy& enemy, double dt, Vec2 direction, double distance);
    // Whether a saved mothership or escort is sound.
    static bool valid(const Enemy& enemy);
    // Brings a restored record up to date: legacy names, the mothership's timer cap and the
    // hull revisions it has not had yet (each recorded, so none applies twice).
    static void migrate_health(Enemy& enemy, bool nightmare);
    // A mothership is engaged once hurt: it deploys from then on (and its core is drawn lit).
    static bool engaged(const Enemy& mothership);
};
