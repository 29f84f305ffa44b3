#pragma once
// Vorn::MoviePlayerInterface: the engine's full-screen movie player. The application base makes one player per
// movie (PlayMovie), asks each frame whether it is done and releases it then. The base class plays nothing: Play
// answers false and IsDone true, so an application without a movie renderer never waits on a movie.
//
// Renderer events reach the player through the event loop: a media-renderer event carries the player as its
// user data, as a MoviePlayerInterface* (push exactly that pointer), and the loop calls Stop(true) on it when
// the movie has stopped or the user touched the screen during it. Main thread only.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"

namespace Vorn {

class MoviePlayerInterface : public RefCounter {
public:
    ~MoviePlayerInterface() override = default;

    // Starts the movie file (of the application folder) at volume 0-100 (negative: leave the volume alone).
    virtual bool Play(const NarrowString& file, int volume) { return false; }
    virtual bool IsDone() { return true; }
    virtual void Resume() {}
    virtual void Pause() {}
    // Ends the movie when request is true and it still plays; a stopped player ignores it.
    virtual void Stop(bool request) {}
};

} // namespace Vorn
