#pragma once
// ForEachPackedNear: the entries of a cell's packed copy (SegmentTable::Packed) nearer a point than a limit, in
// their order. A crowd's cell holds dozens of entries of which a pair test keeps a few, so the distances are made
// four at a time where SSE2 is there; each is the float sum the plain loop makes, dx * dx + dy * dy with
// dx = entry.x - x (contracted into no fused multiply-add), so the entries met, and their order, are the plain
// loop's. The limit is read again after every call, so a nearest search may shrink it as it goes; a NaN distance
// (a dropped copy) is never below it.

#include "game/entity/SegmentTable.h"

// With fused multiply-adds allowed the plain sum may be contracted, so there only the plain loop runs.
#if defined(__SSE2__) && !defined(__FMA__)
#define KRELLIX_PACKED_NEAR_SSE2 1
#include <emmintrin.h>
#endif

namespace KrellixAI {

// near(entry, s) for each entry of [begin, end) with s = its squared distance from (x, y) below limit.
template <class Near>
void ForEachPackedNear(const SegmentTable::Packed* begin, const SegmentTable::Packed* end, float x, float y,
                       const float& limit, Near&& near) {
    static_assert(sizeof(SegmentTable::Packed) == 16, "four entries are read as four 16-byte rows");
    const SegmentTable::Packed* e = begin;
#if defined(KRELLIX_PACKED_NEAR_SSE2)
    const __m128 px = _mm_set1_ps(x), py = _mm_set1_ps(y);
    for (; end - e >= 4; e += 4) {
        const __m128 r0 = _mm_loadu_ps(&e[0].x), r1 = _mm_loadu_ps(&e[1].x);
        const __m128 r2 = _mm_loadu_ps(&e[2].x), r3 = _mm_loadu_ps(&e[3].x);
        const __m128 xy01 = _mm_movelh_ps(r0, r1), xy23 = _mm_movelh_ps(r2, r3);
        const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(2, 0, 2, 0)), px);
        const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(3, 1, 3, 1)), py);
        const __m128 s = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        // Until a call, the limit is the one compared here: no lane below it, no call.
        if (_mm_movemask_ps(_mm_cmplt_ps(s, _mm_set1_ps(limit))) == 0)
            continue;
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, s);
        for (int k = 0; k < 4; ++k) {
            if (lanes[k] < limit)
                near(e[k], lanes[k]);
        }
    }
#endif
    for (; e != end; ++e) {
        const float dx = e->x - x, dy = e->y - y;
        const float s = dx * dx + dy * dy;
        if (s < limit)
            near(*e, s);
    }
}

} // namespace KrellixAI
