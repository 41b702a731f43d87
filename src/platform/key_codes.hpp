#pragma once
// Numbers of physical keys, mouse buttons, pad buttons and pad axes as they travel in input
// events, and the readable names of keys and mouse buttons. Key codes are USB HID usage
// numbers (the same as SDL's scancodes) and pad numbers are SDL's game-controller numbers,
// so that option files written by any build of the game agree; key_codes.cpp checks them
// against SDL's own headers.

#include <optional>
#include <string>
#include <string_view>

// == Keys ==
inline constexpr int KEY_A = 4;  // KEY_A..KEY_Z are 4..29 in alphabetical order
inline constexpr int KEY_B = 5;
inline constexpr int KEY_C = 6;
inline constexpr int KEY_D = 7;
inline constexpr int KEY_E = 8;
inline constexpr int KEY_F = 9;
inline constexpr int KEY_G = 10;
inline constexpr int KEY_H = 11;
inline constexpr int KEY_I = 12;
inline constexpr int KEY_J = 13;
inline constexpr int KEY_K = 14;
inline constexpr int KEY_L = 15;
inline constexpr int KEY_M = 16;
inline constexpr int KEY_N = 17;
inline constexpr int KEY_O = 18;
inline constexpr int KEY_P = 19;
inline constexpr int KEY_Q = 20;
inline constexpr int KEY_R = 21;
inline constexpr int KEY_S = 22;
inline constexpr int KEY_T = 23;
inline constexpr int KEY_U = 24;
inline constexpr int KEY_V = 25;
inline constexpr int KEY_W = 26;
inline constexpr int KEY_X = 27;
inline constexpr int KEY_Y = 28;
inline constexpr int KEY_Z = 29;
inline constexpr int KEY_1 = 30;  // the top row runs 1..9 then 0
inline constexpr int KEY_2 = 31;
inline constexpr int KEY_3 = 32;
inline constexpr int KEY_4 = 33;
inline constexpr int KEY_5 = 34;
inline constexpr int KEY_6 = 35;
inline constexpr int KEY_7 = 36;
inline constexpr int KEY_8 = 37;
inline constexpr int KEY_9 = 38;
inline constexpr int KEY_0 = 39;
inline constexpr int KEY_ENTER = 40;
inline constexpr int KEY_ESCAPE = 41;
inline constexpr int KEY_BACKSPACE = 42;
inline constexpr int KEY_TAB = 43;
inline constexpr int KEY_SPACE = 44;
inline constexpr int KEY_MINUS = 45;
inline constexpr int KEY_EQUALS = 46;
inline constexpr int KEY_LEFT_BRACKET = 47;
inline constexpr int KEY_RIGHT_BRACKET = 48;
inline constexpr int KEY_BACKSLASH = 49;
inline constexpr int KEY_SEMICOLON = 51;
inline constexpr int KEY_APOSTROPHE = 52;
inline constexpr int KEY_GRAVE = 53;
inline constexpr int KEY_COMMA = 54;
inline constexpr int KEY_PERIOD = 55;
inline constexpr int KEY_SLASH = 56;
inline constexpr int KEY_CAPS_LOCK = 57;
inline constexpr int KEY_F1 = 58;  // F1..F12 are 58..69
inline constexpr int KEY_F2 = 59;
inline constexpr int KEY_F3 = 60;
inline constexpr int KEY_F4 = 61;
inline constexpr int KEY_F5 = 62;
inline constexpr int KEY_F6 = 63;
inline constexpr int KEY_F7 = 64;
inline constexpr int KEY_F8 = 65;
inline constexpr int KEY_F9 = 66;
inline constexpr int KEY_F10 = 67;
inline constexpr int KEY_F11 = 68;
inline constexpr int KEY_F12 = 69;
inline constexpr int KEY_PRINT_SCREEN = 70;
inline constexpr int KEY_SCROLL_LOCK = 71;
inline constexpr int KEY_PAUSE = 72;
inline constexpr int KEY_INSERT = 73;
inline constexpr int KEY_HOME = 74;
inline constexpr int KEY_PAGE_UP = 75;
inline constexpr int KEY_DELETE = 76;
inline constexpr int KEY_END = 77;
inline constexpr int KEY_PAGE_DOWN = 78;
inline constexpr int KEY_RIGHT = 79;
inline constexpr int KEY_LEFT = 80;
inline constexpr int KEY_DOWN = 81;
inline constexpr int KEY_UP = 82;
inline constexpr int KEY_NUM_LOCK = 83;
inline constexpr int KEY_KP_DIVIDE = 84;
inline constexpr int KEY_KP_MULTIPLY = 85;
inline constexpr int KEY_KP_MINUS = 86;
inline constexpr int KEY_KP_PLUS = 87;
inline constexpr int KEY_KP_ENTER = 88;
inline constexpr int KEY_KP_1 = 89;  // the keypad digits run 1..9 then 0, like the top row
inline constexpr int KEY_KP_2 = 90;
inline constexpr int KEY_KP_3 = 91;
inline constexpr int KEY_KP_4 = 92;
inline constexpr int KEY_KP_5 = 93;
inline constexpr int KEY_KP_6 = 94;
inline constexpr int KEY_KP_7 = 95;
inline constexpr int KEY_KP_8 = 96;
inline constexpr int KEY_KP_9 = 97;
inline constexpr int KEY_KP_0 = 98;
inline constexpr int KEY_KP_PERIOD = 99;
inline constexpr int KEY_MENU = 101;
inline constexpr int KEY_CTRL = 224;  // the left-hand modifiers carry the plain names
inline constexpr int KEY_SHIFT = 225;
inline constexpr int KEY_ALT = 226;
inline constexpr int KEY_SUPER = 227;
inline constexpr int KEY_RIGHT_CTRL = 228;
inline constexpr int KEY_RIGHT_SHIFT = 229;
inline constexpr int KEY_RIGHT_ALT = 230;
inline constexpr int KEY_RIGHT_SUPER = 231;
inline constexpr int KEY_CODE_LIMIT = 512;  // codes run 1..511

