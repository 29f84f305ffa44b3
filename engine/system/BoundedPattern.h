#pragma once
// The string library's pattern functions - find, match, gmatch and gsub, with Lua 5.1's patterns, results and
// errors - for code that must not hold its thread. The library's own matcher backtracks inside one C call, out of
// reach of any instruction hook: string.find(("a"):rep(40), ("a*"):rep(12) .. "b") would run for ages. These count
// their steps (characters looked at, matcher calls) and ask a watch every few thousand steps whether to go on;
// when it says no, the call raises the watch's error. Patterns nest at most 200 levels ("pattern too complex"),
// so no pattern exhausts the C stack, and an embedded zero byte is an ordinary pattern character.
// Same threading as the state.

#include <lua.hpp>

namespace Vorn {

namespace BoundedPattern {

struct Watch {
    // False once the running code must stop; asked about every kStepsPerCheck steps.
    bool (*keepGoing)(void* user);
    void* user;
    // Raised (as a Lua error) when keepGoing said no.
    const char* stopMessage;
};

constexpr int kStepsPerCheck = 4096;

// Puts find, match, gmatch and gsub that ask watch into the table at index (the state's string library). The
// watch must outlive every function so installed.
void Install(lua_State* L, int index, const Watch* watch);

} // namespace BoundedPattern

} // namespace Vorn
