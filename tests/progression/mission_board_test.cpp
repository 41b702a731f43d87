/*
 * Checks how missions count, pay out and share progress, with a hangar whose saves normally stay
 * in memory. record_defeat, record_clear and record_gate turn events of g.run into counters, once
 * per event; a mission has a batch ready when its counter has gained another goal's worth beyond
 * what is already claimed. claim() and claim_all() pay such batches into g.cosmetics->wallet and
 * raise claimed, both or neither, and leave the outcome in notice. Tests set counters directly
 * where only the payout matters.
 */
#include "progression/mission_board.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "world/records.hpp"

namespace fs = std::filesystem;

namespace {
// A memory-only profile: every save succeeds without touching the disk.
class Missions : public ::testing::Test {
protected:
    void SetUp() override {
        g.cosmetics->memory_only = true;
        g.hangar->setup(ComponentLinks::hangar(g));
        g.run.run_achievement_id = "0123456789abcdef";
    }
    Hangar& hangar() { return *g.hangar; }

    Main g{GameServices{}};
};

int index_of(std::string_view id) {
    for (std::size_t i = 0; i < MissionBoard::MISSIONS.size(); ++i)
        if (MissionBoard::MISSIONS[i].id == id) return static_cast<int>(i);
    // An unknown id gives -1, which claim() refuses as a position outside the table.
    return -1;
}
}  // namespace

