// A checkpoint of a fight in full swing passes its own validator, and one bad enemy or hazard
// record refuses the whole checkpoint with the reason named.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "world/run_checkpoint.hpp"
#include "enemies/boss_encounter.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies_fixture.hpp"

namespace {
// Runs a crowded fight on the live game, then keeps one checkpoint of it in saved. The tests spoil
// that copy and leave the game itself alone, so after a refused restore the running fight can
// still be compared with what it was.
class FightCheckpoint : public EnemiesFixture {
protected:
    void SetUp() override {
        EnemiesFixture::SetUp();
        Main& g = game();
        // Opening the arena does not empty the hazards, so it is done here.
        g.world.hazards.clear();
        g.ship.invulnerable = RunCheckpoint::LONGEST_WAIT;
        // Archetypes 0 to 19 are placed in order, so record n starts as archetype n, and the boss
        // placed next gets index 20.
        for (int archetype = 0; archetype < 20; ++archetype)
            place(EnemyKind::chaser, {400.0 + 35 * archetype, 200.0 + 12 * archetype}, archetype);
        place(EnemyKind::boss, {950, 380});
        // Everyone attacks for a few seconds: telegraphs, charges, rounds and hazards under way.
        enemy_ticks(3.0);
        while (g.world.enemies.size() > 21) g.world.enemies.pop_back();
        // These two are added after the ticks, so hazard records 0 and 1 exist whatever the fight
        // itself left on the floor.
        EnemyRoster::disk(g.world, {500, 400}, 40, 0.5, 20);
        EnemyRoster::line(g.world, {300, 300}, {900, 300}, 10, 0.8, 0.35, 24);
        saved = g.checkpoint();
    }

public:  // the spoilers of the table below reach in
    // Returns a reference into saved, so an edit through it changes the checkpoint under test. The
    // index must lie within the list.
    Value& record(const char* list, std::size_t index) { return (*saved.get(list)->as_array())[index]; }
    Value& boss() { return record("enemies", 20); }
    Value saved;
};

TEST_F(FightCheckpoint, TheGamesOwnCheckpointOfAFightPasses) {
    std::string reason;
    EXPECT_TRUE(RunCheckpoint::valid(saved, reason)) << reason;
    EXPECT_TRUE(game().restore_checkpoint(saved));
}

TEST_F(FightCheckpoint, OneBadEnemyOrHazardRefusesTheWhole) {
    struct Case {
        const char* label;
        std::function<void(FightCheckpoint&)> spoil;
    };
    // Each spoiler starts from a checkpoint that the test above shows to be valid, so a refusal
    // comes from the spoiled part.
    const Case cases[] = {
        {"archetype past the table",
         [](FightCheckpoint& f) { f.record("enemies", 0).set("archetype", Value(22)); }},
        {"boss variant 16", [](FightCheckpoint& f) { f.boss().set("boss_variant", Value(16)); }},
        {"boss phase 9", [](FightCheckpoint& f) { f.boss().set("boss_phase", Value(9)); }},
        {"a core that is not the Empress",
         [](FightCheckpoint& f) {
             f.boss().set("boss_fragment", Value(1));
             f.boss().set("boss_bars", Value(1));
             f.boss().set("boss_phase", Value(0));
         }},
        {"a break longer than a break",
         [](FightCheckpoint& f) { f.boss().set("boss_transition", Value(1.5)); }},
        {"only some boss keys", [](FightCheckpoint& f) { f.boss().erase("boss_bars"); }},
        {"cast not a number", [](FightCheckpoint& f) { f.record("enemies", 3).set("cast", Value("soon")); }},
        {"pattern step a real",
         [](FightCheckpoint& f) { f.record("enemies", 3).set("pattern_step", Value(1.5)); }},
        {"attack name not a text",
         [](FightCheckpoint& f) { f.record("enemies", 3).set("attack_name", Value(3)); }},
        {"hazard radius 201", [](FightCheckpoint& f) { f.record("hazards", 0).set("radius", Value(201.0)); }},
        {"hazard life 3", [](FightCheckpoint& f) { f.record("hazards", 0).set("life", Value(3.0)); }},
        {"hazard damage 101", [](FightCheckpoint& f) { f.record("hazards", 0).set("damage", Value(101.0)); }},
        {"hazard kind cone", [](FightCheckpoint& f) { f.record("hazards", 1).set("kind", Value("cone")); }},
        {"65 hazards",
         [](FightCheckpoint& f) {
             // Copies of a record that is fine by itself make the list too long without adding a
             // bad entry.
             Value::Array& hazards = *f.saved.get("hazards")->as_array();
             while (hazards.size() < 65) hazards.push_back(hazards.front());
         }},
        {"23 enemies",
         [](FightCheckpoint& f) {
             // The trimmed fight has at most 21 enemies, so two copies of the first record bring a
             // full list to 23.
             Value::Array& enemies = *f.saved.get("enemies")->as_array();
             while (enemies.size() < 23) enemies.push_back(enemies.front());
         }},
    };
    for (const Case& c : cases) {
        // Spoiling is permanent, so the fight and its checkpoint are built anew for every case;
        // otherwise the faults would pile up and a later case could be refused for an earlier one.
        SetUp();
        c.spoil(*this);
        std::string reason;
        EXPECT_FALSE(RunCheckpoint::valid(saved, reason)) << c.label;
        EXPECT_FALSE(reason.empty()) << c.label;
        // Counted before the restore, because a restore that cleared the enemies first and refused
        // afterwards would show up here.
        const std::size_t before = game().world.enemies.size();
        EXPECT_FALSE(game().restore_checkpoint(saved)) << c.label;
        EXPECT_EQ(game().world.enemies.size(), before) << c.label << ": a refused checkpoint changes nothing";
    }
}
}  // namespace
