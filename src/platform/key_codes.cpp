/*
 * Holds the key, mouse and pad numbers to SDL's at build time, and converts between codes,
 * readable names and logical key codes. Runs of neighbouring codes, such as letters, digits and
 * function keys, are computed by offset; the rest come from constant tables searched in order. The
 * name-to-code functions have no table of their own: they generate each code's name and compare.
 */
#include "platform/key_codes.hpp"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <utility>

// The numbers above are stored in option files; they must stay SDL's.
static_assert(KEY_A == SDL_SCANCODE_A && KEY_Z == SDL_SCANCODE_Z);
static_assert(KEY_1 == SDL_SCANCODE_1 && KEY_0 == SDL_SCANCODE_0);
static_assert(KEY_ENTER == SDL_SCANCODE_RETURN && KEY_SPACE == SDL_SCANCODE_SPACE);
static_assert(LOGICAL_ENTER == SDLK_RETURN && LOGICAL_ESCAPE == SDLK_ESCAPE && LOGICAL_TAB == SDLK_TAB);
// Ties the non-character bit to SDL's as well: F2 is 1073741824 + 59 = 1073741883 on both sides.
static_assert(LOGICAL_F2 == SDLK_F2 && LOGICAL_F8 == SDLK_F8);
static_assert(KEY_F1 == SDL_SCANCODE_F1 && KEY_F12 == SDL_SCANCODE_F12);
static_assert(KEY_UP == SDL_SCANCODE_UP && KEY_PERIOD == SDL_SCANCODE_PERIOD);
static_assert(KEY_KP_0 == SDL_SCANCODE_KP_0 && KEY_MENU == SDL_SCANCODE_APPLICATION);
static_assert(KEY_CTRL == SDL_SCANCODE_LCTRL && KEY_SHIFT == SDL_SCANCODE_LSHIFT);
static_assert(KEY_RIGHT_SUPER == SDL_SCANCODE_RGUI && KEY_CODE_LIMIT == SDL_NUM_SCANCODES);
// The wheel and side buttons are absent because their numbers deliberately differ from SDL's.
static_assert(MOUSE_LEFT == SDL_BUTTON_LEFT && MOUSE_MIDDLE == SDL_BUTTON_MIDDLE &&
              MOUSE_RIGHT == SDL_BUTTON_RIGHT);
