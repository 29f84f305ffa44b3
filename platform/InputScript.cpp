/*
 * Reads a text script of timed input events into a list ordered by frame. Load reads the file
 * under a size cap and passes the text to Parse, which splits each line into fields, checks them
 * by event name and builds one ScriptEvent per line. The events are collected apart and replace
 * the current list only when the whole text is valid, so a failed Parse or Load leaves the earlier
 * script in place. ExitFrame relies on the sorted order.
 */
#include "platform/InputScript.h"

#include "platform/KeyCodes.h"
#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Platform {
namespace {

// Runs of blanks count as one separator and give no empty fields. '\r' is a separator too, so
// lines ending in CR LF parse like the others.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// A whole decimal integer in [low, high], optionally signed.
bool ParseNumber(const std::string& word, long low, long high, long& out) {
    // Twelve characters are enough for a sign and the largest bounds used here, such as
    // 1000000000.
    if (word.empty() || word.size() > 12)
        return false;
    std::size_t digitsAt = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // A sign alone is no number.
    if (digitsAt == word.size())
        return false;
    // Checked by hand because strtol would skip leading blanks and stop quietly at trailing text,
    // taking "12x" as 12.
    for (std::size_t i = digitsAt; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
    }
    errno = 0;
    long value = std::strtol(word.c_str(), nullptr, 10);
    // strtol reports a value too big for long through errno, which is why errno is cleared before
    // the call.
    if (errno != 0 || value < low || value > high)
        return false;
    out = value;
    return true;
}

struct KeyName {
    const char* name;
    int code;
};

// Names are matched exactly, in lower case. "enter" and "select" give the same code.
const KeyName kKeyNames[] = {
    {"tilde", KEY_TILDE}, {"select", KEY_SELECT}, {"enter", KEY_SELECT}, {"back", KEY_BACK},
    {"space", KEY_SPACE}, {"escape", KEY_ESCAPE}, {"shift", KEY_SHIFT},  {"left", KEY_LEFT},
    {"right", KEY_RIGHT}, {"up", KEY_UP},         {"down", KEY_DOWN},
};

} // namespace

int ScriptKeyCode(const std::string& word) {
    long number = 0;
    // Only words of two or more characters are read as codes, so that a single digit names its
    // key: "7" gives KEY_0 + 7, while "07" gives code 7.
    if (word.size() > 1 && ParseNumber(word, 0, 255, number))
        return int(number);
    if (word.size() == 1) {
        char c = word[0];
        if (c >= 'a' && c <= 'z')
            return KEY_A + (c - 'a');
        if (c >= '0' && c <= '9')
            return KEY_0 + (c - '0');
        // Other single characters, capital letters among them, name no key.
        return -1;
    }
    for (const KeyName& key : kKeyNames) {
        if (word == key.name)
            return key.code;
    }
    return -1;
}

