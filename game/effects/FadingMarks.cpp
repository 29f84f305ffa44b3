#include "game/effects/FadingMarks.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/TransformedRun.h"
#include "game/core/FloatToInt.h"
#include "game/effects/EffectDraw.h"
#include "game/effects/FadeView.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KrellixAI {

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

#if defined(__SSE2__)
// Two floats side by side into the low lanes, the others 0.
__m128 LoadPair(const float* pair) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair)));
}
#endif

// TruncateToInt gives at least -2147483520 and at most 2147483520, and grows with its argument, so the floats
// whose truncation is at least k (or at most k) are those from a least one up (down to a most one). Toward zero,
// the least lies at k - 1 (k <= 0: just above) or k, the most at k + 1 (k >= 0: just below) or k: found by
// stepping from the float nearest that, a step or two.
constexpr int64_t kTruncatedEnd = 2147483520;
constexpr float kNowhere = std::numeric_limits<float>::quiet_NaN();   // fails every compare

// From f, the float farthest toward `outward` (an infinity) of the run for which holds is true: stepped outward
// while the next still holds, or inward until one does.
template <class Holds>
float FarthestHolding(float f, Holds holds, float outward) {
    if (holds(f)) {
        for (float next = std::nextafter(f, outward); holds(next); next = std::nextafter(f, outward))
            f = next;
        return f;
    }
    do
        f = std::nextafter(f, -outward);
    while (!holds(f));
    return f;
}

float LeastTruncatedAtLeast(int64_t k) {
    if (k > kTruncatedEnd)
        return kNowhere;
    if (k <= -kTruncatedEnd)
        return -std::numeric_limits<float>::infinity();
    return FarthestHolding(float(k >= 1 ? k : k - 1), [k](float f) { return int64_t(TruncateToInt(f)) >= k; },
                           -std::numeric_limits<float>::infinity());
}

float MostTruncatedAtMost(int64_t k) {
    if (k < -kTruncatedEnd)
        return kNowhere;
    if (k >= kTruncatedEnd)
        return std::numeric_limits<float>::infinity();
    return FarthestHolding(float(k >= 0 ? k + 1 : k), [k](float f) { return int64_t(TruncateToInt(f)) <= k; },
                           std::numeric_limits<float>::infinity());
}

} // namespace

FadingMarks::FadingMarks() {
    times.reserve(kRoom);
    spots.reserve(kRoom);
    turns.reserve(kRoom);
    laid.reserve(kRoom);
    resident.Reserve(kRoom);
}

