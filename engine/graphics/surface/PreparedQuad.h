#pragma once
// Vorn::PreparedQuad: a whole picture's quad about a pivot before any turn, with its texels, texture and colour key,
// as TransformedRun works it out (TransformedRun::Prepare). A caller that draws a picture frame after frame keeps
// one so that the drawing looks nothing up; it stands for the picture as it was when prepared.

namespace Vorn {

class PixelData;

struct PreparedQuad {
    float corners[4][2] = {};
    // The same corners as two pairs laid out for turning two at a time: each lane of a pair's x (and y) holds
    // the x (y) of the corner whose place it computes: {x0, x0, x1, x1} and {x2, x2, x3, x3}, and so on y.
    float pairX[2][4] = {}, pairY[2][4] = {};
    float texels[4][2] = {};
    const PixelData* texture = nullptr;
    int keyFlag = 0;
};

} // namespace Vorn