static_assert(PAD_A == SDL_CONTROLLER_BUTTON_A && PAD_START == SDL_CONTROLLER_BUTTON_START);
static_assert(PAD_LEFT_SHOULDER == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(PAD_DPAD_RIGHT == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(PAD_AXIS_LEFT_Y == SDL_CONTROLLER_AXIS_LEFTY);
static_assert(PAD_AXIS_TRIGGER_RIGHT == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {
constexpr std::string_view DIGITS = "1234567890";  // in code order: the 0 key comes last

// Names must stay unique, or key_from_name would return the lowest code that shares one. Changing
// a name also means that option files holding the old one no longer match.
constexpr std::pair<int, std::string_view> NAMED_KEYS[] = {
    {KEY_ENTER, "Enter"},
    {KEY_ESCAPE, "Escape"},
    {KEY_BACKSPACE, "Backspace"},
    {KEY_TAB, "Tab"},
    {KEY_SPACE, "Space"},
    {KEY_MINUS, "Minus"},
    {KEY_EQUALS, "Equal"},
    {KEY_LEFT_BRACKET, "Left Bracket"},
    {KEY_RIGHT_BRACKET, "Right Bracket"},
    {KEY_BACKSLASH, "Backslash"},
    {KEY_SEMICOLON, "Semicolon"},
    {KEY_APOSTROPHE, "Apostrophe"},
    {KEY_GRAVE, "Grave"},
    {KEY_COMMA, "Comma"},
    {KEY_PERIOD, "Period"},
    {KEY_SLASH, "Slash"},
    {KEY_CAPS_LOCK, "Caps Lock"},
    {KEY_PRINT_SCREEN, "Print Screen"},
    {KEY_SCROLL_LOCK, "Scroll Lock"},
    {KEY_PAUSE, "Pause"},
    {KEY_INSERT, "Insert"},
    {KEY_HOME, "Home"},
    {KEY_PAGE_UP, "Page Up"},
    {KEY_DELETE, "Delete"},
    {KEY_END, "End"},
    {KEY_PAGE_DOWN, "Page Down"},
    {KEY_RIGHT, "Right Arrow"},
    {KEY_LEFT, "Left Arrow"},
    {KEY_DOWN, "Down Arrow"},
    {KEY_UP, "Up Arrow"},
    {KEY_NUM_LOCK, "Num Lock"},
    {KEY_KP_DIVIDE, "Keypad /"},
    {KEY_KP_MULTIPLY, "Keypad *"},
    {KEY_KP_MINUS, "Keypad -"},
    {KEY_KP_PLUS, "Keypad +"},
    {KEY_KP_ENTER, "Keypad Enter"},
    {KEY_KP_PERIOD, "Keypad ."},
    {KEY_MENU, "Menu"},
    {KEY_CTRL, "Ctrl"},
    {KEY_SHIFT, "Shift"},
    {KEY_ALT, "Alt"},
    {KEY_SUPER, "Super"},
    {KEY_RIGHT_CTRL, "Right Ctrl"},
    {KEY_RIGHT_SHIFT, "Right Shift"},
    {KEY_RIGHT_ALT, "Right Alt"},
    {KEY_RIGHT_SUPER, "Right Super"},
};

constexpr std::pair<int, std::string_view> NAMED_MOUSE_BUTTONS[] = {
    {MOUSE_LEFT, "Left Mouse"},       {MOUSE_MIDDLE, "Middle Mouse"},   {MOUSE_RIGHT, "Right Mouse"},
    {MOUSE_WHEEL_UP, "Wheel Up"},     {MOUSE_WHEEL_DOWN, "Wheel Down"}, {MOUSE_EXTRA_1, "Mouse Back"},
    {MOUSE_EXTRA_2, "Mouse Forward"},
};

// The returned view points into a string literal, so it stays valid after the call.
template <std::size_t N>
std::optional<std::string_view> lookup(const std::pair<int, std::string_view> (&table)[N], int code) {
    for (const auto& [entry_code, name] : table)
        if (entry_code == code) return name;
    return std::nullopt;
}

bool in_range(int code, int first, int last) { return code >= first && code <= last; }

// Only unshifted characters are listed, so '?' finds nothing although '/' does. Letters and digits
// are handled before this table is searched.
constexpr std::pair<int, int> CHARACTER_KEYS[] = {
    {'\r', KEY_ENTER},        {27, KEY_ESCAPE},      {'\b', KEY_BACKSPACE}, {'\t', KEY_TAB},
    {' ', KEY_SPACE},         {'-', KEY_MINUS},      {'=', KEY_EQUALS},     {'[', KEY_LEFT_BRACKET},
    {']', KEY_RIGHT_BRACKET}, {'\\', KEY_BACKSLASH}, {';', KEY_SEMICOLON},  {'\'', KEY_APOSTROPHE},
    {'`', KEY_GRAVE},         {',', KEY_COMMA},      {'.', KEY_PERIOD},     {'/', KEY_SLASH},
};
}  // namespace

int physical_from_logical(int logical) {
    if ((logical & LOGICAL_NON_CHARACTER) != 0) {
        const int code = logical & ~LOGICAL_NON_CHARACTER;
        // The bit with nothing under it, or with a code of 512 or more, gives 0, which is no key.
        return in_range(code, 1, KEY_CODE_LIMIT - 1) ? code : 0;
    }
    if (in_range(logical, 'a', 'z')) return KEY_A + (logical - 'a');
    // Both cases give the same key: 'd' and 'D' are each 4 + 3 = 7, KEY_D.
    if (in_range(logical, 'A', 'Z')) return KEY_A + (logical - 'A');
    if (in_range(logical, '1', '9')) return KEY_1 + (logical - '1');
    // Needs its own line because '0' comes before '1' as a character but after 9 as a key; the
    // offset above would give 30 - 1 = 29, which is KEY_Z.
    if (logical == '0') return KEY_0;
    for (const auto& [character, code] : CHARACTER_KEYS)
        if (character == logical) return code;
    return 0;
}

std::string key_name(int code) {
    if (in_range(code, KEY_A, KEY_Z)) return std::string(1, static_cast<char>('A' + (code - KEY_A)));
    // The 0 key is 39, and 39 - 30 = 9 picks the last character of DIGITS.
    if (in_range(code, KEY_1, KEY_0)) return std::string(1, DIGITS[code - KEY_1]);
    if (in_range(code, KEY_F1, KEY_F12)) return "F" + std::to_string(code - KEY_F1 + 1);
    if (in_range(code, KEY_KP_1, KEY_KP_0)) return std::string("Keypad ") + DIGITS[code - KEY_KP_1];
    if (const auto name = lookup(NAMED_KEYS, code)) return std::string(*name);
    // Code 50 has no entry, for example, and reads "Key 50".
    return "Key " + std::to_string(code);
}

// Names are only read back from option files and capture screens, so a scan of every code is
// cheap enough, and it keeps the two directions from ever disagreeing.
std::optional<int> key_from_name(std::string_view name) {
    // Starts at 1 because 0 stands for no key. The match is exact, so "a" finds nothing, and
    // neither does "Key 4", since code 4 is named "A".
    for (int code = 1; code < KEY_CODE_LIMIT; ++code)
        if (key_name(code) == name) return code;
    return std::nullopt;
}

std::string mouse_button_name(int button) {
    if (const auto name = lookup(NAMED_MOUSE_BUTTONS, button)) return std::string(*name);
    return "Mouse " + std::to_string(button);
}

std::optional<int> mouse_button_from_name(std::string_view name) {
    // The same scan as for keys: "Mouse 6" gives 6, but "Mouse 8" gives nothing because button 8
    // is named "Mouse Back".
    for (int button = 1; button < MOUSE_BUTTON_LIMIT; ++button)
        if (mouse_button_name(button) == name) return button;
    return std::nullopt;
}
