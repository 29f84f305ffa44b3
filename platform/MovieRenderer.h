#pragma once
// The multimedia renderer that plays full-screen movies over the application's window, modelled on the
// tablet's renderer service: connect, create a named context, attach a video and an audio output and one
// input (a "file://" URL), set the output volume and the speed, play, stop. A program that wants to hear how a
// movie goes asks for events on the context's name: each state change (and the state at the time of asking)
// arrives through the event queue as a media-renderer event carrying the caller's user data; a playing movie
// also reports "playing" again now and then as it moves on.
//
// The device's renderer decodes the movie off the main thread and shows it over every frame the window presents
// until it stops: at its end, on Stop, or at once with a console line when the file cannot be played. A movie
// that stops reports "stopped" like one that ended, so nothing ever waits on a movie.
//
// Handles are plain objects: destroying a context destroys it on the renderer (and stops it), destroying a
// connection disconnects, destroying a monitor stops its events (and drops those not yet read). Destroy
// contexts before their connection. Main thread only.

#include <map>
#include <memory>
#include <string>

namespace Platform {

enum class MovieState { Idle, Playing, Stopped };

// Output parameters by name, such as "volume" -> "80".
using MovieParameters = std::map<std::string, std::string>;

class MovieContext {
public:
    virtual ~MovieContext() = default;

    // The id of the new output, or -1 (unknown type or URL, see the renderer's notes).
    virtual int AttachOutput(const char* url, const char* type) = 0;
    virtual bool DetachOutput(int output) = 0;
    virtual bool SetOutputParameters(int output, const MovieParameters& parameters) = 0;
    // One input; a new one replaces the old.
    virtual bool AttachInput(const char* url, const char* type) = 0;
    // Playback speed in thousandths: 1000 is normal speed, 0 holds the picture.
    virtual bool SetSpeed(int speed) = 0;
    virtual bool Play() = 0;
    virtual bool Stop() = 0;
};

class MovieConnection {
public:
    virtual ~MovieConnection() = default;

    // A context with the given name and access mode; null when it cannot be made.
    virtual std::unique_ptr<MovieContext> CreateContext(const char* name, unsigned mode) = 0;
};

// Destroying it stops the events and drops the ones still queued, so no event ever carries user data that its
// owner has let go of.
class MovieEventMonitor {
public:
    virtual ~MovieEventMonitor() = default;
};

class MovieRenderer {
public:
    // The device's renderer.
    static MovieRenderer& Default();

    virtual ~MovieRenderer() = default;

    // Null when the renderer cannot be reached.
    virtual std::unique_ptr<MovieConnection> Connect() = 0;
    // Events of the newest live context of that name, each with userData; null when there is no such context.
    virtual std::unique_ptr<MovieEventMonitor> RequestEvents(const char* contextName, int flags, void* userData) = 0;

    // Turns what happened to the movies since the last call (an end, a failure) into events; the device's
    // event pump calls it once per pass.
    virtual void PumpEvents() {}
    // Waits until each playing movie has read the pictures of the next moments (or can read no further ahead). A
    // run driven by its frames calls it before each frame, so frame n shows the same picture on any machine.
    virtual void WaitForPictures() {}
    // Draws the playing movie over the frame about to be shown, a buffer of this size with its GL context
    // current; the window calls it just before each swap.
    virtual void DrawOverFrame(int width, int height) { (void)width, (void)height; }
};

// Removes the media-renderer events with this user data that the loop has not read yet.
void DropQueuedMovieEvents(void* userData);

} // namespace Platform
