#pragma once
// Vorn::PlaybookMoviePlayer: the movie player over the device's multimedia renderer (platform/MovieRenderer.h).
//
// One player plays one movie: the constructor connects and creates the renderer context "VornVideoContext";
// Play attaches the window as video output, the default audio output and the movie file of the application
// folder as input, sets the volume and normal speed, plays and asks for the context's events with the player
// as user data. Every failure releases what was acquired and answers false, leaving the player done, so the
// application drops it at the next frame. Stop (from the event loop) and the destructor release everything;
// a Pause or Resume the renderer refuses releases everything too and marks the player done, so nobody waits
// for that movie. Main thread only.

#include "engine/application/MoviePlayerInterface.h"
#include "platform/MovieRenderer.h"

#include <memory>

namespace Vorn {

class PlaybookMoviePlayer : public MoviePlayerInterface {
public:
    static constexpr const char* kContextName = "VornVideoContext";
    static constexpr const char* kVideoUrl = "screen:?winid=VornApplication&wingrp=VornApplication";
    static constexpr const char* kAudioUrl = "audio:default";

    // On the device's renderer.
    PlaybookMoviePlayer();
    // On the given renderer, which must outlive the player.
    explicit PlaybookMoviePlayer(Platform::MovieRenderer& renderer);
    ~PlaybookMoviePlayer() override;

    bool Play(const NarrowString& file, int volume) override;
    bool IsDone() override { return done; }
    void Resume() override;
    void Pause() override;
    void Stop(bool request) override;

    // The input URL of a movie file: "file://" and the absolute path of the file in the application folder,
    // every byte outside the URL-safe set percent-escaped. Empty when the working folder cannot be read.
    static NarrowString MovieUrl(const NarrowString& file);

private:
    void SetSpeed(int speed);
    void ReleaseRenderer();

    Platform::MovieRenderer& renderer;
    std::unique_ptr<Platform::MovieConnection> connection;
    std::unique_ptr<Platform::MovieContext> context;
    int videoOutput = -1;
    int audioOutput = -1;
    bool done = true;
    std::unique_ptr<Platform::MovieEventMonitor> eventMonitor;
};

} // namespace Vorn
