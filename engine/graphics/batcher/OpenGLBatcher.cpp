/*
 * Collects lines or triangles in two arrays and draws them with one call in Flush, while a cache
 * of the GL state keeps unchanged settings from ending a batch. The Change methods flush before
 * they alter GL state, because pending vertices must be drawn under the state they were added
 * with, and then update the cache. They also forget the textured-state key, which
 * RememberTexturedState stores again once the whole set-up is known to be current. DrawResident
 * bypasses the arrays for quads held in GL buffers and puts the batch's bindings back afterwards.
 */
#include "engine/graphics/batcher/OpenGLBatcher.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/ResidentQuads.h"
#include "engine/graphics/batcher/ShaderLibrary.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Rect.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vorn {

// What the bound-framebuffer cache holds after its framebuffer was deleted: matches no target, not even one
// whose framebuffer is not created yet (invalid_fbo).
constexpr GLuint kUnknownFramebuffer = GLuint(-2);

// Static, so a batcher made later starts with the scale last set. SetScale writes the inverse
// together with it.
float OpenGLBatcher::s_scale = 1.0f;
float OpenGLBatcher::s_inverseScale = 1.0f;
// Serials count up from 1, which leaves 0 in s_liveSerial to mean that no batcher is live.
uint64_t OpenGLBatcher::s_serials = 0;
uint64_t OpenGLBatcher::s_liveSerial = 0;

namespace {

// An offset into the bound buffer, as the GL takes it.
const void* BufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Truncates instead of rounding: 0.5 gives 127. The negated comparison also sends NaN to 0; it
// would otherwise pass both tests and reach an undefined cast.
uint8_t ToByte(float v) {
    float scaled = v * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled > 255.0f)
        return 255;
    return uint8_t(scaled);
}

} // namespace

// The order matters: the buffers are bound before the attribute pointers are set, because
// VertexAttribPointer captures the buffer bound at that moment, and the programs have their
// sources before one is used.
OpenGLBatcher::OpenGLBatcher(bool allowBufferObjects)
    : vertices(new Vertex[kMaxVertices]), indices(new uint16_t[kMaxIndices]),
      programs{OpenGLShader(OpenGLShader::KIND_PLAIN), OpenGLShader(OpenGLShader::KIND_PLAIN),
               OpenGLShader(OpenGLShader::KIND_COMPOSITE), OpenGLShader(OpenGLShader::KIND_PLAIN),
               OpenGLShader(OpenGLShader::KIND_PLAIN), OpenGLShader(OpenGLShader::KIND_PLAIN)},
      serial(++s_serials) {
    s_liveSerial = serial;
    const GLCaps& caps = OpenGL::GetCaps();
    intel = OpenGL::GetVendor() == "Intel";
    // Without buffer objects the GL reads the client arrays directly, so indexPointer is the array
    // itself; with them it is an offset into the bound buffer, and null means its start.
    useBuffers = allowBufferObjects && !intel && caps.vbo;
    if (useBuffers) {
        g_gl.GenBuffers(1, &vertexBuffer);
        g_gl.GenBuffers(1, &indexBuffer);
        g_gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        g_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        indexPointer = nullptr;
    } else {
        g_gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        g_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        indexPointer = indices;
    }

    // Without GLSL programsAvailable is not set here, and SelectProgram and ChangeShader then
    // return before choosing a program.
    if (caps.glsl) {
        programsAvailable = true;
        programs[ColorKey].SetSource(ShaderLibrary::ColorKeyVertex, ShaderLibrary::ColorKeyFragment);
        programs[Texturing].SetSource(ShaderLibrary::TexturingCommonVertex, ShaderLibrary::TexturingFragment);
        programs[CompositeTexturing].SetSource(ShaderLibrary::TexturingCommonVertex,
                                               ShaderLibrary::CompositeTexturingFragment);
        programs[AlphaTexturing].SetSource(ShaderLibrary::TexturingCommonVertex,
                                           ShaderLibrary::AlphaTexturingFragment);
        programs[Solid].SetSource(ShaderLibrary::SolidVertex, ShaderLibrary::SolidFragment);
        programs[Debug].SetSource(ShaderLibrary::DebugVertex, ShaderLibrary::DebugFragment);
        residentPrograms[ResidentColorKey].SetSource(ShaderLibrary::ResidentVertex, ShaderLibrary::ColorKeyFragment);
        residentPrograms[ResidentTexturing].SetSource(ShaderLibrary::ResidentVertex,
                                                      ShaderLibrary::TexturingFragment);
        residentPrograms[ResidentAlphaTexturing].SetSource(ShaderLibrary::ResidentVertex,
                                                           ShaderLibrary::AlphaTexturingFragment);
        programs[Texturing].Use();
        currentProgram = &programs[Texturing];
        currentProgramName = programs[Texturing].GetProgram();
    }

    // With a buffer bound the sums below are byte offsets (0, 8 and 16 in the 20-byte vertex);
    // without one they are addresses inside vertices.
    const char* base = useBuffers ? nullptr : reinterpret_cast<const char*>(vertices);
    for (GLuint i = 0; i < 3; ++i)
        g_gl.EnableVertexAttribArray(i);
    g_gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    g_gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    g_gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
    bufferUsage = GL_STREAM_DRAW;
    // The display sets these too; doing it here keeps the cache true whoever made the context.
    g_gl.Enable(GL_SCISSOR_TEST);
    g_gl.Disable(GL_BLEND);
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_gl.ActiveTexture(GL_TEXTURE0);
    SetTextured(true);
}

