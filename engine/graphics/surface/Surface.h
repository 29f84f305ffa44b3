#pragma once
// Vorn::Surface: the engine's drawable image. Every image is a surface (sprites, atlas entries, fonts, the
// screen, render textures), and every drawing primitive is a member: the surface called is the target, the
// surface passed is the source. A primitive never calls GL: it puts Vorn::g_batcher into the state it needs
// (in a fixed order: custom program off, texturing, target, texture, clip, blending, colour key, line mode) and
// hands it vertices; the batcher draws later in large batches. Primitives allocate nothing.
//
// Threads: loader threads may construct surfaces (no GL call happens until the first draw); drawing, Clone and
// ConvertTo565 happen on the GL (main) thread. Coordinates: x right, y down from the target's top-left corner,
// in target pixels; source rectangles are integer texels of the source image; angles in radians, positive
// turns clockwise on screen.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/pixeldata/PixelData.h"
#include "engine/graphics/surface/Color.h"
#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace Vorn {

class IOStream;
class OpenGLBatcher;

class Surface : public RefCounter, public WeakRefCounter {
public:
    enum Flags {
        FLAG_COLOR_KEY = 1, // as a source, texels equal to the pixel data's key colour are not drawn
        FLAG_LINEAR = 2,    // the texture is made with linear filtering at its first upload
    };

    // One rectangle of an atlas image, placed somewhere in the texture (rotated: stored transposed).
    struct Piece {
        uint16_t x, y, w, h;            // in image coordinates
        int32_t textureX, textureY;     // where its texels start (the texel origin is added on top)
        int32_t textureOffsetX, textureOffsetY; // textureX - x, textureY - y
        uint8_t rotated;
    };

    // No pixel data; for derived surfaces (animations, atlas views), which set flags, alpha and size.
    Surface();
    // A new texture of that size and pixel format, made on first use (a render target).
    Surface(int width, int height, int format);
    // Memory and run-length data are converted to a texture; texture and composite data are shared.
    explicit Surface(PixelData* data);
    ~Surface() override;

    // Advances an animated surface; false when it has finished. The plain surface stays alive.
    virtual bool Update(float dt) { return true; }

    // --- drawing into this surface (inside its clip rectangle) --------------------------------------------
    void Clear(int grey);                // (grey, grey, grey); alpha 0 on an RGBA8888 target, else 1
    void Clear(const Color& c);          // c.a is not used
    void FillRectangle(float x1, float y1, float x2, float y2, const Color& c);
    void DrawRectangle(float x1, float y1, float x2, float y2, const Color& c); // one-pixel outline
    void DrawLine(float x1, float y1, float x2, float y2, const Color& c);
    void DrawVerticalLine(float x, float y1, float y2, const Color& c);
    void DrawHorizontalLine(float x1, float x2, float y, const Color& c);
    void FillCircle(float x, float y, float r, const Color& c); // a negative radius draws nothing
    void DrawCircle(float x, float y, float r, const Color& c);

    // srcRect of src with its top-left corner at (x, y) plus src's draw offset; the rectangle is clamped to
    // the source image (the destination is not shifted by what is clamped away).
    void Blit(float x, float y, Surface* src, const Rect& srcRect);
    void Blit(Surface* src, const Rect& srcRect);
    void BlitAdditive(float x, float y, Surface* src, const Rect& srcRect);
    // Vertex colour (c.r, c.g, c.b, src alpha); one quad, pieces ignored.
    void BlitColored(float x, float y, const Color& c, Surface* src, const Rect& srcRect);
    // srcRect stretched over the whole target; no colour key, no draw offset.
    void BlitStretched(Surface* src, const Rect& srcRect);

    // Rotated, scaled and mirrored blits: the pivot (in the coordinates where the image's top-left sits at its
    // draw offset) lands on (x, y). mirror: 1 flips vertically, 2 horizontally, 3 both (within the rectangle).
    void BlitTransformed(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                         uint8_t mirror, const Rect& srcRect);
    void BlitTransformedColored(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                                uint8_t mirror, const Rect& srcRect, const Color& c);
    void BlitTransformedAdditive(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                                 uint8_t mirror, const Rect& srcRect, const Color& c);
    void BlitRotated(Surface* src, float x, float y, float angle, const Vector<float>& scale,
                     const Vector<float>& pivot, uint8_t mirror, const Rect& srcRect);
    void BlitRotatedColored(Surface* src, float x, float y, float angle, const Vector<float>& scale,
                            const Vector<float>& pivot, uint8_t mirror, const Rect& srcRect, const Color& c);
    void BlitRotatedAdditive(Surface* src, float x, float y, float angle, const Vector<float>& scale,
                             const Vector<float>& pivot, uint8_t mirror, const Rect& srcRect);

    // --- other operations ---------------------------------------------------------------------------------
    // RGB888 texture not yet uploaded -> RGB565 (asset option "565"); false (and a console line) otherwise.
    bool ConvertTo565();
    // Asset option "rle": leaves the surface as it is.
    void ConvertToRLE() {}
    // Replaces the piece array with n pieces (zeroed); n <= 0 removes it.
    void SetPieceCount(int n);
    // Copies p into entry i; an index outside the array is refused (false, console line).
    bool SetPiece(int i, const Piece& p);
    // A new surface of the same size and format with this one blitted in at (0, 0) through its clip (GL thread).
    Surface* Clone();
    // Reads a piece table: a 32-bit little-endian count, then x, y, w, h as 16-bit values per piece. A short or
    // implausible table is refused (false, console line) and the pieces stay as they were.
    bool LoadPieces(IOStream* stream);

    PixelData* GetPixelData() const { return pixelData.Get(); }

    int flags = 0;
    SmartPtr<PixelData> pixelData;
    Rect clip;
    uint8_t alpha = 255;
    int offsetX = 0, offsetY = 0;     // draw offset, added to the destination when drawn as a source
    int texelX = 0, texelY = 0;       // texel origin, added to every source texel coordinate
    int width = 0, height = 0;
    int pieceCount = 0;
    Piece* pieces = nullptr;

private:
    friend class TransformedRun;   // a run of turned pictures keeps the set-up it made (TransformedRun.h)

    OpenGLBatcher* BeginTextured(Surface* src, int blendMode, bool colourKey); // in SurfaceBatcher.h
    void SetUpTextured(OpenGLBatcher* b, Surface* src, int blendMode, bool keyed, uint64_t modes);
    OpenGLBatcher* BeginUntextured(const Color& c, bool lines);
    void BlitRect(float x, float y, Surface* src, const Rect& srcRect, int blendMode, const Color& c,
                  bool usePieces);
    void Transformed(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot, uint8_t mirror,
                     const Rect& srcRect, int blendMode, const Color& c);
    void AdoptSize();
};

} // namespace Vorn