bool InputScript::Parse(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> parsed;
    std::size_t lineStart = 0;
    int lineNumber = 0;
    char message[160];
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        // Blank lines and comments are counted as well, so the number in an error matches the one
        // an editor shows.
        ++lineNumber;
        if (lineEnd - lineStart > kMaxLineLength) {
            std::snprintf(message, sizeof message, "line %d: longer than %zu characters", lineNumber,
                          kMaxLineLength);
            error = message;
            return false;
        }
        std::vector<std::string> f = SplitFields(text.substr(lineStart, lineEnd - lineStart));
        // Moved on already here, so that the continue below cannot loop on the same line. For a
        // last line without '\n' this goes past the end and stops the loop.
        lineStart = lineEnd + 1;
        if (f.empty() || f[0][0] == '#')
            continue;

        // Writes the reason with the line number and returns false, so a check can end Parse in
        // one statement.
        auto fail = [&](const char* why) {
            std::snprintf(message, sizeof message, "line %d: %s", lineNumber, why);
            error = message;
            return false;
        };
        ScriptEvent event;
        // The size is tested first, since f[0] and f[1] are used from here on.
        if (f.size() < 2 || !ParseNumber(f[0], 0, 1000000000L, event.frame))
            return fail("expected a frame number (0-1000000000) and an event name");
        const std::string& name = f[1];
        if (name == "touchdown" || name == "touchmove" || name == "touchup") {
            long id, x, y;
            // Every event demands its exact number of fields, so a '#' remark after an event is an
            // error; only a line that starts with '#' is a comment.
            if (f.size() != 5 || !ParseNumber(f[2], 0, 65535, id) || !ParseNumber(f[3], -65536, 65536, x) ||
                !ParseNumber(f[4], -65536, 65536, y))
                return fail("a touch needs <id> <x> <y> (id 0-65535, positions -65536 to 65536)");
            event.kind = name == "touchdown" ? ScriptEvent::TouchDown
                       : name == "touchmove" ? ScriptEvent::TouchMove
                                             : ScriptEvent::TouchUp;
            event.id = int(id);
            event.x = int(x);
            event.y = int(y);
        } else if (name == "keydown" || name == "keyup") {
            // A missing or surplus field gives -1 as well, so one test covers a wrong count and an
            // unknown key.
            int key = f.size() == 3 ? ScriptKeyCode(f[2]) : -1;
            if (key < 0)
                return fail("a key event needs one key: a code 0-255 or a key name");
            event.kind = name == "keydown" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
            event.value = key;
        } else if (name == "focus") {
            if (f.size() != 3 || (f[2] != "in" && f[2] != "out"))
                return fail("focus needs \"in\" or \"out\"");
            event.kind = f[2] == "in" ? ScriptEvent::FocusIn : ScriptEvent::FocusOut;
        } else if (name == "windowstate") {
            if (f.size() != 3)
                return fail("windowstate needs fullscreen, thumbnail or invisible");
            event.kind = ScriptEvent::WindowState;
            if (f[2] == "fullscreen")
                event.value = 0;
            else if (f[2] == "thumbnail")
                event.value = 1;
            else if (f[2] == "invisible")
                event.value = 2;
            else
                return fail("windowstate needs fullscreen, thumbnail or invisible");
        } else if (name == "f11") {
            if (f.size() != 2)
                return fail("f11 takes no arguments");
            event.kind = ScriptEvent::FullscreenKey;
        } else if (name == "exit") {
            if (f.size() != 2)
                return fail("exit takes no arguments");
            event.kind = ScriptEvent::Exit;
        } else {
            return fail("unknown event (touchdown, touchmove, touchup, keydown, keyup, focus, windowstate, f11, exit)");
        }
        // Tested before the event is added, so the list never holds more than kMaxEvents.
        if (parsed.size() >= kMaxEvents)
            return fail("too many events");
        parsed.push_back(event);
    }
    // Lines may stand in any frame order. The sort is stable, so events of one frame keep their
    // order in the script, such as a touchdown before its touchup.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    events = std::move(parsed);
    // A new script is played from its first event, wherever the previous one had got to.
    next = 0;
    return true;
}

bool InputScript::Load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Platform::Log("platform: cannot read the input script %s", path.c_str());
        return false;
    }
    std::string text;
    char buffer[4096];
    std::size_t got;
    const std::size_t kMaxBytes = 64u << 20;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so text never grows past 64 MiB (64 << 20 bytes), whatever the
        // file's size.
        if (text.size() + got > kMaxBytes) {
            std::fclose(file);
            Platform::Log("platform: the input script %s is larger than 64 MiB", path.c_str());
            return false;
        }
        text.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before fclose.
    bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        Platform::Log("platform: cannot read the input script %s", path.c_str());
        return false;
    }
    std::string error;
    if (!Parse(text, error)) {
        Platform::Log("platform: input script %s, %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The list is sorted by frame, so the first exit found is the earliest. -1 cannot be mistaken for
// a frame, as Parse accepts none below 0.
long InputScript::ExitFrame() const {
    for (const ScriptEvent& event : events) {
        if (event.kind == ScriptEvent::Exit)
            return event.frame;
    }
    return -1;
}

} // namespace Platform