uint32_t FadingMarks::LookOf(Vorn::Surface* picture, uint8_t mirror) {
    // A look is the only one of its picture and mirror, so a hint that names it (a look let go has no picture,
    // one taken again another) finds what the search would.
    uint32_t& hint = lookHints[std::size_t(((uint64_t(reinterpret_cast<uintptr_t>(picture)) ^ mirror) *
                                            0x9E3779B97F4A7C15ull) >> (64 - kHintBits))];
    if (hint < looks.size() && looks[hint].picture.Get() == picture && looks[hint].mirror == mirror) {
        ++looks[hint].marks;
        return hint;
    }
    // A floor has a dozen or two looks at once.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        Look& look = looks[i];
        if (look.picture.Get() == picture && look.mirror == mirror) {
            ++look.marks;
            hint = uint32_t(i);
            return hint;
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
    look.edgesMade = false;
    hint = index;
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
    if (Vorn::Surface* picture = mark.picture) {
        const uint32_t index = LookOf(picture, uint8_t(mark.variant));
        // As Decal::Bounds: a mark left by something nowhere is never drawn.
        const bool nowhere = !std::isfinite(mark.x) || !std::isfinite(mark.y);
        // The turn of an angle and a scale, bit for bit, is kept in two numbers.
        const bool quick = looks[index].prepared && SameBits(m.m01, -m.m10) && SameBits(m.m11, m.m00);
        look = index | (nowhere ? kUndrawn : quick ? kQuick : kByRun);
    }
    Vorn::ResidentQuads::Corner* corners = resident.Append();
    if (look < kByRun)
        LayQuad(corners, looks[look & kIndex].quad, mark.x, mark.y, m.m00, m.m10);
    times.push_back(mark.fadeTime);
    spots.push_back(Spot{mark.x, mark.y, look});
    turns.push_back(Turned{mark.fadeFactor, m.m00, m.m10});
    laid.push_back(Laid{mark.angle, mark.scale, m.m01, m.m11, mark.variant});
}

void FadingMarks::LayQuad(Vorn::ResidentQuads::Corner* corners, const Vorn::PreparedQuad& quad, float x, float y,
                          float cosScaled, float sinScaled) {
    // The corners' offsets as TransformedRun::WriteQuad turns them ({c, -s; s, c}, each product and sum the
    // same, no fused multiply-add), so that adding the place on the GPU gives the numbers it writes.
#if defined(__SSE2__)
    const __m128 turnX = _mm_setr_ps(cosScaled, sinScaled, cosScaled, sinScaled);
    const __m128 turnY = _mm_setr_ps(-sinScaled, cosScaled, -sinScaled, cosScaled);
    for (int pair = 0; pair < 2; ++pair) {
        const __m128 offsets = _mm_add_ps(_mm_mul_ps(turnX, _mm_loadu_ps(quad.pairX[pair])),
                                          _mm_mul_ps(turnY, _mm_loadu_ps(quad.pairY[pair])));
        float lanes[4];
        _mm_storeu_ps(lanes, offsets);
        for (int k = 0; k < 2; ++k) {
            Vorn::ResidentQuads::Corner& corner = corners[2 * pair + k];
            corner.offsetX = lanes[2 * k];
            corner.offsetY = lanes[2 * k + 1];
        }
    }
#else
    for (int k = 0; k < 4; ++k) {
        corners[k].offsetX = cosScaled * quad.corners[k][0] + -sinScaled * quad.corners[k][1];
        corners[k].offsetY = sinScaled * quad.corners[k][0] + cosScaled * quad.corners[k][1];
    }
#endif
    for (int k = 0; k < 4; ++k) {
        corners[k].placeX = x;
        corners[k].placeY = y;
        corners[k].u = quad.texels[k][0];
        corners[k].v = quad.texels[k][1];
    }
}

Decal FadingMarks::Shown(std::size_t i) const {
    const Spot& spot = spots[i];
    const Turned& turn = turns[i];
    const Laid& rest = laid[i];
    Decal mark;
    const uint32_t index = spot.look & kIndex;
    if (index != kNoLook)
        mark.picture = looks[index].picture.Get();
    mark.x = spot.x;
    mark.y = spot.y;
    mark.scale = rest.scale;
    mark.angle = rest.angle;
    mark.turn = Vorn::Matrix2{turn.cosScaled, rest.m01, turn.sinScaled, rest.m11};
    mark.variant = rest.variant;
    mark.fadeTime = times[i];
    mark.fadeFactor = turn.factor;
    return mark;
}

Decal FadingMarks::Front() const {
    std::size_t i = 0;
    while (spots[i].look >= kGone)
        ++i;
    return Shown(i);
}

Decal FadingMarks::Back() const {
    std::size_t i = spots.size() - 1;
    while (spots[i].look >= kGone)
        --i;
    return Shown(i);
}

void FadingMarks::Go(std::size_t i) {
    Release(spots[i].look);
    spots[i].look = kGone;
    times[i] = 0;
    ++gone;
}

void FadingMarks::Fade(float dt, const FadeView& view) {
    float* const time = times.data();
    const Spot* const spot = spots.data();
    const std::size_t end = spots.size();
    std::size_t i = 0;
    if (view == heldView) {
        // The marks held last time are in the view still: a mark goes when its time runs out (one gone already
        // has none left, and no place is read).
        const std::size_t unmoved = held;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps(), step = _mm_set1_ps(dt);
        for (; i + 4 <= unmoved; i += 4) {
            const __m128 before = _mm_loadu_ps(time + i);
            const __m128 fading = _mm_cmpgt_ps(before, zero);
            const __m128 after = _mm_sub_ps(before, step);
            _mm_storeu_ps(time + i, _mm_or_ps(_mm_and_ps(fading, after), _mm_andnot_ps(fading, before)));
            int out = _mm_movemask_ps(_mm_andnot_ps(_mm_cmpgt_ps(after, zero), fading));
            for (; out != 0; out &= out - 1)
                Go(i + std::size_t(__builtin_ctz(unsigned(out))));
        }
#endif
        for (; i < unmoved; ++i) {
            if (time[i] > 0) {
                time[i] -= dt;
                if (!(time[i] > 0))
                    Go(i);
            }
        }
    }
    for (; i != end; ++i) {
        if (spot[i].look >= kGone)
            continue;
        time[i] -= dt;
        if (!(time[i] > 0 && view.Holds(spot[i].x, spot[i].y)))
            Go(i);
    }
    // Packed once the gone are a quarter of the rest: both passes step over every mark gone, each a branch the
    // processor guesses badly (the gone lie scattered), while a pack moves each mark kept once.
    if (gone != 0 && 4 * gone >= spots.size() - gone)
        Pack();
    held = spots.size();
    heldView = view;
}

void FadingMarks::Pack() {
    std::size_t out = 0;
    for (std::size_t in = 0; in != spots.size(); ++in) {
        if (spots[in].look >= kGone)
            continue;
        if (in != out) {
            times[out] = times[in];
            spots[out] = spots[in];
            turns[out] = turns[in];
            laid[out] = laid[in];
            resident.Move(in, out);
        }
        ++out;
    }
    times.resize(out);
    spots.resize(out);
    turns.resize(out);
    laid.resize(out);
    resident.Resize(out);
    gone = 0;
}

bool FadingMarks::Touches(const Look& look, const Spot& mark) {
    // Decal::Bounds against the view, as compares of the edges before their truncation.
#if defined(__SSE2__)
    const __m128 edges = _mm_sub_ps(_mm_add_ps(LoadPair(&look.clipX), LoadPair(&mark.x)), LoadPair(&look.pivot.x));
    const __m128 inside =
        _mm_and_ps(_mm_cmpge_ps(edges, LoadPair(&look.leastX)), _mm_cmple_ps(edges, LoadPair(&look.mostX)));
    return (_mm_movemask_ps(inside) & 3) == 3;
#else
    const float left = look.clipX + mark.x - look.pivot.x, top = look.clipY + mark.y - look.pivot.y;
    return (left >= look.leastX) & (left <= look.mostX) & (top >= look.leastY) & (top <= look.mostY);
#endif
}

void FadingMarks::MakeEdges(Look& look, const int64_t* view) {
    if (look.edgesMade && std::memcmp(look.edgesFor, view, sizeof look.edgesFor) == 0)
        return;
    // Touching: left + clip.w >= the view's left and left <= its right, and so on y.
    look.leastX = LeastTruncatedAtLeast(view[0] - look.clipW);
    look.mostX = MostTruncatedAtMost(view[1]);
    look.leastY = LeastTruncatedAtLeast(view[2] - look.clipH);
    look.mostY = MostTruncatedAtMost(view[3]);
    std::memcpy(look.edgesFor, view, sizeof look.edgesFor);
    look.edgesMade = true;
}

void FadingMarks::Draw(Vorn::TransformedRun& run, const int* camera, int width, int height) {
    if (!keepOnGpu) {
        WriteThroughBatch(run, camera, width, height, 0, spots.size());
        return;
    }
    // Runs of quick marks of one texture and colour key are drawn from their quads on the GPU, which need only
    // this frame's opacities (0 for a mark culled or not quick); a mark drawn by the run ends a run.
    const int64_t view[4] = {camera[0], int64_t(camera[0]) + width, camera[1], int64_t(camera[1]) + height};
    for (std::size_t i = 0; i < looks.size(); ++i) {
        Look& look = looks[i];
        if (!look.picture)
            continue;
        MakeEdges(look, view);
        // The looks of one texture and colour key share a set-up, named by the first of them.
        look.setUp = uint32_t(i);
        for (std::size_t first = 0; first < i; ++first) {
            const Look& other = looks[first];
            if (other.picture && other.quad.texture == look.quad.texture && other.quad.keyFlag == look.quad.keyFlag) {
                look.setUp = uint32_t(first);
                break;
            }
        }
    }
    const float cameraX = float(camera[0]), cameraY = float(camera[1]);
    const float* const time = times.data();
    const Spot* const spot = spots.data();
    const Turned* const turned = turns.data();
    const Look* const shared = looks.data();
    uint32_t* const opacity = resident.Opacities();
    constexpr std::size_t kNoRun = std::numeric_limits<std::size_t>::max();
    std::size_t runStart = kNoRun;
    uint32_t runSetUp = kGone;   // the set-up of the run in force (kGone: none)
    const std::size_t end = spots.size();
    for (std::size_t i = 0; i != end; ++i) {
        // The quick marks that join the run in force, and those culled or drawing nothing: a loop of its own that
        // calls nothing, so that what it reads stays in registers.
        uint32_t way = kGone;
        for (; i != end; ++i) {
            way = spot[i].look;
            opacity[i] = 0;
            if (way >= kUndrawn)
                continue;
            const Look& look = shared[way & kIndex];
            // Culled by its unturned bounds, as the batch culls it.
            if (!Touches(look, spot[i]))
                continue;
            if (way >= kByRun || look.setUp != runSetUp)
                break;
            const uint8_t alpha = ClampToByte(time[i] * turned[i].factor * 255.0f);
            opacity[i] = uint32_t(alpha) * 0x01010101u;
            look.picture.Get()->alpha = alpha;
        }
        if (i == end)
            break;
        // A mark drawn by the run, or one that starts a run.
        const Look& look = shared[way & kIndex];
        const Turned& turn = turned[i];
        const uint8_t alpha = ClampToByte(time[i] * turn.factor * 255.0f);
        Vorn::Surface* picture = look.picture.Get();
        DrawRun(run, camera, width, height, runStart, i);
        runStart = kNoRun;
        runSetUp = kGone;
        if (way >= kByRun) {
            const Laid& rest = laid[i];
            run.Blit(picture, spot[i].x - cameraX, spot[i].y - cameraY,
                     Vorn::Matrix2{turn.cosScaled, rest.m01, turn.sinScaled, rest.m11}, look.pivot, look.mirror,
                     alpha);
            continue;
        }
        // Set up blending whatever the opacity: a quad's opacity is its alpha, and at 255 it draws what an opaque
        // set-up would.
        if (!run.SetUpFor(picture, look.quad, kBlendedSetUp)) {
            picture->alpha = alpha;   // as a set-up at its own opacity leaves it
            continue;
        }
        runStart = i;
        runSetUp = look.setUp;
        opacity[i] = uint32_t(alpha) * 0x01010101u;
        picture->alpha = alpha;
    }
    DrawRun(run, camera, width, height, runStart, spots.size());
}

void FadingMarks::DrawRun(Vorn::TransformedRun& run, const int* camera, int width, int height, std::size_t begin,
                          std::size_t end) {
    if (begin >= end)
        return;
    if (!run.Batcher()->DrawResident(resident, begin, end - begin, float(camera[0]), float(camera[1])))
        WriteThroughBatch(run, camera, width, height, begin, end);
}

void FadingMarks::WriteThroughBatch(Vorn::TransformedRun& run, const int* camera, int width, int height,
                                    std::size_t begin, std::size_t end) {
    // The view's edges, in 64 bits: a mark far off the map sits near the ends of the int range.
    const int64_t view[4] = {camera[0], int64_t(camera[0]) + width, camera[1], int64_t(camera[1]) + height};
    for (Look& look : looks) {
        if (look.picture)
            MakeEdges(look, view);
    }
    const float cameraX = float(camera[0]), cameraY = float(camera[1]);
#if defined(__SSE2__)
    const __m128 cameraXY = _mm_setr_ps(cameraX, cameraY, 0, 0), negateX = _mm_setr_ps(-0.0f, 0, -0.0f, 0);
#endif
    const float* const time = times.data();
    const Spot* const spot = spots.data();
    const Turned* const turned = turns.data();
    const Look* const shared = looks.data();
    // The quick marks go straight into the batcher's room, counted in when the room is full, before the set-up
    // changes and before a mark drawn by the run. The set-up in force for them is kept here, as the run keeps it.
    Vorn::OpenGLBatcher* batcher = nullptr;
    Vorn::Vertex* room = nullptr;
    int roomQuads = 0, written = 0;
    const Vorn::PixelData* texture = nullptr;   // null: no set-up kept
    int keyFlag = 0;
    bool opaque = false;
    auto countIn = [&] {
        if (written != 0)
            batcher->QuadsAdded(written);
        written = 0;
        roomQuads = 0;
    };
    for (std::size_t i = begin; i != end; ++i) {
        const Spot& mark = spot[i];
        if (mark.look >= kUndrawn)
            continue;
        const Look& look = shared[mark.look & kIndex];
        if (!Touches(look, mark))
            continue;
#if defined(__SSE2__)
        const __m128 place = LoadPair(&mark.x);
#endif
        const Turned& turn = turned[i];
        const uint8_t alpha = ClampToByte(time[i] * turn.factor * 255.0f);
        Vorn::Surface* picture = look.picture.Get();
        if (mark.look < kByRun) {
            const uint32_t colour = Vorn::PackColour(255, 255, 255, alpha);
            if (look.quad.texture != texture || look.quad.keyFlag != keyFlag || (alpha == 255) != opaque) {
                countIn();
                texture = nullptr;
                if (!run.SetUpFor(picture, look.quad, alpha))
                    continue;
                batcher = run.Batcher();
                texture = look.quad.texture;
                keyFlag = look.quad.keyFlag;
                opaque = alpha == 255;
            }
            if (written == roomQuads) {
                countIn();
                room = batcher->QuadsRoom(roomQuads);
            }
#if defined(__SSE2__)
            // The turn {c, -s; s, c} and the place from the pairs of numbers kept side by side.
            const __m128 cs = LoadPair(&turn.cosScaled);
            const __m128 at = _mm_sub_ps(place, cameraXY);
            Vorn::TransformedRun::WriteQuad(room + 4 * written, look.quad, _mm_movelh_ps(cs, cs),
                                            _mm_xor_ps(_mm_shuffle_ps(cs, cs, _MM_SHUFFLE(0, 1, 0, 1)), negateX),
                                            _mm_movelh_ps(at, at), colour);
#else
            Vorn::TransformedRun::WriteQuad(
                room + 4 * written, look.quad,
                Vorn::Matrix2{turn.cosScaled, -turn.sinScaled, turn.sinScaled, turn.cosScaled}, mark.x - cameraX,
                mark.y - cameraY, colour);
#endif
            ++written;
            picture->alpha = alpha;
            continue;
        }
        countIn();
        texture = nullptr;
        const Laid& rest = laid[i];
        run.Blit(picture, mark.x - cameraX, mark.y - cameraY,
                 Vorn::Matrix2{turn.cosScaled, rest.m01, turn.sinScaled, rest.m11}, look.pivot, look.mirror, alpha);
    }
    countIn();
}

} // namespace KrellixAI
