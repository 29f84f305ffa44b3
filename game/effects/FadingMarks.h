#pragma once
// FadingMarks: the floor marks on their way out (pushed out of the decal ring, or glop spots laid straight here),
// each fading from its opacity to nothing and going at once when it leaves the last drawn view. A busy floor
// holds tens of thousands of them, faded and drawn every frame, so a frame's time goes to reading them: each mark
// is kept as the few bytes a frame reads, in arrays read from front to back. The fade reads and writes a mark's
// time left (4 bytes), and its place and look (12 more) only when the view has moved since the last fade or the
// mark is new. A mark turned by angle and scale whose picture is one piece (a quick mark, nearly all of them) has
// its quad laid once, on the GPU where the GL allows (ResidentQuads): the draw then reads place, look, time and
// opacity factor, and writes the mark's opacity alone; elsewhere it writes the whole quad into the batcher's room.
// What the marks of one picture and mirror share (the picture, its quad about the pivot, texels, texture, colour
// key, the constants of its bounds and its edges for the view) is kept once in a small table of looks. A mark that
// goes is only marked gone (a camera on the move loses marks all along the list every frame); the list is packed
// once the gone are a quarter of the rest, so each mark is moved at most four times for each that went.
//
// The order of the marks is the order they were laid and are drawn in. A mark's picture must not change while
// it fades: its drawing was worked out from it. Main thread only.

#include "engine/graphics/batcher/ResidentQuads.h"
#include "engine/graphics/surface/PreparedQuad.h"
#include "engine/graphics/surface/Vector.h"
#include "game/effects/Decal.h"
#include "game/effects/FadeView.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vorn {
class TransformedRun;
}

namespace KrellixAI {

class FadingMarks {
public:
    // Room for the marks a busy level has fading at once, taken when the level starts: a list that outgrows its
    // room copies itself into a new one twice the size, whose pages then stay resident for the rest of the level,
    // and the copy into fresh pages stalls the frame that lays the mark (milliseconds at eight thousand marks).
    // Room not yet written costs address space only, so the room is that of a crowd of thousands.
    static constexpr std::size_t kRoom = 65536;

    FadingMarks();

    // The newest, drawn last (a mark without a picture is kept and counted, and never drawn).
    void Add(const Decal& mark);
    std::size_t Size() const { return spots.size() - gone; }
    bool Empty() const { return Size() == 0; }
    // The room the list has before it copies itself.
    std::size_t Capacity() const { return spots.capacity(); }
    // The oldest and the newest as laid, with the fade time they have now (the list must not be empty).
    Decal Front() const;
    Decal Back() const;
    // Calls f(const Decal&) for every mark, oldest first, as Front and Back show them.
    template <class F>
    void ForEach(F f) const {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            if (spots[i].look < kGone)
                f(Shown(i));
        }
    }

