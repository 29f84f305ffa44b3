/*
 * Plays a frame list by copying the current frame's drawing fields into the surface itself. Update
 * either asks the script or counts timeLeft down, and each change of frame goes through SetFrame,
 * which keeps the index, the time and the mirrored fields in step.
 */
#include "engine/graphics/anim/AnimatedSurface.h"

#include "engine/base/Console.h"

namespace Vorn {

AnimatedSurface::AnimatedSurface(const std::vector<Frame>& list, bool looping, const char* scriptPath)
    : frames(list), loop(looping) {
    alpha = 255;
    SetFrame(0);
    if (scriptPath)
        StartScript(scriptPath);
}

AnimatedSurface::AnimatedSurface(const AnimatedSurface& other) : Surface(), frames(other.frames), loop(other.loop) {
    alpha = 255;
    SetFrame(0);
}

AnimatedSurface::~AnimatedSurface() {
    script = nullptr;
    // The pieces belong to the frame's surface; the surface part must not free them.
    pieces = nullptr;
    pieceCount = 0;
    frames.clear();
}

void AnimatedSurface::Mirror(const Frame& frame) {
    Surface* s = frame.surface.Get();
    if (!s)
        return;
    pixelData = s->pixelData;
    clip = s->clip;
    texelX = s->texelX;
    texelY = s->texelY;
    width = s->width;
    height = s->height;
    flags = s->flags;
    pieceCount = s->pieceCount;
    // Borrowed pointer: it stays valid because the frame list holds a reference on the surface
    // that owns the pieces.
    pieces = s->pieces;
    offsetX = frame.x;
    offsetY = frame.y;
}

void AnimatedSurface::SetFrame(int i) {
    if (i < 0 || i >= int(frames.size())) {
        ConsolePrint("Animation: frame %i is outside its %i frames", i, int(frames.size()));
        return;
    }
    current = i;
    // Starts from the full time with no carry-over: a step of 0.25 s on a frame with 0.1 s left
    // moves one frame on, and the surplus 0.15 s is lost.
    timeLeft = frames[size_t(i)].time;
    Mirror(frames[size_t(i)]);
}

bool AnimatedSurface::NextFrame() {
    if (current + 1 < int(frames.size())) {
        SetFrame(current + 1);
        return true;
    }
    if (loop) {
        SetFrame(0);
        return true;
    }
    // timeLeft stays below 0, so later updates keep returning false until SetFrame is called.
    return false;
}

bool AnimatedSurface::Update(float dt) {
    if (script) {
        lua_State* L = script->state;
        lua_pushnumber(L, dt);
        const char* error = script->Call("Update", 1, 1);
        if (error && !scriptErrorShown) {
            // Once per animation: a broken script would otherwise print on every frame.
            ConsolePrint("Animation script: %s", error);
            scriptErrorShown = true;
        }
        bool alive = !error && lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 1;
        // One value is popped in both cases, the script's result or the error message.
        lua_pop(L, 1);
        return alive;
    }
    timeLeft -= dt;
    // A frame with exactly 0 left stays for one more update.
    if (!(timeLeft < 0))
        return true;
    return NextFrame();
}

void AnimatedSurface::SetState(int n) {
    if (!script)
        return;
    lua_pushnumber(script->state, n);
    if (script->Call("SetState", 1, 0))
        lua_pop(script->state, 1);
}

} // namespace Vorn
