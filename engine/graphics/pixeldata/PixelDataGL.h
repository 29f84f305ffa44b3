#pragma once
// Vorn::PixelDataGL: pixel data that lives in an OpenGL ES 2.0 texture (kind 4), the storage every drawable
// surface ends up with. Textures have power-of-two sides; CPU data is padded by repeating its last column and
// row, reordered to red, green, blue(, alpha), and uploaded lazily the first time the batcher binds it.
//
// Threads: constructors may run on loader threads (they make no GL call). Upload, ReleaseAll, ReleaseUnused and
// everything else that touches GL run on the GL thread. The registry of live textures is locked. Destroying a
// texture on another thread queues its GL names; the GL thread deletes them at the batcher's next flush.

#include "engine/graphics/pixeldata/PixelData.h"
#include "engine/base/SmartPtr.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace Vorn {

class PixelDataGL : public PixelData {
public:
    // What the next upload sends.
    struct UploadInfo {
        ~UploadInfo();
        // The GL format triple for a pixel format (compressed formats get glFormat 0).
        void SetFormat(int format);

        GLenum internalFormat = GL_ALPHA;
        GLenum glFormat = GL_ALPHA; // 0: compressed data
        GLenum glType = GL_UNSIGNED_BYTE;
        int32_t textureHeight = 1;
        int32_t textureWidth = 1;
        SmartPtr<PixelData> source; // the CPU data this texture was converted from
        uint8_t* pixels = nullptr;  // null uploads an uninitialised texture
        int32_t size = 0;           // bytes in pixels
    };

    static constexpr GLuint invalid_fbo = GLuint(-1);

    // A texture made by size: render targets, and compressed block storage that a loader fills through GetData
    // (size in upload->size; never smaller than one block). PF_RLE and unknown formats become PF_RGB888.
    PixelDataGL(int width, int height, PixelFormat format);
    // A texture converted from CPU pixel data (memory or run-length, formats PF_A8 to PF_RLE). The source's
    // ReleaseData is called once its pixels are copied.
    explicit PixelDataGL(PixelData* source);
    // The window's own framebuffer as pixel data: texture 0, framebuffer 0, already on the GPU, RGBA8888.
    static PixelDataGL* CreateWindowTarget(int width, int height);
    // Gives a window target a new size (after its buffers were rebuilt).
    void SetWindowSize(int width, int height);
    ~PixelDataGL() override;

    uint8_t* GetData() override { return upload ? upload->pixels : nullptr; }
    const uint8_t* GetData() const override { return upload ? upload->pixels : nullptr; }
    void MarkUsed() override { framesUnused = 0; }

    // A grey (PF_A8) image that is sampled for its value in red, green and blue rather than as alpha: a part of
    // a colour-plus-alpha composite, whose program reads the alpha part's red and the colour part's RGB. Call
    // before the first upload; other formats are left as they are.
    void UploadGreyAsLuminance();
    // Creates and fills the GL texture (GL thread); bit 1 of surfaceFlags selects linear filtering.
    void Upload(int surfaceFlags);
    // Deletes this texture's GL objects; the next bind uploads again (GL thread).
    void ReleaseGL();

    // Deletes the GL objects of every live texture (GL shutdown).
    static void ReleaseAll();
    // Texture ageing, after each drawn frame: textures unused for more than 50 frames lose their GL objects.
    static void ReleaseUnused();
    // The application's "keep pixel data" flag: uploads keep their CPU copy, so aged textures can come back.
    static void SetKeepPixelData(bool keep);
    static bool GetKeepPixelData();
    // Number of live texture objects.
    static size_t LiveCount();

    // GL names of textures destroyed away from the GL thread, waiting for deletion there.
    struct QueuedNames {
        GLuint texture;
        GLuint framebuffer;
    };
    static bool HasQueuedNames() { return s_hasQueuedNames.load(std::memory_order_acquire); }
    static void TakeQueuedNames(std::vector<QueuedNames>& out);

    GLuint texture = 0;
    GLuint framebuffer = invalid_fbo;
    bool uploaded = false;
    UploadInfo* upload = nullptr;
    int32_t framesUnused = 0;

private:
    // Inline: the batcher's unchanged-state path asks on every blit.
    static inline std::atomic<bool> s_hasQueuedNames{false};

    PixelDataGL();
    void DropUpload();
    void Register();
};

} // namespace Vorn
