#pragma once
// KrellixAI::ScreenView: the part of the scaled world a target shows (its clip rectangle moved by the camera),
// and the coarse culling test of the map and the iso sets: a rectangle meets the view when they overlap or only
// touch. Plain value; any thread.

#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"

namespace KrellixAI {

struct ScreenView {
    long long left = 0, top = 0, right = 0, bottom = 0; // scaled pixels, edges included

    static ScreenView Of(const Vorn::Surface* target, const int* camera) {
        ScreenView v;
        v.left = (long long)target->clip.x + camera[0];
        v.top = (long long)target->clip.y + camera[1];
        v.right = v.left + target->clip.w;
        v.bottom = v.top + target->clip.h;
        return v;
    }

    bool Meets(const Vorn::Rect& r) const {
        return r.x <= right && left <= (long long)r.x + r.w && top <= (long long)r.y + r.h && r.y <= bottom;
    }
};

} // namespace KrellixAI
