#pragma once
// Vorn::OpenGLBatcher: the GL ES 2.0 batcher (see Batcher.h). Vertices go to the GPU through one stream vertex
// buffer and one index buffer, or through client-side arrays on Intel GPUs and where buffer objects are off.
// The quad path copies into preallocated arrays and allocates nothing. GL thread only.

#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Rect.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorn {

class ResidentQuads;

class OpenGLBatcher final : public Batcher {
public:
    static constexpr int kMaxVertices = 16384;
    static constexpr int kMaxIndices = 16384;
    // Texture units whose bindings the batcher follows (GLES2 guarantees eight to a fragment shader).
    static constexpr int kTrackedUnits = 8;

    enum BuiltIn { ColorKey, Texturing, CompositeTexturing, AlphaTexturing, Solid, Debug, BuiltInCount };

    // allowBufferObjects false forces client-side arrays (as on Intel).
    explicit OpenGLBatcher(bool allowBufferObjects = true);
    ~OpenGLBatcher() override;

    // The setters test the cache inline (a primitive's set-up is mostly unchanged state); a real change goes to
    // the out-of-line Change* functions, which flush first.
    void SetTexture(PixelData* texture, int flags, uint8_t alpha) override {
        if (TextureIsCurrent(texture, alpha)) {
            static_cast<PixelDataGL*>(texture)->framesUnused = 0; // MarkUsed without the virtual call
            return;
        }
        ChangeTexture(texture, flags, alpha);
    }
    void SetTarget(PixelData* data, int flags) override {
        if (TargetIsCurrent(data)) {
            static_cast<PixelDataGL*>(data)->framesUnused = 0;
            target = data;
            return;
        }
        ChangeTarget(data, flags);
    }
    void SetBlendMode(int mode) override {
        if (mode != blendMode)
            ChangeBlendMode(mode);
    }
    void SetColorKey(bool on, float r, float g, float b) override {
        if (!ColorKeyIsCurrent(on, r, g, b))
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

    // The textured set-up of a primitive in one step. Between two blits of a scene the eight setters mostly
    // change nothing, so the outcome of the last full set-up is kept as one packed key (target, source, clip,
    // and a word of opacity, blend mode and colour key); a set-up whose key matches needs no setter. Every change
    // that could make one of the setters act again clears the key. Only texture-backed sources are keyed. The
    // setters read the alpha only as opaque (255) or not, so the key keeps just that: fading pictures of one
    // texture (floor marks, particles) share a set-up.
    static uint64_t TexturedModes(uint8_t alpha, int blendMode, bool keyOn, const uint8_t* key) {
        uint64_t modes = uint64_t(alpha == 255 ? 255 : 0) | uint64_t(uint8_t(blendMode)) << 8;
        if (keyOn)
            modes |= uint64_t(1) << 16 | uint64_t(key[0]) << 24 | uint64_t(key[1]) << 32 | uint64_t(key[2]) << 40;
        return modes;
    }
    // True when the state already is what that set-up asks (target and source are then marked used).
    bool TexturedStateIs(PixelData* targetData, PixelData* texture, uint64_t modes, const Rect& clip) {
        const uint64_t opacity = (modes ^ texturedKey.modes) & kOpacityByte;
        const uint64_t others = (reinterpret_cast<uintptr_t>(targetData) ^ texturedKey.target) |
                                (reinterpret_cast<uintptr_t>(texture) ^ texturedKey.texture) |
                                ((modes ^ texturedKey.modes) & ~kOpacityByte) | (Load64(&clip.x) ^ texturedKey.clipXY) |
                                (Load64(&clip.w) ^ texturedKey.clipWH) |
                                (Load64(&targetData->width) ^ texturedKey.targetSize); // a resized window
        // Opaque or not changes nothing where the texture blends anyway (its own alpha, or additive): a picture
        // drawn faded between opaque ones of its texture keeps the set-up. The opacity is told apart from the
        // rest: two textures whose addresses differ in the low bits only are not one texture at another opacity.
        if ((others | opacity) != 0 && !(others == 0 && BlendsAtAnyAlpha(texture, modes))) [[unlikely]]
            return false;
        if (PixelDataGL::HasQueuedNames()) // a texture died elsewhere: its address may be reused
            return false;
        static_cast<PixelDataGL*>(targetData)->framesUnused = 0;
        static_cast<PixelDataGL*>(texture)->framesUnused = 0;
        target = targetData;
        return true;
    }
    // False makes every textured set-up run the eight setters (to show that the packed path changes nothing).
    void KeepTexturedState(bool keep) {
        keepTexturedState = keep;
        ForgetTexturedState();
    }
    // After the setters of a full textured set-up: keeps its key when repeating them would change nothing.
    void RememberTexturedState(PixelData* targetData, PixelData* texture, int blendMode, bool keyOn, float keyR,
                               float keyG, float keyB, uint64_t modes, const Rect& clip);

    void Flush() override;
    void ReleaseTarget(PixelData* data) override;
    void Clear(float r, float g, float b, float a) override;
    void AddPoint(const Vertex& v) override;
    void AddLine(const Vertex& a, const Vertex& b) override;
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) override;
    // Inline: the hot path of every sprite (a room check, four vertex copies, six indices, no allocation).
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) override {
        Vertex* out = AddQuadRoom();
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out[3] = d;
    }
    // The room of one quad, its six indices written: the caller writes the four vertices, in the order AddQuad
    // takes them, before it calls the batcher again. A primitive that takes its room before working out the
    // vertices keeps them in registers, where a full batch's flush in between would have them saved and restored.
    Vertex* AddQuadRoom() {
        if (indexCount + 6 >= kMaxIndices || vertexCount + 4 > kMaxVertices) [[unlikely]]
            Flush();
        Vertex* out = vertices + vertexCount;
        WriteQuadIndices(indices + indexCount, uint16_t(vertexCount));
        vertexCount += 4;
        indexCount += 6;
        return out;
    }
    // Room for as many quads as fit before AddQuadRoom would flush (the batch flushed first when not one fits),
    // their count in quads: the caller writes the vertices of some from the start returned, in AddQuad's order,
    // and then says how many with QuadsAdded before it calls the batcher again. A long run of quads (a floor of
    // marks) then pays for the room check and the counts once a batch, not once a quad; the batch holds what
    // the same quads through AddQuadRoom would have left, flushed at the same quads.
    Vertex* QuadsRoom(int& quads) { return Room(4, 6, quads); }
    // The six indices of each of the quads written into QuadsRoom's room.
    void QuadsAdded(int quads) {
        WriteQuadIndices(indices + indexCount, uint16_t(vertexCount), quads);
        vertexCount += 4 * quads;
        indexCount += 6 * quads;
    }
    // The same for triangles (three vertices, three indices each), as AddTriangle would have batched and
    // flushed them: a fan of many (a filled circle) pays for the room check once a batch, and no call a triangle.
    Vertex* TrianglesRoom(int& triangles) { return Room(3, 3, triangles); }
    // The indices of the triangles written into TrianglesRoom's room: each its own three vertices in order.
    void TrianglesAdded(int triangles) {
        uint16_t* out = indices + indexCount;
        const int count = 3 * triangles;
        for (int i = 0; i < count; ++i)
            out[i] = uint16_t(vertexCount + i);
        vertexCount += count;
        indexCount += count;
    }
    void SetScale(float scale) override;

    // Draws quads [first, first + count) of quads at the camera (its top-left corner in the quads' units), in the
    // textured set-up in force (texture, target, clip, blend, colour key), as the same quads written into the
    // batch would draw with each quad's opacity: the batch so far first. Blending must be on (a quad's opacity
    // is its alpha). False, with nothing drawn, where the set-up or the GL cannot (no buffer objects, a custom
    // program, a composite texture, lines): the caller then writes the quads into the batch.
    bool DrawResident(ResidentQuads& quads, std::size_t first, std::size_t count, float cameraX, float cameraY);
    // The quads of one resident draw at most (their corners are counted by 16-bit indices).
    static constexpr std::size_t kResidentQuadsPerDraw = 16384;
    // Tells the batcher of the context alive now from one gone (0: none).
    static uint64_t LiveSerial() { return s_liveSerial; }

    // A custom program for the following draws (post-processes); null returns to the built-in programs at once.
    void SetShader(OpenGLShader* program) {
        if (program || customProgram)
            ChangeShader(program);
    }
    // Binds an extra texture on unit `unit` for a custom program (uploading it first), then makes unit 0 active.
    void BindTexture(int unit, PixelDataGL* texture, int flags);
    void UseShader(OpenGLShader* program);
    void UpdateProjection(int width, int height, GLuint framebuffer, OpenGLShader* program, float scale);

    // Counters since construction (or ResetStats): draw calls, indices drawn, and texture switches (a source
    // texture bound in place of another on unit 0, which ends the batch before it).
    struct Stats {
        uint64_t drawCalls = 0;
        uint64_t indices = 0;
        uint64_t textureSwitches = 0;
        uint64_t frames = 0; // EndFrame calls
    };
    const Stats& GetStats() const { return stats; }
    void ResetStats() {
        stats = Stats();
        frameStart = Stats();
    }
    // The same counters for the last presented frame alone (frames is the number of that frame).
    const Stats& GetLastFrameStats() const { return lastFrame; }
    void EndFrame() override;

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
    struct TexturedKey {
        uintptr_t target = 0; // 0 matches no target: no key
        uintptr_t texture = 0;
        uint64_t modes = 0;
        uint64_t clipXY = 0, clipWH = 0;
        uint64_t targetSize = 0;
    };
    static uint64_t Load64(const int32_t* pair) {
        uint64_t v;
        std::memcpy(&v, pair, sizeof v);
        return v;
    }
    void ForgetTexturedState() { texturedKey.target = 0; }
    // The byte of TexturedModes that says opaque, and whether blending is on whatever it says: what the texture
    // setter compares. Asked only of the keyed texture, so a texture.
    static constexpr uint64_t kOpacityByte = 0xff;
    static bool BlendsAtAnyAlpha(const PixelData* texture, uint64_t modes) {
        return AlphaBits(texture->format) > 0 || uint8_t(modes >> 8) == 1;
    }
    // Room for as many shapes of that many vertices and indices as fit before adding them one by one would
    // flush, flushing first (as adding one would) when not one fits.
    Vertex* Room(int verticesEach, int indicesEach, int& shapes) {
        if (indexCount + indicesEach >= kMaxIndices || vertexCount + verticesEach > kMaxVertices) [[unlikely]]
            Flush();
        const int byIndices = (kMaxIndices - 1 - indexCount) / indicesEach;
        const int byVertices = (kMaxVertices - vertexCount) / verticesEach;
        shapes = byIndices < byVertices ? byIndices : byVertices;
        return vertices + vertexCount;
    }
    // Two triangles a quad (n, n+1, n+2 and n, n+2, n+3) for quads from first vertex n on.
    static void WriteQuadIndices(uint16_t* out, uint16_t n, int quads) {
        int q = 0;
#if defined(__SSE2__)
        // Four quads (24 indices) in three stores: the pattern of the first four, moved up by n, then by 16.
        const __m128i a = _mm_setr_epi16(0, 1, 2, 0, 2, 3, 4, 5), b = _mm_setr_epi16(6, 4, 6, 7, 8, 9, 10, 8),
                      c = _mm_setr_epi16(10, 11, 12, 13, 14, 12, 14, 15);
        __m128i base = _mm_set1_epi16(short(n));
        const __m128i step = _mm_set1_epi16(16);
        for (; q + 4 <= quads; q += 4, out += 24) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi16(a, base));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_add_epi16(b, base));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_add_epi16(c, base));
            base = _mm_add_epi16(base, step);
        }
        n = uint16_t(n + 4 * q);
