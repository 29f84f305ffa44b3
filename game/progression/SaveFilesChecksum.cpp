/*
 * Seals a save's text with a fixed-length checksum line and later judges a text by its ending.
 * Append and Verify share the constants below, so the line written is exactly the one cut off and
 * compared. Verify tries the line first and falls back to the bare root end of older saves.
 */
#include "game/progression/SaveFilesChecksum.h"

#include "engine/base/Crc32.h"

#include <climits>
#include <cstdio>

namespace KrellixAI {

namespace SaveFilesChecksum {
namespace {

constexpr std::string_view kOpen = "<!-- crc32 ";
constexpr std::string_view kClose = " -->\n";
constexpr std::size_t kDigits = 8;
// 11 + 8 + 5 = 24 bytes; Verify finds the line by this length alone, without searching.
constexpr std::size_t kLineLength = kOpen.size() + kDigits + kClose.size();
constexpr std::string_view kRootEnd = "</registry>";

// The checksum of a document; documents longer than an int are never saves (their reader caps them far lower).
bool Checksum(std::string_view document, unsigned* value) {
    if (document.size() > std::size_t(INT_MAX))
        return false;
    *value = Vorn::Crc32::Compute(document.data(), int(document.size()));
    return true;
}

// Takes only the lowercase digits that Append prints; "1a" gives 1, then 1 * 16 + 10 = 26. Eight
// digits just fill 32 bits.
bool ReadHex(std::string_view digits, unsigned* value) {
    unsigned result = 0;
    for (char c : digits) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else
            return false;
        result = result << 4 | digit;
    }
    *value = result;
    return true;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::string Append(std::string_view document) {
    unsigned value = 0;
    Checksum(document, &value);
    char digits[kDigits + 1];
    // Padded with zeros, so 0x1f becomes 0000001f; a shorter number would shift the line and
    // Verify would miss it.
    std::snprintf(digits, sizeof digits, "%08x", value);
    std::string text(document);
    text.reserve(document.size() + kLineLength);
    text += kOpen;
    text += digits;
    text += kClose;
    return text;
}

Check Verify(std::string_view text, std::size_t* documentLength) {
    *documentLength = 0;
    // Without this test the subtraction below would wrap around for a short text.
    if (text.size() >= kLineLength) {
        std::string_view line = text.substr(text.size() - kLineLength);
        unsigned stored = 0, actual = 0;
        if (line.substr(0, kOpen.size()) == kOpen && line.substr(kOpen.size() + kDigits) == kClose &&
            ReadHex(line.substr(kOpen.size(), kDigits), &stored)) {
            std::string_view document = text.substr(0, text.size() - kLineLength);
            if (!Checksum(document, &actual) || actual != stored)
                return Check::Damaged;
            *documentLength = document.size();
            return Check::Matches;
        }
    }
    // A line with a spoilt digit also ends up here, and is refused because its "<" after the root
    // end is not white space.
    std::size_t end = text.rfind(kRootEnd);
    if (end == std::string_view::npos)
        return Check::Damaged;
    for (std::size_t i = end + kRootEnd.size(); i < text.size(); ++i)
        if (!IsWhiteSpace(text[i]))
            return Check::Damaged;
    *documentLength = text.size();
    return Check::Older;
}

} // namespace SaveFilesChecksum

} // namespace KrellixAI
