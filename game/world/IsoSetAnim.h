#pragma once
// KrellixAI::IsoSetAnim: an animated iso set. It shows one of several complete sets at a time and moves to the
// next after the frame's time, for ever. The animation file "gfx/assets/<name>" is XML: every "frame" child of
// the root is a frame, with "image" (an image name whose set file is the frame) and "time" (milliseconds, read
// as "%i").
//
// A file that is missing, malformed, has no frame or more than kMaxFrames is refused with a console line
// (IsLoaded false; the animation draws nothing); a frame without a readable time, or with one outside 0 to
// kMaxFrameTime, lasts 0 ms, also with a console line.
//
// Built on the level-loading thread; updated and drawn on the main thread. Parse is a pure function (any thread).

#include "game/world/IsoSet.h"

#include <cstddef>

namespace Vorn {
class Xml;
}

namespace KrellixAI {

class IsoSetAnim : public IsoSet {
public:
    // The content of an animation file, as read and checked.
    struct FileData {
        struct Frame {
            Vorn::NarrowString image;   // empty when the frame names none
            int time = 0;               // milliseconds, 0 to kMaxFrameTime
        };
        std::vector<Frame> frames;
        // One line per frame whose time was replaced by 0, in document order.
        std::vector<Vorn::NarrowString> warnings;
    };
    static constexpr int kMaxFrames = 1024;              // far beyond any animation the game has
    static constexpr int kMaxFrameTime = 3600 * 1000;    // an hour, in milliseconds

    // Reads a parsed document (null: not XML); false with the reason in error when it is refused.
    static bool Parse(const Vorn::Xml* document, FileData& out, Vorn::NarrowString& error);
    // Reads size bytes of animation text.
    static bool Parse(const char* text, std::size_t size, FileData& out, Vorn::NarrowString& error);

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