#endif
        for (; q < quads; ++q, out += 6, n = uint16_t(n + 4))
            WriteQuadIndices(out, n);
    }
    // The six of one quad.
    static void WriteQuadIndices(uint16_t* out, uint16_t n) {
        out[0] = n;
        out[1] = uint16_t(n + 1);
        out[2] = uint16_t(n + 2);
        out[3] = n;
        out[4] = uint16_t(n + 2);
        out[5] = uint16_t(n + 3);
    }

    // What each inline setter tests: true when the call would change nothing.
    bool TargetIsCurrent(const PixelData* data) const {
        if (!data || data->kind != PixelData::KIND_TEXTURE)
            return false;
        const PixelDataGL* t = static_cast<const PixelDataGL*>(data);
        return boundFramebuffer == t->framebuffer && t->uploaded && t->width == targetWidth &&
               t->height == targetHeight;
    }
    bool TextureIsCurrent(const PixelData* data, uint8_t alpha) const {
        if (!data || data->kind != PixelData::KIND_TEXTURE)
            return false;
        const PixelDataGL* t = static_cast<const PixelDataGL*>(data);
        return t->texture == boundTexture && t->uploaded &&
               (AlphaBits(t->format) > 0 || alpha != 255 || blendMode == 1) == blending;
    }
    bool ColorKeyIsCurrent(bool on, float r, float g, float b) const {
        return !programsAvailable || customProgram ||
               (on == colorKey && (!on || (r == keyR && g == keyG && b == keyB)));
    }
    // The scissor box a clip rectangle gives on the current target, and whether it is the one in force.
    struct ScissorBox {
        int x, y, w, h;
    };
    ScissorBox ScissorFor(const Rect* clip) const;
    bool IsScissor(const ScissorBox& box) const;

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
    bool SamplesTexture(GLuint name) const;
    // Forgets a deleted texture name (GL names are reused, and a new texture with it must be bound for real).
    void ForgetTexture(GLuint name);

    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    // The programs and index buffer of resident quads, made on their first draw.
    enum ResidentProgram { ResidentColorKey, ResidentTexturing, ResidentAlphaTexturing, ResidentProgramCount };
    OpenGLShader residentPrograms[ResidentProgramCount];
    GLuint residentIndexBuffer = 0;
    // Puts back the buffers, attribute layout and program of the batch after a resident draw.
    void RestoreBatchArrays();
    Vertex* vertices;
    uint16_t* indices;
    int vertexCount = 0;
    int indexCount = 0;
    GLuint boundTexture = 0;
    // What each texture unit holds, so that a dying texture flushes the batch that samples it on any unit
    // (a composite's alpha part on unit 0, its colour on unit 1, extra textures of a custom program).
    GLuint unitTextures[kTrackedUnits] = {};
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
    TexturedKey texturedKey;
    bool keepTexturedState = true;
    int projectionWidth = 0;
    int projectionHeight = 0;
    float projectionScale = 1.0f;
    Stats stats;
    Stats frameStart; // stats when the frame in progress began
    Stats lastFrame;
    uint64_t serial;   // this batcher's, told apart from those of contexts gone

    static float s_scale;
    static float s_inverseScale;
    static uint64_t s_serials;
    static uint64_t s_liveSerial;
};

} // namespace Vorn
