/*
 * Probes the current GL context into static records and brings the batcher up and down. Init notes
 * its thread, clears what an earlier context left, fills the flags and strings, offers them to the
 * machine keys and makes the batcher last. Shutdown drops the batcher first, then deletes the
 * queued GL names and those of live objects. Apart from the thread id the records are neither
 * atomic nor locked, so other threads may read them only once Init is done.
 */
#include "engine/graphics/OpenGL.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/system/MachineKeys.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace Vorn {

namespace {

GLCaps s_caps;
NarrowString s_vendor, s_renderer, s_version;
std::set<NarrowString> s_extensions;
std::atomic<std::thread::id> s_glThread{};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

NarrowString Query(GLenum name) {
    // A GL without a current context answers null; that reads as an empty string.
    const GLubyte* text = g_gl.GetString(name);
    return text ? NarrowString(reinterpret_cast<const char*>(text)) : NarrowString();
}

// The "/machine/gl" registry keys read the record through this.
bool MachineSource(MachineGLInfo& out) {
    out.fbo = s_caps.fbo;
    out.glsl = s_caps.glsl;
    out.vbo = s_caps.vbo;
    out.pvr = s_caps.pvr;
    out.dxtc = s_caps.dxtc;
    out.etc = s_caps.etc;
    out.maxTextureSize = s_caps.maxTextureSize;
    out.textureUnits = s_caps.textureUnits;
    out.vendor = s_vendor.c_str();
    out.renderer = s_renderer.c_str();
    out.version = s_version.c_str();
    return true;
}

} // namespace

void OpenGL::AddExtensions(const char* text) {
    if (!text)
        return;
    const char* p = text;
    // Takes one word per pass. Leading, trailing and repeated white space is skipped before a word
    // starts, so it never adds an empty word.
    for (;;) {
        while (*p && IsSpace(*p))
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && !IsSpace(*p))
            ++p;
        s_extensions.insert(NarrowString(start, size_t(p - start)));
    }
    // The flags follow the whole set and are only ever raised here, so a further call adds to
    // earlier ones and takes nothing back.
    if (HasExtension("GL_IMG_texture_compression_pvrtc"))
        s_caps.pvr = true;
    if (HasExtension("GL_EXT_texture_compression_s3tc"))
        s_caps.dxtc = true;
    if (HasExtension("GL_OES_compressed_ETC1_RGB8_texture"))
        s_caps.etc = true;
}

bool OpenGL::Init() {
    s_glThread.store(std::this_thread::get_id());
    // A new context starts from clean flags: what an earlier context offered says nothing about this one.
    s_caps = GLCaps();
    s_extensions.clear();
    {
        // Names queued under an earlier context mean nothing in this one.
        std::vector<PixelDataGL::QueuedNames> stale;
        // The names are taken and dropped without deleting them: the new context may give the same
        // numbers to its own objects.
        PixelDataGL::TakeQueuedNames(stale);
        OpenGLShader::DiscardQueued();
    }
    const GLubyte* extensions = g_gl.GetString(GL_EXTENSIONS);
    AddExtensions(reinterpret_cast<const char*>(extensions));
    s_vendor = Query(GL_VENDOR);
    s_renderer = Query(GL_RENDERER);
    s_version = Query(GL_VERSION);
    s_caps.vbo = true;
    s_caps.fbo = true;
    s_caps.glsl = true;
    GLint value = 0;
    g_gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    s_caps.maxTextureSize = value;
    // Reset because a failed query leaves the variable untouched; the texture unit count would
    // otherwise repeat the texture size.
    value = 0;
    g_gl.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
    s_caps.textureUnits = value;

    SetMachineGLSource(&MachineSource);

    // Emptied first, so the old batcher is let go before the new one is constructed.
    g_batcher = nullptr;
    g_batcher = new OpenGLBatcher();
    return true;
}

void OpenGL::Shutdown() {
    g_batcher = nullptr;
    std::vector<PixelDataGL::QueuedNames> queued;
    PixelDataGL::TakeQueuedNames(queued);
    for (const PixelDataGL::QueuedNames& names : queued) {
        // A queued texture may come without a framebuffer of its own; 0 is the default framebuffer
        // and not ours to delete. The texture name is deleted either way.
        if (names.framebuffer != PixelDataGL::invalid_fbo && names.framebuffer != 0)
            g_gl.DeleteFramebuffers(1, &names.framebuffer);
        g_gl.DeleteTextures(1, &names.texture);
    }
    PixelDataGL::ReleaseAll();
    OpenGLShader::DeleteQueued();
    OpenGLShader::ReleaseAll();
}

const GLCaps& OpenGL::GetCaps() { return s_caps; }
NarrowString& OpenGL::GetVendor() { return s_vendor; }
NarrowString& OpenGL::GetRenderer() { return s_renderer; }
NarrowString& OpenGL::GetVersion() { return s_version; }

bool OpenGL::HasExtension(const NarrowString& name) { return s_extensions.count(name) != 0; }

bool OpenGL::IsGLThread() { return s_glThread.load() == std::this_thread::get_id(); }

} // namespace Vorn
