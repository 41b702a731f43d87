/*
 * Checks how the options are read from a file, held in memory and written back. Most file tests
 * put a text on disk, load it into a new Preferences object and look at the settings; those that
 * save then load a second object, so only what reached the disk can pass. Loading clamps or
 * ignores bad entries one by one, while a file that is unusable as a whole is moved aside and its
 * backup tried. Tests of bindings, migration, display and notices work in memory alone, and one
 * fixture starts the whole game to see where its options land.
 */
#include "input/preferences.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "fixtures/scoped_environment.hpp"
#include "input/gamepad_map.hpp"
#include "input/input_fixtures.hpp"
#include "input/touch_layout.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "platform/json.hpp"
#include "platform/key_codes.hpp"

using input_test::read_text;
using input_test::write_text;
namespace fs = std::filesystem;

namespace {
// Each test works on an options file in a scratch folder, so the path must be set on a Preferences
// object before it loads or saves.
class OptionsFile : public input_test::ScratchFolder {
protected:
    // The store puts its other files next to this one by adding to the name: ".tmp" while writing,
    // ".bak" for the previous file and ".refused-" for one it could not use.
    fs::path file() const { return folder / "vesk-options.json"; }
    // A fresh options object that read the file, as a second options object at start does.
    std::unique_ptr<Preferences> read_back() {
        auto prefs = std::make_unique<Preferences>();
        prefs->path = file().string();
        // The result is dropped on purpose: after a failed load the defaults stand, and the tests
        // compare settings. Tests that care whether the load succeeded call it themselves.
        prefs->load();
        return prefs;
    }
    // Overwrites the options file with the text and loads it, so a test can call it once per row.
    std::unique_ptr<Preferences> read(std::string_view text) {
        write_text(file(), text);
        return read_back();
    }
};

struct ValueCase {
    const char* label;
    const char* file;
    const char* option;
    // Also holds whole-number options such as the track index, since all option values are stored
    // as reals.
    double expected;
};
}  // namespace

TEST_F(OptionsFile, StoredNumbersAreClampedToTheirRanges) {
    // The track has rules of its own. A known id wins over the index beside it, so "iron-pulse"
    // gives 1 although the file says 5. Without an id the index is a legacy one: 2 becomes 0, 3
    // becomes 1 (3.9 is cut to 3 first), and others become the default, 6. An unknown id also
    // gives 6, even beside a legacy index.
    const ValueCase cases[] = {
        {"shape 99 reads as 5", R"({"values":{"crosshair_shape":99}})", "crosshair_shape", 5},
        {"size -4 reads as 0.65", R"({"values":{"crosshair_size":-4}})", "crosshair_size", 0.65},
        {"size 3 reads as 1.65", R"({"values":{"crosshair_size":3}})", "crosshair_size", 1.65},
        {"music above 2", R"({"values":{"music":5}})", "music", 2},
        {"master below 0", R"({"values":{"master":-1}})", "master", 0},
        {"a value in range is taken", R"({"values":{"music":0.37}})", "music", 0.37},
        {"a whole number becomes a real", R"({"values":{"difficulty":1}})", "difficulty", 1.0},
        {"a text keeps the default", R"({"values":{"music":"loud"}})", "music", 0.35},
        {"a boolean keeps the default", R"({"values":{"auto_aim":true}})", "auto_aim", 0},
        {"values as a list is ignored whole", R"({"values":[1,2,3]})", "master", 0.8},
        {"a track id picks its track", R"({"track_id":"iron-pulse","values":{"track":5}})", "track", 1},
        {"no id: legacy index 2 is the first track", R"({"values":{"track":2}})", "track", 0},
        {"no id: legacy index 3 is the second track", R"({"values":{"track":3.9}})", "track", 1},
        {"no id: any other index is the default track", R"({"values":{"track":4}})", "track", 6},
        {"an unknown id is the default track", R"({"track_id":"nope","values":{"track":2}})", "track", 6},
    };
    for (const ValueCase& c : cases) {
        // Each row gets a new object, so a value that is refused shows the default and not what
        // the row before left.
        const auto prefs = read(c.file);
        EXPECT_DOUBLE_EQ(prefs->value(c.option), c.expected) << c.label;
    }
}

