/*
 * Follows a pilot's career from creation through credits, saving, recovery and scoring, mostly
 * against real files in a temporary folder. g.pilot is the career under test; event() and the
 * calls for kills, deaths, duels and team play raise its stats, with repeats refused, and loaded()
 * sets up a second career from the same folder to show what reached the disk. Both share
 * g.cosmetics, whose path decides where the files lie and whose notice tells the player about a
 * recovery. Supplies and the hangar feed in through boosters and rank points.
 */
#include "progression/pilot_career.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/pilot_rules.hpp"
#include "progression/supplies.hpp"
#include "world/records.hpp"

namespace fs = std::filesystem;

namespace {
bool lower_hex(const std::string& text, std::size_t length) {
    // find_first_not_of gives npos when no other character is found; the length check also rules
    // out an empty text, which would pass that search.
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

Value changes(std::initializer_list<Value::Dictionary::Entry> entries) {
    return Value(Value::Dictionary(entries));
}

class CareerFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("vk-career-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is removed but not made here: the setup below creates it in saving the new
        // career.
        fs::remove_all(folder);
        g.cosmetics->path = (folder / "vesk-profile.json").string();
        // Read when a career is created, so it must be set before g.pilot is set up; the new
        // career then starts at level 7, with XP above zero.
        g.cosmetics->highest_level = 7;
        g.supplies->setup(ComponentLinks::supplies(g));
        g.pilot->setup(ComponentLinks::career(g));
        g.run.run_achievement_id = "0123456789abcdef";
    }
    void TearDown() override { fs::remove_all(folder); }
    PilotCareer loaded() {
        PilotCareer other;
        other.setup(ComponentLinks::career(g));
        return other;
    }
    PilotCareer& career() { return *g.pilot; }

    fs::path folder;
    Main g{GameServices{}};
};
}  // namespace

TEST_F(CareerFile, NewCareerStartsAtTheBestLevelWithFreshIds) {
    EXPECT_EQ(career().level(), 7);
    EXPECT_EQ(career().stats.at("honor"), 0);
    EXPECT_TRUE(lower_hex(career().pilot_id, 32));
    EXPECT_TRUE(lower_hex(career().auth_key, 64));
    EXPECT_TRUE(fs::exists(folder / "pilot-career.json")) << "a new career is saved at once";
    EXPECT_TRUE(PilotCareer::valid(career().profile_data()));
    PilotCareer second;
    Main other_game{GameServices{}};
    // A memory-only game has no file to load, so this career makes its own ids.
    other_game.cosmetics->memory_only = true;
    second.setup(ComponentLinks::career(other_game));
    EXPECT_NE(second.pilot_id, career().pilot_id);
}

TEST_F(CareerFile, SavedCareerLoadsTheSameAndFallsBackToItsBackup) {
    // event() saves, and the save() after it turns that state into the backup, which is why the
    // backup already holds 5 honour when the main file is broken.
    ASSERT_TRUE(career().event(changes({{"honor", Value(5)}}), "run/one"));
    career().sharing = true;
    ASSERT_TRUE(career().save());
    const PilotCareer other = loaded();
    EXPECT_EQ(other.profile_data(), career().profile_data());
    {
        std::ofstream broken(folder / "pilot-career.json", std::ios::trunc);
        broken << "not json";
    }
    g.cosmetics->notice("");
    const PilotCareer recovered = loaded();
    EXPECT_EQ(recovered.pilot_id, career().pilot_id);
    EXPECT_EQ(recovered.stats.at("honor"), 5);
    EXPECT_EQ(g.cosmetics->notice(), PilotCareer::RESTORED_NOTICE) << "the recovery is told";
}