OpenGLBatcher::~OpenGLBatcher() {
    for (GLuint i = 0; i < 3; ++i)
        g_gl.DisableVertexAttribArray(i);
    if (useBuffers) {
        g_gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        g_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        g_gl.DeleteBuffers(1, &vertexBuffer);
        g_gl.DeleteBuffers(1, &indexBuffer);
        // Made on demand by DrawResident, which needs buffer objects, so it can exist only in this
        // branch.
        if (residentIndexBuffer != 0)
            g_gl.DeleteBuffers(1, &residentIndexBuffer);
    }
    // A newer batcher may have taken over the live serial already; only its owner clears it.
    if (s_liveSerial == serial)
        s_liveSerial = 0;
    delete[] vertices;
    delete[] indices;
}

// --- programs -----------------------------------------------------------------------------------------------

void OpenGLBatcher::SelectProgram() {
    if (!programsAvailable || customProgram)
        return;
    BuiltIn which;
    // The first match wins: a colour key overrides untextured, composite and alpha-only drawing,
    // and composite overrides alpha-only.
    if (colorKey)
        which = ColorKey;
    else if (!textured)
        which = Solid;
    else if (composite)
        which = CompositeTexturing;
    else if (alphaOnly)
        which = AlphaTexturing;
    else
        which = Texturing;
    UseShader(&programs[which]);
}

// Makes program current without flushing. ChangeShader, ChangeTarget and the callers of
// SelectProgram have flushed by then; a new caller that has not would draw its pending vertices
// with the wrong program.
void OpenGLBatcher::UseShader(OpenGLShader* program) {
    if (!program)
        return;
    // The object alone is not enough: if its GL name differs from the one put in use, or is 0, it
    // is used again.
    if (program == currentProgram && program->GetProgram() == currentProgramName && program->GetProgram() != 0)
        return;
    ForgetTexturedState();
    program->Use();
    currentProgram = program;
    currentProgramName = program->GetProgram();
    // Uniforms belong to a program, so the newly used one needs the screen values even when the
    // target size did not change.
    UpdateProjection(targetWidth, targetHeight, boundFramebuffer, program, s_scale);
}

