// Transformed blits of Vorn::Surface: rotated, scaled, sheared and mirrored about a pivot.

#include "engine/graphics/surface/Surface.h"

#include "engine/graphics/surface/SurfaceBatcher.h"
#include "engine/graphics/surface/TriangleEngine.h"

namespace Vorn {

namespace {

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

} // namespace

// The corners are relative to the pivot, so the pivot itself lands on (x, y) after the matrix is
// applied. Opacity comes from src->alpha; the alpha of c is ignored.
void Surface::Transformed(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                          uint8_t mirror, const Rect& srcRect, int blendMode, const Color& c) {
    OpenGLBatcher* b = BeginTextured(src, blendMode, true);
    if (!b)
        return;
    const PixelData* data = src->pixelData.Get();
    // Factors that turn texel positions into texture coordinates.
    const float tw = data->texelWidth, th = data->texelHeight;
    const uint32_t colour = PackColour(c.r, c.g, c.b, src->alpha);
    float corners[4][2];
    // Inlined: a floor mark or particle is one quad, and the call cost as much as the quad.
    auto emit = [&](const float uv[4][2]) __attribute__((always_inline)) {
        // Corners and uv are paired by index, so both must go round in the same order: top-left,
        // top-right, bottom-right, bottom-left of the unmirrored image.
        Vertex* out = b->AddQuadRoom();
        for (int i = 0; i < 4; ++i)
            out[i] = MakeVertex(m.m00 * corners[i][0] + m.m01 * corners[i][1] + x,
                                m.m10 * corners[i][0] + m.m11 * corners[i][1] + y, uv[i][0] * tw, uv[i][1] * th,
                                colour);
    };

    if (!src->pieces) {
        // The rectangle as given, not clamped; mirroring flips it in place.
        TriangleEngine::ComputeCorners(corners, srcRect.x, srcRect.y, srcRect.w, srcRect.h, srcRect, srcRect.w,
                                       srcRect.h, src->offsetX, src->offsetY, pivot, mirror);
        // The texture coordinates are the same whether mirrored or not, as the flip is in the
        // corners: a 10 wide rectangle mirrored horizontally, with no offset and pivot 0, has its
        // left edge at 10 and its right at 0.
        float u0 = float(srcRect.x + src->texelX), v0 = float(srcRect.y + src->texelY);
        float u1 = u0 + float(srcRect.w), v1 = v0 + float(srcRect.h);
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        emit(uv);
        return;
    }

    const int sx = srcRect.x, sy = srcRect.y, sx1 = srcRect.x + srcRect.w, sy1 = srcRect.y + srcRect.h;
    for (int i = 0; i < src->pieceCount; ++i) {
        const Piece& p = src->pieces[i];
        // Overlap of the piece with the source rectangle: for a source of 0 to 10 and a piece at 6
        // that is 8 wide, vx is 6 and vw is 4. Without an overlap the difference is zero or
        // negative, and the outer Max makes it 0 so that the piece is skipped.
        int vx = Max(sx, p.x), vw = Max(Min(p.x + p.w, sx1) - vx, 0);
        int vy = Max(sy, p.y), vh = Max(Min(p.y + p.h, sy1) - vy, 0);
        if (vw == 0 || vh == 0)
            continue;
        // Mirroring flips the whole image: each piece moves to its mirrored place.
        TriangleEngine::ComputeCorners(corners, vx, vy, vw, vh, srcRect, src->width, src->height, src->offsetX,
                                       src->offsetY, pivot, mirror);
        float U, V;
        // A rotated piece lies in the texture with its axes swapped: image y runs along U and
        // image x along V. A visible part starting 3 right of and 1 below the piece's origin
        // therefore begins 1 along U and 3 along V, and its top-right corner lies vw further along
        // V.
        if (p.rotated) {
            U = float(p.textureX + src->texelX + (vy - p.y));
            V = float(p.textureY + src->texelY + (vx - p.x));
            const float uv[4][2] = {{U, V}, {U, V + float(vw)}, {U + float(vh), V + float(vw)}, {U + float(vh), V}};
            emit(uv);
        } else {
            // Here the axes agree, so the part cut off at the piece's left or top moves the
            // texture origin by the same amount.
            U = float(p.textureX + src->texelX + (vx - p.x));
            V = float(p.textureY + src->texelY + (vy - p.y));
            const float uv[4][2] = {{U, V}, {U + float(vw), V}, {U + float(vw), V + float(vh)}, {U, V + float(vh)}};
            emit(uv);
        }
    }
}

void Surface::BlitTransformed(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                              uint8_t mirror, const Rect& srcRect) {
    // White with blend mode 0; a caller who wants translucency sets src->alpha beforehand.
    Transformed(src, x, y, m, pivot, mirror, srcRect, 0, Color{255, 255, 255, 255});
}

void Surface::BlitTransformedColored(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                                     uint8_t mirror, const Rect& srcRect, const Color& c) {
    Transformed(src, x, y, m, pivot, mirror, srcRect, 0, c);
}

void Surface::BlitTransformedAdditive(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                                      uint8_t mirror, const Rect& srcRect, const Color& c) {
    // Differs from the coloured blit only in passing blend mode 1.
    Transformed(src, x, y, m, pivot, mirror, srcRect, 1, c);
}

void Surface::BlitRotated(Surface* src, float x, float y, float angle, const Vector<float>& scale,
                          const Vector<float>& pivot, uint8_t mirror, const Rect& srcRect) {
    Matrix2 m;
    // The angle is in radians, as MakeMatrix hands it to std::cos and std::sin. An angle of zero
    // skips both, so unturned pictures pay little for coming this way.
    TriangleEngine::MakeMatrix(m, angle, scale);
    BlitTransformed(src, x, y, m, pivot, mirror, srcRect);
}

void Surface::BlitRotatedColored(Surface* src, float x, float y, float angle, const Vector<float>& scale,
                                 const Vector<float>& pivot, uint8_t mirror, const Rect& srcRect, const Color& c) {
    Matrix2 m;
    TriangleEngine::MakeMatrix(m, angle, scale);
    BlitTransformedColored(src, x, y, m, pivot, mirror, srcRect, c);
}

void Surface::BlitRotatedAdditive(Surface* src, float x, float y, float angle, const Vector<float>& scale,
                                  const Vector<float>& pivot, uint8_t mirror, const Rect& srcRect) {
    Matrix2 m;
    TriangleEngine::MakeMatrix(m, angle, scale);
    // This variant takes no colour, so full white is passed; src->alpha still sets the opacity.
    BlitTransformedAdditive(src, x, y, m, pivot, mirror, srcRect, Color{255, 255, 255, 255});
}

} // namespace Vorn