TEST_F(CareerFile, EventsAreCreditedOncePerKey) {
    ASSERT_TRUE(career().event(changes({{"deaths", Value(1)}}), "run/death"));
    EXPECT_FALSE(career().event(changes({{"deaths", Value(1)}}), "run/death"));
    EXPECT_FALSE(career().event(changes({{"deaths", Value(1)}}), std::string(101, 'k')));
    EXPECT_FALSE(career().event(changes({{"karma", Value(1)}}), "run/karma"));
    EXPECT_FALSE(career().event(changes({{"honor", Value(0)}}), "run/zero"));
    EXPECT_EQ(career().stats.at("deaths"), 1);
    // Five calls, one accepted: a repeated key, a key of 101 characters, an unknown stat and a
    // change of zero leave the revision alone.
    EXPECT_EQ(career().revision, 1);
    ASSERT_TRUE(career().record_death());
    EXPECT_FALSE(career().record_death());
    EXPECT_EQ(career().stats.at("deaths"), 2);
}

TEST_F(CareerFile, BoostersRaiseExperienceAndHonour) {
    g.supplies->boosters["xp_b01"] = 600;
    g.supplies->boosters["hon_b01"] = 600;
    const std::int64_t xp_before = career().stats.at("xp");
    ASSERT_TRUE(career().event(changes({{"xp", Value(100)}, {"honor", Value(100)}, {"npc_points", Value(3)}}),
                               "run/boost"));
    // Measured as a rise, since a level 7 career already has XP. The boosters turn 100 into 120
    // for XP and honour; npc_points is not boosted, so 3 stays 3.
    EXPECT_EQ(career().stats.at("xp") - xp_before, 120);
    EXPECT_EQ(career().stats.at("honor"), 120);
    EXPECT_EQ(career().stats.at("npc_points"), 3);
}

TEST_F(CareerFile, KillRewardsFollowTheEnemy) {
    Enemy chaser;
    g.run.room = 1;
    g.run.kills = 1;
    ASSERT_TRUE(career().record_enemy(chaser));
    EXPECT_FALSE(career().record_enemy(chaser)) << "the same kill key again";
    EXPECT_EQ(career().stats.at("honor"), 4);
    EXPECT_EQ(career().stats.at("npc_points"), 1);
    Enemy boss;
    boss.kind = EnemyKind::boss;
    boss.boss_variant = 2;
    // This works out the reward without crediting it, so the boss leaves the career's stats alone.
    const Value reward = PilotRules::enemy_rewards(g.run, g.gate_factor(), boss);
    EXPECT_EQ(reward.get("xp")->as_int(), 350);
    EXPECT_EQ(reward.get("honor")->as_int(), 160);
    EXPECT_EQ(reward.get("npc_points")->as_int(), 40);
}

TEST_F(CareerFile, RefusedFilesStartANewCareer) {
    const Value good = career().profile_data();
    const auto with = [&](const char* key, Value value) {
        Value record = good;
        record.set(key, std::move(value));
        return record;
    };
    Value stats = *good.get("stats");
    stats.set("honor", Value(-1));
    const std::pair<const char*, Value> cases[] = {
        {"negative honour", with("stats", stats)},
        {"short pilot id", with("pilot_id", Value("abc"))},
        {"upper-case key", with("auth_key", Value(std::string(64, 'A')))},
        {"rank 20", with("last_rank", Value(20))},
        {"sharing not a bool", with("sharing", Value(1))},
        {"skills with spent logs that do not match",
         with("skills", Value(Value::Dictionary{{"points", Value(1)}, {"spent_logs", Value(29)}}))},
    };
    for (const auto& [label, record] : cases) EXPECT_FALSE(PilotCareer::valid(record)) << label;
    // One point goes with 30 logs, so 29 is refused above; 30.0 passes because a double without a
    // fraction is taken as a whole number.
    EXPECT_TRUE(PilotCareer::valid(
        with("skills", Value(Value::Dictionary{{"points", Value(1)}, {"spent_logs", Value(30.0)}}))));
}

