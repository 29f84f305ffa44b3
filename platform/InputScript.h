#pragma once
// The scripted input of a run (VORN_INPUT): a text file of timed device events, so a run without a person at the
// keyboard (tests, the headless backend) gets touches, keys, focus changes and an exit at chosen frames.
//
// Format: one event per line; blank lines and lines starting with '#' are ignored; fields are separated by
// spaces or tabs. Every line starts with the frame before which the event is delivered (0 = before the first
// frame); lines may come in any order, and events of one frame keep their order in the file.
//   <frame> touchdown <id> <x> <y>     touch <id> goes down at window pixel (x, y)
//   <frame> touchmove <id> <x> <y>
//   <frame> touchup <id> <x> <y>
//   <frame> keydown <key>              key: one letter or digit (a-z, 0-9), a name (tilde, select or enter,
//   <frame> keyup <key>                  back, space, escape, shift, left, right, up, down), or an engine key
//                                        code of two or more digits (00-255)
//   <frame> focus in|out               the window becomes active or inactive
//   <frame> windowstate fullscreen|thumbnail|invisible
//   <frame> f11                        the window's full-screen key (sdl: full screen and back; headless: none)
//   <frame> exit                       the window is closed
// Touch ids are 0 to 65535, positions -65536 to 65536, frames 0 to 1000000000. Any other text is an error that
// names the line; the whole script is then refused.

#include <string>
#include <vector>

namespace Platform {

struct ScriptEvent {
    enum Kind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, FocusIn, FocusOut, WindowState, FullscreenKey, Exit };
    long frame = 0;
    Kind kind = Exit;
    int id = 0;
    int x = 0;
    int y = 0;
    int value = 0; // key code or window state
};

class InputScript {
public:
    static constexpr std::size_t kMaxEvents = 1000000;
    static constexpr std::size_t kMaxLineLength = 1024;

    // Parses the text; false with a message naming the line when it is not a valid script.
    bool Parse(const std::string& text, std::string& error);
    // Reads and parses a file; false (reported on the console) when it cannot be read or parsed.
    bool Load(const std::string& path);

    // Events in delivery order (by frame, then file order).
    const std::vector<ScriptEvent>& Events() const { return events; }
    // The frame of the first exit event, or -1 when there is none.
    long ExitFrame() const;

    // True when an event not taken yet is due before the given frame.
    bool HasDue(long frame) const { return next < events.size() && events[next].frame <= frame; }
    // Hands out, in order, the events due before the given frame (frame >= event's frame) not taken yet.
    template <class Fn>
    void TakeDue(long frame, Fn&& deliver) {
        while (next < events.size() && events[next].frame <= frame)
            deliver(events[next++]);
    }

private:
    std::vector<ScriptEvent> events;
    std::size_t next = 0;
};

// Engine key code for a script key name or number; -1 when unknown.
int ScriptKeyCode(const std::string& word);

} // namespace Platform