TEST(MissionTable, HoldsTwentyFourDistinctMissionsWithTheLegacyFourFirst) {
    std::set<std::string_view> ids, counters;
    for (const MissionDefinition& mission : MissionBoard::MISSIONS) {
        ids.insert(mission.id);
        counters.insert(mission.counter);
        EXPECT_GT(mission.goal, 0) << mission.id;
        EXPECT_GT(mission.reward, 0) << mission.id;
    }
    // A repeated id or counter would collapse in its set and leave fewer than 24. Positions matter
    // as well as ids, since claim() takes an index into this table.
    EXPECT_EQ(ids.size(), 24u);
    EXPECT_EQ(counters.size(), 24u);
    const std::string_view legacy[] = {"hunter", "route", "rocketeer", "gatekeeper"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(MissionBoard::MISSIONS[i].id, legacy[i]);
}

TEST_F(Missions, ClaimPaysOneBatchAtATime) {
    // A hunter batch is 30 kills for 120 shards, so 60 kills pay twice and the third claim finds
    // 60 - 2 * 30 = 0 towards the next one.
    hangar().counters["kills"] = 60;
    const int hunter = index_of("hunter");
    ASSERT_TRUE(hangar().claim(hunter));
    EXPECT_EQ(g.cosmetics->wallet, 120);
    EXPECT_EQ(hangar().notice, "1 mission reward claimed / +120 shards");
    ASSERT_TRUE(hangar().claim(hunter));
    EXPECT_FALSE(hangar().claim(hunter));
    EXPECT_EQ(hangar().notice, "Mission still in progress");
    EXPECT_EQ(g.cosmetics->wallet, 240);
    EXPECT_EQ(hangar().claimed.at("hunter"), 2);
    EXPECT_EQ(MissionBoard::progress(hangar(), MissionBoard::MISSIONS[0]), 0);
    for (int bad : {-1, 24}) EXPECT_FALSE(hangar().claim(bad));
    EXPECT_EQ(g.cosmetics->wallet, 240);
}

TEST_F(Missions, ClaimAllPaysEveryReadyBatchOnce) {
    hangar().counters["kills"] = 95;
    hangar().counters["gates"] = 2;
    hangar().counters["gamma_gates"] = 1;
    hangar().counters["coop_kills"] = 40;
    hangar().counters["sectors"] = 3;
    // 95 kills are three hunter batches (360 shards, with 5 kills left over) and two gates are two
    // of 250 (500); gamma_runner and team_sweep add one each, together 370, which makes 7 batches
    // and 1230 shards. Three sectors are short of a route batch, so route is left out.
    const ClaimSummary summary = hangar().claim_summary();
    EXPECT_EQ(summary.count, 7);
    EXPECT_EQ(summary.reward, 1230);
    EXPECT_EQ(
        summary.batches,
        (MissionBoard::Counters{{"hunter", 3}, {"gatekeeper", 2}, {"gamma_runner", 1}, {"team_sweep", 1}}));
    // Counts missions with something ready, four here, and not the seven batches.
    EXPECT_EQ(MissionBoard::ready_count(hangar()), 4);
    EXPECT_EQ(hangar().claim_all(), 7);
    EXPECT_EQ(g.cosmetics->wallet, 1230);
    EXPECT_EQ(hangar().notice, "7 mission rewards claimed / +1230 shards");
    EXPECT_EQ(hangar().claim_all(), 0);
    EXPECT_EQ(hangar().notice, "No mission rewards ready");
    EXPECT_EQ(MissionBoard::progress(hangar(), MissionBoard::MISSIONS[1]), 3);
}

TEST_F(Missions, WalletWithoutRoomClaimsNothing) {
    hangar().counters["gates"] = 1;
    // Room for 100 shards against a reward of 250: nothing is part-paid, and the claim stays open
    // for when the wallet has room.
    g.cosmetics->wallet = Cosmetics::LIMIT - 100;
    EXPECT_EQ(hangar().claim_all(), 0);
    EXPECT_EQ(hangar().notice, "Wallet full / spend shards before claiming");
    EXPECT_EQ(hangar().claimed.at("gatekeeper"), 0);
    EXPECT_EQ(g.cosmetics->wallet, Cosmetics::LIMIT - 100);
}

TEST_F(Missions, BatchesNamingAnUnknownMissionAreRefusedWhole) {
    hangar().counters["kills"] = 30;
    // The hunter batch alone would be ready with 30 kills, so the zero comes from the unknown
    // name; one bad entry stops the entire call.
    EXPECT_EQ(MissionBoard::claim_rewards(hangar(), *g.cosmetics, {{"hunter", 1}, {"no_such_mission", 1}}),
              0);
    EXPECT_EQ(MissionBoard::claim_rewards(hangar(), *g.cosmetics, {{"hunter", 2}}), 0)
        << "more than are ready";
    EXPECT_EQ(hangar().claimed.at("hunter"), 0);
    EXPECT_EQ(g.cosmetics->wallet, 0);
}

TEST_F(Missions, UnsavedProfileRestoresTheClaimsInTheHangarFile) {
    const fs::path folder =
        fs::temp_directory_path() / ("vk-missions-unsaved-profile-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The fixture's memory-only mode would let the save succeed, so it is turned off. The hangar's
    // path is good and the profile's lies below a regular file: the claim can be saved, the wallet
    // cannot.
    g.cosmetics->memory_only = false;
    hangar().path = (folder / "hangar.json").string();
    {
        std::ofstream blocker(folder / "blocker");
        blocker << "x";
    }
    g.cosmetics->path = (folder / "blocker" / "vesk-profile.json").string();
    hangar().counters["kills"] = 30;
    EXPECT_FALSE(hangar().claim(index_of("hunter")));
    EXPECT_EQ(hangar().notice, "Reward could not be saved / try again");
    EXPECT_EQ(hangar().claimed.at("hunter"), 0);
    Hangar reloaded;
    // setup() finds the hangar file beside the profile, so the profile path goes back to the real
    // folder first.
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    reloaded.setup(ComponentLinks::hangar(g));
    EXPECT_EQ(reloaded.claimed.at("hunter"), 0);
    // The 30 kills were set only in memory, so reading them back proves that the file was written;
    // the claim at 0 in that file means the player can still collect the reward.
    EXPECT_EQ(reloaded.counters.at("kills"), 30);
    fs::remove_all(folder);
}

TEST_F(Missions, DefeatsCountOncePerKillKey) {
    Enemy boss;
    boss.kind = EnemyKind::boss;
    boss.archetype = 7;
    boss.extra.set("rocket_hit", Value(true));
    boss.extra.set("last_hit_source", Value("drone"));
    // The kill number tells events apart: the same number is a replay, so the next defeat below
    // needs 2.
    g.run.kills = 1;
    ASSERT_TRUE(hangar().record_defeat(boss));
    EXPECT_FALSE(hangar().record_defeat(boss)) << "the same kill replayed";
    // One defeat raises several counters under one key: archetype 7, the boss kind, the rocket hit
    // and the drone as last source add theirs to the plain kill.
    for (const char* counter : {"kills", "ruzuvazovi_kills", "boss_kills", "rocket_kills", "drone_kills"})
        EXPECT_EQ(hangar().counters.at(counter), 1) << counter;
    EXPECT_EQ(hangar().counters.at("coop_kills"), 0);

    Enemy plain;
    plain.archetype = 5;  // no bounty
    g.run.kills = 2;
    ASSERT_TRUE(hangar().record_defeat(plain));
    EXPECT_EQ(hangar().counters.at("kills"), 2);
    EXPECT_EQ(hangar().counters.at("boss_kills"), 1);
}

TEST_F(Missions, ClearsCountTheirKindsOncePerRoom) {
    struct Case {
        const char* label;
        double hull;
        double seconds;
        const char* difficulty;
        RunMode mode;
        int room;
        std::set<std::string> raised;
    };
    // The limits are inclusive: 80 of 100 hull and 45 seconds count as healthy and fast, 79 and
    // 45.1 do not. Each case has its own room, as a room is settled once.
    const Case cases[] = {
        {"nightmare endless at the limits",
         80,
         45,
         "nightmare",
         RunMode::endless,
         2,
         {"sectors", "healthy_clears", "fast_clears", "nightmare_clears", "endless_clears"}},
        {"normal run just below the limits",
         79,
         45.1,
         "normal",
         RunMode::endless,
         3,
         {"sectors", "endless_clears"}},
        {"six sectors finished", 20, 90, "normal", RunMode::classic, 6, {"sectors", "classic_finishes"}},
    };
    for (const Case& c : cases) {
        const MissionBoard::Counters before = hangar().counters;
        g.ship.max_hull = 100;
        g.ship.hull = c.hull;
        g.run.level_seconds = c.seconds;
        g.run.run_difficulty = c.difficulty;
        g.run.run_mode = c.mode;
        g.run.room = c.room;
        ASSERT_TRUE(hangar().record_clear()) << c.label;
        EXPECT_FALSE(hangar().record_clear()) << c.label << ": settling the same room again";
        // Goes through the full set of counters, so one that rises without being listed in raised
        // fails too; count() on a set gives 0 or 1.
        for (const auto& [counter, count] : hangar().counters)
            EXPECT_EQ(count - before.at(counter), static_cast<std::int64_t>(c.raised.count(counter)))
                << c.label << ": " << counter;
    }
}

TEST_F(Missions, GateCompletionsCountOncePerRun) {
    for (std::string_view gate : {"alpha", "beta", "gamma"}) {
        g.run.run_achievement_id = std::string(gate) + "000000000000";
        const std::string own = std::string(gate) + "_gates";
        EXPECT_TRUE(MissionBoard::record_gate(hangar(), g.run, gate));
        EXPECT_FALSE(MissionBoard::record_gate(hangar(), g.run, gate)) << gate;
        EXPECT_EQ(hangar().counters.at(own), 1) << gate;
    }
    g.run.run_achievement_id = "delta00000000000";
    EXPECT_TRUE(MissionBoard::record_gate(hangar(), g.run, "delta"));
    EXPECT_FALSE(MissionBoard::record_gate(hangar(), g.run, "delta"));
    // omega gets a new run id, so it is refused for its name and not as a repeat; the total of 4
    // is alpha, beta, gamma and delta.
    g.run.run_achievement_id = "other00000000000";
    EXPECT_FALSE(MissionBoard::record_gate(hangar(), g.run, "omega"));
    EXPECT_EQ(hangar().counters.at("gates"), 4);
}

TEST_F(Missions, TeamProgressCreditsWhatTheHostGainedSinceTheLastSnapshot) {
    const std::string session = "0123456789ABCDEF";
    const auto progress = [](std::initializer_list<Value::Dictionary::Entry> entries) {
        return Value(Value::Dictionary(entries));
    };
    EXPECT_TRUE(MissionBoard::credit_team_missions(
        hangar(), progress({{"kills", Value(5)}, {"coop_kills", Value(5)}, {"healthy_clears", Value(1)}}),
        session));
    EXPECT_FALSE(MissionBoard::credit_team_missions(
        hangar(), progress({{"kills", Value(5)}, {"coop_kills", Value(5)}, {"healthy_clears", Value(1)}}),
        session));
    // Snapshots are running totals, not changes: going from 5 to 7 credits 2, so the counter reads
    // 7 and not 12. healthy_clears is left out of this one and keeps its credit.
    EXPECT_TRUE(MissionBoard::credit_team_missions(
        hangar(), progress({{"kills", Value(7)}, {"coop_kills", Value(7)}}), session));
    EXPECT_EQ(hangar().counters.at("kills"), 7);
    EXPECT_EQ(hangar().counters.at("coop_kills"), 7);
    EXPECT_EQ(hangar().counters.at("healthy_clears"), 1);
    EXPECT_FALSE(MissionBoard::valid_team_progress(progress({{"shards", Value(1)}}), session));
    EXPECT_FALSE(MissionBoard::valid_team_progress(progress({{"kills", Value(1.5)}}), session));
    EXPECT_FALSE(MissionBoard::valid_team_progress(progress({{"kills", Value(1)}}), "bad"));
}

// 100,000,000 ready batches of 250 shards are far past 32 bits; the wallet has no room.
TEST_F(Missions, LargeBatchesAreCountedIn64Bits) {
    hangar().counters["gates"] = MissionBoard::COUNTER_LIMIT;
    const ClaimSummary summary = hangar().claim_summary();
    EXPECT_EQ(summary.count, MissionBoard::COUNTER_LIMIT);
    // The 64-bit 250 keeps the multiplication in 64 bits; the result is 25,000,000,000.
    EXPECT_EQ(summary.reward, std::int64_t{250} * MissionBoard::COUNTER_LIMIT);
    EXPECT_EQ(hangar().claim_all(), 0);
    EXPECT_EQ(hangar().notice, "Wallet full / spend shards before claiming");
    EXPECT_EQ(hangar().claimed.at("gatekeeper"), 0);
    EXPECT_EQ(g.cosmetics->wallet, 0);
}

TEST(MissionFilters, EachCategoryHoldsItsMissionsInOrder) {
    // The five categories add up to 24 (4 + 8 + 7 + 4 + 1), the count for "all", so a new mission
    // changes two numbers here.
    const std::pair<std::string_view, int> counts[] = {{"all", 24},        {"combat", 4}, {"aliens", 8},
                                                       {"exploration", 7}, {"gates", 4},  {"coop", 1}};
    for (const auto& [filter, count] : counts)
        EXPECT_EQ(MissionBoard::category_count(filter), count) << filter;
    EXPECT_EQ(MissionBoard::filtered("gates")[1]->id, "alpha_runner");
    EXPECT_EQ(MissionBoard::filtered("all").back()->id, "team_sweep");
    EXPECT_EQ(MissionBoard::color("coop"), "8cffa9");
    EXPECT_EQ(MissionBoard::color("all"), "60eadf");
}
