#pragma once
// Vorn::GLCaps: what the GL context can do, probed once by Vorn::OpenGL::Init. Written only by Init on the GL
// thread; any thread may read it afterwards (image loaders check the compression flags).

#include <cstdint>

namespace Vorn {

struct GLCaps {
    bool fbo = false;             // framebuffer objects for render targets
    bool vbo = false;             // vertex buffer objects
    bool glsl = false;            // GLSL shaders
    bool pvr = false;             // PVRTC textures (GL_IMG_texture_compression_pvrtc)
    bool dxtc = false;            // S3TC DXT1/DXT5 (GL_EXT_texture_compression_s3tc)
    bool etc = false;             // ETC1 (GL_OES_compressed_ETC1_RGB8_texture)
    int32_t maxTextureSize = 0;   // GL_MAX_TEXTURE_SIZE
    int32_t textureUnits = 0;     // GL_MAX_TEXTURE_IMAGE_UNITS
};

} // namespace Vorn