// Sends the factors that map target pixels to clip space, which is 2 wide. The y factor is
// negative only for the window, whose y runs down while GL's runs up. Scale applies to the window
// alone: 800 wide at scale 2 gives 2 / 1600, so 1600 units span the viewport.
void OpenGLBatcher::UpdateProjection(int w, int h, GLuint framebuffer, OpenGLShader* program, float scale) {
    if (w <= 0 || h <= 0)
        return; // no target yet
    if (framebuffer == 0) {
        if (program)
            program->SetUniform3f("screen", 2.0f / (scale * float(w)), -2.0f / (scale * float(h)), -1.0f);
        // Comes after the uniform because the program may be new while the size is not; only the
        // viewport call is saved.
        if (w == projectionWidth && h == projectionHeight && scale == projectionScale)
            return;
    } else if (program) {
        program->SetUniform3f("screen", 2.0f / float(w), 2.0f / float(h), 1.0f);
    }
    projectionWidth = w;
    projectionHeight = h;
    projectionScale = scale;
    g_gl.Viewport(0, 0, w, h);
}

void OpenGLBatcher::ChangeShader(OpenGLShader* program) {
    ForgetTexturedState();
    if (!programsAvailable)
        return;
    if (!program) {
        if (!customProgram)
            return;
        // Back to the built-in program the state asks for, so the next draw does not run the custom one.
        Flush();
        // Cleared before SelectProgram, which returns at once while a custom program is in place.
        customProgram = false;
        SelectProgram();
        return;
    }
    Flush();
    customProgram = true;
    UseShader(program);
}

// --- targets and textures -----------------------------------------------------------------------------------

void OpenGLBatcher::ChangeTarget(PixelData* data, int flags) {
    ForgetTexturedState();
    if (!data || data->kind != PixelData::KIND_TEXTURE)
        return; // only texture-backed data can be drawn into
    PixelDataGL* t = static_cast<PixelDataGL*>(data);
    t->framesUnused = 0; // MarkUsed, without the virtual call on this hot path
    // A new size under the same framebuffer falls through, since the viewport and projection
    // depend on it.
    if (boundFramebuffer == t->framebuffer && t->uploaded && t->width == targetWidth && t->height == targetHeight) {
        target = t;
        return;
    }
    // Flush can also delete queued names, which may reset boundFramebuffer and the target size, so
    // the comparisons below have to follow it.
    Flush();
    if (!t->uploaded) {
        t->Upload(flags);
        // The upload bound the target on unit 0; put back what the batch samples there (for a composite
        // that is its alpha part, not the recorded colour part).
        g_gl.BindTexture(GL_TEXTURE_2D, unitTextures[0]);
    }
    bool sameSize = t->width == targetWidth && t->height == targetHeight;
    if (OpenGL::GetCaps().fbo && t->framebuffer != boundFramebuffer) {
        if (t->framebuffer == PixelDataGL::invalid_fbo) {
            g_gl.GenFramebuffers(1, &t->framebuffer);
            g_gl.BindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
            // Needs the texture's name, which is why the upload comes before this.
            g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
            boundFramebuffer = t->framebuffer;
            // A new target starts opaque black everywhere, not only inside the clip of the previous target.
            g_gl.Disable(GL_SCISSOR_TEST);
            // Clear throws away the pending batch; the Flush above has already drawn it.
            Clear(0.0f, 0.0f, 0.0f, 1.0f);
            g_gl.Enable(GL_SCISSOR_TEST);
        } else {
            g_gl.BindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        }
        boundFramebuffer = t->framebuffer;
    } else if (sameSize) {
        target = t;
        return;
    }
    // The program's GL name may have changed since it was put in use. UseShader makes the new one
    // current before the projection is sent to it.
    if (programsAvailable && currentProgram && currentProgram->GetProgram() != currentProgramName)
        UseShader(currentProgram);
    targetWidth = t->width;
    targetHeight = t->height;
    UpdateProjection(t->width, t->height, t->framebuffer, currentProgram, s_scale);
    target = t;
}

