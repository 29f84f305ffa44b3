#pragma once
// A URI split into its seven text parts: a plain copyable value, usable from any thread (each copy is its own).
//
// Parse cuts the text at the delimiters in a fixed order (scheme ':', fragment '#', query '?', authority "//",
// path '/', user '@', port ':') and then percent-decodes each part. The authority ends at the first '/', '?' or
// '#' (RFC 3986); a user part is looked for only inside it, up to its last '@'. Decoding comes last, so an
// encoded delimiter such as %2F or %40 is data of its part, never a delimiter. A text that cannot be parsed
// leaves every part empty; callers fail later (an empty host does not resolve). The port is kept as text.

#include "engine/base/NarrowString.h"

namespace Vorn {

class Uri {
public:
    NarrowString scheme;
    NarrowString user;
    NarrowString host;
    NarrowString port;
    NarrowString path;
    NarrowString query;
    NarrowString fragment;

    Uri() = default;
    explicit Uri(const NarrowString& text) { Parse(text); }

    // Replaces all seven parts with those of text.
    void Parse(const NarrowString& text);
    // Empties all seven parts.
    void Clear();

    // Copy of text with every byte that is not an ASCII letter or digit, '-', '.', '_', '~' or in allowed
    // (may be null) written as '%' and two lowercase hexadecimal digits.
    static NarrowString Escape(const NarrowString& text, const char* allowed);

    // The request target of an HTTP request line: the path, "?" and the escaped query, "#" and the escaped
    // fragment. The path is decoded text, so its control bytes, spaces, '?', '#' and '%' are escaped here: a
    // decoded CR, LF or NUL must never split or cut the request line, nor a decoded '?' start a query.
    NarrowString GetRequestTarget() const;
};

} // namespace Vorn
