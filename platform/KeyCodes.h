#pragma once
// The engine's key codes: what key events carry from the device to the application base, and what the scripts
// see as the "keys" table (KEY_TILDE opens the developer console). Codes 35 to 37 and 66 to 69 have no name.

namespace Platform {

enum KeyCode : int {
    KEY_INVALID = 0,
    KEY_LEFT = 1,
    KEY_RIGHT = 2,
    KEY_UP = 3,
    KEY_DOWN = 4,
    KEY_LSOFT = 5,
    KEY_SELECT = 6,
    KEY_RSOFT = 7,
    KEY_ESCAPE = 8,
    KEY_BACK = 9,
    KEY_SHIFT = 10,
    KEY_GAMING_A = 11,
    KEY_GAMING_B = 12,
    KEY_0 = 13, // KEY_0 + n for the digit n
    KEY_9 = 22,
    KEY_HASH = 23,
    KEY_ASTERISK = 24,
    KEY_VOLUME_UP = 25,
    KEY_VOLUME_DOWN = 26,
    KEY_SPACE = 27,
    KEY_AT = 28,
    KEY_APOSTROPHE = 29,
    KEY_TILDE = 30,
    KEY_QUOTE = 31,
    KEY_SLASH = 32,
    KEY_PERIOD = 33,
    KEY_EQUALS = 34,
    KEY_LEFT_BRACKET = 38,
    KEY_RIGHT_BRACKET = 39,
    KEY_A = 40, // KEY_A + n for the n-th letter
    KEY_Z = 65,
    KEY_PS_TRIANGLE = 70,
    KEY_PS_CIRCLE = 71,
    KEY_PS_CROSS = 72,
    KEY_PS_SQUARE = 73,
    KEY_PS_LT = 74,
    KEY_PS_RT = 75,
    KEY_PS_START = 76,
    KEY_PS_SELECT = 77,
    KEY_MENU = 78,
};

} // namespace Platform
