#pragma once
// Hands finished frames to the X server in shared memory (MIT-SHM), for a window whose EGL driver renders in
// software: Mesa's software driver presents an EGL window surface by sending every frame's pixels through the
// X connection (a PutImage of the whole window), which costs the server many times the frame's copy. Here the
// frame is drawn off-screen, read back into a shared-memory image and shown with one ShmPutImage, the way
// Mesa's GLX presents in software. The presenter speaks to the server over a connection of its own, so its
// completion events never reach SDL's event loop.
//
// Open fails (and the window keeps its window surface) where shared memory cannot be used: no MIT-SHM, a
// server on another machine or in another IPC namespace (the attach is refused), a visual other than 24-bit
// true colour in 32-bit pixels. Main thread only, with the window's GL context current for Present.

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

namespace Platform {

struct SdlLibrary;

class XShmPresenter {
public:
    // For the X11 window `window` of SDL's connection `display` (an Xlib Display*); null when shared memory
    // cannot carry its frames.
    static std::unique_ptr<XShmPresenter> Open(const SdlLibrary* sdl, void* display, unsigned long window, int width,
                                               int height);
    ~XShmPresenter();
    XShmPresenter(const XShmPresenter&) = delete;
    XShmPresenter& operator=(const XShmPresenter&) = delete;

    // Shows the bottom-left width x height of `framebuffer` (GL's rows, bottom-up) as the window's top-left
    // width x height. Waits, if it must, until the server has taken the frame before; false when the frame could
    // not be read back.
    bool Present(GLuint framebuffer, int width, int height);
    // A framebuffer of its own of width x height, for a frame scaled up to a window larger than the game's screen
    // (full screen); 0 when it cannot be made. Made again when the size or the current context changes.
    GLuint ScaledFramebuffer(int width, int height);

private:
    struct Connection;
    struct Image;

    XShmPresenter() = default;
    bool MakeImage(int width, int height);
    void DropImage();
    void WaitForServer();
    bool ReadFrame(GLuint framebuffer, int width, int height);

    const SdlLibrary* sdl = nullptr;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Image> image;
    bool pending = false;  // a ShmPutImage whose completion has not been seen
    bool invertRead = false; // GL_MESA_pack_invert reads the rows top-down
    bool readBgra = false;   // GL_EXT_read_format_bgra reads the X server's byte order
    bool glChecked = false;
    std::vector<unsigned char> rowBuffer; // one row, for turning the rows top-down
    // The scaled frame's framebuffer and its colour texture, in scaledContext.
    void* scaledContext = nullptr;
    GLuint scaledFramebuffer = 0;
    GLuint scaledTexture = 0;
    int scaledWidth = 0;
    int scaledHeight = 0;
};

} // namespace Platform
