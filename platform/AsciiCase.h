#pragma once
// Comparing the words of a protocol (a URI's scheme, an HTTP method's target, a header's name) without regard to
// case, as those protocols ask: only ASCII letters fold, so no locale can change what matches. Any thread.

#include <string_view>

namespace Platform {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// True when text begins with lowerPrefix, a prefix written in lower case, in any case of its letters.
inline bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (AsciiLower(text[i]) != lowerPrefix[i])
            return false;
    return true;
}

} // namespace Platform
