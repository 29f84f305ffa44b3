/*
 * Gives a Lua table pattern functions that count their work and regularly ask a watch callback
 * whether to go on, so a long search can be stopped with a Lua error. Each call fills a MatchState
 * on the C stack with the text bounds, the captures and the counters, then runs the matcher from
 * one or more start positions. Match limits the nesting and hands over to DoMatch, which walks the
 * pattern and comes back through Match wherever it may have to backtrack. A null result means "no
 * match here", and the helpers then undo their capture changes before the next alternative is
 * tried. Errors leave through luaL_error, which does not return.
 */
#include "engine/system/BoundedPattern.h"

#include <cctype>
#include <cstddef>
#include <cstring>

namespace Vorn {

namespace BoundedPattern {
namespace {

constexpr char kEscape = '%';
// A pattern holding one of these makes find run the matcher; without them it takes the plain
// search.
constexpr char kSpecials[] = "^$*+?.([%-";
// Both markers sit in a capture's length field; being negative, they cannot be mistaken for a real
// length.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
// Bounds the recursion through Match, and with it the C stack a pattern can use.
constexpr int kMaxDepth = 200;

// The ctype functions need values of unsigned char, and a plain char may be negative. Ranges in
// brackets also compare correctly for bytes above 127 this way.
int Byte(char c) { return static_cast<unsigned char>(c); }

// Holds borrowed pointers only, so an error that jumps out of the matcher leaves nothing to
// release. The strings must stay reachable from Lua while it is in use.
struct MatchState {
    const char* sourceBegin;
    const char* sourceEnd;
    const char* patternEnd;
    lua_State* L;
    const Watch* watch;
    long steps;
    int depth;   // nesting levels still allowed
    int level;   // captures open or closed so far
    struct {
        const char* begin;
        std::ptrdiff_t length;
    } capture[LUA_MAXCAPTURES];
};

// Counts work and asks the watch now and then; raises its error when it says stop.
void Step(MatchState* ms, long count = 1) {
    // A large count passes the threshold at once but still asks only once, because the counter
    // restarts at zero.
    ms->steps += count;
    if (ms->steps < kStepsPerCheck)
        return;
    ms->steps = 0;
    // The message goes through "%s", so percent signs in it are not read as a format.
    if (!ms->watch->keepGoing(ms->watch->user))
        luaL_error(ms->L, "%s", ms->watch->stopMessage);
}

void Begin(MatchState& ms, lua_State* L, const Watch* watch, const char* source, std::size_t sourceLength,
           const char* patternEnd) {
    ms.sourceBegin = source;
    ms.sourceEnd = source + sourceLength;
    ms.patternEnd = patternEnd;
    ms.L = L;
    ms.watch = watch;
    ms.steps = 0;
    ms.depth = kMaxDepth;
    ms.level = 0;
}

// Turns the digit of a back reference into an index: '1' gives 0, while '0' gives -1 and is
// refused. An open capture is refused too, as its length is still a marker.
int CheckCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].length == kCaptureUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture down, so a ')' closes the innermost one still open. Position
// captures carry a different marker and are passed over.
int CaptureToClose(MatchState* ms) {
    for (int level = ms->level - 1; level >= 0; --level) {
        if (ms->capture[level].length == kCaptureUnfinished)
            return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

// The end of the single-character class that starts at p.
const char* ClassEnd(MatchState* ms, const char* p) {
    if (p == ms->patternEnd)
        luaL_error(ms->L, "malformed pattern (ends with '%%')");
    switch (*p++) {
    case kEscape:
        if (p == ms->patternEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (p < ms->patternEnd && *p == '^')
            ++p;
        // The body runs before the test, so a ']' right after '[' or '[^' is a member of the set:
        // "[]]" matches one ']'. At the pattern's end the loop goes round once more to raise the
        // error.
        do {   // look for a ']'
            if (p == ms->patternEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms->patternEnd)
                ++p;   // skip escapes (e.g. '%]')
        } while (p == ms->patternEnd || *p != ']');
        return p + 1;
    default:
        return p;
    }
}

// The lower-case letter picks the class and an upper-case one inverts it: for 'D' and the
// character '7', isdigit is true and the result false. Anything without a class stands for itself,
// which is how "%." matches a dot.
bool MatchClass(int c, int cl) {
    bool result;
    switch (std::tolower(cl)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) ? !result : result;
}

// p at the '[', classEnd at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* classEnd) {
    bool match = true;
    if (*(p + 1) == '^') {
        match = false;
        ++p;
    }
    while (++p < classEnd) {
        if (*p == kEscape) {
            ++p;
            // Here match says what a hit means: true for a plain set, false after '^'. Falling out
            // of the loop gives the opposite.
            if (MatchClass(c, Byte(*p)))
                return match;
        } else if (*(p + 1) == '-' && p + 2 < classEnd) {
            // A '-' makes a range only with a character after it inside the set; in "[a-]" it is
            // an ordinary member.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return match;
        } else if (Byte(*p) == c) {
            return match;
        }
    }
    return !match;
}

// Callers check that the text has a byte left before they read c. ep comes from ClassEnd, so for a
// set ep - 1 is the closing ']'.
bool SingleMatch(int c, const char* p, const char* ep) {
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Byte(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// p is at the two delimiters after "%b". For "()" on "(a(b)c)" the depth goes 1, 2, 1, 0 and the
// result is just past the last ')'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
    if (p + 1 >= ms->patternEnd)
        luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->sourceEnd || *s != *p)
        return nullptr;
    int open = *p;
    int close = *(p + 1);
    int depth = 1;
    while (++s < ms->sourceEnd) {
        Step(ms);
        // The closing character is tested first, so with two equal delimiters the next occurrence
        // ends the match instead of nesting deeper.
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;   // the text ends out of balance
}

// ep is at the repetition character, so the rest of the pattern starts at ep + 1. For "a*ab" on
// "aab", i counts to 2, the rest fails at "b", and i = 1 then succeeds.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;   // the most repetitions of the item
    while (s + i < ms->sourceEnd && SingleMatch(Byte(*(s + i)), p, ep)) {
        Step(ms);
        ++i;
    }
    // Tries the rest with the most repetitions first, one fewer each time.
    while (i >= 0) {
        if (const char* result = Match(ms, s + i, ep + 1))
            return result;
        --i;
    }
    return nullptr;
}

// Tries the rest of the pattern before taking another repetition, so the shortest fit wins. The
// steps are counted inside Match.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* result = Match(ms, s, ep + 1))
            return result;
        if (s < ms->sourceEnd && SingleMatch(Byte(*s), p, ep))
            ++s;   // one more repetition
        else
            return nullptr;
    }
}

// The capture has to be in place before the rest is matched, since a ')' or a back reference
// further on looks it up. what is the marker it starts with.
const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
    int level = ms->level;
    if (level >= LUA_MAXCAPTURES)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].begin = s;
    ms->capture[level].length = what;
    ms->level = level + 1;
    const char* result = Match(ms, s, p);
    if (!result)
        --ms->level;   // undo the capture
    return result;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
    int l = CaptureToClose(ms);
    ms->capture[l].length = s - ms->capture[l].begin;
    const char* result = Match(ms, s, p);
    // Opened again so that an earlier choice, such as a shorter repetition, can close it at
    // another place.
    if (!result)
        ms->capture[l].length = kCaptureUnfinished;
    return result;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    // A position capture's marker becomes a huge unsigned value here, so the length test below
    // fails and memcmp is not reached.
    std::size_t length = static_cast<std::size_t>(ms->capture[l].length);
    // The comparison is charged by its length; the cap keeps the count well within a long.
    Step(ms, static_cast<long>(length > 1000000 ? 1000000 : length));
    if (static_cast<std::size_t>(ms->sourceEnd - s) >= length && std::memcmp(ms->capture[l].begin, s, length) == 0)
        return s + length;
    return nullptr;
}

