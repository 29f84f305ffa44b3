// Parses any text as a URI and builds its request target: nothing may crash, read out of bounds, or let a CR,
// LF or NUL through to the request line; and the host never comes from the path.
#include "engine/network/Uri.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::NarrowString text(reinterpret_cast<const char*>(data), size);
    Vorn::Uri uri(text);
    Vorn::NarrowString target = uri.GetRequestTarget();
    for (char c : target) {
        if (c == '\r' || c == '\n' || c == '\0' || c == ' ')
            std::abort();
    }
    Vorn::Uri::Escape(text, "/");
    // Parsing is a function of the text alone: a second parse gives the same parts.
    Vorn::Uri again;
    again.Parse(text);
    if (again.scheme != uri.scheme || again.host != uri.host || again.port != uri.port || again.path != uri.path ||
        again.query != uri.query || again.fragment != uri.fragment || again.user != uri.user)
        std::abort();
    // Once there is a path, what follows it (here a user part and a host of its own) is path, query or fragment
    // and leaves the host and the user alone.
    if (!uri.path.empty()) {
        Vorn::Uri longer(text + "@evil.example");
        if (longer.host != uri.host || longer.user != uri.user)
            std::abort();
    }
    return 0;
}
