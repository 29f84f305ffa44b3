#pragma once
// Vorn::OpenGLBatcher: the GL ES 2.0 batcher (see Batcher.h). Vertices go to the GPU through one stream vertex
// buffer and one index buffer, or through client-side arrays on Intel GPUs and where buffer objects are off.
// The quad path copies into preallocated arrays and allocates nothing. GL thread only.

#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"

#include <GLES2/gl2.h>

#include <cstdint>

namespace Vorn {

class OpenGLBatcher final : public Batcher {
public:
    static constexpr int kMaxVertices = 16384;
    static constexpr int kMaxIndices = 16384;

    enum BuiltIn { ColorKey, Texturing, CompositeTexturing, AlphaTexturing, Solid, Debug, BuiltInCount };

    // allowBufferObjects false forces client-side arrays (as on Intel).
    explicit OpenGLBatcher(bool allowBufferObjects = true);
    ~OpenGLBatcher() override;

    // The setters test the cache inline (a primitive's set-up is mostly unchanged state); a real change goes to
    // the out-of-line Change* functions, which flush first.
    void SetTexture(PixelData* texture, int flags, uint8_t alpha) override {
        if (texture && texture->kind == PixelData::KIND_TEXTURE) {
            PixelDataGL* t = static_cast<PixelDataGL*>(texture);
            if (t->texture == boundTexture && t->uploaded &&
                (AlphaBits(t->format) > 0 || alpha != 255 || blendMode == 1) == blending) {
                t->framesUnused = 0; // MarkUsed without the virtual call
                return;
            }
        }
        ChangeTexture(texture, flags, alpha);
    }
    void SetTarget(PixelData* data, int flags) override {
        if (data && data->kind == PixelData::KIND_TEXTURE) {
            PixelDataGL* t = static_cast<PixelDataGL*>(data);
            if (boundFramebuffer == t->framebuffer && t->uploaded && t->width == targetWidth &&
                t->height == targetHeight) {
                t->framesUnused = 0;
                target = t;
                return;
            }
        }
        ChangeTarget(data, flags);
    }
    void SetBlendMode(int mode) override {
        if (mode != blendMode)
            ChangeBlendMode(mode);
    }
    void SetColorKey(bool on, float r, float g, float b) override {
        if (programsAvailable && !customProgram &&
            (on != colorKey || (on && (r != keyR || g != keyG || b != keyB))))
            ChangeColorKey(on, r, g, b);
    }
    void SetClipRect(const Rect* clip) override;
    void SetTextured(bool on) override {
        if (on != textured)
            ChangeTextured(on);
    }
    void SetLineMode(bool lines) override {
        if (lines != lineMode)
            ChangeLineMode(lines);
    }
    void SetAlpha(uint8_t alpha) override {
        if ((alpha != 255 || blendMode == 1) != blending)
            ChangeBlending(alpha != 255 || blendMode == 1);
    }
    void Flush() override;
    void ReleaseTarget(PixelData* data) override;
    void Clear(float r, float g, float b, float a) override;
    void AddPoint(const Vertex& v) override;
    void AddLine(const Vertex& a, const Vertex& b) override;
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) override;
    // Inline: the hot path of every sprite (a room check, four vertex copies, six indices, no allocation).
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) override {
        if (indexCount + 6 >= kMaxIndices || vertexCount + 4 > kMaxVertices)
            Flush();
        uint16_t n = uint16_t(vertexCount);
        Vertex* out = vertices + vertexCount;
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = d;
        vertexCount += 4;
        uint16_t* idx = indices + indexCount;
        idx[0] = n;
        idx[1] = uint16_t(n + 1);
        idx[2] = uint16_t(n + 2);
        idx[3] = n;
        idx[4] = uint16_t(n + 2);
        idx[5] = uint16_t(n + 3);
        indexCount += 6;
    }
    void SetScale(float scale) override;

    // A custom program for the following draws (post-processes); null returns to the built-in programs at once.
    void SetShader(OpenGLShader* program) {
        if (program || customProgram)
            ChangeShader(program);
    }
    // Binds an extra texture on unit `unit` for a custom program (uploading it first), then makes unit 0 active.
    void BindTexture(int unit, PixelDataGL* texture, int flags);
    void UseShader(OpenGLShader* program);
    void UpdateProjection(int width, int height, GLuint framebuffer, OpenGLShader* program, float scale);

    // Counters since construction (or ResetStats): draw calls and indices drawn.
    struct Stats {
        uint64_t drawCalls = 0;
        uint64_t indices = 0;
    };
    const Stats& GetStats() const { return stats; }
    void ResetStats() { stats = Stats(); }

    // State, for tests and the developer overlay.
    OpenGLShader* GetCurrentProgram() const { return currentProgram; }
    OpenGLShader& GetBuiltIn(BuiltIn which) { return programs[which]; }
    bool IsCustomProgramActive() const { return customProgram; }
    bool IsBlending() const { return blending; }
    bool IsAlphaOnly() const { return alphaOnly; }
    bool IsUsingBufferObjects() const { return useBuffers; }
    int GetPendingVertices() const { return vertexCount; }
    int GetPendingIndices() const { return indexCount; }
    const uint16_t* GetPendingIndexArray() const { return indices; }
    static float GetDisplayScale() { return s_scale; }

private:
    void ChangeTexture(PixelData* texture, int flags, uint8_t alpha);
    void ChangeTarget(PixelData* target, int flags);
    void ChangeBlendMode(int mode);
    void ChangeColorKey(bool on, float r, float g, float b);
    void ChangeTextured(bool on);
    void ChangeLineMode(bool lines);
    void ChangeBlending(bool on);
    void ChangeShader(OpenGLShader* program);
    void SelectProgram();
    void DropBatch() { vertexCount = 0; indexCount = 0; }
    void DeleteQueuedNames();

    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    Vertex* vertices;
    uint16_t* indices;
    int vertexCount = 0;
    int indexCount = 0;
    GLuint boundTexture = 0;
    GLuint boundFramebuffer = 0;
    int blendMode = 0;
    bool blending = false;
    bool composite = false;
    bool colorKey = false;
    bool alphaOnly = false;
    float keyR = 0, keyG = 0, keyB = 0;
    uint8_t clearColour[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
    int targetHeight = 0;
    int targetWidth = 0;
    bool textured = false;
    bool lineMode = false;
    bool programsAvailable = false;
    OpenGLShader programs[BuiltInCount];
    OpenGLShader* currentProgram = nullptr;
    bool customProgram = false;
    GLuint currentProgramName = 0;
    bool intel = false;
    bool useBuffers = false;
    const void* indexPointer = nullptr;
    GLenum bufferUsage = GL_STREAM_DRAW;
    int projectionWidth = 0;
    int projectionHeight = 0;
    float projectionScale = 1.0f;
    Stats stats;

    static float s_scale;
    static float s_inverseScale;
};

} // namespace Vorn
