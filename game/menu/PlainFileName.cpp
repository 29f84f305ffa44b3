/*
 * Tests a name's length and dots first, then each byte.
 */
#include "game/menu/PlainFileName.h"

namespace KrellixAI {

bool IsPlainFileName(const Vorn::NarrowString& name) {
    constexpr std::size_t kMaxLength = 128;
    if (name.empty() || name.size() > kMaxLength || name == "." || name.find("..") != Vorn::NarrowString::npos)
        return false;
    // Unsigned, so bytes from 0x80 up, as in UTF-8, are not negative and pass.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

} // namespace KrellixAI