// The byte at s, or the zero that ends every Lua string when s is the end.
int ByteAt(MatchState* ms, const char* s) { return s < ms->sourceEnd ? Byte(*s) : 0; }

// Returns the end of the match, or null. Items with a single way to match move s and p on and
// loop, so a long plain pattern uses no extra depth; captures and repetitions recurse.
const char* DoMatch(MatchState* ms, const char* s, const char* p) {
    for (;;) {   // the loop stands for tail calls
        Step(ms);
        if (p == ms->patternEnd)
            return s;   // the end of the pattern: a match
        switch (*p) {
        case '(':
            if (p + 1 < ms->patternEnd && *(p + 1) == ')')
                return StartCapture(ms, s, p + 2, kCapturePosition);
            return StartCapture(ms, s, p + 1, kCaptureUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '$':
            // Only a '$' at the very end anchors the match; elsewhere it falls through and is an
            // ordinary character.
            if (p + 1 == ms->patternEnd)
                return s == ms->sourceEnd ? s : nullptr;
            break;
        case kEscape:
            if (p + 1 < ms->patternEnd) {
                char next = *(p + 1);
                if (next == 'b') {
                    s = MatchBalance(ms, s, p + 2);
                    if (!s)
                        return nullptr;
                    // Skips "%b" and its two delimiters.
                    p += 4;
                    continue;
                }
                if (next == 'f') {
                    p += 2;
                    if (p == ms->patternEnd || *p != '[')
                        luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(ms, p);
                    // The frontier matches between two bytes without consuming any: the one before
                    // must be outside the set and the one at s inside. The start of the text
                    // counts as a zero byte, so "%f[%w]" matches at the start of "ab".
                    int previous = s == ms->sourceBegin ? 0 : Byte(*(s - 1));
                    if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(ByteAt(ms, s), p, ep - 1))
                        return nullptr;
                    p = ep;
                    continue;
                }
                if (std::isdigit(Byte(next))) {
                    s = MatchCapture(ms, s, Byte(next));
                    if (!s)
                        return nullptr;
                    p += 2;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        // A single-character class, perhaps with a repetition after it.
        const char* ep = ClassEnd(ms, p);
        // False at the end of the text, where '?', '*' and '-' can still match with no repetition
        // at all.
        bool m = s < ms->sourceEnd && SingleMatch(Byte(*s), p, ep);
        char repetition = ep < ms->patternEnd ? *ep : '\0';
        switch (repetition) {
        case '?':
            if (m) {
                if (const char* result = Match(ms, s + 1, ep + 1))
                    return result;
            }
            // Taking the character did not lead to a match, so go on as if the item were absent.
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            // The first repetition is required and already checked, so the expansion starts one
            // character later.
            return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!m)
                return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// With the limit at 200, the call nested 201 deep finds zero and raises the error. The depth is
// given back on return, so attempts made one after another do not add up.
const char* Match(MatchState* ms, const char* s, const char* p) {
    if (ms->depth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    const char* result = DoMatch(ms, s, p);
    ++ms->depth;
    return result;
}

// A plain search; glibc's memmem takes time linear in the two lengths, however they repeat.
const char* FindPlain(const char* text, std::size_t textLength, const char* word, std::size_t wordLength) {
    if (wordLength == 0)
        return text;
    if (wordLength > textLength)
        return nullptr;
    return static_cast<const char*>(memmem(text, textLength, word, wordLength));
}

// Negative positions count from the end: -1 in a text of 5 gives 5. One before the start, such as
// -10, gives 0, which FindOrMatch then moves to the first character.
std::ptrdiff_t RelativePosition(lua_Integer position, std::size_t length) {
    if (position < 0)
        position += static_cast<lua_Integer>(length) + 1;
    return position >= 0 ? static_cast<std::ptrdiff_t>(position) : 0;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        // A pattern without captures acts as if the whole match were its first one, so "%1" in a
        // replacement works there too.
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));   // the whole match
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    std::ptrdiff_t length = ms->capture[i].length;
    if (length == kCaptureUnfinished)
        luaL_error(ms->L, "unfinished capture");
    // Lua positions start at 1, hence the added one.
    if (length == kCapturePosition)
        lua_pushinteger(ms->L, ms->capture[i].begin - ms->sourceBegin + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].begin, static_cast<std::size_t>(length));
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
    // find passes a null s because it returns the two positions itself and wants no whole match
    // added.
    int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; ++i)
        PushOneCapture(ms, i, s, e);
    return levels;
}

const Watch* WatchOf(lua_State* L, int upvalue) {
    return static_cast<const Watch*>(lua_touserdata(L, lua_upvalueindex(upvalue)));
}

// As the library looks for them: up to the first zero byte.
bool HasSpecials(const char* p, std::size_t length) {
    // The stop at a zero byte is also needed by strchr, which would find the terminator of
    // kSpecials for it.
    for (std::size_t i = 0; i < length && p[i] != '\0'; ++i) {
        if (std::strchr(kSpecials, p[i]))
            return true;
    }
    return false;
}

int FindOrMatch(lua_State* L, bool find) {
    std::size_t sourceLength, patternLength;
    const char* s = luaL_checklstring(L, 1, &sourceLength);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    std::ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), sourceLength) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > sourceLength)
        init = static_cast<std::ptrdiff_t>(sourceLength);
    if (find && (lua_toboolean(L, 4) || !HasSpecials(p, patternLength))) {
        const char* found = FindPlain(s + init, sourceLength - static_cast<std::size_t>(init), p, patternLength);
        if (found) {
            // The end is inclusive: a word of 3 characters found at offset 2 gives 3 and 5.
            lua_pushinteger(L, found - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + static_cast<std::ptrdiff_t>(patternLength)));
            return 2;
        }
    } else {
        MatchState ms;
        Begin(ms, L, WatchOf(L, 1), s, sourceLength, p + patternLength);
        bool anchor = patternLength > 0 && *p == '^';
        if (anchor)
            ++p;
        const char* start = s + init;
        // The end of the text is tried as a start too, since a pattern may match nothing there. An
        // anchored pattern gets the first start only.
        do {
            ms.level = 0;
            if (const char* end = Match(&ms, start, p)) {
                if (find) {
                    lua_pushinteger(L, start - s + 1);
                    lua_pushinteger(L, end - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, start, end);
            }
        } while (start++ < ms.sourceEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

// Upvalues: the text, the pattern, the position to go on from, the watch.
int GmatchStep(lua_State* L) {
    std::size_t sourceLength, patternLength;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &sourceLength);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    MatchState ms;
    // A leading '^' is not taken off here, so the matcher treats it as an ordinary character.
    Begin(ms, L, WatchOf(L, 4), s, sourceLength, p + patternLength);
    lua_Integer from = lua_tointeger(L, lua_upvalueindex(3));
    // An empty match at the end of the text stores length + 1, so the following call stops here;
    // returning no value ends a for loop.
    if (from < 0 || static_cast<std::size_t>(from) > sourceLength)
        return 0;
    for (const char* start = s + from; start <= ms.sourceEnd; ++start) {
        ms.level = 0;
        if (const char* end = Match(&ms, start, p)) {
            lua_Integer next = end - s;
            if (end == start)
                ++next;   // an empty match: go on at least one position
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, start, end);
        }
    }
    return 0;
}

int Gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments so that the text and the pattern are the first two upvalues; the
    // pushes below must keep the order GmatchStep reads. The string checks above have already
    // turned numbers into strings in place.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, &GmatchStep, 4);
    return 1;
}