// "W", "Space", "Escape", "Left Arrow", "Shift"; a code without a name reads "Key " and its
// number, which key_from_name reads back.
std::string key_name(int code);
std::optional<int> key_from_name(std::string_view name);

// == Mouse buttons ==
// The MouseButton numbers of input_event.hpp. The two side buttons are moved to 8 and 9,
// because the platform's own numbers for them (4 and 5) are taken by the wheel.
inline constexpr int MOUSE_LEFT = 1;
inline constexpr int MOUSE_MIDDLE = 2;
inline constexpr int MOUSE_RIGHT = 3;
inline constexpr int MOUSE_WHEEL_UP = 4;
inline constexpr int MOUSE_WHEEL_DOWN = 5;
inline constexpr int MOUSE_EXTRA_1 = 8;
inline constexpr int MOUSE_EXTRA_2 = 9;
inline constexpr int MOUSE_BUTTON_LIMIT = 256;  // buttons run 1..255

// "Left Mouse", "Wheel Up"; other buttons read "Mouse " and their number.
std::string mouse_button_name(int button);
std::optional<int> mouse_button_from_name(std::string_view name);

// == Logical keys ==
// A key that types a character carries that character as its logical code; the others carry
// their physical code with this bit set (SDL's keycode rule).
inline constexpr int LOGICAL_NON_CHARACTER = 1 << 30;
inline constexpr int LOGICAL_ENTER = '\r';
inline constexpr int LOGICAL_ESCAPE = 27;
inline constexpr int LOGICAL_TAB = '\t';
inline constexpr int LOGICAL_F2 = LOGICAL_NON_CHARACTER | KEY_F2;
inline constexpr int LOGICAL_F8 = LOGICAL_NON_CHARACTER | KEY_F8;

// The physical key that types a logical code on a US layout (letters of either case, digits,
// the common punctuation, Enter, Escape, Tab, Space, Backspace), or the code a non-character
// key carries; 0 when there is none.
int physical_from_logical(int logical);

// == Pad buttons and axes ==
inline constexpr int PAD_A = 0;
inline constexpr int PAD_B = 1;
inline constexpr int PAD_X = 2;
inline constexpr int PAD_Y = 3;
inline constexpr int PAD_BACK = 4;
inline constexpr int PAD_GUIDE = 5;
inline constexpr int PAD_START = 6;
inline constexpr int PAD_LEFT_STICK = 7;
inline constexpr int PAD_RIGHT_STICK = 8;
inline constexpr int PAD_LEFT_SHOULDER = 9;
inline constexpr int PAD_RIGHT_SHOULDER = 10;
inline constexpr int PAD_DPAD_UP = 11;
inline constexpr int PAD_DPAD_DOWN = 12;
inline constexpr int PAD_DPAD_LEFT = 13;
inline constexpr int PAD_DPAD_RIGHT = 14;

inline constexpr int PAD_AXIS_LEFT_X = 0;
inline constexpr int PAD_AXIS_LEFT_Y = 1;  // positive is down, as on screen
inline constexpr int PAD_AXIS_RIGHT_X = 2;
inline constexpr int PAD_AXIS_RIGHT_Y = 3;
inline constexpr int PAD_AXIS_TRIGGER_LEFT = 4;  // triggers run 0..1 only
inline constexpr int PAD_AXIS_TRIGGER_RIGHT = 5;
