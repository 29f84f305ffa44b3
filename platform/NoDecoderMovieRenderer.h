#pragma once
// The movie renderer of both backends: a renderer without a video decoder. It keeps the service's rules (named
// contexts, typed outputs, one input that must be a readable file, state events to monitors) so a player that
// gets them wrong fails here as it would on the device, but a movie that is played stops at once.
//
// Outputs: type "video" with a "screen:" URL, type "audio" with an "audio:" URL; parameter "volume" must be a
// whole number from 0 to 100. Input: type "track" with a "file://" URL whose path (percent escapes decoded) is
// an absolute path to a readable regular file. Main thread only.

#include "platform/MovieRenderer.h"

#include <vector>

namespace Platform {

class NoDecoderMovieRenderer : public MovieRenderer {
public:
    // Its contexts must be destroyed before it.
    NoDecoderMovieRenderer() = default;

    std::unique_ptr<MovieConnection> Connect() override;
    std::unique_ptr<MovieEventMonitor> RequestEvents(const char* contextName, int flags, void* userData) override;

    // Contexts alive on this renderer (for checks that nothing was left behind).
    std::size_t LiveContexts() const { return contexts.size(); }

    class Context;
    class Monitor;

private:
    friend class Context;
    class Connection;

    std::vector<Context*> contexts; // oldest first
};

} // namespace Platform
