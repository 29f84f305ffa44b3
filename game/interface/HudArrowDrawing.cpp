// The HUD's arrows at the screen edge: one per pickup outside the view (magic orbs excepted) and, while no enemy
// is in view, one circling the nearest enemy; each moved in along its line where it would cover another part of
// the screen.

#include "engine/graphics/surface/Surface.h"
#include "game/world/Map.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/interface/Hud.h"
#include "game/interface/HudArrows.h"
#include "game/interface/HudDrawing.h"
#include "game/progression/Achievements.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

constexpr int kPlayerType = 1;
constexpr float kFarthestSquared = 1e9f;
// The largest the pulsing icon grows: (1.5 + 0.5) x 0.7.
constexpr float kLargestPulse = 1.4f;

} // namespace

template <class Each>
void Hud::ForEachArrow(int width, int height, Each each) const {
    int camera[2] = {0, 0};
    if (const Map* map = level ? level->GetMap() : nullptr) {
        camera[0] = map->camera[0];
        camera[1] = map->camera[1];
    }
    ArrowView view = MakeArrowView(width, height, camera[0], camera[1], scale);
    for (const ArrowTarget& pickup : pickups) {
        if (pickup.type == kMagicOrbPickup || IsInArrowView(view, pickup.position))
            continue;
        bool weapon = pickup.type >= 0 && pickup.type <= kLastWeaponPickup;
        each(view, camera, pickup.position, weapon ? WeaponArrow : ItemArrow, weapon ? WeaponArrowIcon : ItemArrowIcon);
    }
    const EntityManager* entities = level ? level->GetEntities() : nullptr;
    if (!entities || !level->GetPlayer())
        return;
    bool enemyInView = false;
    const Entity* nearest = nullptr;
    float best = kFarthestSquared;
    entities->GetEntities().ForEach([&](const Entity* entity) {
        // Once an enemy is in view the walk goes on to its end, touching no more entities.
        if (enemyInView || entity->type == kPlayerType)
            return;
        if (IsInArrowView(view, Vector<float>(entity->x, entity->y))) {
            enemyInView = true;
            return;
        }
        float dx = entity->x - view.centre.x, dy = entity->y - view.centre.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = entity;
        }
    });
    if (enemyInView || !nearest)
        return;
    Vector<float> circling(nearest->x + 60 * std::sin(clock), nearest->y + 60 * std::cos(clock));
    each(view, camera, circling, EnemyArrow, EnemyIcon);
}

int Hud::GetKeepClear(int width, int height, Vorn::Rect (&boxes)[kMaxKeepClear]) const {
    int count = 0;
    auto add = [&](const Vorn::Rect& box) {
        if (!HudEmpty(box) && count < kMaxKeepClear)
            boxes[count++] = box;
    };
    Places places = GetPlaces(width, height);
    for (const Vorn::Rect* part : {&places.life, &places.score, &places.weapon, &places.weaponPicture,
                                   &places.levelUp, &places.nuke,
                                   &places.banner, &places.counters[0], &places.counters[1], &places.counters[2],
                                   &places.counters[3]})
        add(*part);
    for (int i = 0; i < padPartCount && i < kMaxPadParts; ++i)
        add(padParts[i]);
    if (const Achievements* banner = Achievements::GetInstance())
        add(banner->GetBox(width, height, GetPanelsFoot()));
    Vorn::Rect soldier;
    if (GetSoldierBox(soldier))
        add(soldier);
    return count;
}

namespace {

// A point on the border of a rectangle (left, top, right, bottom), walked clockwise from its top left corner, at a
// distance along the border; the distance of a point on the border, the other way round.
struct Border {
    float left, top, right, bottom;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    float Length() const { return 2 * (Width() + Height()); }
    Vector<float> At(float t) const {
        float w = Width(), h = Height(), length = Length();
        t = std::fmod(t, length);
        if (t < 0)
            t += length;
        if (t < w)
            return Vector<float>(left + t, top);
        if (t < w + h)
            return Vector<float>(right, top + (t - w));
        if (t < 2 * w + h)
            return Vector<float>(right - (t - w - h), bottom);
        return Vector<float>(left, bottom - (t - 2 * w - h));
    }
    float Along(const Vector<float>& p) const {
        float w = Width(), h = Height();
        float dTop = std::fabs(p.y - top), dRight = std::fabs(p.x - right), dBottom = std::fabs(p.y - bottom),
              dLeft = std::fabs(p.x - left);
        float nearest = std::min({dTop, dRight, dBottom, dLeft});
        if (nearest == dTop)
            return p.x - left;
        if (nearest == dRight)
            return w + (p.y - top);
        if (nearest == dBottom)
            return w + h + (right - p.x);
        return 2 * w + h + (bottom - p.y);
    }
};

} // namespace

