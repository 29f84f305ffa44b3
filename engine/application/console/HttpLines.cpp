/*
 * Recognises HTTP request lines and Host fields by their first words, without copying any text.
 * IsRequestLine takes words off a view with NextWord and stops at the first that settles the
 * answer.
 */
#include "engine/application/console/HttpLines.h"

#include "platform/AsciiCase.h"

namespace Vorn {

namespace HttpLines {
namespace {

using Platform::StartsWithNoCase;

// The next word of rest (up to a blank), taken off it; leading blanks are skipped.
std::string_view NextWord(std::string_view& rest) {
    std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // Without a closing blank end is npos: the word is all that is left, and rest becomes empty.
    std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

bool IsMethod(std::string_view word) {
    // An empty word would pass the loop below, so it is refused here.
    if (word.empty() || word.size() > 16)
        return false;
    for (char c : word)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

} // namespace

bool IsRequestLine(std::string_view line) {
    std::string_view rest = line;
    if (!IsMethod(NextWord(rest)))
        return false;
    std::string_view target = NextWord(rest);
    if (target.empty())
        return false;
    if (target[0] == '/' || target == "*" || StartsWithNoCase(target, "http://") ||
        StartsWithNoCase(target, "https://"))
        return true;
    // Other targets need the protocol as third word: "CONNECT host:80 HTTP/1.1" counts, "CONNECT
    // host:80" doesn't.
    return StartsWithNoCase(NextWord(rest), "http/");
}

bool IsHostField(std::string_view line) { return StartsWithNoCase(line, "host:"); }

} // namespace HttpLines

} // namespace Vorn
