#include "game/effects/FadingMarks.h"

#include "engine/graphics/surface/Surface.h"
#include "game/core/FloatToInt.h"
#include "game/effects/EffectDraw.h"
#include "game/effects/FadeView.h"

#include <limits>
#include <utility>

namespace KrellixAI {

FadingMarks::FadingMarks() {
    fades.reserve(kRoom);
    shapes.reserve(kRoom);
    laid.reserve(kRoom);
}

void FadingMarks::Add(const Decal& mark) {
    Shape shape;
    shape.picture = mark.picture.Get();
    shape.prepared = false;
    if (mark.Bounds(shape.box)) {
        const Vorn::Surface* picture = shape.picture;
        const Vector<float> pivot(float(picture->width / 2), float(picture->height / 2));
        shape.prepared = Vorn::TransformedRun::Prepare(shape.quad, picture, mark.turn, pivot, uint8_t(mark.variant));
    } else {
        shape.box[0] = shape.box[1] = std::numeric_limits<int64_t>::max();
        shape.box[2] = shape.box[3] = std::numeric_limits<int64_t>::min();
    }
    fades.push_back(Fading{mark.fadeTime, mark.fadeFactor, mark.x, mark.y});
    shapes.push_back(shape);
    laid.push_back(mark);
}

void FadingMarks::Clear() {
    fades.clear();
    shapes.clear();
    laid.clear();
    first = 0;
}

Decal FadingMarks::At(std::size_t i) const {
    Decal mark = laid[first + i];
    mark.fadeTime = fades[first + i].time;
    return mark;
}

void FadingMarks::Move(std::size_t from, std::size_t to) {
    fades[to] = fades[from];
    shapes[to] = shapes[from];
    laid[to] = std::move(laid[from]);
}

void FadingMarks::Fade(float dt, const FadeView& view) {
    Fading* const fading = fades.data();
    const std::size_t end = fades.size();
    auto stays = [&](Fading& mark) {
        mark.time -= dt;
        return mark.time > 0 && view.Holds(mark.x, mark.y);
    };
    // The oldest go first: the front moves on over them and lets their pictures go.
    std::size_t in = first;
    bool kept = false;
    while (in != end && !(kept = stays(fading[in])))
        laid[in++].picture = nullptr;
    first = in;
    // The rest is compacted in place from the first gap on; each mark is asked once.
    if (kept) {
        for (++in; in != end && stays(fading[in]);)
            ++in;
    }
    std::size_t out = in;
    if (in != end) {
        for (++in; in != end; ++in) {
            if (stays(fading[in]))
                Move(in, out++);
        }
    }
    // The room the front left is taken back once it is as large as what stays: each mark is moved for it at
    // most once for every mark that went before it.
    if (first != 0 && first >= out - first) {
        for (std::size_t i = first; i != out; ++i)
            Move(i, i - first);
        out -= first;
        first = 0;
    }
    fades.resize(out);
    shapes.resize(out);
    laid.resize(out);
}

void FadingMarks::Draw(Vorn::TransformedRun& run, const int* camera, int width, int height) const {
    // The view's edges, in 64 bits: a mark far off the map sits near the ends of the int range.
    const int64_t viewLeft = camera[0], viewRight = viewLeft + width;
    const int64_t viewTop = camera[1], viewBottom = viewTop + height;
    const float cameraX = float(camera[0]), cameraY = float(camera[1]);
    const Fading* const fading = fades.data();
    const Shape* const shape = shapes.data();
    for (std::size_t i = first, end = fades.size(); i != end; ++i) {
        const Shape& mark = shape[i];
        if (mark.box[2] < viewLeft || mark.box[0] > viewRight || mark.box[3] < viewTop || mark.box[1] > viewBottom)
            continue;
        const Fading& fade = fading[i];
        const uint8_t alpha = ClampToByte(fade.time * fade.factor * 255.0f);
        if (mark.prepared) {
            run.BlitPrepared(mark.picture, mark.quad, fade.x - cameraX, fade.y - cameraY, alpha);
            continue;
        }
        const Decal& decal = laid[i];
        run.Blit(mark.picture, fade.x - cameraX, fade.y - cameraY, decal.turn,
                 Vector<float>(float(mark.picture->width / 2), float(mark.picture->height / 2)),
                 uint8_t(decal.variant), alpha);
    }
}

} // namespace KrellixAI
