// The global key-code table "keys": the codes of the application's key events, by name.
#include "engine/system/Lua.h"

namespace Vorn {

// The codes form rising ranges: 0 to 12 from fixed, 13 to 22 for the digits, 23 to 34 plus 38 and
// 39 from symbols, 40 to 65 for the letters and 70 to 78 from pad. No name is given to 35 to 37 or
// 66 to 69. A new key must stay clear of the two computed ranges.
void Lua::ExportKeys() {
    static const struct { const char* name; int code; } fixed[] = {
        {"KEY_INVALID", 0}, {"KEY_LEFT", 1}, {"KEY_RIGHT", 2}, {"KEY_UP", 3}, {"KEY_DOWN", 4},
        {"KEY_LSOFT", 5}, {"KEY_SELECT", 6}, {"KEY_RSOFT", 7}, {"KEY_ESCAPE", 8}, {"KEY_BACK", 9},
        {"KEY_SHIFT", 10}, {"KEY_GAMING_A", 11}, {"KEY_GAMING_B", 12},
    };
    static const struct { const char* name; int code; } symbols[] = {
        {"KEY_HASH", 23}, {"KEY_ASTERISK", 24}, {"KEY_VOLUME_UP", 25}, {"KEY_VOLUME_DOWN", 26},
        {"KEY_SPACE", 27}, {"KEY_AT", 28}, {"KEY_APOSTROPHE", 29}, {"KEY_TILDE", 30}, {"KEY_QUOTE", 31},
        {"KEY_SLASH", 32}, {"KEY_PERIOD", 33}, {"KEY_EQUALS", 34}, {"KEY_LEFT_BRACKET", 38},
        {"KEY_RIGHT_BRACKET", 39},
    };
    static const struct { const char* name; int code; } pad[] = {
        {"KEY_PS_TRIANGLE", 70}, {"KEY_PS_CIRCLE", 71}, {"KEY_PS_CROSS", 72}, {"KEY_PS_SQUARE", 73},
        {"KEY_PS_LT", 74}, {"KEY_PS_RT", 75}, {"KEY_PS_START", 76}, {"KEY_PS_SELECT", 77}, {"KEY_MENU", 78},
    };

    NarrowString text;
    EnumBegin(text, "keys");
    for (const auto& k : fixed)
        EnumAdd(text, k.name, k.code);
    // Digit 7 becomes "KEY_7" with code 20; the last, 9, gets 22, just below KEY_HASH.
    for (int digit = 0; digit <= 9; ++digit)
        EnumAdd(text, NarrowString("KEY_").AppendChar(static_cast<char>('0' + digit)), 13 + digit);
    for (const auto& k : symbols)
        EnumAdd(text, k.name, k.code);
    // "KEY_A" is 40 and "KEY_Z" is 40 + 25 = 65.
    for (int letter = 0; letter < 26; ++letter)
        EnumAdd(text, NarrowString("KEY_").AppendChar(static_cast<char>('A' + letter)), 40 + letter);
    for (const auto& k : pad)
        EnumAdd(text, k.name, k.code);
    EnumEnd(text);
}

} // namespace Vorn