TEST_F(OptionsFile, OnlyOneMemberOfTheFileChangesItsSettings) {
    const auto prefs = read(R"({"values":{"music":0.37},"keys":{"dash":29}})");
    EXPECT_DOUBLE_EQ(prefs->value("music"), 0.37);
    // Bindings are stored as plain key codes, and 29 is Z.
    EXPECT_EQ(prefs->keys.at("dash"), KEY_Z);
    EXPECT_EQ(prefs->crosshair_color.to_hex(), "60eadf");
    EXPECT_DOUBLE_EQ(prefs->value("crosshair_shape"), 0);
    EXPECT_DOUBLE_EQ(prefs->value("master"), 0.8);
    // A binding of 0 is the left mouse button, the default for firing, and not a missing entry.
    EXPECT_EQ(prefs->keys.at("fire"), 0);
    EXPECT_EQ(prefs->pad_config, GamepadMap::defaults());
    EXPECT_EQ(prefs->mobile_layout, TouchLayout::defaults());
}

// Six digits, or eight with the alpha thrown away: "3973AE00" would be invisible if its alpha of
// 00 were kept, yet it reads as an opaque 3973ae. A leading #, five digits or a JSON number leave
// the default colour.
TEST_F(OptionsFile, CrosshairColourNeedsSixOrEightHexDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"crosshair_color":"3973ae"})", "3973ae"},        {R"({"crosshair_color":"3973AE00"})", "3973ae"},
        {R"({"crosshair_color":"invalid-color"})", "60eadf"}, {R"({"crosshair_color":"#3973ae"})", "60eadf"},
        {R"({"crosshair_color":"3973a"})", "60eadf"},         {R"({"crosshair_color":3973})", "60eadf"},
    };
    for (const auto& [text, expected] : cases) {
        const auto prefs = read(text);
        EXPECT_EQ(prefs->crosshair_color.to_hex(), expected) << text;
        EXPECT_EQ(prefs->crosshair_color.a, 1.0f) << text;
    }
}

// Two actions may hold the same key: 20 is Q for both dash and ability, and neither is reset.
// Fractions are cut, so 44.8 becomes 44, the space bar. 1e20 does not fit an int and has to be
// refused before it is converted.
TEST_F(OptionsFile, KeysAreTruncatedAndMayShareAKey) {
    const auto prefs =
        read(R"({"keys":{"dash":20,"ability":20,"rocket":44.8,"left":"A","up":1e20,"bogus":7}})");
    EXPECT_EQ(prefs->keys.at("dash"), KEY_Q);
    EXPECT_EQ(prefs->keys.at("ability"), KEY_Q);
    EXPECT_EQ(prefs->keys.at("rocket"), KEY_SPACE);
    EXPECT_EQ(prefs->keys.at("left"), KEY_A) << "a text is not a binding";
    EXPECT_EQ(prefs->keys.at("up"), KEY_W) << "a number no key code can be";
    EXPECT_FALSE(prefs->keys.contains("bogus"));
}

TEST_F(OptionsFile, BindingsOutsideTheKeyAndButtonRangesKeepTheirDefault) {
    // Taken from a fresh object rather than written out, so the test still holds if the default
    // dash key changes.
    const int refused = Preferences().keys.at("dash");  // the default stays
    // Accepted bindings run from -255 to 511, and the rows try both sides of each limit. Negative
    // numbers are mouse buttons, so -3 is the right button. The lowest int has no positive
    // counterpart, and negating it would overflow.
    const std::pair<const char*, int> cases[] = {
        {"-2147483648", refused},  // the most negative int, which apply_keys negates
        {"2147483647", refused},  {"512", refused},     {"-256", refused}, {"511", 511},
        {"-255", -255},           {"-3", -MOUSE_RIGHT}, {"0", 0},
    };
    for (const auto& [stored, expected] : cases) {
        // The number is pasted into the text as written, so the parser meets exactly these digits.
        write_text(file(), std::string(R"({"keys":{"dash":)") + stored + "}}");
        EXPECT_EQ(read_back()->keys.at("dash"), expected) << stored;
    }
}