void OpenGLBatcher::ChangeTexture(PixelData* data, int flags, uint8_t alpha) {
    ForgetTexturedState();
    if (!data)
        return;
    if (data->kind == PixelData::KIND_TEXTURE) {
        PixelDataGL* t = static_cast<PixelDataGL*>(data);
        t->framesUnused = 0; // MarkUsed, without the virtual call on this hot path
        if (t->texture != boundTexture || !t->uploaded) {
            // Has to precede both the upload and the bind, as either changes what unit 0 samples.
            Flush();
            ++stats.textureSwitches;
            composite = false;
            if (!t->uploaded)
                t->Upload(flags);
            else
                g_gl.BindTexture(GL_TEXTURE_2D, t->texture);
            // Always follows the bound texture, so a later colour-key change picks the right program.
            alphaOnly = t->format == PF_A8;
            boundTexture = t->texture;
            unitTextures[0] = t->texture;
            // Last, because it chooses by the composite and alphaOnly values set above.
            SelectProgram();
        }
    } else if (data->kind == PixelData::KIND_COMPOSITE) {
        PixelDataComposite* c = static_cast<PixelDataComposite*>(data);
        c->MarkUsed();
        PixelDataGL* colourPart = c->ColourGL();
        PixelDataGL* alphaPart = c->AlphaGL();
        if (!colourPart || !alphaPart)
            return;
        if (colourPart->texture != boundTexture || alphaPart->texture != unitTextures[0] || !colourPart->uploaded ||
            !alphaPart->uploaded) {
            Flush();
            ++stats.textureSwitches;
            if (!colourPart->uploaded || !alphaPart->uploaded)
                c->Upload(flags);
            // Alpha goes on unit 0 and colour on unit 1. Unit 0 is made active again because the
            // single-texture path binds without choosing a unit.
            g_gl.BindTexture(GL_TEXTURE_2D, alphaPart->texture);
            g_gl.ActiveTexture(GL_TEXTURE1);
            g_gl.BindTexture(GL_TEXTURE_2D, colourPart->texture);
            g_gl.ActiveTexture(GL_TEXTURE0);
            alphaOnly = false;
            composite = true;
            // SelectProgram prefers the colour key, so leaving it on would draw the composite with
            // the key program.
            colorKey = false;
            boundTexture = colourPart->texture;
            unitTextures[0] = alphaPart->texture;
            unitTextures[1] = colourPart->texture;
            SelectProgram();
        }
    }
    // Evaluated even when the texture stays, since alpha may differ from the last call. An opaque
    // format with alpha 255 in mode 0 is drawn unblended; any one of the three conditions turns
    // blending on.
    bool blend = AlphaBits(data->format) > 0 || alpha != 255 || blendMode == 1;
    if (blend != blending)
        ChangeBlending(blend);
}

void OpenGLBatcher::ChangeBlending(bool on) {
    ForgetTexturedState();
    Flush();
    if (on)
        g_gl.Enable(GL_BLEND);
    else
        g_gl.Disable(GL_BLEND);
    blending = on;
}

// Binds to a chosen unit for custom drawing. Unlike ChangeTexture it neither flushes nor selects a
// program, so pending vertices are drawn with the new binding.
void OpenGLBatcher::BindTexture(int unit, PixelDataGL* t, int flags) {
    ForgetTexturedState();
    if (!t)
        return;
    t->MarkUsed();
    g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    if (!t->uploaded)
        t->Upload(flags);
    else
        g_gl.BindTexture(GL_TEXTURE_2D, t->texture);
    g_gl.ActiveTexture(GL_TEXTURE0);
    // Units from kTrackedUnits upwards are bound but not recorded, so SamplesTexture does not
    // report them.
    if (unit >= 0 && unit < kTrackedUnits)
        unitTextures[unit] = t->texture;
    if (unit == 0)
        boundTexture = t->texture;
}