Vorn::Rect Hud::PutArrow(Vorn::Surface* target, int width, int height, const ArrowView& view, const int* camera,
                         const Vector<float>& worldTarget, int arrow, int icon, const Vorn::Rect* keepClear,
                         int count) const {
    float s = scale;
    // The arrows' rectangle starts below the panels along the top rather than under them.
    ArrowView below = view;
    float topEdge = float(camera[1]) / s + float(GetPanelsFoot()) / s + 12.5f;
    below.ny = std::min(std::max(below.ny, topEdge - view.centre.y), below.py);
    ArrowPlacement place = PlaceArrow(below, worldTarget);
    if (!(place.distance > 0))
        return Vorn::Rect{};
    float dx = place.delta.x / place.distance, dy = place.delta.y / place.distance;
    Vorn::Matrix2 m;
    m.m00 = dy;
    m.m01 = -dx;
    m.m10 = -dx;
    m.m11 = -dy;
    Vector<float> pivot = s == 1.0f ? Vector<float>(4.5f, 14) : Vector<float>(9, 28);
    Vorn::Surface* arrowPicture = Pic(arrow);
    Vorn::Surface* iconPicture = Pic(icon);
    // The box at a screen point: the turned arrow, and the icon at its largest pulse.
    auto boxAt = [&](float x, float y) {
        Vorn::Rect box;
        if (arrowPicture) {
            float low[2] = {x, y}, high[2] = {x, y};
            for (float u : {-pivot.x, float(arrowPicture->width) - pivot.x})
                for (float v : {-pivot.y, float(arrowPicture->height) - pivot.y}) {
                    float px = x + m.m00 * u + m.m01 * v, py = y + m.m10 * u + m.m11 * v;
                    low[0] = std::min(low[0], px);
                    low[1] = std::min(low[1], py);
                    high[0] = std::max(high[0], px);
                    high[1] = std::max(high[1], py);
                }
            int left = int(std::floor(low[0])), top = int(std::floor(low[1]));
            box = Vorn::Rect{left, top, int(std::ceil(high[0])) - left, int(std::ceil(high[1])) - top};
        }
        if (iconPicture) {
            float halfW = float(iconPicture->width) * kLargestPulse / 2;
            float halfH = float(iconPicture->height) * kLargestPulse / 2;
            int left = int(std::floor(x - halfW)), top = int(std::floor(y - halfH));
            box = HudUnion(box, Vorn::Rect{left, top, int(std::ceil(x + halfW)) - left,
                                           int(std::ceil(y + halfH)) - top});
        }
        return box;
    };
    auto isClear = [&](const Vorn::Rect& box) {
        if (box.x < 0 || box.y < 0 || box.x + box.w > width || box.y + box.h > height)
            return false;
        for (int i = 0; i < count; ++i)
            if (HudMeet(box, keepClear[i]))
                return false;
        return true;
    };
    auto put = [&](const Vector<float>& at) {
        float x = at.x * s - float(camera[0]), y = at.y * s - float(camera[1]);
        Vorn::Rect box = boxAt(x, y);
        // Wholly on the screen: an arrow turned along the pivot's longer side reaches past the inset.
        float shiftX = float(std::max(0, -box.x) - std::max(0, box.x + box.w - width));
        float shiftY = float(std::max(0, -box.y) - std::max(0, box.y + box.h - height));
        if (shiftX != 0 || shiftY != 0) {
            x += shiftX;
            y += shiftY;
            box = boxAt(x, y);
        }
        if (!isClear(box))
            return Vorn::Rect{};
        if (target) {
            if (arrowPicture) {
                arrowPicture->alpha = uint8_t(place.alpha);
                target->BlitTransformed(arrowPicture, x, y, m, pivot, 0, HudWhole(arrowPicture));
            }
            if (iconPicture) {
                iconPicture->alpha = uint8_t(place.alpha);
                float p = (1.5f + 0.5f * std::sin(4 * clock)) * 0.7f;
                target->BlitRotated(iconPicture, x, y, 0, Vector<float>(p, p),
                                    Vector<float>(float(iconPicture->width) / 2, float(iconPicture->height) / 2),
                                    0, HudWhole(iconPicture));
            }
        }
        return box;
    };
    // Where the arrow would cover something, it moves along the border, a scale-1 pixel at a time to either
    // side, to the nearest place where it covers nothing (a quarter of the border at most); then in along its
    // line toward the view's centre; with no such place, no arrow.
    const Vector<float>& c = view.centre;
    Border border{c.x + below.nx, c.y + below.ny, c.x + below.px, c.y + below.py};
    float start = border.Along(place.edge);
    float reach = border.Width() > 0 && border.Height() > 0 ? border.Length() / 4 : 0;
    for (float d = 0; d <= reach; d += 1) {
        for (float side : {1.0f, -1.0f}) {
            Vorn::Rect box = put(d == 0 ? place.edge : border.At(start + side * d));
            if (!HudEmpty(box))
                return box;
            if (d == 0)
                break;
        }
    }
    Vector<float> inward = c - place.edge;
    float length = std::sqrt(inward.x * inward.x + inward.y * inward.y);
    for (float k = 1; k < length; k += 1) {
        Vorn::Rect box = put(place.edge + inward * (k / length));
        if (!HudEmpty(box))
            return box;
    }
    return Vorn::Rect{};
}

void Hud::RenderArrows(Vorn::Surface* target) {
    int width = target->width, height = target->height;
    Vorn::Rect keepClear[kMaxKeepClear];
    int count = GetKeepClear(width, height, keepClear);
    ForEachArrow(width, height, [&](const ArrowView& view, const int* camera, const Vector<float>& at, int arrow,
                                    int icon) {
        PutArrow(target, width, height, view, camera, at, arrow, icon, keepClear, count);
    });
}

int Hud::GetArrowBoxes(int width, int height, Vorn::Rect* boxes, int max) const {
    Vorn::Rect keepClear[kMaxKeepClear];
    int count = GetKeepClear(width, height, keepClear), arrows = 0;
    ForEachArrow(width, height, [&](const ArrowView& view, const int* camera, const Vector<float>& at, int arrow,
                                    int icon) {
        Vorn::Rect box = PutArrow(nullptr, width, height, view, camera, at, arrow, icon, keepClear, count);
        if (!HudEmpty(box) && arrows < max)
            boxes[arrows++] = box;
    });
    return arrows;
}

} // namespace KrellixAI
