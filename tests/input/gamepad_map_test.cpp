/*
 * Checks the pad map, a plain Value that holds two slots for each action, the stick axes, their
 * invert flags and a push threshold. Stored maps go through sanitize(), which always has to give a
 * complete map, falling back on the defaults or on an older table of one button per action. The
 * other functions take such a map and answer questions about it, either from a single event or
 * from PadReadings, which gathers events into the current state of each pad. No game object is
 * needed for this.
 */
#include "input/gamepad_map.hpp"

#include <gtest/gtest.h>

#include "input/input_fixtures.hpp"
#include "platform/json.hpp"
#include "platform/key_codes.hpp"

namespace {
const PadTable DEFAULT_LEGACY = {{"fire", 10}, {"dash", 0}, {"ability", 9}, {"interact", 3}};

// A stored map as the options file holds it, from JSON text.
Value stored(std::string_view json) { return Json::parse(json).value(); }

// Writes the slot straight into the list instead of through GamepadMap, so a test can build a map
// with a clash in it. The action must be in the map, and at() throws for an index past the end of
// its list.
Value with_slot(Value map, std::string_view action, int slot_index, Value slot) {
    map.get("bindings")->get(action)->as_array()->at(static_cast<std::size_t>(slot_index)) = std::move(slot);
    return map;
}

// Makes a map as it was stored before the action existed, which sanitize() treats differently from
// one that stores the action.
Value without_binding(Value map, std::string_view action) {
    map.get("bindings")->erase(action);
    return map;
}
}  // namespace

TEST(GamepadMap, SanitizingAValidMapKeepsIt) {
    // The custom map has dash on X while the legacy table says button 0, so this also shows that
    // the table does not override a valid map.
    const Value custom = with_slot(GamepadMap::defaults(), "dash", 0, GamepadMap::button(PAD_X));
    EXPECT_EQ(GamepadMap::sanitize(GamepadMap::defaults(), DEFAULT_LEGACY), GamepadMap::defaults());
    EXPECT_EQ(GamepadMap::sanitize(custom, DEFAULT_LEGACY), custom);
}

TEST(GamepadMap, AMapWithoutVersionOneIsRebuiltFromTheLegacyTable) {
    // Ability and interact have the same buttons as in the defaults, so the expected map differs
    // from the defaults in fire and dash alone.
    const PadTable legacy = {{"fire", 5}, {"dash", 2}, {"ability", 9}, {"interact", 3}};
    // The version has to be the number 1, not the text "1", and the bindings have to be an object.
    // Failing either one discards the whole map, not just the bad part.
    const std::pair<const char*, Value> cases[] = {
        {"nothing stored", Value()},
        {"version 2", stored(R"({"version":2,"bindings":{}})")},
        {"version as text", stored(R"({"version":"1","bindings":{}})")},
        {"bindings as a list", stored(R"({"version":1,"bindings":[]})")},
    };
    Value expected = with_slot(GamepadMap::defaults(), "fire", 0, GamepadMap::button(5));
    expected = with_slot(expected, "dash", 0, GamepadMap::button(2));
    for (const auto& [label, map] : cases) EXPECT_EQ(GamepadMap::sanitize(map, legacy), expected) << label;
}

TEST(GamepadMap, EachBadSlotKeepsItsDefault) {
    // Slots are judged one at a time, so a bad one does not cost its neighbour: ability keeps axis
    // 7 from its first slot while the unknown type in the second gives way to the default. Whole
    // numbers written as reals are accepted, 2.0 as button 2 and -1.0 as sign -1.
    const Value map = GamepadMap::sanitize(stored(R"({"version":1,"bindings":{
        "fire":[{"type":"button","index":21},{"type":"axis","index":4,"sign":0}],
        "dash":[{"type":"button","index":2.0},{}],
        "ability":[{"type":"axis","index":7,"sign":-1.0},{"type":"key","index":1}],
        "rocket":[{"type":"button","index":1}],
        "pause":"Start"}})"),
                                           DEFAULT_LEGACY);
    const Value defaults = GamepadMap::defaults();
    EXPECT_EQ(GamepadMap::slot(map, "fire", 0), GamepadMap::slot(defaults, "fire", 0))
        << "button 21 is out of range";
    EXPECT_EQ(GamepadMap::slot(map, "fire", 1), GamepadMap::slot(defaults, "fire", 1)) << "sign 0";
    EXPECT_EQ(GamepadMap::slot(map, "dash", 0), GamepadMap::button(PAD_X)) << "a real index is stored whole";
    EXPECT_EQ(GamepadMap::slot(map, "dash", 1), GamepadMap::unbound());
    EXPECT_EQ(GamepadMap::slot(map, "ability", 0), GamepadMap::axis(7, -1));
    EXPECT_EQ(GamepadMap::slot(map, "ability", 1), GamepadMap::slot(defaults, "ability", 1))
        << "unknown type";
    EXPECT_EQ(GamepadMap::slot(map, "rocket", 0), GamepadMap::slot(defaults, "rocket", 0)) << "not a pair";
    EXPECT_EQ(GamepadMap::slot(map, "pause", 0), GamepadMap::slot(defaults, "pause", 0)) << "not a list";
}

