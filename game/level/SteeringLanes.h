#pragma once
// SteeringLanes: the steering passes' work on the grid's packed run, one copy at a time and four at once (SSE2
// where the target has it). Each lane does the same float operations in the same order as the one-copy form, so
// every distance, push and sum has the same bits; a copy that is nowhere (NaN) fails every comparison.

#include "game/entity/Entity.h"
#include "game/entity/SegmentTable.h"

#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KrellixAI::SteeringLanes {

// A shot's push on the entities around it: at `at`, along `direction`, its unit side `perpendicular`, pushing by
// `radius` over the lateral distance; a hound's shot pushes straight away from itself instead.
struct FireLine {
    float atX, atY, directionX, directionY, sideX, sideY, radius;
    bool hound;
};

// Adds the shot's push to the shot avoidance of the entity at (x, y), d = (x, y) - at: a hound's shot pushes
// d / |d| where d . d >= one thousandth; another pushes an entity ahead of it (d . direction >= 0) by
// side * (radius / lateral), lateral = d . side, or one thousandth where it is nearer the line than that (the
// push would blow up). An entity not pushed keeps its sum as it was.
inline void PushOne(Entity* e, float x, float y, const FireLine& line) {
    const float dx = x - line.atX, dy = y - line.atY;
    if (line.hound) {
        const float s = dx * dx + dy * dy;
        if (s >= 0.001f)
            e->shotAvoidance += Vector<float>(dx, dy) * (1.0f / std::sqrt(s));
    } else if (dx * line.directionX + dy * line.directionY >= 0) {
        float lateral = dx * line.sideX + dy * line.sideY;
        lateral = std::fabs(lateral) < 0.001f ? 0.001f : lateral;
        e->shotAvoidance += Vector<float>(line.sideX, line.sideY) * (line.radius / lateral);
    }
}

#if defined(__SSE2__)

// The x of four copies from b on, lane k from b[k], and their y.
inline void LoadFour(const SegmentTable::Packed* b, __m128& xs, __m128& ys) {
    static_assert(offsetof(SegmentTable::Packed, y) == offsetof(SegmentTable::Packed, x) + sizeof(float));
    const __m128 first = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&b[0].x)),
                                      reinterpret_cast<const __m64*>(&b[1].x));
    const __m128 second = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&b[2].x)),
                                       reinterpret_cast<const __m64*>(&b[3].x));
    xs = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    ys = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
}

// Which of the four copies from b on lie nearer to (x, y) than the squared reach, a bit each (bit k: b[k]): d is
// (x - copy.x, y - copy.y) and the test reach > d.x * d.x + d.y * d.y.
inline int NearOfFour(const SegmentTable::Packed* b, float x, float y, float squaredReach) {
    __m128 xs, ys;
    LoadFour(b, xs, ys);
    const __m128 dx = _mm_sub_ps(_mm_set1_ps(x), xs), dy = _mm_sub_ps(_mm_set1_ps(y), ys);
    const __m128 squares = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
    return _mm_movemask_ps(_mm_cmplt_ps(squares, _mm_set1_ps(squaredReach)));
}

// PushOne for the four copies' entities from b on, without a branch per entity.
inline void PushFour(const SegmentTable::Packed* b, const FireLine& line) {
    __m128 xs, ys;
    LoadFour(b, xs, ys);
    const __m128 dx = _mm_sub_ps(xs, _mm_set1_ps(line.atX)), dy = _mm_sub_ps(ys, _mm_set1_ps(line.atY));
    const __m128 least = _mm_set1_ps(0.001f);
    __m128 pushX, pushY, ahead;
    if (line.hound) {
        const __m128 squares = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(squares));
        pushX = _mm_mul_ps(dx, inverse);
        pushY = _mm_mul_ps(dy, inverse);
        ahead = _mm_cmpge_ps(squares, least);
    } else {
        const __m128 sideX = _mm_set1_ps(line.sideX), sideY = _mm_set1_ps(line.sideY);
        const __m128 along = _mm_add_ps(_mm_mul_ps(dx, _mm_set1_ps(line.directionX)),
                                        _mm_mul_ps(dy, _mm_set1_ps(line.directionY)));
        __m128 lateral = _mm_add_ps(_mm_mul_ps(dx, sideX), _mm_mul_ps(dy, sideY));
        const __m128 tooNear = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), lateral), least);
        lateral = _mm_or_ps(_mm_and_ps(tooNear, least), _mm_andnot_ps(tooNear, lateral));
        const __m128 scale = _mm_div_ps(_mm_set1_ps(line.radius), lateral);
        pushX = _mm_mul_ps(sideX, scale);
        pushY = _mm_mul_ps(sideY, scale);
        ahead = _mm_cmpge_ps(along, _mm_setzero_ps());
    }
    // Lane pairs (x, y) of entities 0 and 1, then 2 and 3, with their masks.
    const __m128 pushes[2] = {_mm_unpacklo_ps(pushX, pushY), _mm_unpackhi_ps(pushX, pushY)};
    const __m128 keeps[2] = {_mm_unpacklo_ps(ahead, ahead), _mm_unpackhi_ps(ahead, ahead)};
    for (int k = 0; k < 4; ++k) {
        __m128 push = pushes[k / 2], keep = keeps[k / 2];
        if (k % 2) {
            push = _mm_movehl_ps(push, push);
            keep = _mm_movehl_ps(keep, keep);
        }
        float* sum = &b[k].entity->shotAvoidance.x;
        const __m128 old = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(sum));
        const __m128 added = _mm_add_ps(old, push);
        _mm_storel_pi(reinterpret_cast<__m64*>(sum), _mm_or_ps(_mm_and_ps(keep, added), _mm_andnot_ps(keep, old)));
    }
}

#else

inline int NearOfFour(const SegmentTable::Packed* b, float x, float y, float squaredReach) {
    int found = 0;
    for (int k = 0; k < 4; ++k) {
        const float dx = x - b[k].x, dy = y - b[k].y;
        found |= (squaredReach > dx * dx + dy * dy ? 1 : 0) << k;
    }
    return found;
}

inline void PushFour(const SegmentTable::Packed* b, const FireLine& line) {
    for (int k = 0; k < 4; ++k)
        PushOne(b[k].entity, b[k].x, b[k].y, line);
}

#endif

} // namespace KrellixAI::SteeringLanes
