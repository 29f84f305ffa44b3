/*
 * Spins and swells a flame by elapsed time and draws it additively, with an opacity taken from its
 * remaining life. Update replaces the base version, so size comes from scale alone and the
 * inherited stretch plays no part. Drawing hands the turned, scaled direction to ShotMatrix, while
 * the heat pass works on a separate grid and needs no sprite.
 */
#include "game/shot/FlamerShot.h"

#include "engine/base/RNG.h"
#include "game/core/FloatToInt.h"

#include <cmath>

namespace KrellixAI {

FlamerShot::FlamerShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                       float damage, float push, GfxAsset* sprite, Vorn::Surface* heat, int kind, int life,
                       float spin)
    : Shot(owner, position, direction, speed, damage, push, sprite, kind, life, 1, false), spinRate(spin),
      heatImage(heat) {}

void FlamerShot::Update(float dt) {
    angle += dt * spinRate;
    scale += 4.0f * dt;
}

uint8_t FlamerShot::AlphaForLife(int life) {
    if (life > 15)
        return 255;
    // Life 15 gives 239, life 8 gives 127 and life 1 gives 15; zero or less is clamped so the cast
    // cannot wrap.
    return life > 0 ? uint8_t(life * 255 / 16) : 0;
}

void FlamerShot::Render(Vorn::Surface* target, const int* camera, float gameScale) {
    if (!sprite || !sprite->image)
        return;
    Vorn::Surface* image = sprite->image.Get();
    // The image is shared by every flame of this look, so each sets its own alpha right before drawing.
    image->alpha = AlphaForLife(life);
    float c = std::cos(angle), s = std::sin(angle);
    // The vector's length is scale, so ShotMatrix with factor 1 enlarges both image axes alike.
    Vector<float> r((c * direction.x - s * direction.y) * scale, (s * direction.x + c * direction.y) * scale);
    target->BlitTransformedAdditive(image, gameScale * x - camera[0], gameScale * (y - 10.0f) - camera[1],
                                    ShotMatrix(r, 1.0f), sprite->pivot, 0,
                                    Vorn::Rect{0, 0, image->width, image->height}, Vorn::Color{255, 255, 255, 255});
}

void FlamerShot::RenderHeat(int8_t* grid, const int* gridSize, const int* camera, float gameScale) {
    static constexpr int kStamp[4][4] = {
        {-96, -144, 0, -144},
        {-96, -144, 45, -96},
        {45, -144, 0, -96},
        {45, -96, 0, -144},
    };
    int col = TruncateToInt((gameScale * x - float(camera[0])) * 0.125f);
    int row = TruncateToInt((gameScale * (y - 10.0f) - float(camera[1])) * 0.125f);
    int width = gridSize[0], height = gridSize[1];
    // The stamp covers two cells before and one after the centre, so these limits keep all sixteen
    // writes inside the grid.
    if (!(col > 1 && row > 1 && col < width - 1 && row < height - 1))
        return;
    for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 4; ++dx) {
            int8_t& cell = grid[(row - 2 + dy) * width + (col - 2 + dx)];
            int n = int(Vorn::g_rng.GetInt() & 63u);
            // The result stays between -68 and 90, so it fits the signed byte.
            cell = int8_t((cell + 3 * n + kStamp[dy][dx]) >> 2);
        }
    }
}

} // namespace KrellixAI
