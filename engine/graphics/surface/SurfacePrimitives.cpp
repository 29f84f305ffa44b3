// Untextured primitives of Vorn::Surface: clears, rectangles, lines and circles.

#include "engine/graphics/surface/Surface.h"

#include "engine/base/Console.h"
#include "engine/graphics/surface/SurfaceBatcher.h"

#include <cmath>

namespace Vorn {

namespace {

// Beyond this a circle gains nothing visible from more segments, and the count stays far from overflow.
constexpr int kMaxCircleSegments = 4096;

// Refuses NaN, infinities and negative radii; zero passes. CircleSegments depends on this check,
// since the root of a negative radius is NaN, which would slip past its cap and into the cast.
bool RadiusUsable(float r) {
    if (std::isfinite(r) && r >= 0.0f)
        return true;
    ConsolePrint("Surface: refused circle radius %f", double(r));
    return false;
}

// Four times the square root of the radius, truncated: radius 100 gives 40 segments, radius 1
// gives 4. The cap is compared while n is still a float, so the cast to int only sees values below
// 4096.
int CircleSegments(float r) {
    float n = std::sqrt(r) * 4.0f;
    return n >= float(kMaxCircleSegments) ? kMaxCircleSegments : int(n);
}

} // namespace

// Sets up the batcher from scratch, because the textured blits use it too and choose other
// settings. Only the alpha of c is read here; the callers put the full colour into their vertices.
// A null result tells them to draw nothing.
OpenGLBatcher* Surface::BeginUntextured(const Color& c, bool lines) {
    OpenGLBatcher* b = SurfaceBatcher();
    if (!b || !pixelData)
        return nullptr;
    b->SetShader(nullptr);
    b->SetTextured(false);
    b->SetTarget(pixelData, flags);
    b->SetClipRect(&clip);
    b->SetBlendMode(0);
    b->SetColorKey(false, 0.0f, 0.0f, 0.0f);
    b->SetLineMode(lines);
    b->SetAlpha(c.a);
    return b;
}

void Surface::Clear(int grey) {
    // Clamped before the narrowing: 300 becomes 255, where a bare cast would wrap to 44.
    uint8_t g = uint8_t(grey < 0 ? 0 : grey > 255 ? 255 : grey);
    Clear(Color{g, g, g, 255});
}

void Surface::Clear(const Color& c) {
    OpenGLBatcher* b = SurfaceBatcher();
    if (!b || !pixelData)
        return;
    b->SetTarget(pixelData, flags);
    b->SetClipRect(&clip);
    // The alpha of c is not used: an RGBA8888 surface is cleared to alpha 0 and the other formats
    // to 1.
    b->Clear(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f,
             pixelData->format == PF_RGBA8888 ? 0.0f : 1.0f);
}

void Surface::FillRectangle(float x1, float y1, float x2, float y2, const Color& c) {
    OpenGLBatcher* b = BeginUntextured(c, false);
    if (!b)
        return;
    b->AddQuad(MakeVertex(x1, y1, 0, 0, c.r, c.g, c.b, c.a), MakeVertex(x2, y1, 0, 0, c.r, c.g, c.b, c.a),
               MakeVertex(x2, y2, 0, 0, c.r, c.g, c.b, c.a), MakeVertex(x1, y2, 0, 0, c.r, c.g, c.b, c.a));
}

void Surface::DrawRectangle(float x1, float y1, float x2, float y2, const Color& c) {
    OpenGLBatcher* b = BeginUntextured(c, false);
    if (!b)
        return;
    // Puts the left edge in xa, since the insets below differ between left and right.
    float xa = x1 < x2 ? x1 : x2, xb = x1 < x2 ? x2 : x1;
    // Four quads that cover every outline pixel exactly once (so translucent outlines have no darker corners).
    auto quad = [&](float l, float t, float r, float bottom) {
        b->AddQuad(MakeVertex(l, t, 0, 0, c.r, c.g, c.b, c.a), MakeVertex(r, t, 0, 0, c.r, c.g, c.b, c.a),
                   MakeVertex(r, bottom, 0, 0, c.r, c.g, c.b, c.a), MakeVertex(l, bottom, 0, 0, c.r, c.g, c.b, c.a));
    };
    // For corners (10, 10) and (20, 20) this strip covers x 10.5 to 18.5 and y 9.5 to 10.5. The
    // side strips run the full height, 9.5 to 19.5, and own the corners, so top and bottom stop
    // short of them.
    quad(xa + 0.5f, y1 - 0.5f, xb - 1.5f, y1 + 0.5f); // top
    quad(xa + 0.5f, y2 - 1.5f, xb - 1.5f, y2 - 0.5f); // bottom
    quad(xb - 1.5f, y1 - 0.5f, xb - 0.5f, y2 - 0.5f); // right
    quad(xa - 0.5f, y1 - 0.5f, xa + 0.5f, y2 - 0.5f); // left
}

void Surface::DrawLine(float x1, float y1, float x2, float y2, const Color& c) {
    OpenGLBatcher* b = BeginUntextured(c, true);
    if (!b)
        return;
    b->AddLine(MakeVertex(x1, y1, 0, 0, c.r, c.g, c.b, c.a), MakeVertex(x2, y2, 0, 0, c.r, c.g, c.b, c.a));
}

void Surface::DrawVerticalLine(float x, float y1, float y2, const Color& c) { DrawLine(x, y1, x, y2, c); }

void Surface::DrawHorizontalLine(float x1, float x2, float y, const Color& c) { DrawLine(x1, y, x2, y, c); }

void Surface::FillCircle(float x, float y, float r, const Color& c) {
    if (!RadiusUsable(r))
        return;
    int n = CircleSegments(r);
    // Two points and fewer enclose no area, so a radius below 0.5625 draws nothing. Leaving here
    // also keeps a zero count out of the division below.
    if (n <= 2)
        return;
    OpenGLBatcher* b = BeginUntextured(c, false);
    if (!b)
        return;
    float step = 6.2831855f / float(n);
    // One sine and cosine serve the whole circle: each point is the previous one turned by step.
    float cs = std::cos(step), sn = std::sin(step);
    const uint32_t colour = PackColour(c.r, c.g, c.b, c.a);
    const Vertex anchor = MakeVertex(x + r, y, 0, 0, colour);
    float px = r * cs, py = r * sn;
    // A fan of n - 2 triangles about the anchor, written straight into the batch a room at a time.
    for (int left = n - 2; left > 0;) {
        int room = 0;
        Vertex* out = b->TrianglesRoom(room);
        // With 38 triangles left and room for 30, this pass writes 30 and the next 8; px and py
        // carry over, so the fan goes on where it stopped. The loop ends only if each call offers
        // room for at least one triangle.
        const int count = room < left ? room : left;
        for (int i = 0; i < count; ++i, out += 3) {
            const float qx = px * cs - py * sn, qy = px * sn + py * cs;
            out[0] = anchor;
            out[1] = MakeVertex(x + px, y + py, 0, 0, colour);
            out[2] = MakeVertex(x + qx, y + qy, 0, 0, colour);
            px = qx;
            py = qy;
        }
        b->TrianglesAdded(count);
        left -= count;
    }
}

void Surface::DrawCircle(float x, float y, float r, const Color& c) {
    if (!RadiusUsable(r))
        return;
    OpenGLBatcher* b = BeginUntextured(c, true);
    if (!b)
        return;
    Vertex start = MakeVertex(x + r, y, 0, 0, c.r, c.g, c.b, c.a);
    b->AddLine(start, start); // starts the polyline at the anchor
    int n = CircleSegments(r);
    // A radius below 0.0625 gives no segments: only the start point above is drawn, and the
    // division by n is skipped.
    if (n == 0)
        return;
    float step = 6.2831855f / float(n);
    float cs = std::cos(step), sn = std::sin(step);
    float px = r, py = 0.0f;
    // The last of the n turns comes back to the start, up to rounding, which closes the outline.
    for (int i = 0; i < n; ++i) {
        float qx = px * cs - py * sn, qy = px * sn + py * cs;
        px = qx;
        py = qy;
        b->AddPoint(MakeVertex(x + px, y + py, 0, 0, c.r, c.g, c.b, c.a));
    }
}

} // namespace Vorn
