/*
 * Cuts one rectangle out of an element image and keeps a y moved down to its depth line, while
 * Render works back to the set's own position to place the pixels.
 */
#include "game/world/IsoSetElement.h"

#include "game/core/FloatToInt.h"

namespace KrellixAI {

IsoSetElement::IsoSetElement(Vorn::Surface* elementImage, const Vorn::Rect& record, int depth,
                             const Vector<float>& setPosition, float scale)
    : image(elementImage) {
    int halfY = record.y / 2;
    x = setPosition.x;
    y = float(halfY) + setPosition.y + float(depth);
    source = Vorn::Rect{RoundToInt(scale * float(record.x / 2)), RoundToInt(scale * float(halfY)),
                        RoundToInt(scale * float(record.w / 2)), RoundToInt(scale * float(record.h / 2))};
    Vorn::Rect whole = image ? image->clip : Vorn::Rect{};
    bounds = Vorn::Rect{RoundToInt(setPosition.x * scale) + whole.x, RoundToInt(setPosition.y * scale) + whole.y, whole.w,
                        whole.h};
    depthOffset = depth + halfY;
}

void IsoSetElement::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!target || !image)
        return;
    int screenX = RoundToInt(scale * x);
    // Taking depthOffset off again gives the set's y, because source.y already holds the offset
    // inside the image. With set y 200, record y 101 and depth 30, y is 280 and depthOffset 80, so
    // 200 is scaled.
    int screenY = RoundToInt(scale * (y - float(depthOffset)));
    target->Blit(float(source.x) - float(camera[0]) + float(screenX), float(source.y) - float(camera[1]) + float(screenY),
                 image, source);
}

} // namespace KrellixAI
