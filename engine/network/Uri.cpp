#include "engine/network/Uri.h"

#include <cstring>

namespace Vorn {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

NarrowString PercentDecode(const NarrowString& text) {
    NarrowString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// A half-open range [begin, end) of the text.
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::size_t Find(const NarrowString& s, const Range& range, const char* what) {
    if (range.begin >= range.end)
        return NarrowString::npos;
    std::size_t at = s.find(what, range.begin);
    std::size_t length = std::strlen(what);
    if (at == NarrowString::npos || at + length > range.end)
        return NarrowString::npos;
    return at;
}

std::size_t FindLast(const NarrowString& s, const Range& range, char what) {
    for (std::size_t at = range.end; at > range.begin; --at) {
        if (s[at - 1] == what)
            return at - 1;
    }
    return NarrowString::npos;
}

NarrowString TakeDecoded(const NarrowString& s, const Range& range) {
    if (range.begin >= s.size() || range.begin >= range.end)
        return NarrowString();
    return PercentDecode(NarrowString(s.substr(range.begin, range.end - range.begin)));
}

const char kHexDigits[] = "0123456789abcdef";

void AppendEscaped(NarrowString& out, unsigned char byte) {
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 15]);
}

} // namespace

void Uri::Clear() {
    scheme.clear();
    user.clear();
    host.clear();
    port.clear();
    path.clear();
    query.clear();
    fragment.clear();
}

void Uri::Parse(const NarrowString& text) {
    Clear();
    // Cut at the delimiters as written and decode each part afterwards: an encoded '@', '/', '?' or '#' is
    // data of its part, never a delimiter (a%40evil in a path must not become a user and a host).
    const NarrowString& s = text;

    std::size_t colon = s.find(':');
    if (colon == NarrowString::npos)
        return;
    Range schemeRange{0, colon};
    Range rest{colon + 1, s.size()};
    Range userRange, hostRange, portRange, pathRange, queryRange, fragmentRange;

    std::size_t hash = Find(s, rest, "#");
    if (hash != NarrowString::npos) {
        fragmentRange = {hash + 1, rest.end};
        rest.end = hash;
    }
    std::size_t question = Find(s, rest, "?");
    if (question != NarrowString::npos) {
        queryRange = {question + 1, rest.end};
        rest.end = question;
    }

    std::size_t slashes = Find(s, rest, "//");
    if (slashes == NarrowString::npos) {
        pathRange = rest;
    } else if (slashes != rest.begin) {
        return;
    } else {
        // The authority ends at the first '/' ('?' and '#' are already cut off), so an '@' in the path can never
        // make a user part and move the host (http://srv/dir/a@evil/x is fetched from srv).
        Range hostPart{slashes + 2, rest.end};
        std::size_t slash = Find(s, hostPart, "/");
        if (slash != NarrowString::npos) {
            // A lone trailing '/' ("web://h/") means no path at all.
            if (slash + 1 != s.size())
                pathRange = {slash, hostPart.end};
            hostPart.end = slash;
        }
        // The host follows the last '@' of the authority, as in the browsers: a user part cannot hold a bare '@'.
        std::size_t at = FindLast(s, hostPart, '@');
        if (at != NarrowString::npos) {
            userRange = {hostPart.begin, at};
            hostPart.begin = at + 1;
        }
        std::size_t portColon = Find(s, hostPart, ":");
        if (portColon != NarrowString::npos) {
            portRange = {portColon + 1, hostPart.end};
            hostPart.end = portColon;
        }
        hostRange = hostPart;
    }

    scheme = TakeDecoded(s, schemeRange);
    user = TakeDecoded(s, userRange);
    host = TakeDecoded(s, hostRange);
    port = TakeDecoded(s, portRange);
    path = TakeDecoded(s, pathRange);
    query = TakeDecoded(s, queryRange);
    fragment = TakeDecoded(s, fragmentRange);
}

NarrowString Uri::Escape(const NarrowString& text, const char* allowed) {
    NarrowString out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
                     (allowed && byte != 0 && std::strchr(allowed, c));
        if (plain)
            out.push_back(c);
        else
            AppendEscaped(out, byte);
    }
    return out;
}

NarrowString Uri::GetRequestTarget() const {
    NarrowString target;
    target.reserve(path.size() + query.size() + fragment.size() + 2);
    for (char c : path) {
        unsigned char byte = static_cast<unsigned char>(c);
        // The path is decoded text: '?', '#' and '%' in it are data and would otherwise start a query, a
        // fragment or an escape at the server.
        if (byte <= 0x20 || byte == 0x7f || c == '?' || c == '#' || c == '%')
            AppendEscaped(target, byte);
        else
            target.push_back(c);
    }
    if (!query.empty()) {
        target.push_back('?');
        target += Escape(query, "=&%/:");
    }
    if (!fragment.empty()) {
        target.push_back('#');
        target += Escape(fragment, "");
    }
    return target;
}

} // namespace Vorn
