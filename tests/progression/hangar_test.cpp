/*
 * Runs a Hangar against real files in a temporary folder and checks what it saves, what it refuses
 * to load and how it turns equipment into run values. The fixture points the game's profile into
 * that folder and sets up g.hangar from it; a test changes this hangar, and loaded() reads the
 * file into a second one for comparison. record_many takes an event and saves the hangar with it.
 * The loadout tests go through apply(), which fills g.run.run_loadout, or set that record directly
 * and ask for a cooldown or a speed limit.
 */
#include "progression/hangar.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core/component_links.hpp"
#include "core/main.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"

namespace fs = std::filesystem;

namespace {
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string json_text(const Value& value) {
    std::string error;
    return Json::write(value, error).value();
}

// The game object with its profile in a folder of this test's own.
class HangarFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs that share the temporary directory apart; a
        // folder left by an earlier run with the same id is removed first.
        folder = fs::temp_directory_path() /
                 ("vk-hangar-" + std::to_string(Os::process_id()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The path is set before setup(), because the hangar keeps its file beside the profile:
        // hangar.json in this folder is what file() names.
        g.cosmetics->path = (folder / "vesk-profile.json").string();
        g.hangar->setup(ComponentLinks::hangar(g));
        g.supplies->setup(ComponentLinks::supplies(g));
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file() const { return folder / "hangar.json"; }
    // Shares g's links with g.hangar but none of its fields, so what it holds came from the files
    // or from defaults.
    Hangar loaded() {
        Hangar other;
        other.setup(ComponentLinks::hangar(g));
        return other;
    }
    // A valid first-version file, with a priced CPU owned and equipped.
    Value first_version() const {
        Value file = g.hangar->profile_data();
        file.set("owned", Value(Value::Array{Value("phoenix"), Value("cpu_repair")}));
        file.get("equipped")->set("cpu", Value("cpu_repair"));
        // Counters and claimed are replaced whole, not merged, so entries such as coop_kills and
        // team_sweep are absent from the file.
        file.set("counters", Value(Value::Dictionary{{"kills", Value(31)},
                                                     {"sectors", Value(5)},
                                                     {"rocket_kills", Value(0)},
                                                     {"gates", Value(2)}}));
        file.set("claimed", Value(Value::Dictionary{{"hunter", Value(1)},
                                                    {"route", Value(0)},
                                                    {"rocketeer", Value(0)},
                                                    {"gatekeeper", Value(1)}}));
        file.set("ledger", Value(Value::Dictionary{{"0123456789abcdef/kill/31", Value(1)}}));
        return file;
    }

    fs::path folder;
    Main g{GameServices{}};
};
}  // namespace

TEST_F(HangarFile, SavedHangarLoadsTheSame) {
    Hangar& hangar = *g.hangar;
    hangar.owned = {"phoenix", "goliath", "laser_focus"};
    hangar.ship = "goliath";
    hangar.equipped["laser"] = "laser_focus";
    hangar.claimed["route"] = 3;
    // The ship, pieces and claim above were set only in memory; record_many saves the whole
    // hangar, so they reach the file along with the counters.
    ASSERT_TRUE(hangar.record_many({{"kills", 4}, {"gamma_gates", 1}}, "abc/kill/4"));
    const Hangar other = loaded();
    EXPECT_EQ(other.profile_data(), hangar.profile_data());
    EXPECT_EQ(other.counters.at("kills"), 4);
    EXPECT_TRUE(other.in_ledger("abc/kill/4"));
}

TEST_F(HangarFile, FirstVersionFileLoadsWithTheNewerCountersAtZero) {
    write_text(file(), json_text(first_version()));
    const Hangar other = loaded();
    EXPECT_EQ(other.equipped.at("cpu"), "cpu_repair");
    EXPECT_EQ(other.counters.at("kills"), 31);
    EXPECT_EQ(other.counters.at("coop_kills"), 0);
    EXPECT_EQ(other.claimed.at("gatekeeper"), 1);
    EXPECT_EQ(other.claimed.at("team_sweep"), 0);
    EXPECT_TRUE(other.in_ledger("0123456789abcdef/kill/31"));
}

TEST_F(HangarFile, BadFilesAreRefusedWholeAndTheBackupTaken) {
    // Three kill counts tell the outcomes apart: 7 comes from the backup, 31 from the refused file
    // and 0 from defaults. A 31 would mean the bad file was used after all.
    Value backup = first_version();
    backup.get("counters")->set("kills", Value(7));
    const auto with = [&](const std::function<void(Value&)>& change) {
        Value file = first_version();
        change(file);
        return json_text(file);
    };
    Value::Dictionary crowded;
    for (int i = 0; i < 81; ++i) crowded.set("event/" + std::to_string(i), Value(1));
    std::string oversized = json_text(first_version());
    // Spaces before the last character leave the JSON valid, so length alone can refuse it. The
    // sum brings the text to MAX_FILE_BYTES + 1: a text of 900 bytes would gain MAX_FILE_BYTES -
    // 899 spaces.
    oversized.insert(oversized.size() - 1, std::string(Hangar::MAX_FILE_BYTES + 1 - oversized.size(), ' '));
    const std::pair<const char*, std::string> cases[] = {
        {"longer than the cap", oversized},
        {"not JSON", "{"},
        {"counters without gates", with([](Value& f) { f.get("counters")->erase("gates"); })},
        {"ship not owned", with([](Value& f) { f.set("ship", Value("goliath")); })},
        {"priced piece not owned",
         with([](Value& f) { f.get("equipped")->set("laser", Value("laser_focus")); })},
        {"piece in another slot",
         with([](Value& f) { f.get("equipped")->set("laser", Value("gen_stock")); })},
        {"ledger of 81 entries", with([&](Value& f) { f.set("ledger", Value(crowded)); })},
        {"ledger key of 91 characters", with([](Value& f) {
             f.set("ledger", Value(Value::Dictionary{{std::string(91, 'k'), Value(1)}}));
         })},
        {"fractional counter", with([](Value& f) { f.get("counters")->set("kills", Value(1.5)); })},
        {"counter as text", with([](Value& f) { f.get("counters")->set("kills", Value("3")); })},
        {"version 2", with([](Value& f) { f.set("version", Value(2)); })},
    };
    for (const auto& [label, text] : cases) {
        write_text(file(), text);
        write_text(fs::path(file().string() + ".bak"), json_text(backup));
        EXPECT_EQ(loaded().counters.at("kills"), 7) << label;
        fs::remove(fs::path(file().string() + ".bak"));
        EXPECT_EQ(loaded().counters.at("kills"), 0) << label << ": defaults without a backup";
    }
}

TEST_F(HangarFile, FailedCommitLeavesCountersAndLedgerAlone) {
    Hangar& hangar = *g.hangar;
    write_text(folder / "blocker", "x");  // a file where the hangar's folder would be
    // No folder can be made below a regular file, whatever the user's rights, so the save fails on
    // a privileged account too.
    hangar.path = (folder / "blocker" / "hangar.json").string();
    EXPECT_FALSE(hangar.record_many({{"kills", 1}}, "run/kill/1"));
    // A failed save must leave no trace: with the key in the ledger, a later try at the same event
    // would be refused and the kill lost.
    EXPECT_EQ(hangar.counters.at("kills"), 0);
    EXPECT_FALSE(hangar.in_ledger("run/kill/1"));
}

TEST_F(HangarFile, EventKeysCountOnceAndTheLedgerKeepsTheLatestEighty) {
    Hangar& hangar = *g.hangar;
    ASSERT_TRUE(hangar.record_many({{"kills", 1}}, "run/kill/0"));
    EXPECT_FALSE(hangar.record_many({{"kills", 1}}, "run/kill/0"));
    EXPECT_FALSE(hangar.record_many({{"not_a_counter", 1}}, "run/x"));
    EXPECT_FALSE(hangar.record_many({{"kills", 0}}, "run/y"));
    EXPECT_FALSE(hangar.record_many({{"kills", 1}}, std::string(91, 'k')));
    // With run/kill/0 this makes 81 accepted events. The ledger drops its oldest key to stay at
    // 80, but the count that key brought stays, so kills is 81.
    for (int i = 1; i <= 80; ++i)
        ASSERT_TRUE(hangar.record_many({{"kills", 1}}, "run/kill/" + std::to_string(i)));
    EXPECT_EQ(hangar.counters.at("kills"), 81);
    EXPECT_EQ(hangar.ledger.size(), Hangar::LEDGER_LIMIT);
    EXPECT_FALSE(hangar.in_ledger("run/kill/0"));
}

TEST_F(HangarFile, RunStartAppliesShipAndEquipment) {
    Hangar& hangar = *g.hangar;
    hangar.ship = "goliath";
    hangar.equipped["generator"] = "gen_shield";
    hangar.equipped["drones"] = "drone_iris";
    hangar.apply();
    EXPECT_EQ(g.run.run_loadout.get("ship")->as_string(), "goliath");
    EXPECT_DOUBLE_EQ(g.ship.max_hull, 145);
    EXPECT_DOUBLE_EQ(g.ship.hull, 145);
    EXPECT_DOUBLE_EQ(g.ship.max_shield, 60);
    EXPECT_DOUBLE_EQ(g.ship.shield, 60);
    EXPECT_TRUE(Hangar::valid_loadout(g.run.run_loadout));
}

TEST_F(HangarFile, RocketCooldownDependsOnLauncherAndCpu) {
    struct Case {
        const char* launcher;
        const char* cpu;
        double seconds;
    };
    // cpu_turbo multiplies the launcher's time by 0.8: 2.4 gives 1.92 and 3.6 gives 2.88. With
    // cpu_rocket the twin launcher goes from 3.2 to 3.456, a factor of 1.08.
    const Case cases[] = {
        {"launcher_stock", "cpu_none", 2.4},    {"launcher_twin", "cpu_none", 3.2},
        {"launcher_siege", "cpu_none", 3.6},    {"launcher_stock", "cpu_turbo", 1.92},
        {"launcher_siege", "cpu_turbo", 2.88},  {"launcher_twin", "cpu_rocket", 3.456},
        {"launcher_homing", "cpu_rocket", 2.0}, {"launcher_homing", "cpu_turbo", 1.6},
    };
    for (const Case& c : cases) {
        // Set on the run's loadout and not on hangar.equipped, since the cooldown is worked out
        // from the run's record.
        g.run.run_loadout.set("launcher", Value(c.launcher));
        g.run.run_loadout.set("cpu", Value(c.cpu));
        EXPECT_NEAR(g.hangar->rocket_cooldown(), c.seconds, 1e-9) << c.launcher << " + " << c.cpu;
    }
}

TEST_F(HangarFile, SpeedLimitFollowsClassSkillAndShip) {
    EXPECT_NEAR(g.hangar->speed_limit(), 380, 1e-9);
    g.run.run_loadout.set("ship", Value("vengeance"));
    // 494 is 380 times 1.3, the factor of this ship.
    EXPECT_NEAR(g.hangar->speed_limit(), 494, 1e-9);
    g.run.run_class = "ghostrunner";
    // Phoenix is put back because it leaves the base of 380 as it is; the class then gives 1.35
    // and five ranks of vector_thrusters 1.06, which makes 543.78.
    g.run.run_loadout.set("ship", Value("phoenix"));
    g.run.run_loadout.set("pilot_skills", Value(Value::Dictionary{{"vector_thrusters", Value(5)}}));
    EXPECT_NEAR(g.hangar->speed_limit(), 380 * 1.35 * 1.06, 1e-9);
}

TEST_F(HangarFile, ValidLoadoutRefusesBadRecords) {
    g.hangar->apply();
    const Value good = g.run.run_loadout;
    ASSERT_TRUE(Hangar::valid_loadout(good));
    const auto with = [&](const char* key, Value value) {
        Value record = good;
        record.set(key, std::move(value));
        return record;
    };
    Value no_ship = good;
    no_ship.erase("ship");
    // Parentheses make 33 entries of 1, where braces would make a list of two; the count is what
    // gets refused.
    Value::Array visits(33, Value(1));
    const std::pair<const char*, Value> cases[] = {
        {"no ship", no_ship},
        {"unknown ship", with("ship", Value("kite"))},
        {"piece of another slot", with("laser", Value("gen_stock"))},
        {"map origin 32", with("map_origin", Value(32))},
        {"map origin 3.5", with("map_origin", Value(3.5))},
        {"33 gate visits", with("gate_visits", Value(visits))},
        {"rocket as ammunition", with("ammo", Value("pld8"))},
        {"repeat map not a bool", with("repeat_map", Value(1))},
        {"skill rank above its max",
         with("pilot_skills", Value(Value::Dictionary{{"reinforced_hull", Value(4)}}))},
        {"ammunition as the pet", with("pet", Value("mcb25"))},
        {"fractional gate visit", with("gate_visits", Value(Value::Array{Value(3.5)}))},
        {"all-PvE flag not a bool", with("crew_all_pve", Value("yes"))},
        {"a wing state that is not a list", with("crew_state", Value(Value::Dictionary{}))},
        {"not a record", Value(3)},
    };
    for (const auto& [label, record] : cases) EXPECT_FALSE(Hangar::valid_loadout(record)) << label;
    // A double without a fraction counts as a whole number, so 31.0 passes where 3.5 does not; 31
    // is accepted and 32 is refused.
    EXPECT_TRUE(Hangar::valid_loadout(with("map_origin", Value(31.0))));
}

TEST_F(HangarFile, PurchasePriceKnowsOwnedPiecesAndThePairUpgrade) {
    Hangar& hangar = *g.hangar;
    EXPECT_EQ(hangar.purchase_price("drone_iris_quad"), 2200);
    hangar.owned.push_back("drone_iris");
    // Owning drone_iris takes 1100 off the 2200 for drone_iris_quad. A price of 0 can mean already
    // owned or unknown, so it does not tell the two apart.
    EXPECT_EQ(hangar.purchase_price("drone_iris_quad"), 1100);
    EXPECT_EQ(hangar.purchase_price("drone_iris"), 0);
    EXPECT_EQ(hangar.purchase_price("kite"), 0);
    EXPECT_EQ(Hangar::item("goliath")->name, "Zivivaz");
}

TEST_F(HangarFile, TheLoadoutKeepsItsWrittenKeyOrder) {
    g.hangar->apply();
    std::vector<std::string> keys;
    for (const auto& [key, value] : *g.run.run_loadout.as_dictionary()) keys.push_back(key);
    // The order is that of writing, not of the alphabet, so a key added or moved in the loadout
    // needs its place changed here too.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"laser", "generator", "cpu", "launcher", "drones", "pilot_skills",
                                        "ship", "map_origin", "repeat_map", "gate_visits", "ammo", "pet",
                                        "rocket", "crew_state", "crew_all_pve"}));
    EXPECT_EQ(*g.run.run_loadout.get("gate_visits"),
              Value(Value::Array{*g.run.run_loadout.get("map_origin")}));
    EXPECT_TRUE(g.run.run_loadout.get("map_origin")->is_int());
}

TEST_F(HangarFile, AHugeChangeStopsAtTheCounterLimit) {
    Hangar& hangar = *g.hangar;
    ASSERT_TRUE(hangar.record_many({{"kills", 5}}));
    // 5 plus the largest 64-bit value would overflow a signed integer, which is undefined, so the
    // sum has to be limited before it is made.
    ASSERT_TRUE(hangar.record_many({{"kills", std::numeric_limits<std::int64_t>::max()}}));
    EXPECT_EQ(hangar.counters.at("kills"), MissionBoard::COUNTER_LIMIT);
    // The limit itself must be a valid value in the file, or the saved hangar would be refused on
    // the next load.
    EXPECT_EQ(loaded().counters.at("kills"), MissionBoard::COUNTER_LIMIT);
}
