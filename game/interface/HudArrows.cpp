/*
 * Converts a camera in screen pixels to a world-unit view and projects outside targets onto an
 * inset rectangle around its centre. MakeArrowView runs first, and its result feeds both the
 * inside test and PlaceArrow. PlaceArrow scales the centre-to-target offset by the smaller axis
 * factor, so the arrow stops at the first side it meets.
 */
#include "game/interface/HudArrows.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

ArrowView MakeArrowView(int width, int height, int cameraX, int cameraY, float scale) {
    float k = 1.0f / scale;
    ArrowView view;
    view.width = int(float(width) * k);
    view.height = int(float(height) * k);
    view.left = int(float(cameraX) * k);
    view.top = int(float(cameraY) * k);
    view.centre = Vector<float>(float(view.left + view.width / 2), float(view.top + view.height / 2));
    view.nx = float((25 - view.width) / 2);
    view.px = float((view.width - 25) / 2);
    view.ny = float((25 - view.height) / 2);
    view.py = float((view.height - 25) / 2);
    return view;
}

bool IsInArrowView(const ArrowView& view, const Vector<float>& target) {
    int ix = int(target.x), iy = int(target.y);
    return view.left <= ix && ix <= view.left + view.width && view.top <= iy && iy <= view.top + view.height;
}

ArrowPlacement PlaceArrow(const ArrowView& view, const Vector<float>& target) {
    ArrowPlacement arrow;
    const Vector<float>& c = view.centre;
    float dx = target.x - c.x, dy = target.y - c.y;
    arrow.delta = Vector<float>(dx, dy);
    arrow.distance = std::sqrt(dx * dx + dy * dy);
    float kx = (c.x > target.x ? view.nx : view.px) / dx;
    // With half-extents 400 and 300, an offset of (800, 300) gives factors 0.5 and 1, so the arrow
    // sits at (400, 150).
    float ky = (c.y > target.y ? view.ny : view.py) / dy;
    // A target straight above or beside the centre divides by zero on one axis: that axis' infinity loses.
    float k = std::fabs(kx) < std::fabs(ky) ? kx : ky;
    arrow.edge = Vector<float>(c.x + k * dx, c.y + k * dy);
    float ex = arrow.edge.x - c.x, ey = arrow.edge.y - c.y;
    float r = arrow.distance - 20.0f - std::sqrt(ex * ex + ey * ey);
    // The ramp meets full opacity without a jump, as 8.5 * 30 is 255.
    arrow.alpha = r >= 30.0f ? 255 : int(std::max(8.5f * r, 0.0f));
    return arrow;
}

} // namespace KrellixAI
