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
    fades.push_back(Fading{mark.fadeTime, mark.fadeFactor, mark.x, mark.y, false});
    shapes.push_back(shape);
    laid.push_back(mark);
}

Decal FadingMarks::Shown(std::size_t i) const {
    Decal mark = laid[i];
    mark.fadeTime = fades[i].time;
    return mark;
}

Decal FadingMarks::Front() const {
    std::size_t i = 0;
    while (fades[i].gone)
        ++i;
    return Shown(i);
}

Decal FadingMarks::Back() const {
    std::size_t i = fades.size() - 1;
    while (fades[i].gone)
        --i;
    return Shown(i);
}

void FadingMarks::Fade(float dt, const FadeView& view) {
    Fading* const fading = fades.data();
    for (std::size_t i = 0, end = fades.size(); i != end; ++i) {
        Fading& mark = fading[i];
        if (mark.gone)
            continue;
        mark.time -= dt;
        if (!(mark.time > 0 && view.Holds(mark.x, mark.y))) {
            mark.gone = true;
            laid[i].picture = nullptr;
            ++gone;
        }
    }
    if (gone != 0 && gone >= fades.size() - gone)
        Pack();
}

void FadingMarks::Pack() {
    std::size_t out = 0;
    for (std::size_t in = 0; in != fades.size(); ++in) {
        if (fades[in].gone)
            continue;
        if (in != out) {
            fades[out] = fades[in];
            shapes[out] = shapes[in];
            laid[out] = std::move(laid[in]);
        }
        ++out;
    }
    fades.resize(out);
    shapes.resize(out);
    laid.resize(out);
    gone = 0;
}

void FadingMarks::Draw(Vorn::TransformedRun& run, const int* camera, int width, int height) const {
    // The view's edges, in 64 bits: a mark far off the map sits near the ends of the int range.
    const int64_t viewLeft = camera[0], viewRight = viewLeft + width;
    const int64_t viewTop = camera[1], viewBottom = viewTop + height;
    const float cameraX = float(camera[0]), cameraY = float(camera[1]);
    const Fading* const fading = fades.data();
    const Shape* const shape = shapes.data();
    for (std::size_t i = 0, end = fades.size(); i != end; ++i) {
        const Fading& fade = fading[i];
        const Shape& mark = shape[i];
        if (fade.gone || mark.box[2] < viewLeft || mark.box[0] > viewRight || mark.box[3] < viewTop ||
            mark.box[1] > viewBottom)
            continue;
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
