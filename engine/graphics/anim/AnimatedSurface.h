#pragma once
// Vorn::AnimatedSurface: a surface that always mirrors one frame of a list of frame surfaces, each with its own
// display time and draw offset, so an animation draws wherever a still image does. Update advances it by time:
// one frame at most per call (time that runs past a frame's end is dropped), looping or stopping at the end. With
// a script, the script's global "Update" (dt) does the timing instead and keeps the animation alive by returning
// 1; it steers the frames through the globals "SetFrame", "FrameNum", "NumFrames", "FrameTime" and "SetAlpha".
//
// Mirroring: the current frame's pixel data (shared), clip, texel origin, size, flags and pieces (borrowed, still
// owned by the frame's surface) become this surface's; the draw offset is the frame's x, y; alpha stays this
// surface's own (255 until "SetAlpha").
//
// Threads: one at a time. Loading (and the script's first run) may happen on a loader thread; updating and
// drawing on the main thread. The script state is private to the surface.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lua.h"

#include <vector>

namespace Vorn {

class AnimatedSurface : public Surface {
public:
    struct Frame {
        SmartPtr<Surface> surface;
        float time = 0;   // seconds
        int x = 0;        // draw offset while this frame is current
        int y = 0;
    };

    // frames must not be empty and every frame needs a surface (the loader guarantees both). With scriptPath,
    // a Lua state of its own runs that script (errors are reported by the Lua host; the surface is made anyway).
    AnimatedSurface(const std::vector<Frame>& frames, bool loop, const char* scriptPath);
    // The same frames and loop flag, starting at frame 0 with frame 0's time; the script is not copied.
    AnimatedSurface(const AnimatedSurface& other);
    AnimatedSurface& operator=(const AnimatedSurface&) = delete;
    ~AnimatedSurface() override;

    // Makes frame i current with its full time. An index outside the frame list is refused (console line).
    void SetFrame(int i);
    // The next frame, or frame 0 when looping past the end: true. False on the last frame of a non-looping
    // animation, which then stays as it is.
    bool NextFrame();
    // True while the animation goes on; false once a non-looping animation has run out (or the script says so).
    bool Update(float dt) override;
    // Calls the script's global "SetState" with n; nothing without a script.
    void SetState(int n);

    int GetFrameCount() const { return int(frames.size()); }
    bool IsScripted() const { return script != nullptr; }

    std::vector<Frame> frames;
    int current = 0;
    bool loop = false;
    float timeLeft = 0;
    SmartPtr<Lua> script;

private:
    void Mirror(const Frame& frame);
    void StartScript(const char* scriptPath);
    bool scriptErrorShown = false;

    friend struct AnimatedSurfaceLua;
};

} // namespace Vorn
