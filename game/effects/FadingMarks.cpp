#include "game/effects/FadingMarks.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/TransformedRun.h"
#include "game/core/FloatToInt.h"
#include "game/effects/EffectDraw.h"
#include "game/effects/FadeView.h"

#include <cmath>
#include <cstring>

namespace KrellixAI {

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

FadingMarks::FadingMarks() {
    fades.reserve(kRoom);
    turns.reserve(kRoom);
    laid.reserve(kRoom);
}

uint32_t FadingMarks::LookOf(Vorn::Surface* picture, uint8_t mirror) {
    // A floor has a dozen or two looks at once.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        Look& look = looks[i];
        if (look.picture.Get() == picture && look.mirror == mirror) {
            ++look.marks;
            return uint32_t(i);
        }
    }
    uint32_t index;
    if (freeLooks.empty()) {
        index = uint32_t(looks.size());
        looks.emplace_back();
    } else {
        index = freeLooks.back();
        freeLooks.pop_back();
    }
    Look& look = looks[index];
    look.picture = picture;
    look.mirror = mirror;
    look.marks = 1;
    look.pivot = Vector<float>(float(picture->width / 2), float(picture->height / 2));
    look.prepared = Vorn::TransformedRun::Prepare(look.quad, picture, look.pivot, mirror);
    look.clipX = float(picture->clip.x);
    look.clipY = float(picture->clip.y);
    look.clipW = picture->clip.w;
    look.clipH = picture->clip.h;
    return index;
}

void FadingMarks::Release(uint32_t look) {
    const uint32_t index = look & kIndex;
    if (index == kNoLook)
        return;
    Look& shared = looks[index];
    if (--shared.marks == 0) {
        shared.picture = nullptr;
        freeLooks.push_back(index);
    }
}

void FadingMarks::Add(const Decal& mark) {
    const Vorn::Matrix2& m = mark.turn;
    uint32_t look = kUndrawn | kNoLook;
    if (Vorn::Surface* picture = mark.picture.Get()) {
        const uint32_t index = LookOf(picture, uint8_t(mark.variant));
        // As Decal::Bounds: a mark left by something nowhere is never drawn.
        const bool nowhere = !std::isfinite(mark.x) || !std::isfinite(mark.y);
        // The turn of an angle and a scale, bit for bit, is kept in two numbers.
        const bool quick = looks[index].prepared && SameBits(m.m01, -m.m10) && SameBits(m.m11, m.m00);
        look = index | (nowhere ? kUndrawn : quick ? kQuick : kByRun);
    }
    fades.push_back(Fading{mark.fadeTime, mark.x, mark.y, look});
    turns.push_back(Turned{mark.fadeFactor, m.m00, m.m10});
    laid.push_back(Laid{mark.angle, mark.scale, m.m01, m.m11, mark.variant});
}

Decal FadingMarks::Shown(std::size_t i) const {
    const Fading& fade = fades[i];
    const Turned& turn = turns[i];
    const Laid& rest = laid[i];
    Decal mark;
    const uint32_t index = fade.look & kIndex;
    if (index != kNoLook)
        mark.picture = looks[index].picture;
    mark.x = fade.x;
    mark.y = fade.y;
    mark.scale = rest.scale;
    mark.angle = rest.angle;
    mark.turn = Vorn::Matrix2{turn.cosScaled, rest.m01, turn.sinScaled, rest.m11};
    mark.variant = rest.variant;
    mark.fadeTime = fade.time;
    mark.fadeFactor = turn.factor;
    return mark;
}

Decal FadingMarks::Front() const {
    std::size_t i = 0;
    while (fades[i].look >= kGone)
        ++i;
    return Shown(i);
}

Decal FadingMarks::Back() const {
    std::size_t i = fades.size() - 1;
    while (fades[i].look >= kGone)
        --i;
    return Shown(i);
}

void FadingMarks::Fade(float dt, const FadeView& view) {
    Fading* const fading = fades.data();
    for (std::size_t i = 0, end = fades.size(); i != end; ++i) {
        Fading& mark = fading[i];
        if (mark.look >= kGone)
            continue;
        mark.time -= dt;
        if (!(mark.time > 0 && view.Holds(mark.x, mark.y))) {
            Release(mark.look);
            mark.look = kGone;
            ++gone;
        }
    }
    if (gone != 0 && gone >= fades.size() - gone)
        Pack();
}

void FadingMarks::Pack() {
    std::size_t out = 0;
    for (std::size_t in = 0; in != fades.size(); ++in) {
        if (fades[in].look >= kGone)
            continue;
        if (in != out) {
            fades[out] = fades[in];
            turns[out] = turns[in];
            laid[out] = laid[in];
        }
        ++out;
    }
    fades.resize(out);
    turns.resize(out);
    laid.resize(out);
    gone = 0;
}

void FadingMarks::Draw(Vorn::TransformedRun& run, const int* camera, int width, int height) const {
    // The view's edges, in 64 bits: a mark far off the map sits near the ends of the int range.
    const int64_t viewLeft = camera[0], viewRight = viewLeft + width;
    const int64_t viewTop = camera[1], viewBottom = viewTop + height;
    const float cameraX = float(camera[0]), cameraY = float(camera[1]);
    const Fading* const fading = fades.data();
    const Turned* const turned = turns.data();
    const Look* const shared = looks.data();
    for (std::size_t i = 0, end = fades.size(); i != end; ++i) {
        const Fading& mark = fading[i];
        if (mark.look >= kUndrawn)
            continue;
        const Look& look = shared[mark.look & kIndex];
        // The bounds Decal::Bounds gives, from the place and the look.
        const int64_t left = TruncateToInt(look.clipX + mark.x - look.pivot.x);
        const int64_t top = TruncateToInt(look.clipY + mark.y - look.pivot.y);
        if (left + look.clipW < viewLeft || left > viewRight || top + look.clipH < viewTop || top > viewBottom)
            continue;
        const Turned& turn = turned[i];
        const uint8_t alpha = ClampToByte(mark.time * turn.factor * 255.0f);
        Vorn::Surface* picture = look.picture.Get();
        if (mark.look < kByRun) {
            run.BlitPrepared(picture, look.quad,
                             Vorn::Matrix2{turn.cosScaled, -turn.sinScaled, turn.sinScaled, turn.cosScaled},
                             mark.x - cameraX, mark.y - cameraY, alpha);
            continue;
        }
        const Laid& rest = laid[i];
        run.Blit(picture, mark.x - cameraX, mark.y - cameraY,
                 Vorn::Matrix2{turn.cosScaled, rest.m01, turn.sinScaled, rest.m11}, look.pivot, look.mirror, alpha);
    }
}

} // namespace KrellixAI