bool OpenGLBatcher::SamplesTexture(GLuint name) const {
    for (GLuint unit : unitTextures)
        if (unit == name)
            return true;
    return false;
}

// The GL may hand out a deleted name again; a stale entry would then make a new texture look bound
// already. Name 0 stands for no texture and is ignored.
void OpenGLBatcher::ForgetTexture(GLuint name) {
    if (name == 0)
        return;
    for (GLuint& unit : unitTextures)
        if (unit == name)
            unit = 0;
    if (name == boundTexture)
        boundTexture = 0;
}

void OpenGLBatcher::ReleaseTarget(PixelData* data) {
    ForgetTexturedState();
    if (!data || data->kind != PixelData::KIND_TEXTURE)
        return;
    PixelDataGL* t = static_cast<PixelDataGL*>(data);
    // The window's own framebuffer (no texture) outlives its pixel data: nothing to drop or flush for it.
    if (t->texture != 0 && OpenGL::GetCaps().fbo && t->framebuffer != PixelDataGL::invalid_fbo &&
        t->framebuffer == boundFramebuffer) {
        // The pending batch draws into the target that is going away.
        DropBatch();
        // This value matches no target and the size is zeroed, so the next ChangeTarget binds its
        // framebuffer and recomputes the projection.
        boundFramebuffer = kUnknownFramebuffer;
        targetWidth = targetHeight = 0;
    } else if (t->texture != 0 && (t->texture == boundTexture || SamplesTexture(t->texture))) {
        // The pending batch samples it on some unit: draw before the name goes.
        Flush();
    }
    ForgetTexture(t->texture);
    if (target == t)
        target = nullptr;
}

void OpenGLBatcher::DeleteQueuedNames() {
    ForgetTexturedState();
    std::vector<PixelDataGL::QueuedNames> queued;
    PixelDataGL::TakeQueuedNames(queued);
    for (const PixelDataGL::QueuedNames& names : queued) {
        // invalid_fbo means no framebuffer was created, and 0 is the window's own, so neither is
        // deleted.
        if (names.framebuffer != PixelDataGL::invalid_fbo && names.framebuffer != 0) {
            // Deleting the bound framebuffer makes the GL fall back to framebuffer 0, so the cache
            // must not keep the old name.
            if (names.framebuffer == boundFramebuffer) {
                boundFramebuffer = kUnknownFramebuffer;
                targetWidth = targetHeight = 0;
                target = nullptr;
            }
            g_gl.DeleteFramebuffers(1, &names.framebuffer);
        }
        ForgetTexture(names.texture);
        g_gl.DeleteTextures(1, &names.texture);
    }
}

// --- simple state -------------------------------------------------------------------------------------------

void OpenGLBatcher::ChangeColorKey(bool on, float r, float g, float b) {
    ForgetTexturedState();
    Flush();
    colorKey = on;
    // Kept because DrawResident sends the key to a program of its own.
    keyR = r;
    keyG = g;
    keyB = b;
    // Selected before the uniform is sent, so that ColorKey is in use by then unless a custom
    // program holds its place.
    SelectProgram();
    if (on)
        programs[ColorKey].SetUniform3f("key", r, g, b);
}

void OpenGLBatcher::ChangeTextured(bool on) {
    ForgetTexturedState();
    Flush();
    textured = on;
    SelectProgram();
}