TEST_F(OptionsFile, ASaveReplacesTheFileWholeAndKeepsTheOldOneAsBak) {
    write_text(file(), R"({"keys":{"dash":29}})");
    Preferences prefs;
    prefs.path = file().string();
    // This object never loaded the file, so the Z binding can survive only in the backup, while
    // the new file holds Q.
    prefs.keys["dash"] = KEY_Q;
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(read_text(fs::path(file().string() + ".bak")), R"({"keys":{"dash":29}})");
    // The new text goes to the sibling first and is then moved over the real name, so after a good
    // save no ".tmp" is left.
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
    EXPECT_EQ(read_back()->keys.at("dash"), KEY_Q);
}

// Legacy pad buttons are held between 0 and 20: 25 becomes 20 and -3 becomes 0. As the file has no
// pad_config, the map is built from this table, and the first slot of "fire" becomes button 5.
TEST_F(OptionsFile, LegacyPadsAreClampedAndFeedAMissingPadMap) {
    const auto prefs = read(R"({"pads":{"fire":5,"dash":25,"ability":-3}})");
    EXPECT_EQ(prefs->pads.at("fire"), 5);
    EXPECT_EQ(prefs->pads.at("dash"), 20);
    EXPECT_EQ(prefs->pads.at("ability"), 0);
    EXPECT_EQ(GamepadMap::slot(prefs->pad_config, "fire", 0), GamepadMap::button(5));
}

TEST_F(OptionsFile, UnusableFilesKeepEveryDefault) {
    // Two of these are valid JSON, but only an object can hold settings, so a list or a bare
    // number is refused like broken text.
    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", "{values"}, {"a list", "[1,2]"}, {"empty", ""}, {"a number", "7"}};
    for (const auto& [label, text] : cases) {
        write_text(file(), text);
        Preferences prefs;
        prefs.path = file().string();
        EXPECT_FALSE(prefs.load()) << label;
        EXPECT_DOUBLE_EQ(prefs.value("music"), 0.35) << label;
        EXPECT_FALSE(fs::exists(file())) << label << ": the refused file is moved aside";
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("vesk-options.json.refused-")) {
                ++kept;
                EXPECT_EQ(read_text(entry.path()), text) << label << ": kept byte for byte";
                // Removed so that the next row counts its own refused file and not this one as
                // well.
                fs::remove(entry.path());
            }
        EXPECT_EQ(kept, 1) << label;
    }
    Preferences missing;
    missing.path = (folder / "absent.json").string();
    EXPECT_FALSE(missing.load());
    // A file that is absent is no error to repair: loading reports false and creates nothing.
    EXPECT_FALSE(fs::exists(folder / "absent.json"));
}

TEST_F(OptionsFile, ADamagedFileFallsBackToItsBackupAndTheNextSaveKeepsIt) {
    // The backup says 0.9 for the music and the damaged files say 0.1, so the value read shows
    // which of the two was used.
    const std::string good = R"({"values":{"music":0.9},"keys":{"dash":)" + std::to_string(KEY_Z) + "}}";
    // The first text lacks its last brace, and the second closes all its brackets but nests 80
    // lists, deeper than the parser accepts. The third puts a folder with something in it where
    // the file should be.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", R"({"values":{"music":0.1})"},
        {"nested too deep",
         R"({"values":{"music":0.1},"mobile_layout":)" + std::string(80, '[') + std::string(80, ']') + "}"},
        {"a folder", ""},
    };
    for (const auto& [label, text] : cases) {
        // Starts each row from an empty folder, since a load leaves refused files behind and the
        // last row turns the file name into a folder.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (std::string_view(label) == "a folder")
            fs::create_directories(file() / "inside");
        else
            write_text(file(), text);
        write_text(file().string() + ".bak", good);
        Preferences prefs;
        prefs.path = file().string();
        EXPECT_TRUE(prefs.load()) << label;
        EXPECT_DOUBLE_EQ(prefs.value("music"), 0.9) << label;
        EXPECT_EQ(prefs.keys.at("dash"), KEY_Z) << label;
        ASSERT_TRUE(prefs.save()) << label;
        // An ordinary save turns the previous file into the backup. Here that file is the damaged
        // one, and letting it replace the backup would destroy the last good copy.
        EXPECT_EQ(read_text(file().string() + ".bak"), good) << label << ": the good backup stays";
        EXPECT_DOUBLE_EQ(read_back()->value("music"), 0.9) << label;
    }
}

