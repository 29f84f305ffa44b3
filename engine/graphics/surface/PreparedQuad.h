#pragma once
// Vorn::PreparedQuad: a whole picture's quad about a pivot before any turn, with its texels, texture and colour key,
// as TransformedRun works it out (TransformedRun::Prepare). A caller that draws a picture frame after frame keeps
// one so that the drawing looks nothing up; it stands for the picture as it was when prepared.

namespace Vorn {

class PixelData;

struct PreparedQuad {
    float corners[4][2] = {};
    float texels[4][2] = {};
    const PixelData* texture = nullptr;
    int keyFlag = 0;
};

} // namespace Vorn
