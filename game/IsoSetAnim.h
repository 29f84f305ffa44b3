#pragma once
// KrellixAI::IsoSetAnim: an animated iso set. It shows one of several complete sets at a time and moves to the
// next after the frame's time, for ever. The animation file "gfx/assets/<name>" is XML: every "frame" child of
// the root is a frame, with "image" (an image name whose set file is the frame) and "time" (milliseconds, read
// as "%i").
//
// A file that is missing, malformed or has no frame is refused with a console line (IsLoaded false; the
// animation draws nothing); a frame without a readable time lasts 0 ms, also with a console line.
//
// Built on the level-loading thread; updated and drawn on the main thread.

#include "game/IsoSet.h"

namespace KrellixAI {

class IsoSetAnim : public IsoSet {
public:
    IsoSetAnim(const Vorn::NarrowString& name, const Vector<float>& position, float scale);
    ~IsoSetAnim() override;

    void AddToRenderList(Vorn::Surface* target, const int* camera, float scale, RenderableManager* list) override;
    void Render(Vorn::Surface* target, const Vector<float>& screenPosition) override;
    // Counts dt off the current frame; once its time drops below 0 the next frame starts with its full time
    // (at most one frame per update, the overshoot dropped).
    void Update(float dt) override;
    bool IsLoaded() const override { return !frames.empty(); }

    std::vector<Vorn::SmartPtr<IsoSet>> frames;
    std::vector<float> durations; // seconds
    int currentFrame = 0;
    float timeLeft = 0.0f;
};

} // namespace KrellixAI
