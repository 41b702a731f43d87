/*
 * Checks the crew's stored data and fixed tables: which wing units and fleet records are accepted,
 * how the fleet file is saved, reloaded and recovered from its backup, which maps are battle maps,
 * and how the wing tab is laid out. The validation tests build a good record and pass altered
 * copies of it to the validator, so a refusal can be traced to the change. The file tests share a
 * fixture with a folder for each test, where a second Crew on the same path reads what the first
 * one wrote.
 */
#include "enemies/crew.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/os.hpp"

namespace {

namespace fs = std::filesystem;

// The default hull of 70 fits vex. The limit depends on the pilot, so the cases for others pass a
// hull of their own, such as 50 for nyx.
Value unit(const char* id, Value hp = 70.0) {
    return Value::Dictionary{
        {"id", id},           {"pos", Vec2{160, 330}}, {"hp", std::move(hp)},    {"fire", 0.0},
        {"guard", 0.0},       {"aim", Vec2{1, 0}},     {"velocity", Vec2{0, 0}}, {"repair_delay", 3.0},
        {"retreating", false}};
}

// Works on a copy, so calls can be nested to change several keys.
Value with(Value record, const char* key, Value value) {
    record.set(key, std::move(value));
    return record;
}

Value without(Value record, const char* key) {
    record.erase(key);
    return record;
}

Value list(std::initializer_list<Value> items) { return Value::Array(items); }

TEST(CrewState, ValidWingUnits) {
    // An infinite number is a float like any other to a type check, so the validator has to test
    // for it separately.
    const double inf = std::numeric_limits<double>::infinity();
    // A wing is a list of at most two different pilots. The repair delay and the regroup flag may
    // be absent, as in older saves, but the velocity may not. A hull of 0 is a valid downed pilot,
    // and a whole number will do for the hull, while text will not.
    const std::pair<const char*, std::pair<Value, bool>> cases[] = {
        {"empty", {list({}), true}},
        {"two pilots", {list({unit("vex"), unit("bastion", 110.0)}), true}},
        {"older units without repair and regroup",
         {list({without(without(unit("vex"), "repair_delay"), "retreating")}), true}},
        {"whole-number hull", {list({unit("nyx", 50)}), true}},
        {"downed pilot", {list({unit("lumen", 0.0)}), true}},
        {"not a list", {unit("vex"), false}},
        {"three units", {list({unit("vex"), unit("nyx", 50.0), unit("lumen", 55.0)}), false}},
        {"the same pilot twice", {list({unit("vex"), unit("vex")}), false}},
        {"unknown pilot", {list({unit("ghost")}), false}},
        {"hull above the pilot's", {list({unit("vex", 9999.0)}), false}},
        {"outside the arena", {list({with(unit("vex"), "pos", Vec2{1210, 330})}), false}},
        {"infinite aim", {list({with(unit("vex"), "aim", Vec2{inf, 0})}), false}},
        {"guard too long", {list({with(unit("vex"), "guard", 10001.0)}), false}},
        {"repair delay 100", {list({with(unit("vex"), "repair_delay", 100.0)}), false}},
        {"regroup not a boolean", {list({with(unit("vex"), "retreating", 0)}), false}},
        {"missing velocity", {list({without(unit("vex"), "velocity")}), false}},
        {"text hull", {list({with(unit("vex"), "hp", "70")}), false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(Crew::valid_state(c.first), c.second) << label;
}

Value fleet() {
    return Value::Dictionary{{"version", 1},
                             {"name", "Test Crew"},
                             {"owned", list({"vex", "nyx"})},
                             {"deployed", list({"nyx"})},
                             {"all_pve", false}};
}

TEST(CrewProfile, ValidFleetRecords) {
    // A name is accepted only in the form a rename would leave it: at most 20 characters, with no
    // dropped signs or trailing spaces. Deployed pilots have to be owned, and the case with three
    // deployed owns all of them, so that their number alone is what fails.
    const std::pair<const char*, std::pair<Value, bool>> cases[] = {
        {"sample", {fleet(), true}},
        {"empty fleet", {with(with(fleet(), "owned", list({})), "deployed", list({})), true}},
        {"20-character name", {with(fleet(), "name", std::string(20, 'a')), true}},
        {"the name an empty rename gives", {with(fleet(), "name", "Runner"), true}},
        {"no value", {Value(), false}},
        {"version 2", {with(fleet(), "version", 2), false}},
        {"21-character name", {with(fleet(), "name", std::string(21, 'a')), false}},
        {"name with a sign rename drops", {with(fleet(), "name", "Wing!"), false}},
        {"name with a trailing space", {with(fleet(), "name", "Wing "), false}},
        {"unknown pilot", {with(fleet(), "owned", list({"vex", "ghost"})), false}},
        {"owned twice", {with(fleet(), "owned", list({"vex", "vex"})), false}},
        {"five owned", {with(fleet(), "owned", list({"vex", "nyx", "bastion", "lumen", "vex"})), false}},
        {"deployed but not owned", {with(fleet(), "deployed", list({"lumen"})), false}},
        {"three deployed",
         {with(with(fleet(), "owned", list({"vex", "nyx", "lumen"})), "deployed",
               list({"vex", "nyx", "lumen"})),
          false}},
        {"policy not a boolean", {with(fleet(), "all_pve", 1), false}},
        {"no name", {without(fleet(), "name"), false}},
    };
    for (const auto& [label, c] : cases) EXPECT_EQ(Crew::valid_profile(c.first), c.second) << label;
}

class CrewFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() /
                 ("vk-crew-" + std::to_string(Os::process_id()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an earlier run may have left under the same name. The folder is not created
        // again here, so save() has to make it.
        fs::remove_all(folder);
        crew.path = (folder / "crew.json").string();
    }
    void TearDown() override { fs::remove_all(folder); }
    // A new object with nothing in memory but the path, so whatever it holds after load() came
    // from the disk.
    Crew fresh() const {
        Crew other;
        other.path = crew.path;
        return other;
    }
    // Needs the folder to exist, so call it after a save. The temporary stream is closed at the
    // end of the statement, which puts the text on disk before the next load.
    void write_main(const std::string& text) const { std::ofstream(crew.path, std::ios::trunc) << text; }

    fs::path folder;
    Crew crew;
};

TEST_F(CrewFile, RoundTripKeepsTheFleet) {
    crew.crew_name = "Test Crew";
    crew.owned = {"bastion", "vex"};
    crew.deployed = {"vex"};
    crew.all_pve = true;
    ASSERT_TRUE(crew.save());
    Crew loaded = fresh();
    ASSERT_TRUE(loaded.load(0).record);
    EXPECT_EQ(loaded.crew_name, "Test Crew");
    EXPECT_EQ(loaded.owned, crew.owned);
    EXPECT_EQ(loaded.deployed, crew.deployed);
    EXPECT_TRUE(loaded.all_pve);
    // Compares the whole record as well, which also covers fields that are not checked one by one
    // above.
    EXPECT_EQ(loaded.profile_data(), crew.profile_data());
}

TEST_F(CrewFile, BadMainFileFallsBackToBak) {
    crew.crew_name = "Old Wing";
    ASSERT_TRUE(crew.save());
    crew.crew_name = "New Wing";
    // The second save is what creates the backup: it keeps the file with the old name and writes
    // the new one as the main file.
    ASSERT_TRUE(crew.save());
    // The last text is padded with 8200 spaces, which alone take it over the limit of 8192 bytes.
    const std::pair<const char*, std::string> bad_files[] = {
        {"not JSON", "{\"version\": 1,"},
        {"invalid record", R"({"version":1,"name":"x","owned":["ghost"],"deployed":[],"all_pve":false})"},
        {"over 8192 bytes", R"({"version":1,"name":"x","owned":[],"deployed":[],"all_pve":false,"pad":")" +
                                std::string(8200, ' ') + "\"}"},
    };
    for (const auto& [label, text] : bad_files) {
        write_main(text);
        Crew loaded = fresh();
        ASSERT_TRUE(loaded.load(0).record) << label;
        // The old name proves that the backup was read. Loading leaves the backup in place, so the
        // next case can rely on it again.
        EXPECT_EQ(loaded.crew_name, "Old Wing") << label;
    }
}

TEST_F(CrewFile, NoUsableFileKeepsAnEmptyFleet) {
    Crew loaded = fresh();
    // Nothing was saved in this test, so neither the main file nor a backup exists.
    EXPECT_FALSE(loaded.load(0).record);
    EXPECT_TRUE(loaded.crew_name.empty());
    EXPECT_TRUE(loaded.owned.empty());
}

TEST_F(CrewFile, MemoryOnlySaveWritesNothing) {
    crew.memory_only = true;
    // Success is reported although no file is written, so callers need no special case.
    EXPECT_TRUE(crew.save());
    EXPECT_FALSE(fs::exists(crew.path));
}

TEST(CrewMaps, BattleMaps) {
    // The maps on either side of both limits: the range runs from 24 to 28, both included.
    for (int map : {23, 29}) EXPECT_FALSE(Crew::is_battle_map(map)) << map;
    for (int map : {24, 28}) EXPECT_TRUE(Crew::is_battle_map(map)) << map;
}

}  // namespace

namespace {
TEST(CrewWingTab, CardsStandApartAndHoldTheirButtons) {
    for (int a = 0; a < 4; ++a) {
        const Rect2 card = Crew::card(a);
        const Rect2 action = Crew::action_rect(a);
        // end() is the corner just past the last pixel, so one is taken off to test the last point
        // inside the button.
        EXPECT_TRUE(card.contains(action.position()) && card.contains(action.end() - Vec2{1, 1})) << a;
        // The first four targets are the card buttons in card order, followed by the name and
        // policy buttons at 4 and 5; code that picks a target by index depends on this order.
        EXPECT_EQ(Crew::wing_targets()[static_cast<std::size_t>(a)], action) << a;
        for (int b = a + 1; b < 4; ++b) EXPECT_FALSE(card.intersects(Crew::card(b))) << a << " and " << b;
    }
    EXPECT_EQ(Crew::card(3), (Rect2{942, 210, 276, 350}));
    EXPECT_EQ(Crew::wing_targets()[4], Crew::NAME_BUTTON);
    EXPECT_EQ(Crew::wing_targets()[5], Crew::POLICY_BUTTON);
}
}  // namespace