TEST(GamepadMap, AxesFlagsAndThresholdAreCheckedOneByOne) {
    // An axis out of range falls back to its default, so move_y 10 becomes 1, but a threshold is
    // pulled to the nearest bound: 5 to the maximum here and 0.05 to the minimum below. An invert
    // flag has to be a real boolean, so "yes" counts as false.
    const Value map = GamepadMap::sanitize(stored(R"({"version":1,"bindings":{},"move_x":2,"move_y":10,
        "aim_x":1.5,"invert_move_x":true,"invert_aim_y":"yes","threshold":5})"),
                                           DEFAULT_LEGACY);
    EXPECT_EQ(*map.get("move_x"), Value(2));
    EXPECT_EQ(*map.get("move_y"), Value(1));
    EXPECT_EQ(*map.get("aim_x"), Value(2));
    EXPECT_EQ(*map.get("invert_move_x"), Value(true));
    EXPECT_EQ(*map.get("invert_aim_y"), Value(false));
    EXPECT_EQ(*map.get("threshold"), Value(GamepadMap::MAX_THRESHOLD));
    const Value low =
        GamepadMap::sanitize(stored(R"({"version":1,"bindings":{},"threshold":0.05})"), DEFAULT_LEGACY);
    EXPECT_EQ(*low.get("threshold"), Value(GamepadMap::MIN_THRESHOLD));
}

TEST(GamepadMap, NewerActionsGiveWayToAnOlderMapsBindings) {
    // The default for ammo_cycle is the right stick button, which this player has already given to
    // interact. Filling in the default would put two actions on one button, so the newer action is
    // left unbound.
    Value older = without_binding(
        with_slot(GamepadMap::defaults(), "interact", 0, GamepadMap::button(PAD_RIGHT_STICK)), "ammo_cycle");
    Value map = GamepadMap::sanitize(older, DEFAULT_LEGACY);
    EXPECT_EQ(GamepadMap::slot(map, "ammo_cycle", 0), GamepadMap::unbound());

    older = without_binding(
        with_slot(GamepadMap::defaults(), "pause", 0, GamepadMap::button(PAD_LEFT_SHOULDER)), "tab_previous");
    map = GamepadMap::sanitize(older, DEFAULT_LEGACY);
    EXPECT_EQ(GamepadMap::slot(map, "tab_previous", 0), GamepadMap::unbound());
    EXPECT_EQ(GamepadMap::slot(map, "tab_next", 0), GamepadMap::button(PAD_RIGHT_SHOULDER));

    const Value stored_clash =
        with_slot(GamepadMap::defaults(), "interact", 0, GamepadMap::button(PAD_RIGHT_STICK));
    map = GamepadMap::sanitize(stored_clash, DEFAULT_LEGACY);
    EXPECT_EQ(GamepadMap::slot(map, "ammo_cycle", 0), GamepadMap::button(PAD_RIGHT_STICK))
        << "a map that stores the action keeps it";
}

