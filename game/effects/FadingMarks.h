#pragma once
// FadingMarks: the floor marks on their way out (pushed out of the decal ring, or glop spots laid straight here),
// each fading from its opacity to nothing and going at once when it leaves the last drawn view. A busy floor
// holds tens of thousands of them, so each is kept in the form its fading and drawing need, made once when it is
// laid: a plain array of what the fade reads and writes (time left, opacity factor, place) beside one of what the
// draw hands the batcher (its corners already turned, its texels, its bounds in the world). A frame then costs a
// few instructions a mark: the fade writes the time, the draw moves four corners to the camera. A mark that goes
// is only marked gone (a camera on the move loses marks all along the list every frame); the list is packed
// once the gone outnumber the rest, so each mark is moved at most once for each that went.
//
// The order of the marks is the order they were laid and are drawn in. A mark's picture must not change while
// it fades: its drawing was worked out from it. Main thread only.

#include "engine/graphics/surface/TransformedRun.h"
#include "game/effects/Decal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KrellixAI {

class FadeView;

class FadingMarks {
public:
    // Room for the marks a busy level has fading at once, taken when the level starts: a list that outgrows its
    // room copies itself into a new one twice the size, whose pages then stay resident for the rest of the level.
    // Room not yet written costs address space only.
    static constexpr std::size_t kRoom = 4096;

    FadingMarks();

    // The newest, drawn last (a mark without a picture is kept and counted, and never drawn).
    void Add(const Decal& mark);
    std::size_t Size() const { return fades.size() - gone; }
    bool Empty() const { return Size() == 0; }
    // The room the list has before it copies itself.
    std::size_t Capacity() const { return fades.capacity(); }
    // The oldest and the newest as laid, with the fade time they have now (the list must not be empty).
    Decal Front() const;
    Decal Back() const;
    // Calls f(const Decal&) for every mark, oldest first, as Front and Back show them.
    template <class F>
    void ForEach(F f) const {
        for (std::size_t i = 0; i < fades.size(); ++i) {
            if (!fades[i].gone)
                f(Shown(i));
        }
    }

    // Every mark loses dt; those run out or outside the view go, the others keep their order.
    void Fade(float dt, const FadeView& view);
    // The marks that touch the view (camera: its top-left corner), oldest first, each at its fading opacity.
    void Draw(Vorn::TransformedRun& run, const int* camera, int width, int height) const;

private:
    // What the fade pass reads and writes, and the draw reads for the place and the opacity.
    struct Fading {
        float time;
        float factor;
        float x, y;
        bool gone;   // run out or left the view: its picture let go, neither drawn nor counted, packed away later
    };
    // What the draw needs, worked out when the mark was laid.
    struct Shape {
        Vorn::Surface* picture;   // held by the laid mark
        // The picture's bounds in the world (Decal::Bounds): a mark nowhere or without a picture has bounds no
        // view meets.
        int64_t box[4];
        bool prepared;   // else drawn turned by the run, as an atlas picture in pieces must be
        Vorn::TransformedRun::Prepared quad;
    };
    Decal Shown(std::size_t i) const;
    // Moves the marks not gone to the front, in order.
    void Pack();

    // One index for one mark in each of the three arrays.
    std::vector<Fading> fades;
    std::vector<Shape> shapes;
    std::vector<Decal> laid;   // the marks as laid: they hold the pictures and tell readers the turn
    std::size_t gone = 0;      // marks gone and not packed away yet
};

} // namespace KrellixAI