void OpenGLBatcher::ChangeBlendMode(int mode) {
    ForgetTexturedState();
    Flush();
    if (mode == 0) {
        g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else if (mode == 1) {
        // Additive drawing needs blending whatever the texture's format. Going back to mode 0 does
        // not turn it off here; ChangeTexture works it out again.
        if (!blending) {
            g_gl.Enable(GL_BLEND);
            blending = true;
        }
        g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    blendMode = mode;
}

OpenGLBatcher::ScissorBox OpenGLBatcher::ScissorFor(const Rect* clip) const {
    Rect whole{0, 0, targetWidth, targetHeight};
    const Rect& c = clip ? *clip : whole;
    ScissorBox box{c.x, c.y, c.w, c.h};
    // Only the window is flipped: 600 high at scale 1, a clip with y 10 and h 100 gets y 600 - 10
    // - 100 = 490. Texture targets keep y as given.
    if (boundFramebuffer == 0)
        box.y = int(float(targetHeight) * s_scale) - c.y - c.h; // GL's window origin is bottom-left
    return box;
}

// Field by field, from registers: a memcmp would read back as one wide load the narrow stores just made, which
// the store buffer cannot forward, and the set-up would wait for them to land.
bool OpenGLBatcher::IsScissor(const ScissorBox& box) const {
    // An XOR is 0 only for equal fields, so the OR is 0 only when all four match.
    return ((box.x ^ scissor[0]) | (box.y ^ scissor[1]) | (box.w ^ scissor[2]) | (box.h ^ scissor[3])) == 0;
}

void OpenGLBatcher::SetClipRect(const Rect* clip) {
    const ScissorBox box = ScissorFor(clip);
    if (IsScissor(box))
        return;
    ForgetTexturedState();
    Flush();
    // The GL rejects negative sizes, so they are clamped for the call. The cache keeps the raw
    // values, so the same clip given again still matches.
    g_gl.Scissor(box.x, box.y, box.w < 0 ? 0 : box.w, box.h < 0 ? 0 : box.h);
    scissor[0] = box.x;
    scissor[1] = box.y;
    scissor[2] = box.w;
    scissor[3] = box.h;
}

void OpenGLBatcher::RememberTexturedState(PixelData* targetData, PixelData* texture, int mode, bool keyOn,
                                          float r, float g, float b, uint64_t modes, const Rect& clip) {
    ForgetTexturedState();
    // The key is stored only when each part of the state already equals what was passed; otherwise
    // it stays forgotten and the next set-up goes through the separate checks.
    const bool settled = !customProgram && textured && TargetIsCurrent(targetData) &&
                         TextureIsCurrent(texture, uint8_t(modes)) && IsScissor(ScissorFor(&clip)) &&
                         mode == blendMode && ColorKeyIsCurrent(keyOn, r, g, b) && !lineMode;
    if (!settled || !keepTexturedState)
        return;
    texturedKey.texture = reinterpret_cast<uintptr_t>(texture);
    texturedKey.modes = modes;
    // Each Load64 takes two neighbouring ints at once, so x and y, w and h, and the target's width
    // and height must stay adjacent. The target's size is part of the key so that a resized target
    // does not match.
    texturedKey.clipXY = Load64(&clip.x);
    texturedKey.clipWH = Load64(&clip.w);
    texturedKey.targetSize = Load64(&targetData->width);
    texturedKey.target = reinterpret_cast<uintptr_t>(targetData);
}

void OpenGLBatcher::ChangeLineMode(bool lines) {
    ForgetTexturedState();
    Flush();
    lineMode = lines;
}

void OpenGLBatcher::SetScale(float scale) {
    ForgetTexturedState();
    // Written negated so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0f))
        return;
    s_scale = scale;
    s_inverseScale = 1.0f / scale;
    if (targetWidth > 0 && targetHeight > 0) {
        // Pending vertices still draw at the old scale, because the program's uniform changes only
        // in the next call.
        Flush();
        UpdateProjection(targetWidth, targetHeight, boundFramebuffer, currentProgram, s_scale);
    }
}

// --- geometry -----------------------------------------------------------------------------------------------

void OpenGLBatcher::Flush() {
    if (indexCount > 0) {
        // The arrays are sent whole for each batch, cut to the part in use; without buffer objects
        // DrawElements reads them in place.
        if (useBuffers) {
            g_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount) * GLsizeiptr(sizeof(Vertex)), vertices,
                            bufferUsage);
            g_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount) * 2, indices, bufferUsage);
        }
        g_gl.DrawElements(lineMode ? GL_LINES : GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indexPointer);
        ++stats.drawCalls;
        stats.indices += uint64_t(indexCount);
    }
    // Needed even when nothing was drawn: AddPoint can leave an anchor vertex without indices,
    // which must not join a later polyline.
    DropBatch();
    // Textures destroyed on loader threads: their names die here, after the batch that may still use them.
    if (PixelDataGL::HasQueuedNames())
        DeleteQueuedNames();
    OpenGLShader::DeleteQueued();
}