    // Every mark loses dt; those run out or outside the view go, the others keep their order.
    void Fade(float dt, const FadeView& view);
    // The marks that touch the view (camera: its top-left corner), oldest first, each at its fading opacity.
    void Draw(Vorn::TransformedRun& run, const int* camera, int width, int height);
    // True (the start): the quick marks' quads stay on the GPU, laid once, and a frame sends only their
    // opacities. False: every frame writes every mark's quad into the batch, as a GL without buffer objects
    // draws them anyway.
    void KeepOnGpu(bool keep) { keepOnGpu = keep; }

private:
    // Where a mark lies and how it is drawn: what the fade reads when the view has moved, and the draw reads.
    // Its time left, which every fade reads and writes, is kept apart (0 for a mark gone).
    struct Spot {
        float x, y;
        uint32_t look;   // the way it is drawn (the top two bits) and its index in looks (the others)
    };
    // The ways, in order: a mark gone is passed over by both passes, one undrawn by the draw.
    static constexpr uint32_t kQuick = 0;            // turned by angle and scale, a picture in one piece: a quad
    static constexpr uint32_t kByRun = 1u << 30;     // drawn turned by the run from what was laid
    static constexpr uint32_t kUndrawn = 2u << 30;   // nowhere (not finite) or without a picture
    static constexpr uint32_t kGone = 3u << 30;      // run out or left the view: neither drawn nor counted
    static constexpr uint32_t kIndex = kByRun - 1;
    static constexpr uint32_t kNoLook = kIndex;   // a mark without a picture
    // What the draw reads besides: the opacity is time x factor; a quick mark's turn is {c, -s; s, c}.
    struct Turned {
        float factor;
        float cosScaled, sinScaled;   // the turn's m00 and m10
    };
    // What only a reader of the marks or the drawing of a mark by the run needs.
    struct Laid {
        float angle, scale;
        float m01, m11;
        int variant;
    };
    // A picture and mirror the marks share, with what drawing them needs.
    struct Look {
        Vorn::SmartPtr<Vorn::Surface> picture;   // null: a free entry
        uint8_t mirror = 0;
        std::size_t marks = 0;   // of the list, gone ones not counted
        bool prepared = false;   // else drawn turned by the run, as an atlas picture in pieces must be
        Vorn::PreparedQuad quad;
        Vector<float> pivot;
        // Decal::Bounds: the left edge is clip.x + x - width / 2 in float, truncated, the right clip.w further.
        float clipX = 0, clipY = 0;
        int clipW = 0, clipH = 0;
        // A mark touches the view its place was last tested against when its edge before the truncation,
        // (clip.x + x) - pivot.x, lies within [least.x, most.x], and so on y (NaN: on no place). The view they
        // were worked out for; a new look has none.
        float leastX = 0, leastY = 0, mostX = 0, mostY = 0;   // in pairs, read two at a time
        int64_t edgesFor[4] = {};
        bool edgesMade = false;
        // The first look of the same texture and colour key, as the last draw found it: its quick marks join a
        // run on the GPU of any of those.
        uint32_t setUp = 0;
    };
    // Whether a mark of the look touches the view its edges were made for.
    static bool Touches(const Look& look, const Spot& mark);
    // Makes the look's edges for the view (left, right, top, bottom), unless made for it already.
    static void MakeEdges(Look& look, const int64_t* view);

    // The look of picture and mirror, counting one more mark.
    uint32_t LookOf(Vorn::Surface* picture, uint8_t mirror);
    // Counts a mark of the look less, letting the picture go with its last mark.
    void Release(uint32_t look);
    Decal Shown(std::size_t i) const;
    // Marks the mark gone, its picture let go.
    void Go(std::size_t i);
    // Moves the marks not gone to the front, in order.
    void Pack();
    // The quick marks [begin, end) of one set-up, made by the run, from their quads on the GPU (or through the
    // batch where the GL cannot); nothing when begin >= end.
    void DrawRun(Vorn::TransformedRun& run, const int* camera, int width, int height, std::size_t begin,
                 std::size_t end);
    // Marks [begin, end) through the batch, those off the view culled.
    void WriteThroughBatch(Vorn::TransformedRun& run, const int* camera, int width, int height, std::size_t begin,
                           std::size_t end);
    // A quick mark's quad at (x, y) turned by {c, -s; s, c}, as the GPU keeps it.
    static void LayQuad(Vorn::ResidentQuads::Corner* corners, const Vorn::PreparedQuad& quad, float x, float y,
                        float cosScaled, float sinScaled);
    // An opacity below full: the set-up of a run of quads on the GPU blends.
    static constexpr uint8_t kBlendedSetUp = 254;

    // One index for one mark in each of the arrays and in resident.
    std::vector<float> times;
    std::vector<Spot> spots;
    std::vector<Turned> turns;
    std::vector<Laid> laid;
    Vorn::ResidentQuads resident;   // quad i is mark i's (drawing nothing unless quick)
    bool keepOnGpu = true;
    std::vector<Look> looks;
    std::vector<uint32_t> freeLooks;
    // Where the look of a picture and mirror was last found, by a hash of the two: every mark that leaves the
    // decal ring looks its look up, and a search of the table read a line of it for each look passed.
    static constexpr int kHintBits = 8;
    std::array<uint32_t, std::size_t(1) << kHintBits> lookHints{};
    std::size_t gone = 0;   // marks gone and not packed away yet
    // The marks before `held` lay in `heldView` at the last fade (or are gone): while the view stays, their
    // places need no test, and the fade reads their times alone.
    std::size_t held = 0;
    FadeView heldView;
};

} // namespace KrellixAI
