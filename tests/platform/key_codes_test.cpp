/*
 * Turns key codes and mouse buttons into names and back, and checks that nothing is lost on the
 * way. Tables of samples pin the wording, while runs over the full ranges show that each name
 * leads back to its own number.
 */
#include "platform/key_codes.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(KeyCodes, KeysHaveReadableNames) {
    // Code 300 shows the fallback: a code without a name of its own becomes "Key " and its number,
    // which reads back like the others.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {KEY_W, "W"},
        {KEY_A, "A"},
        {KEY_Z, "Z"},
        {KEY_1, "1"},
        {KEY_0, "0"},
        {KEY_SPACE, "Space"},
        {KEY_ESCAPE, "Escape"},
        {KEY_ENTER, "Enter"},
        {KEY_F1, "F1"},
        {KEY_F12, "F12"},
        {KEY_KP_1, "Keypad 1"},
        {KEY_KP_0, "Keypad 0"},
        {KEY_SHIFT, "Shift"},
        {KEY_PERIOD, "Period"},
        {KEY_LEFT, "Left Arrow"},
        {KEY_RIGHT_ALT, "Right Alt"},
        {300, "Key 300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_name(c.code), c.name) << c.code;
        EXPECT_EQ(key_from_name(c.name), c.code) << c.name;
    }
}

TEST(KeyCodes, EveryCodeHasOneNameThatReadsBack) {
    std::set<std::string> names;
    for (int code = 1; code < KEY_CODE_LIMIT; ++code) {
        EXPECT_EQ(key_from_name(key_name(code)), code) << code;
        names.insert(key_name(code));
    }
    // A set drops duplicates, so its size reaches the number of codes, 1 to KEY_CODE_LIMIT - 1,
    // only if no two share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(KEY_CODE_LIMIT - 1));
}

TEST(KeyCodes, UnknownNamesAreRefused) {
    // Case matters, since W and Space are taken above, and the numbered form refuses 0 and 512.
    for (const char* name : {"", "w", "space", "Key 0", "Key 512", "Nope", "Left Mouse"})
        EXPECT_EQ(key_from_name(name), std::nullopt) << name;
}

TEST(KeyCodes, MouseButtonsHaveReadableNames) {
    const struct {
        int button;
        const char* name;
    } cases[] = {
        {MOUSE_LEFT, "Left Mouse"},   {MOUSE_RIGHT, "Right Mouse"},  {MOUSE_MIDDLE, "Middle Mouse"},
        {MOUSE_WHEEL_UP, "Wheel Up"}, {MOUSE_EXTRA_1, "Mouse Back"}, {6, "Mouse 6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mouse_button_name(c.button), c.name) << c.button;
        EXPECT_EQ(mouse_button_from_name(c.name), c.button) << c.name;
    }
    for (int button = 1; button < MOUSE_BUTTON_LIMIT; ++button)
        EXPECT_EQ(mouse_button_from_name(mouse_button_name(button)), button) << button;
    // Keys and buttons keep separate names: W is a key only.
    EXPECT_EQ(mouse_button_from_name("W"), std::nullopt);
}