// Draws count quads starting at first from their own buffers. False means none was drawn; an empty
// range counts as success.
bool OpenGLBatcher::DrawResident(ResidentQuads& quads, std::size_t first, std::size_t count, float cameraX,
                                 float cameraY) {
    // The resident programs cover colour-keyed, alpha-only and plain textures drawn as blended
    // triangles; any other state is turned down before GL is touched.
    if (!useBuffers || !programsAvailable || customProgram || composite || !textured || lineMode || !blending)
        return false;
    if (count == 0)
        return true;
    // The pending vertices were added earlier, so they are drawn first to keep the order on
    // screen.
    Flush();
    OpenGLShader& program = residentPrograms[colorKey    ? ResidentColorKey
                                             : alphaOnly ? ResidentAlphaTexturing
                                                         : ResidentTexturing];
    program.Use();
    // The program has already been switched and Send may have bound buffers, so even this failure
    // has to restore the batch's state.
    if (program.GetProgram() == 0 || !quads.Send(serial, first, count)) {
        RestoreBatchArrays();
        return false;
    }
    // UseShader is bypassed, so the screen values are sent here. currentProgram stays as it was,
    // which lets RestoreBatchArrays return to it.
    UpdateProjection(targetWidth, targetHeight, boundFramebuffer, &program, s_scale);
    program.SetUniform2f("camera", cameraX, cameraY);
    if (colorKey)
        program.SetUniform3f("key", keyR, keyG, keyB);
    // The pattern of 6 indices per 4 corners is the same for each run of quads, so it is written
    // once, for the largest run, and reused.
    if (residentIndexBuffer == 0) {
        g_gl.GenBuffers(1, &residentIndexBuffer);
        std::vector<uint16_t> pattern(6 * kResidentQuadsPerDraw);
        WriteQuadIndices(pattern.data(), 0, int(kResidentQuadsPerDraw));
        g_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, residentIndexBuffer);
        g_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint16_t)), pattern.data(),
                        GL_STATIC_DRAW);
    } else {
        g_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, residentIndexBuffer);
    }
    // GLES2 draws from no base vertex: each draw's attributes start at its first quad.
    for (std::size_t start = first, end = first + count; start < end; start += kResidentQuadsPerDraw) {
        const std::size_t quadsNow = std::min(end - start, kResidentQuadsPerDraw);
        // Four corners per quad: a run starting at quad 10 begins at corner 40, which is 40 corner
        // records here and byte 40 in the opacity buffer.
        const std::size_t corner = 4 * start * sizeof(ResidentQuads::Corner);
        g_gl.BindBuffer(GL_ARRAY_BUFFER, quads.CornerBuffer());
        g_gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ResidentQuads::Corner),
                                 BufferOffset(corner + offsetof(ResidentQuads::Corner, placeX)));
        g_gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ResidentQuads::Corner),
                                 BufferOffset(corner + offsetof(ResidentQuads::Corner, u)));
        // An attribute pointer captures the buffer bound at the call, so the buffers are bound in
        // turn, each before its own attributes.
        g_gl.BindBuffer(GL_ARRAY_BUFFER, quads.OpacityBuffer());
        g_gl.VertexAttribPointer(2, 1, GL_UNSIGNED_BYTE, GL_TRUE, 1, BufferOffset(4 * start));
        g_gl.DrawElements(GL_TRIANGLES, GLsizei(6 * quadsNow), GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
        stats.indices += uint64_t(6 * quadsNow);
    }
    RestoreBatchArrays();
    return true;
}

