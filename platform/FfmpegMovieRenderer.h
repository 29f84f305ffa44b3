#pragma once
// The movie renderer of both backends, decoding with FFmpeg's libraries. It keeps the service's rules (named
// contexts, typed outputs, one input that must be a readable file, state events to monitors) so a player that
// gets them wrong fails here as it would on the device. A context that plays decodes on threads of its own
// (platform/movie/MoviePlayback.h), sends its sound to the device's PCM output at the volume of its audio output
// and shows its pictures over the window's frames while it has a video output; when the movie ends or cannot be
// played its state becomes "stopped".
//
// Outputs: type "video" with a "screen:" URL, type "audio" with an "audio:" URL; parameter "volume" must be a
// whole number from 0 to 100. Input: type "track" with a "file://" URL whose path (percent escapes decoded) is
// an absolute path to a readable regular file. Main thread only (the
// decoding threads are the playback's own).

#include "platform/MovieRenderer.h"
#include "platform/TimeSource.h"
#include "platform/movie/MovieOverlay.h"

#include <vector>

namespace Platform {

class FfmpegMovieRenderer : public MovieRenderer {
public:
    // Its contexts must be destroyed before it. Movies play by the clock given, which outlives the renderer, or
    // without one by the device's clock at the time each starts.
    explicit FfmpegMovieRenderer(TimeSource* source = nullptr) : clock(source) {}

    std::unique_ptr<MovieConnection> Connect() override;
    std::unique_ptr<MovieEventMonitor> RequestEvents(const char* contextName, int flags, void* userData) override;
    void PumpEvents() override;
    void WaitForPictures() override;
    void DrawOverFrame(int width, int height) override;

    // Contexts alive on this renderer (for checks that nothing was left behind).
    std::size_t LiveContexts() const { return contexts.size(); }

    class Context;
    class Monitor;

private:
    friend class Context;
    class Connection;

    TimeSource* clock;
    std::vector<Context*> contexts; // oldest first
    MovieOverlay overlay;
    Context* shownContext = nullptr; // the movie drawn over the frames, chosen at each pump
    MovieVideoFrame picture;         // its newest picture, reused for every picture taken
    bool pictureIsNew = false;       // not yet uploaded
    MovieVideoFrame hiddenPicture;   // pictures of movies under it, dropped
};

} // namespace Platform
