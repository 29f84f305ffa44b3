/*
 * Maps the smaller screen side to a resolution class, and a class to its game scale and background
 * size.
 */
#include "game/services/Shell.h"

namespace KrellixAI {

int Shell::ResolutionClassFor(int smallerSide, bool* lowVerticalSpace) {
    // Highest class first, so the first minimum reached decides: 600 gives class 2 with low space
    // (below 620), 500 gives class 1 without, 289 gives -1.
    for (int c = 2; c >= 0; --c) {
        if (float(smallerSide) >= float(kClassMinimum[c])) {
            *lowVerticalSpace = float(smallerSide) < float(kClassLowBelow[c]);
            return c;
        }
    }
    *lowVerticalSpace = false;
    return -1;
}

float Shell::GameScaleFor(int resolutionClass) {
    return resolutionClass == 2 ? 2.0f : resolutionClass == 1 ? 1.5f : 1.0f;
}

void Shell::BackgroundSizeFor(int resolutionClass, float size[2]) {
    static constexpr float kSizes[3][2] = {{480, 320}, {1024, 480}, {1280, 800}};
    // Any class other than 1 or 2, -1 included, takes row 0, so the index stays in range.
    const float* row = kSizes[resolutionClass == 2 ? 2 : resolutionClass == 1 ? 1 : 0];
    size[0] = row[0];
    size[1] = row[1];
}

} // namespace KrellixAI