// Reached only with buffer objects in use, so the pointers are offsets. The layout must stay equal
// to the constructor's, since resident drawing changed the component counts and strides of the
// same three attributes.
void OpenGLBatcher::RestoreBatchArrays() {
    g_gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    g_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    g_gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, x)));
    g_gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, u)));
    g_gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), BufferOffset(offsetof(Vertex, r)));
    g_gl.UseProgram(currentProgramName);
}

// The totals in stats run on, and a frame's figures are differences from the last snapshot: 100
// draw calls at its start and 130 now give 30. The frame number itself stays a running total.
void OpenGLBatcher::EndFrame() {
    ++stats.frames;
    lastFrame.drawCalls = stats.drawCalls - frameStart.drawCalls;
    lastFrame.indices = stats.indices - frameStart.indices;
    lastFrame.textureSwitches = stats.textureSwitches - frameStart.textureSwitches;
    lastFrame.frames = stats.frames;
    frameStart = stats;
}

void OpenGLBatcher::Clear(float r, float g, float b, float a) {
    DropBatch();
    uint8_t bytes[4] = {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
    // Compared as bytes, so a change too small to alter one is not sent: red 0.5 and 0.501 both
    // become 127.
    if (std::memcmp(bytes, clearColour, 4) != 0) {
        std::memcpy(clearColour, bytes, 4);
        g_gl.ClearColor(r, g, b, a);
    }
    g_gl.Clear(GL_COLOR_BUFFER_BIT);
}

void OpenGLBatcher::AddPoint(const Vertex& v) {
    if (indexCount + 2 >= kMaxIndices || vertexCount + 1 >= kMaxVertices) {
        // A polyline continues across the flush: its last vertex opens the next batch.
        bool carry = vertexCount > 0;
        // Copied before Flush resets the count that locates it. A batch without vertices has
        // nothing to carry over.
        Vertex last = carry ? vertices[vertexCount - 1] : v;
        Flush();
        if (carry) {
            vertices[0] = last;
            vertexCount = 1;
        }
    }
    uint16_t c = uint16_t(vertexCount);
    vertices[vertexCount++] = v;
    // The first vertex of a batch only anchors the next segment: a lone index would shift every later pair.
    if (c != 0) {
        // Points A, B, C become vertices 0, 1, 2 and indices 1, 0, 2, 1: two segments that share
        // B.
        indices[indexCount++] = c;
        indices[indexCount++] = uint16_t(c - 1);
    }
}

void OpenGLBatcher::AddLine(const Vertex& a, const Vertex& b) {
    // Room for both ends is made before either is stored, so a segment is never split between
    // batches.
    if (indexCount + 2 >= kMaxIndices || vertexCount + 2 > kMaxVertices)
        Flush();
    // Indices count from the start of the batch and are 16 bits wide, which holds while
    // kMaxVertices is at most 65536.
    uint16_t c = uint16_t(vertexCount);
    vertices[vertexCount++] = a;
    vertices[vertexCount++] = b;
    indices[indexCount++] = c;
    indices[indexCount++] = uint16_t(c + 1);
}

void OpenGLBatcher::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c3) {
    if (indexCount + 3 >= kMaxIndices || vertexCount + 3 > kMaxVertices)
        Flush();
    // Corners are not shared between triangles: with 30 vertices pending, this one gets indices
    // 30, 31 and 32.
    uint16_t c = uint16_t(vertexCount);
    vertices[vertexCount++] = a;
    vertices[vertexCount++] = b;
    vertices[vertexCount++] = c3;
    indices[indexCount++] = c;
    indices[indexCount++] = uint16_t(c + 1);
    indices[indexCount++] = uint16_t(c + 2);
}

} // namespace Vorn