TEST(GamepadMap, ConflictsStayWithinTheActionsGroup) {
    // Dash moves to X so that the rows can ask for a button that a game action holds and see who
    // is told about it.
    const Value map = with_slot(GamepadMap::defaults(), "dash", 0, GamepadMap::button(PAD_X));
    struct Case {
        const char* action;
        int slot;
        Value binding;
        std::string expected;
    };
    // Pause clashes with menu actions in both directions, as the A and Start rows show. The same
    // push of axis 1 is free for fire but taken for right, because up holds it in the menu group.
    // Using a button twice within one action is a clash too, unless it is the very slot being set.
    const Case cases[] = {
        {"ability", 0, GamepadMap::button(PAD_X), "Dash"},
        {"dash", 0, GamepadMap::button(PAD_X), ""},  // its own slot
        {"dash", 1, GamepadMap::button(PAD_X), "Dash"},
        {"confirm", 1, GamepadMap::button(PAD_X), ""},  // menus and game actions share buttons
        {"pause", 1, GamepadMap::button(PAD_A), "Menu select"},
        {"back", 1, GamepadMap::button(PAD_START), "Options / pause"},
        {"fire", 1, GamepadMap::axis(1, -1), ""},
        {"right", 1, GamepadMap::axis(1, -1), "Menu up"},
        {"ability", 1, GamepadMap::unbound(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamepadMap::conflict(map, c.action, c.slot, c.binding), c.expected) << c.action << c.slot;
}

TEST(GamepadMap, SticksAndHeldActionsReadOnePad) {
    PadReadings pads;
    // The threshold does not touch the sticks: -0.25 comes through as it is. It does decide
    // whether an axis counts as held, so fire is held with the trigger at 0.5 and let go at 0.3.
    for (const InputEvent& event :
         {input_test::pad_connected(0), input_test::pad_axis(0, 0, 0.5), input_test::pad_axis(0, 1, -0.25),
          input_test::pad_axis(0, 5, 0.5), input_test::pad_button(1, PAD_A)})
        pads.handle(event);
    Value map = GamepadMap::defaults();
    EXPECT_EQ(GamepadMap::stick(map, "move", pads, 0), Vec2(0.5, -0.25));
    map.set("invert_move_x", Value(true));
    EXPECT_EQ(GamepadMap::stick(map, "move", pads, 0), Vec2(-0.5, -0.25));
    EXPECT_TRUE(GamepadMap::held(map, "fire", pads, 0)) << "right trigger past the threshold";
    EXPECT_FALSE(GamepadMap::held(map, "dash", pads, 0)) << "A is down on the other pad";
    EXPECT_TRUE(GamepadMap::held(map, "dash", pads, 1));
    pads.handle(input_test::pad_axis(0, 5, 0.3));
    EXPECT_FALSE(GamepadMap::held(map, "fire", pads, 0));
    pads.handle(input_test::pad_connected(1, false));
    EXPECT_FALSE(GamepadMap::held(map, "dash", pads, 1)) << "a pad that leaves lets go of its buttons";
}

TEST(GamepadMap, EventsMatchPressesAndPushesPastTheThreshold) {
    const Value map = GamepadMap::defaults();
    EXPECT_TRUE(GamepadMap::event_matches(map, "fire", input_test::pad_button(3, PAD_RIGHT_SHOULDER)));
    EXPECT_FALSE(
        GamepadMap::event_matches(map, "fire", input_test::pad_button(3, PAD_RIGHT_SHOULDER, false)));
    // Up is the negative side of axis 1, so the same push with the opposite sign does not match.
    // Axis 7 is bound to nothing by default and matches no action even at full travel.
    EXPECT_TRUE(GamepadMap::event_matches(map, "up", input_test::pad_axis(0, 1, -0.5)));
    EXPECT_FALSE(GamepadMap::event_matches(map, "up", input_test::pad_axis(0, 1, 0.5)));
    EXPECT_FALSE(GamepadMap::event_matches(map, "up", input_test::pad_axis(0, 1, -0.3)));
    EXPECT_FALSE(GamepadMap::matches_any_action(map, input_test::pad_axis(0, 7, 1.0)));
}

TEST(GamepadMap, ACaptureTakesPressesAndDeliberatePushesOnly) {
    // Here 0.65 is just enough and 0.6 is not, although 0.5 already triggers an action in play.
    // Anything that is no binding, such as a release or a key, gives unbound(). The pad number 2
    // is not part of the result.
    const std::pair<InputEvent, Value> cases[] = {
        {input_test::pad_button(2, PAD_Y), GamepadMap::button(PAD_Y)},
        {input_test::pad_button(2, PAD_Y, false), GamepadMap::unbound()},
        {input_test::pad_axis(2, 4, 0.65), GamepadMap::axis(4, 1)},
        {input_test::pad_axis(2, 1, -0.9), GamepadMap::axis(1, -1)},
        {input_test::pad_axis(2, 1, 0.6), GamepadMap::unbound()},
        {input_test::key(KEY_A), GamepadMap::unbound()},
    };
    for (const auto& [event, expected] : cases) EXPECT_EQ(GamepadMap::event_binding(event), expected);
}

TEST(GamepadMap, TheMenuVectorFollowsTheHeldMenuBindings) {
    PadReadings pads;
    for (const InputEvent& event : {input_test::pad_connected(0), input_test::pad_button(0, PAD_DPAD_RIGHT),
                                    input_test::pad_axis(0, PAD_AXIS_LEFT_Y, -0.9)})
        pads.handle(event);
    Value map = GamepadMap::defaults();
    // Held bindings count as full steps, so the stick at -0.9 gives -1 and not -0.9.
    EXPECT_EQ(GamepadMap::menu_vector(map, pads, 0), Vec2(1, -1));
    GamepadMap::assign(map, "up", 1, GamepadMap::unbound());
    EXPECT_EQ(GamepadMap::menu_vector(map, pads, 0), Vec2(1, 0)) << "the stick no longer counts as up";
}