TEST(PilotLevels, ExperienceCurveIsExactAtEveryThreshold) {
    for (std::int64_t level : {1, 2, 3, 5, 20, 500, 10000}) {
        EXPECT_EQ(PilotRules::level_for_xp(PilotRules::xp_at_level(level)), level);
        // One XP below a threshold must still be the level before, as 99 and 100 show for level 2.
        // Level 1 has nothing below it.
        if (level > 1) {
            EXPECT_EQ(PilotRules::level_for_xp(PilotRules::xp_at_level(level) - 1), level - 1);
        }
    }
    EXPECT_EQ(PilotRules::xp_at_level(15), 5040);
    EXPECT_EQ(PilotRules::level_for_xp(99), 1);
    EXPECT_EQ(PilotRules::level_for_xp(100), 2);
}

// The file holds the private key: it and its backup are readable by the owner alone.
TEST_F(CareerFile, CareerFileAndBackupAreOwnerOnly) {
    // Brings about a second save, so that a backup exists beside the file.
    ASSERT_TRUE(career().event(changes({{"honor", Value(5)}}), "run/one"));
    const auto owner_rw = fs::perms::owner_read | fs::perms::owner_write;
    // Compared for equality, so one further permission for the group or others fails.
    EXPECT_EQ(fs::status(folder / "pilot-career.json").permissions(), owner_rw);
    EXPECT_EQ(fs::status(folder / "pilot-career.json.bak").permissions(), owner_rw);
}

// A career neither file of which passes is kept under a dated name before a new identity is
// made, and the player is told; the notice never carries the private key.
TEST_F(CareerFile, RefusedCareerIsKeptAsideAndTheNewIdentityIsAnnounced) {
    const std::string old_id = career().pilot_id;
    for (const char* name : {"pilot-career.json", "pilot-career.json.bak"}) {
        std::ofstream broken(folder / name, std::ios::trunc);
        // Valid JSON with most keys missing, and with the real private key inside, so a notice
        // that quoted the file would be caught below.
        broken << "{\"version\": 1, \"auth_key\": \"" << career().auth_key << "\"}";
    }
    g.cosmetics->notice("");
    const PilotCareer fresh = loaded();
    EXPECT_NE(fresh.pilot_id, old_id);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".refused-") != std::string::npos) ++kept;
    EXPECT_EQ(kept, 2) << "both refused files are kept";
    const std::string notice = g.cosmetics->notice();
    EXPECT_NE(notice.find(PilotCareer::KEPT_ASIDE_NOTICE), std::string::npos) << notice;
    EXPECT_NE(notice.find(PilotCareer::NEW_IDENTITY_NOTICE), std::string::npos) << notice;
    EXPECT_EQ(notice.find(career().auth_key), std::string::npos);
    EXPECT_EQ(notice.find(fresh.auth_key), std::string::npos);
}

// A folder that cannot be written keeps no identity, so none is announced at each start.
TEST_F(CareerFile, AnIdentityThatCannotBeSavedIsNotAnnounced) {
    fs::create_directories(folder);
    std::ofstream(folder / "blocker") << "x";
    // The career keeps its file beside the profile, so moving the profile below a regular file
    // makes its save fail.
    g.cosmetics->path = (folder / "blocker" / "vesk-profile.json").string();
    g.cosmetics->notice("");
    const PilotCareer fresh = loaded();
    EXPECT_FALSE(fresh.pilot_id.empty()) << "the session still has an identity";
    EXPECT_EQ(g.cosmetics->notice().find(PilotCareer::NEW_IDENTITY_NOTICE), std::string::npos)
        << g.cosmetics->notice();
}

TEST_F(CareerFile, LedgerKeepsTheNewestEntriesAcrossAReload) {
    // The <= makes one event more than the ledger holds, so just run/kill/0 falls out. The order
    // must survive the file too, or a reloaded ledger could no longer tell which entry is the
    // oldest.
    for (std::size_t i = 0; i <= PilotCareer::LEDGER_LIMIT; ++i)
        ASSERT_TRUE(career().event(changes({{"xp", Value(1)}}), "run/kill/" + std::to_string(i)));
    EXPECT_EQ(career().ledger.size(), PilotCareer::LEDGER_LIMIT);
    EXPECT_FALSE(career().in_ledger("run/kill/0")) << "the oldest entry goes";
    const PilotCareer other = loaded();
    EXPECT_EQ(other.ledger, career().ledger);
    EXPECT_EQ(other.ledger.back().first, "run/kill/" + std::to_string(PilotCareer::LEDGER_LIMIT));
}