// The numbers are all inside their ranges, so neither clamping nor layout sanitising may change
// them on the way through the file.
TEST_F(OptionsFile, CustomSettingsSurviveASaveAndAFreshRead) {
    Preferences prefs;
    prefs.path = file().string();
    prefs.keys["dash"] = KEY_Z;
    prefs.set_value("sensitivity", 1.45);
    prefs.set_value("crosshair_shape", 4);
    prefs.set_value("crosshair_size", 1.4);
    // The index comes back as 2 only because the track id is saved with it. A file with the bare
    // index 2 is read by the legacy rule and gives 0.
    prefs.set_value("track", 2);
    prefs.set_crosshair_color(Color::hex("3973ae").with_alpha(0.0f));
    // Only the pad map is changed, not the legacy table. sync_legacy_pads at the end has to carry
    // the X button over to it.
    prefs.pad_config.get("bindings")->get("dash")->as_array()->at(0) = GamepadMap::button(PAD_X);
    prefs.pad_config.set("invert_move_x", Value(true));
    prefs.mobile_layout.get("controls")->get("dash")->set("x", Value(0.3));
    prefs.mobile_layout.get("controls")->get("dash")->set("scale", Value(1.25));
    ASSERT_TRUE(prefs.save());

    const auto copy = read_back();
    EXPECT_EQ(copy->keys.at("dash"), KEY_Z);
    EXPECT_DOUBLE_EQ(copy->value("sensitivity"), 1.45);
    EXPECT_DOUBLE_EQ(copy->value("crosshair_shape"), 4);
    EXPECT_DOUBLE_EQ(copy->value("crosshair_size"), 1.4);
    EXPECT_DOUBLE_EQ(copy->value("track"), 2);
    // The colour was set with alpha 0 and must come back fully opaque, because transparency is not
    // a setting of the crosshair.
    EXPECT_EQ(copy->crosshair_color, Color::hex("3973ae"));
    EXPECT_EQ(copy->pad_config, prefs.pad_config);
    EXPECT_EQ(copy->mobile_layout, prefs.mobile_layout);
    copy->sync_legacy_pads();
    EXPECT_EQ(copy->pads.at("dash"), PAD_X);
}

TEST_F(OptionsFile, ASaveWritesTheEightMembersOnOneLine) {
    Preferences prefs;
    prefs.path = file().string();
    ASSERT_TRUE(prefs.save());
    const std::string text = read_text(file());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const auto document = Json::parse(text);
    ASSERT_TRUE(document && document->is_dictionary());
    std::vector<std::string> members;
    for (const auto& [name, member] : *document->as_dictionary()) members.push_back(name);
    // A vector comparison, so the order of the members counts as well as their names.
    EXPECT_EQ(members, (std::vector<std::string>{"keyboard_defaults_version", "pad_config", "mobile_layout",
                                                 "values", "crosshair_color", "keys", "pads", "track_id"}));
    EXPECT_EQ(document->get("values")->size(), Preferences::DEFAULT_VALUES.size());
    // auto_aim is 0 by default. Written as a whole number it would read back as another kind of
    // value, so it has to be stored as a real even without a fraction.
    EXPECT_TRUE(document->get("values")->get("auto_aim")->is_float())
        << "option numbers are written as reals";
    // Nothing was changed before the save, so this is the id of the default track.
    EXPECT_EQ(Json::get_string(*document, "track_id"), "redline-reactor");
}

// Inside the members this build knows, only known names are written back. Whole members it does
// not know are treated the other way and kept, as the next test shows.
TEST_F(OptionsFile, JunkEntriesOfKnownMembersAreNotCarriedIntoTheNextSave) {
    const auto prefs = read(R"({"values":{"bogus":1},"keys":{"junk":4}})");
    ASSERT_TRUE(prefs->save());
    const std::string text = read_text(file());
    for (const char* junk : {"bogus", "junk"}) EXPECT_EQ(text.find(junk), std::string::npos) << junk;
}

