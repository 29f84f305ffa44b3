// The HUD's arrows at the screen edge: one per pickup outside the view (magic orbs excepted) and, while no enemy
// is in view, one circling the nearest enemy.

#include "engine/graphics/surface/Surface.h"
#include "game/interface/Hud.h"
#include "game/interface/HudArrows.h"
#include "game/interface/HudDrawing.h"

#include <cmath>

namespace KrellixAI {

namespace {

// A squared distance: an enemy about 31,600 units or more from the view's centre gets no arrow.
constexpr float kFarthestSquared = 1e9f;

} // namespace

// Drawing and GetArrowPoints share this walk, so both see the same arrows in the same order. The
// view and the circling point are locals here; each must not keep references to them after it
// returns.
template <class Each>
void Hud::ForEachArrow(int width, int height, Each each) const {
    const int* camera = feed->camera;
    ArrowView view = MakeArrowView(width, height, camera[0], camera[1], scale);
    for (const HudFeed::Pickup& pickup : feed->pickups) {
        if (pickup.type == kMagicOrbPickup || IsInArrowView(view, pickup.position))
            continue;
        // A type outside 0 to kLastWeaponPickup, negative ones included, gets the item arrow.
        bool weapon = pickup.type >= 0 && pickup.type <= kLastWeaponPickup;
        each(view, camera, pickup.position, weapon ? WeaponArrow : ItemArrow, weapon ? WeaponArrowIcon : ItemArrowIcon);
    }
    // The feed lists enemies only while there is a player.
    const Vector<float>* nearest = nullptr;
    float best = kFarthestSquared;
    // Returning here loses no pickup arrows, as those were handed out above. Of two equally near
    // enemies the first listed wins.
    for (const Vector<float>& enemy : feed->enemies) {
        if (IsInArrowView(view, enemy))
            return;   // an enemy in view: no enemy arrow
        float dx = enemy.x - view.centre.x, dy = enemy.y - view.centre.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &enemy;
        }
    }
    if (!nearest)
        return;
    // The target runs round the enemy at a radius of 60, one turn in about 6.3 s of clock; at
    // clock 0 it is 60 units along +y.
    Vector<float> circling(nearest->x + 60 * std::sin(clock), nearest->y + 60 * std::cos(clock));
    each(view, camera, circling, EnemyArrow, EnemyIcon);
}

void Hud::RenderArrow(Vorn::Surface* target, const ArrowView& view, const Vector<float>& worldTarget, int arrow,
                      int icon, const int* camera) {
    ArrowPlacement place = PlaceArrow(view, worldTarget);
    // Guards the divisions by distance below; written this way round, it also rejects a NaN.
    if (!(place.distance > 0))
        return;
    float s = scale;
    // The camera is in scaled pixels, so scaling comes before the subtraction: edge 300 at scale 2
    // with camera 100 gives 500.
    float x = place.edge.x * s - float(camera[0]), y = place.edge.y * s - float(camera[1]);
    float dx = place.delta.x / place.distance, dy = place.delta.y / place.distance;
    if (Vorn::Surface* picture = Pic(arrow)) {
        // Alpha is stored on the shared picture, so it is set anew before each blit.
        picture->alpha = uint8_t(place.alpha);
        // Maps the picture's (0, -1) direction onto the unit vector (dx, dy): for (1, 0) the
        // result is (1, 0). The matrix is its own inverse and does not change the size.
        Vorn::Matrix2 m;
        m.m00 = dy;
        m.m01 = -dx;
        m.m10 = -dx;
        m.m11 = -dy;
        Vector<float> pivot = s == 1.0f ? Vector<float>(4.5f, 14) : Vector<float>(9, 28);
        target->BlitTransformed(picture, x, y, m, pivot, 0, HudWhole(picture));
    }
    if (Vorn::Surface* picture = Pic(icon)) {
        picture->alpha = uint8_t(place.alpha);
        // Pulses between 0.7 and 1.4 times the picture's size, about every 1.6 s.
        float p = (1.5f + 0.5f * std::sin(4 * clock)) * 0.7f;
        target->BlitRotated(picture, x, y, 0, Vector<float>(p, p),
                            Vector<float>(float(picture->width) / 2, float(picture->height) / 2), 0,
                            HudWhole(picture));
    }
}

void Hud::RenderArrows(Vorn::Surface* target) {
    ForEachArrow(target->width, target->height,
                 [&](const ArrowView& view, const int* camera, const Vector<float>& at, int arrow, int icon) {
                     RenderArrow(target, view, at, arrow, icon, camera);
                 });
}

int Hud::GetArrowPoints(int width, int height, Vector<float>* points, int max) const {
    int count = 0;
    ForEachArrow(width, height, [&](const ArrowView& view, const int* camera, const Vector<float>& at, int, int) {
        ArrowPlacement place = PlaceArrow(view, at);
        // Skips what RenderArrow would not draw. Once max points are stored the walk goes on
        // without writing, so the count never exceeds max.
        if (!(place.distance > 0) || count >= max)
            return;
        // The same conversion as in RenderArrow; the two must change together.
        points[count++] = Vector<float>(place.edge.x * scale - float(camera[0]), place.edge.y * scale - float(camera[1]));
    });
    return count;
}

} // namespace KrellixAI