TEST_F(CareerFile, TeamProgressCreditsOnlyTheRise) {
    const std::string session = "00112233aabbccdd";
    const std::int64_t xp = career().stats.at("xp");
    EXPECT_TRUE(career().credit_team(
        changes({{"xp", Value(100)}, {"honor", Value(20)}, {"npc_points", Value(5)}}), session));
    EXPECT_FALSE(career().credit_team(
        changes({{"xp", Value(100)}, {"honor", Value(20)}, {"npc_points", Value(5)}}), session));
    // The totals are compared with the last ones credited in the session: 140 after 100 adds 40
    // XP, 25 after 20 adds 5 honour and 7 after 5 adds 2 points.
    EXPECT_TRUE(career().credit_team(
        changes({{"xp", Value(140)}, {"honor", Value(25)}, {"npc_points", Value(7)}}), session));
    EXPECT_EQ(career().stats.at("xp"), xp + 140);
    EXPECT_EQ(career().stats.at("honor"), 25);
    EXPECT_EQ(career().stats.at("npc_points"), 7);
    const std::pair<const char*, Value> refused[] = {
        {"negative", changes({{"xp", Value(-1)}})},
        {"not a stat", changes({{"shards", Value(3)}})},
        {"a fraction", changes({{"xp", Value(1.5)}})},
    };
    for (const auto& [label, totals] : refused) EXPECT_FALSE(career().credit_team(totals, session)) << label;
    // A short id and one in upper case are both refused; the second differs from the session above
    // only in the case of its letters.
    EXPECT_FALSE(career().credit_team(changes({{"xp", Value(500)}}), "BAD"));
    EXPECT_FALSE(career().credit_team(changes({{"xp", Value(500)}}), "00112233AABBCCDD"));
}

TEST_F(CareerFile, DuelRoundsCountOncePerRound) {
    // With 0 as the last argument, a 0 before it earns a pvp point, a 1 counts a death and a 2 is
    // refused. The third argument is the round, and repeating it makes the second call a repeat.
    EXPECT_TRUE(career().duel_round("0011223344556677", 1, 1, 0, 0));
    EXPECT_FALSE(career().duel_round("0011223344556677", 1, 1, 0, 0));
    EXPECT_TRUE(career().duel_round("0011223344556677", 1, 2, 1, 0));
    EXPECT_FALSE(career().duel_round("0011223344556677", 1, 3, 2, 0)) << "no winner";
    EXPECT_EQ(career().stats.at("pvp_points"), 1);
    EXPECT_EQ(career().stats.at("deaths"), 1);
}

TEST_F(CareerFile, RankPointsCountLevelShipDaysAndClaimedMissions) {
    const std::int64_t start = career().created_at;
    const double fresh = career().points(start);
    EXPECT_NEAR(fresh, PilotRules::xp_at_level(7) / 100000.0 + 7 * 100 + 1000, 1e-9)
        << "level 7 with the starter ship";
    // A clock set back before created_at gives 0 days, and part of a day is dropped: three days
    // and a second are 3.
    EXPECT_EQ(career().days(start - 5), 0) << "never negative";
    EXPECT_EQ(career().days(start + 3 * PilotCareer::SECONDS_PER_DAY + 1), 3);
    g.hangar->claimed["hunter"] = 2;
    g.hangar->ship = "vengeance";
    // Over the first score this adds 6 for one day, 200 for two claimed batches and 6000 for the
    // ship, 6206 in all. The 6000 comes on top of the 1000 already counted with the starter ship.
    EXPECT_NEAR(career().points(start + PilotCareer::SECONDS_PER_DAY), fresh + 6 + 2 * 100 + 6 * 1000, 1e-9);
}