// A player who runs an older build for a while must not lose settings stored by a newer one. The
// unknown members are kept as parsed values and written out again, nested lists included.
TEST_F(OptionsFile, MembersOfALaterBuildSurviveTheNextSave) {
    const auto prefs = read(R"({"values":{"music":0.5},"later":{"a":[1,2]},"also_later":"x"})");
    ASSERT_TRUE(prefs->save());
    const auto saved = Json::parse(read_text(file()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->get("later"), *Json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(*saved->get("also_later"), Value("x"));
    EXPECT_DOUBLE_EQ(read_back()->value("music"), 0.5);
}

TEST_F(OptionsFile, ASaveMakesItsFolderOrFails) {
    Preferences prefs;
    prefs.path = (folder / "missing-folder" / "options.json").string();
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(fs::is_regular_file(prefs.path));
    // A plain file where the parent folder should be can't hold anything, so creating the folder
    // fails and the save must report false.
    write_text(folder / "plain", "x");
    prefs.path = (folder / "plain" / "options.json").string();
    EXPECT_FALSE(prefs.save());
}

// No load runs here, so save itself has to clear the way. The folder is renamed and not deleted,
// and the check for "inside" shows that its contents moved with it.
TEST_F(OptionsFile, AFolderInTheFilesPlaceIsMovedAsideAndTheSaveGoesThrough) {
    fs::create_directories(file() / "inside");
    Preferences prefs;
    prefs.path = file().string();
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(fs::is_regular_file(file()));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("vesk-options.json.refused-"))
            kept += fs::is_directory(entry.path() / "inside") ? 1 : 0;
    EXPECT_EQ(kept, 1);
}

// The pair moves only if the stored version is 0 and both keys are the earlier defaults, since a
// player who changed them chose them. A file at version 1 keeps Space and R, because there they
// can only be a choice. The version ends at 1 either way, so the move happens once.
TEST(OptionsMigration, OnlyTheEarlierDefaultPairMoves) {
    struct Case {
        const char* label;
        int version, dash, rocket;
        int dash_after, rocket_after;
    };
    const Case cases[] = {
        {"earlier defaults", 0, KEY_SPACE, KEY_R, KEY_SHIFT, KEY_SPACE},
        {"custom pair", 0, KEY_F, -MOUSE_RIGHT, KEY_F, -MOUSE_RIGHT},
        {"already migrated", 1, KEY_SPACE, KEY_R, KEY_SPACE, KEY_R},
    };
    for (const Case& c : cases) {
        Preferences prefs;
        prefs.keyboard_defaults_version = c.version;
        prefs.keys["dash"] = c.dash;
        prefs.keys["rocket"] = c.rocket;
        prefs.migrate_keyboard_defaults();
        EXPECT_EQ(prefs.keys["dash"], c.dash_after) << c.label;
        EXPECT_EQ(prefs.keys["rocket"], c.rocket_after) << c.label;
        EXPECT_EQ(prefs.keyboard_defaults_version, 1) << c.label;
    }
}

TEST(OptionsBindings, LabelsNameMouseButtonsAndKeys) {
    // 0 and the negated left button are two spellings of one binding and need the same label.
    const std::pair<int, std::string> cases[] = {
        {0, "Left mouse button"},
        {-MOUSE_LEFT, "Left mouse button"},
        {-MOUSE_RIGHT, "Right mouse button"},
        {-MOUSE_MIDDLE, "Middle mouse button"},
        {-MOUSE_EXTRA_1, "Mouse button 8"},
        {KEY_Q, key_name(KEY_Q)},
    };
    for (const auto& [binding, label] : cases)
        EXPECT_EQ(Preferences::binding_label(binding), label) << binding;
    EXPECT_EQ(Preferences::binding_label(KEY_SHIFT), "Shift");
}

TEST(OptionsBindings, DefaultKeysAreInstalledAsActions) {
    Preferences prefs;
    prefs.apply_keys();
    // The reference is taken once and used again after the second apply_keys, so the map has to be
    // rebuilt in place and not replaced by another object.
    const ActionMap& actions = prefs.input_actions();
    // The action names are the binding names with "vesk_" in front. Fire is stored as 0 and has to
    // arrive as the left mouse button, not as a key with code 0.
    const std::pair<const char*, InputBinding> cases[] = {
        {"vesk_dash", InputBinding::key(KEY_SHIFT)},
        {"vesk_rocket", InputBinding::key(KEY_SPACE)},
        {"vesk_fire", InputBinding::mouse_button(MOUSE_LEFT)},
        {"vesk_p2_up", InputBinding::key(KEY_UP)},
        {"vesk_ammo_5", InputBinding::key(KEY_5)},
    };
    for (const auto& [action, binding] : cases) {
        const auto bound = actions.bindings(action);
        // Stops the test here if the list is empty, because the next line reads its first entry.
        ASSERT_EQ(bound.size(), 1u) << action;
        EXPECT_TRUE(bound[0].same_input(binding)) << action;
    }
    prefs.keys["dash"] = -MOUSE_RIGHT;
    prefs.apply_keys();
    ASSERT_EQ(actions.bindings("vesk_dash").size(), 1u) << "rebuilding replaces, never adds";
    EXPECT_TRUE(actions.bindings("vesk_dash")[0].same_input(InputBinding::mouse_button(MOUSE_RIGHT)));
}

TEST_F(OptionsFile, ResetRestoresEverySettingButTheMigrationMark) {
    Preferences prefs;
    prefs.path = file().string();
    // Must survive the reset. Were it back at 0, a player who then picked Space and R would have
    // that pair moved away by the migration at a later start.
    prefs.keyboard_defaults_version = 1;
    prefs.keys["dash"] = KEY_Z;
    prefs.set_value("auto_aim", 1);
    prefs.set_value("deadzone", 0.3);
    prefs.pads["dash"] = PAD_X;
    prefs.crosshair_color = Color::hex("3973ae");
    prefs.manual_directions[0] = {0, 1};
    // An empty value is no layout at all, so the reset has to build a new one and can't just
    // repair what is there.
    prefs.mobile_layout = Value();
    prefs.reset_defaults();
    EXPECT_EQ(prefs.keys.at("dash"), KEY_SHIFT);
    EXPECT_EQ(prefs.keys.at("rocket"), KEY_SPACE);
    EXPECT_EQ(prefs.pads.at("dash"), PAD_A);
    EXPECT_DOUBLE_EQ(prefs.value("deadzone"), 0.18);
    EXPECT_DOUBLE_EQ(prefs.value("auto_aim"), 0);
    EXPECT_TRUE(prefs.manual_directions.empty());
    EXPECT_EQ(prefs.crosshair_color.to_hex(), "60eadf");
    EXPECT_EQ(prefs.mobile_layout, TouchLayout::defaults());
    EXPECT_EQ(prefs.keyboard_defaults_version, 1);
    EXPECT_EQ(read_back()->keys.at("dash"), KEY_SHIFT) << "the reset is saved";
}

// The choice hangs on whether the program was given user arguments. Without them the file lies
// beside the executable and XDG_DATA_HOME has no say, though it is set here; with them it lies
// under that folder, and its folders are open to the owner only.
TEST(OptionsPath, UserArgumentsMoveTheOptionsToThePrivateVerificationFile) {
    ScopedEnvironment data_home({{"XDG_DATA_HOME", "/srv/data"}});
    {
        // The inner block ends this argument list before the next one is installed, so the two
        // never overlap.
        ScopedArguments none({});
        const Preferences::Location location = Preferences::default_location();
        EXPECT_EQ(location.file, Os::executable_dir() / "user-data" / "vesk-options.json");
        EXPECT_EQ(location.folders, FileStore::Access::shared);
    }
    ScopedArguments self_check({"--key-binding-test"});
    const Preferences::Location location = Preferences::default_location();
    EXPECT_EQ(location.file, fs::path("/srv/data/vesk-korvex/verification/test-options.json"));
    EXPECT_EQ(location.folders, FileStore::Access::owner_only);
}

// Games started as self-checks start, each in a data area of its own as CTest gives them.
class VerificationStarts : public input_test::ScratchFolder {
protected:
    // Ends the running game and starts another on the named data area. The returned reference
    // belongs to the game in the tree, so it is good only until the next start or the teardown.
    Preferences& start_in(const std::string& area) {
        // The order matters: the old game goes while its own data home is still set, then the
        // variable changes, and only then is the new game built, which looks up its options path
        // as it starts.
        tree.set_root(nullptr);
        data_home.reset();
        data_home.emplace(
            std::initializer_list<ScopedEnvironment::Setting>{{"XDG_DATA_HOME", (folder / area).string()}});
        tree.set_root(std::make_unique<Main>(GameServices{}));
        return *static_cast<Main&>(*tree.root()).prefs;
    }
    // Same order as in start_in, with the base class last because the data areas lie in its
    // folder.
    void TearDown() override {
        tree.set_root(nullptr);
        data_home.reset();
        ScratchFolder::TearDown();
    }

    AudioServer audio;  // closed: no device
    // Having an argument at all is what sends the game to the verification file. It is declared
    // before the tree, so it is still in force while the tree is destroyed.
    ScopedArguments arguments{{"--unit-test"}};
    // Optional because the variable is replaced in the middle of a test, once per start.
    std::optional<ScopedEnvironment> data_home;
    SceneTree tree;
};

TEST_F(VerificationStarts, EachDataAreaKeepsItsOwnOptionChange) {
    Preferences& first = start_in("a");
    first.set_value("shake", 0.2);
    ASSERT_TRUE(first.save());
    Preferences& second = start_in("b");
    EXPECT_DOUBLE_EQ(second.value("shake"), 0.65) << "the other start's change is not seen";
    second.set_value("shake", 0.4);
    ASSERT_TRUE(second.save());
    // Going back to the first area shows that its 0.2 was neither lost nor overwritten by the 0.4
    // saved in the second.
    EXPECT_DOUBLE_EQ(start_in("a").value("shake"), 0.2);
    EXPECT_TRUE(fs::is_regular_file(folder / "a" / "vesk-korvex" / "verification" / "test-options.json"));
    // Compared for equality, so a single permission for the group or for others fails the test.
    EXPECT_EQ(fs::status(folder / "a" / "vesk-korvex").permissions(), fs::perms::owner_all);
}

TEST(OptionsDisplay, FrameLimitPicksTheFrameCap) {
    // The option is a real but picks from a list, so its fraction is cut: 1.9 still means 60 and
    // not 120.
    const std::pair<double, int> cases[] = {{0, 30}, {1, 60}, {1.9, 60}, {2, 120}};
    for (const auto& [limit, cap] : cases) {
        Preferences prefs;
        prefs.set_value("frame_limit", limit);
        prefs.apply_display();
        EXPECT_EQ(prefs.frame_cap, cap) << limit;
    }
}

TEST(OptionsNotice, ShowsForFourSecondsFadingInTheLast) {
    Preferences prefs;
    prefs.show_notice("Saved");
    prefs.advance_notice(3.5);
    EXPECT_EQ(prefs.notice(), "Saved");
    // After 3.5 of 4 seconds half a second is left, and in the last second the alpha equals the
    // time left. At exactly 4 the text is gone too.
    EXPECT_DOUBLE_EQ(prefs.notice_alpha(), 0.5);
    prefs.advance_notice(0.5);
    EXPECT_EQ(prefs.notice(), "");
    EXPECT_DOUBLE_EQ(prefs.notice_alpha(), 0.0);
}

TEST(OptionsStore, OnlyNamedOptionsExist) {
    Preferences prefs;
    EXPECT_FALSE(prefs.set_value("bogus", 3));
    // An unknown name reads as 0 and does not throw, and the refused write above must not have
    // created it.
    EXPECT_DOUBLE_EQ(prefs.value("bogus"), 0);
    EXPECT_TRUE(prefs.set_value("glow", 0.4));
    EXPECT_DOUBLE_EQ(prefs.value("glow"), 0.4);
}

// The whole road of a stored file: read, migrated as at start, clamped, and a save of what
// was taken read back the same.
TEST_F(OptionsFile, StoredFilesAreReadMigratedClampedAndRoundTripped) {
    struct Case {
        const char* label;
        std::string file;
        // Run twice per row, on the object that read the file and on one that read what was saved,
        // so it may depend only on the settings.
        std::function<bool(const Preferences&)> holds;
    };
    // Valid JSON that is too long only because of its filler, so size is the one reason to refuse
    // it. If it were read, the music would be 0.1 and not the default 0.35.
    const std::string over_cap =
        R"({"values":{"music":0.1},"pad":")" + std::string(Preferences::MAX_FILE_BYTES, 'x') + "\"}";
    const Case cases[] = {
        {"an old keyboard table moves to Shift and Space",
         R"({"keyboard_defaults_version":0,"keys":{"dash":44,"rocket":21}})",
         [](const Preferences& p) {
             // 44 and 21 are Space and R, the earlier default pair.
             return p.keys.at("dash") == KEY_SHIFT && p.keys.at("rocket") == KEY_SPACE;
         }},
        {"a migrated file keeps its pair",
         R"({"keyboard_defaults_version":1,"keys":{"dash":44,"rocket":21}})",
         [](const Preferences& p) { return p.keys.at("dash") == KEY_SPACE && p.keys.at("rocket") == KEY_R; }},
        {"an old pad map falls back on the legacy table",
         R"({"pads":{"dash":2},"pad_config":{"version":0,"bindings":{}}})",
         [](const Preferences& p) {
             // The stored map is of version 0 and empty, so the legacy table fills it, and button
             // 2 there is X.
             return GamepadMap::slot(p.pad_config, "dash", 0) == GamepadMap::button(PAD_X);
         }},
        {"out-of-range numbers are clamped",
         R"({"values":{"master":9,"deadzone":-1,"track":40,"crosshair_size":0.1},"pads":{"fire":99}})",
         [](const Preferences& p) {
             // Each number goes to its nearest limit, except the track: 40 comes without an id, so
             // it is a legacy index with no track of its own and gives the default, 6.
             return p.value("master") == 2 && p.value("deadzone") == 0 && p.value("track") == 6 &&
                    p.value("crosshair_size") == 0.65 && p.pads.at("fire") == 20;
         }},
        {"members of the wrong kind keep their defaults",
         R"({"values":{"music":"loud"},"keys":[1],"crosshair_color":7,"mobile_layout":"x","pad_config":[]})",
         [](const Preferences& p) {
             return p.value("music") == 0.35 && p.keys.at("dash") == KEY_SHIFT &&
                    p.crosshair_color == Color::hex("60eadf") && p.mobile_layout == TouchLayout::defaults() &&
                    p.pad_config == GamepadMap::defaults();
         }},
        {"a file over the cap is not read", over_cap,
         [](const Preferences& p) { return p.value("music") == 0.35; }},
    };
    for (const Case& c : cases) {
        auto prefs = read(c.file);
        // Loading does not migrate by itself. The game does this as a separate step at start, so
        // the test has to call it after the read.
        prefs->migrate_keyboard_defaults();
        EXPECT_TRUE(c.holds(*prefs)) << c.label;
        ASSERT_TRUE(prefs->save()) << c.label;
        const auto again = read_back();
        EXPECT_TRUE(c.holds(*again)) << c.label << ", after a save and a fresh read";
        // No migration ran on this object, so the 1 must come from the file.
        EXPECT_EQ(again->keyboard_defaults_version, 1) << c.label;
    }
}

// The atomic write: a save that cannot write leaves the previous file whole and says so.
TEST_F(OptionsFile, AFailedSaveKeepsThePreviousFileAndSaysSo) {
    const std::string stored = R"({"keys":{"dash":29}})";
    write_text(file(), stored);
    // With a folder on that name the temporary file can't be opened, so the save fails before it
    // touches the real file.
    fs::create_directories(file().string() + ".tmp");  // the sibling the write goes through
    Preferences prefs;
    prefs.path = file().string();
    prefs.keys["dash"] = KEY_Q;
    EXPECT_FALSE(prefs.save());
    // The stored text is still under its own name, so the old file may be moved to the backup only
    // once the new text has been written in full.
    EXPECT_EQ(read_text(file()), stored);
    EXPECT_EQ(prefs.notice(), Preferences::SAVE_FAILED_NOTICE);
    EXPECT_EQ(prefs.keys.at("dash"), KEY_Q) << "the change stays in memory for the next save";
}
