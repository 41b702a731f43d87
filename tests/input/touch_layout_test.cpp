/*
 * Checks that a stored touch layout is turned into a usable one and that the rectangles computed
 * from it stay inside the given area. A layout is a Value with a "controls" dictionary, where an
 * entry holds x and y as fractions of the area plus a scale. The tests send broken records through
 * sanitize, turn layouts into pixels with rect_for, and write positions back with place, which
 * clamps a centre before storing it. Comparing with the defaults ties these together: they must
 * survive sanitize unchanged and count as not customized.
 */
#include "input/touch_layout.hpp"

#include <gtest/gtest.h>

#include "platform/json.hpp"

namespace {
Value stored(std::string_view json) { return Json::parse(json).value(); }

// Both lookups are dereferenced unchecked, so the key must name a control the layout holds.
// Absence is tested with get() and nullptr instead, as for "joystick" below.
Value control(const Value& layout, std::string_view key) { return *layout.get("controls")->get(key); }
}  // namespace

TEST(TouchLayout, DefaultsHoldEveryControlAtItsCanvasFraction) {
    const Value layout = TouchLayout::defaults();
    ASSERT_EQ(layout.get("controls")->size(), TouchLayout::CONTROLS.size());
    EXPECT_DOUBLE_EQ(control(layout, "move").get("x")->as_float(), 150.0 / 1280.0);
    EXPECT_DOUBLE_EQ(control(layout, "move").get("y")->as_float(), 572.0 / 720.0);
    // The defaults must be a fixed point of sanitize, so clamping may not shift a value that is
    // already in range.
    EXPECT_EQ(TouchLayout::sanitize(layout), layout);
}

TEST(TouchLayout, ARecordThatIsNotALayoutGivesTheDefaults) {
    // The two version cases carry a valid x of 0.5 for "move". Getting plain defaults back shows
    // that the whole record is refused, not merely its version field.
    const std::pair<const char*, Value> cases[] = {
        {"nothing", Value()},
        {"a text", Value("layout")},
        {"version 2", stored(R"({"version":2,"controls":{"move":{"x":0.5}}})")},
        {"version as text", stored(R"({"version":"1","controls":{"move":{"x":0.5}}})")},
        {"controls as a list", stored(R"({"version":1,"controls":[]})")},
    };
    for (const auto& [label, value] : cases)
        EXPECT_EQ(TouchLayout::sanitize(value), TouchLayout::defaults()) << label;
}

TEST(TouchLayout, EachFieldFallsBackOnItsOwn) {
    // The version is written 1.0 and still accepted, as the surviving y of 0.25 shows. Numbers out
    // of range are clamped (x 2 becomes 1.0, scale 0.1 becomes MIN_SCALE), while a value of the
    // wrong type, such as "left", gives way to that field's default.
    const Value layout = TouchLayout::sanitize(stored(R"({"version":1.0,"controls":{
        "move":{"x":2,"y":0.25,"scale":0.1},
        "dash":{"x":"left","scale":1.25,"colour":"red"},
        "aim":[1,2],
        "joystick":{"x":0.5}}})"));
    EXPECT_DOUBLE_EQ(control(layout, "move").get("x")->as_float(), 1.0);
    EXPECT_DOUBLE_EQ(control(layout, "move").get("y")->as_float(), 0.25);
    EXPECT_DOUBLE_EQ(control(layout, "move").get("scale")->as_float(), TouchLayout::MIN_SCALE);
    EXPECT_DOUBLE_EQ(control(layout, "dash").get("x")->as_float(), 318.0 / 1280.0);
    EXPECT_DOUBLE_EQ(control(layout, "dash").get("scale")->as_float(), 1.25);
    EXPECT_EQ(control(layout, "dash").get("colour"), nullptr);
    EXPECT_EQ(control(layout, "aim"), control(TouchLayout::defaults(), "aim"));
    EXPECT_EQ(layout.get("controls")->get("joystick"), nullptr);
}

namespace {
constexpr Rect2 CANVAS_AREA{0, 0, 1280, 720};
// Spans x 48 to 1232 and y 28 to 678, so the insets differ at top (28) and bottom (42). A clamp
// that mixes up the two edges would show.
constexpr Rect2 NOTCHED{48, 28, 1184, 650};

bool encloses(const Rect2& outer, const Rect2& inner) {
    // Edges come from floating-point centres and sizes, so a rectangle resting exactly on the
    // border may miss it by a rounding error.
    constexpr double SLACK = 1e-9;
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK &&
           inner.x + inner.w <= outer.x + outer.w + SLACK && inner.y + inner.h <= outer.y + outer.h + SLACK;
}
}  // namespace

