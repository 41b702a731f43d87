#include "input/touch_layout.hpp"

#include <gtest/gtest.h>

#include "platform/json.hpp"

namespace {
Value stored(std::string_view json) {
    std::string error;
    return Json::to_value(*Json::parse(json), error).value();
}

Value control(const Value& layout, std::string_view key) { return *layout.get("controls")->get(key); }
}  // namespace

TEST(TouchLayout, DefaultsHoldEveryControlAtItsCanvasFraction) {
    const Value layout = TouchLayout::defaults();
    ASSERT_EQ(layout.get("controls")->size(), TouchLayout::CONTROLS.size());
    EXPECT_DOUBLE_EQ(control(layout, "move").get("x")->as_float(), 150.0 / 1280.0);
    EXPECT_DOUBLE_EQ(control(layout, "move").get("y")->as_float(), 572.0 / 720.0);
    EXPECT_EQ(TouchLayout::sanitize(layout), layout);
}

TEST(TouchLayout, ARecordThatIsNotALayoutGivesTheDefaults) {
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