void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    std::size_t length;
    const char* text = lua_tolstring(ms->L, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        Step(ms);
        if (text[i] != kEscape) {
            luaL_addchar(b, text[i]);
            continue;
        }
        ++i;   // the character after the escape
        char c = i < length ? text[i] : '\0';
        // A character other than a digit stands for itself, so "%%" adds one percent sign. "%0" is
        // the whole match, and "%1" to "%9" are captures.
        if (!std::isdigit(Byte(c))) {
            luaL_addchar(b, c);
        } else if (c == '0') {
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        } else {
            PushOneCapture(ms, c - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

void AddReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddReplacementText(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        // The arguments are addressed from the bottom of the stack, because the buffer may keep
        // pieces of its own above them.
        lua_pushvalue(L, 3);
        int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // The key is the first capture, or the whole match if the pattern has none.
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    if (!lua_toboolean(L, -1)) {   // nil or false: the original text stays
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    // Takes the value off the stack again; the buffer needs the stack balanced between its calls.
    luaL_addvalue(b);
}

int Gsub(lua_State* L) {
    std::size_t sourceLength, patternLength;
    const char* source = luaL_checklstring(L, 1, &sourceLength);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    int replacementType = lua_type(L, 3);
    // One more than the length is enough for a match at each position and at the end: "x*" on
    // "abc" matches 4 times, and replacing with "-" gives "-a-b-c-".
    lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(sourceLength) + 1);
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    MatchState ms;
    // sourceBegin keeps the start of the text while source moves on, so position captures and the
    // frontier test still refer to the whole text.
    Begin(ms, L, WatchOf(L, 1), source, sourceLength, p + patternLength);
    bool anchor = patternLength > 0 && *p == '^';
    if (anchor)
        ++p;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    lua_Integer count = 0;
    while (count < most) {
        // A successful match leaves its captures in place for the replacement, so they are cleared
        // before the next one.
        ms.level = 0;
        const char* end = Match(&ms, source, p);
        if (end) {
            ++count;
            AddReplacement(&ms, &b, source, end);
        }
        if (end && end > source)
            source = end;   // past a non-empty match
        else if (source < ms.sourceEnd)
            luaL_addchar(&b, *source++);
        else
            break;
        if (anchor)
            break;
    }
    // Whatever the count limit or the anchor left unread is copied as it is.
    luaL_addlstring(&b, source, static_cast<std::size_t>(ms.sourceEnd - source));
    luaL_pushresult(&b);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

void Install(lua_State* L, int index, const Watch* watch) {
    // The pushes below would shift what a negative index refers to, so it is made absolute: -1
    // with 3 values on the stack becomes 3. Pseudo-indices do not move and are left alone.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    const luaL_Reg functions[] = {{"find", &Find}, {"match", &MatchFunction}, {"gmatch", &Gmatch}, {"gsub", &Gsub}};
    for (const luaL_Reg& function : functions) {
        // Only the pointer is stored, so the watch must outlive these functions and the iterators
        // gmatch makes from them.
        lua_pushlightuserdata(L, const_cast<Watch*>(watch));
        lua_pushcclosure(L, function.func, 1);
        lua_setfield(L, index, function.name);
    }
}

} // namespace BoundedPattern

} // namespace Vorn