TEST(TouchLayout, DefaultRectanglesSitOnTheirCanvasCentres) {
    const Value layout = TouchLayout::defaults();
    // Centres follow from the default fractions: "move" is 160 wide from x 70, so its centre is 70
    // + 80 = 150, the 150/1280 checked above.
    const std::pair<const char*, Rect2> cases[] = {
        {"move", {70, 492, 160, 160}},
        {"aim", {1050, 492, 160, 160}},
        {"actions", {264, 128, 752, 62}},
        {"menu", {7, 7, 54, 50}},
    };
    for (const auto& [key, expected] : cases) {
        const Rect2 rect = TouchLayout::rect_for(layout, key, CANVAS_AREA);
        EXPECT_NEAR(rect.x, expected.x, 1e-9) << key;
        EXPECT_NEAR(rect.y, expected.y, 1e-9) << key;
        EXPECT_NEAR(rect.w, expected.w, 1e-9) << key;
        EXPECT_NEAR(rect.h, expected.h, 1e-9) << key;
    }
}

TEST(TouchLayout, NoStoredLayoutPutsAControlOutsideTheSafeArea) {
    Value layout = TouchLayout::defaults();
    for (const auto& control : TouchLayout::CONTROLS) {
        // The pointer leads into the layout itself, so the three set() calls push the stored
        // control to the top right corner at scale 1.5.
        Value* entry = layout.get("controls")->get(control.key);
        entry->set("x", Value(1.0));
        entry->set("y", Value(0.0));
        entry->set("scale", Value(1.5));
    }
    for (const auto& control : TouchLayout::CONTROLS)
        EXPECT_TRUE(encloses(NOTCHED, TouchLayout::rect_for(layout, control.key, NOTCHED))) << control.key;
    // Four buttons of 240 with three gaps of 16 make 1008 by 62. At scale 1.5 that would be 1512
    // wide, more than the 1184 available, so the row has to shrink while keeping its proportions.
    const Rect2 row = TouchLayout::rect_for(layout, "actions", NOTCHED, 4);
    EXPECT_TRUE(encloses(NOTCHED, row));
    EXPECT_NEAR(row.w / row.h, (4 * 240.0 + 3 * 16.0) / 62.0, 1e-9) << "the wide row shrinks uniformly";
    EXPECT_LT(row.w, (4 * 240.0 + 3 * 16.0) * 1.5);
}

TEST(TouchLayout, PlacingStoresTheCentreTheControlReallyTakes) {
    Value layout = TouchLayout::defaults();
    TouchLayout::place(layout, "dash", {510, 470}, CANVAS_AREA);
    EXPECT_NEAR(TouchLayout::rect_for(layout, "dash", CANVAS_AREA).center().x, 510, 1e-9);
    EXPECT_NEAR(TouchLayout::rect_for(layout, "dash", CANVAS_AREA).center().y, 470, 1e-9);
    // A centre at the corner would leave most of the control outside. The nearest allowed one is
    // 56 (half the size) plus a margin of 4 from both edges, hence 60.
    TouchLayout::place(layout, "dash", {0, 0}, CANVAS_AREA);
    const Value& dash = control(layout, "dash");
    EXPECT_NEAR(dash.get("x")->as_float(), (56 + 4) / 1280.0, 1e-12) << "the nearest allowed centre, not 0";
    EXPECT_NEAR(dash.get("y")->as_float(), (56 + 4) / 720.0, 1e-12);
    EXPECT_EQ(TouchLayout::rect_for(layout, "dash", CANVAS_AREA).center(), Vec2(60, 60));
}

TEST(TouchLayout, ACustomisedControlDiffersFromItsDefaultByMoreThanAThousandth) {
    const Value defaults = TouchLayout::defaults();
    for (const auto& c : TouchLayout::CONTROLS)
        EXPECT_FALSE(TouchLayout::customized(defaults, c.key)) << c.key;
    for (const char* field : {"x", "y", "scale"}) {
        // Starting from the defaults again leaves one field different per pass, so x, y and scale
        // are each shown to count without help from the others.
        Value layout = defaults;
        Value* move = layout.get("controls")->get("move");
        move->set(field, Value(move->get(field)->as_float() + 0.002));
        EXPECT_TRUE(TouchLayout::customized(layout, "move")) << field;
    }
}
