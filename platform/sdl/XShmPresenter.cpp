#include "platform/sdl/XShmPresenter.h"

#include "platform/Egl.h"
#include "platform/Log.h"
#include "platform/SharedLibrary.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlXlib.h"

#include <GLES2/gl2ext.h>
#include <X11/extensions/XShm.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>

#ifndef GL_PACK_INVERT_MESA
#define GL_PACK_INVERT_MESA 0x8758
#endif

namespace Platform {
namespace {

// MIT-SHM's client side, from libXext (which SDL itself depends on), opened with the presenter's first use.
struct ShmFunctions {
    decltype(&::XShmQueryExtension) XShmQueryExtension = nullptr;
    decltype(&::XShmGetEventBase) XShmGetEventBase = nullptr;
    decltype(&::XShmCreateImage) XShmCreateImage = nullptr;
    decltype(&::XShmAttach) XShmAttach = nullptr;
    decltype(&::XShmDetach) XShmDetach = nullptr;
    decltype(&::XShmPutImage) XShmPutImage = nullptr;
};

SharedLibrary s_xext{"libXext.so.6"};
ShmFunctions s_shm;
const ShmFunctions* s_shmLoaded = nullptr;
std::once_flag s_shmOnce;

const ShmFunctions* Shm() {
    std::call_once(s_shmOnce, [] {
        bool complete = s_xext.Open();
        complete = complete && s_xext.Take("XShmQueryExtension", s_shm.XShmQueryExtension) &&
                   s_xext.Take("XShmGetEventBase", s_shm.XShmGetEventBase) &&
                   s_xext.Take("XShmCreateImage", s_shm.XShmCreateImage) &&
                   s_xext.Take("XShmAttach", s_shm.XShmAttach) && s_xext.Take("XShmDetach", s_shm.XShmDetach) &&
                   s_xext.Take("XShmPutImage", s_shm.XShmPutImage);
        if (complete)
            s_shmLoaded = &s_shm;
    });
    return s_shmLoaded;
}

// Set by the error handler that stands in while a segment is attached: a server that cannot map it (another
// machine, another IPC namespace) answers the attach with an error, which must not end the process.
bool g_attachRefused = false;

int NoteAttachError(Display*, XErrorEvent*) {
    g_attachRefused = true;
    return 0;
}

bool HasExtension(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

} // namespace

struct XShmPresenter::Connection {
    const XlibFunctions* x11 = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionType = -1;

    ~Connection() {
        if (!display)
            return;
        if (gc)
            x11->XFreeGC(display, gc);
        x11->XCloseDisplay(display);
    }
};

struct XShmPresenter::Image {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool shared = false; // attached by the server; else sent with a plain PutImage
    int width = 0;
    int height = 0;
};

std::unique_ptr<XShmPresenter> XShmPresenter::Open(const SdlLibrary* sdl, void* sdlDisplay, unsigned long window,
                                                   int width, int height) {
    const ShmFunctions* shm = Shm();
    if (!sdl || !sdlDisplay || !window || !shm)
        return nullptr;
    const XlibFunctions* x11 = sdl->x11;
    std::unique_ptr<XShmPresenter> self(new XShmPresenter);
    self->sdl = sdl;
    self->connection = std::make_unique<Connection>();
    Connection& c = *self->connection;
    c.x11 = x11;
    c.display = x11->XOpenDisplay(DisplayString(static_cast<Display*>(sdlDisplay)));
    if (!c.display || !shm->XShmQueryExtension(c.display))
        return nullptr;
    XWindowAttributes attributes{};
    if (!x11->XGetWindowAttributes(c.display, ::Window(window), &attributes) || !attributes.visual)
        return nullptr;
    // The frame is read back as bytes B, G, R, X: the server's pixels must be those (little-endian 32-bit
    // words of 0x00RRGGBB), as on every common true-colour visual.
    const Visual* visual = attributes.visual;
    if (attributes.depth != 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff || ImageByteOrder(c.display) != LSBFirst)
        return nullptr;
    c.window = ::Window(window);
    c.visual = attributes.visual;
    c.depth = attributes.depth;
    XGCValues values{};
    values.graphics_exposures = False;
    c.gc = x11->XCreateGC(c.display, c.window, GCGraphicsExposures, &values);
    c.completionType = shm->XShmGetEventBase(c.display) + ShmCompletion;
    // The first segment decides: a server that refuses it would refuse them all.
    if (!c.gc || !self->MakeImage(width, height) || !self->image->shared)
        return nullptr;
    return self;
}

XShmPresenter::~XShmPresenter() {
    if (scaledContext && eglGetCurrentContext() == scaledContext) {
        glDeleteFramebuffers(1, &scaledFramebuffer);
        glDeleteTextures(1, &scaledTexture);
    }
    if (connection && connection->display) {
        WaitForServer();
        DropImage();
    }
}

GLuint XShmPresenter::ScaledFramebuffer(int width, int height) {
    void* current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT)
        return 0;
    if (current != scaledContext) {
        // Objects of a context that is gone went with it.
        scaledFramebuffer = scaledTexture = 0;
        scaledWidth = scaledHeight = 0;
        scaledContext = current;
    }
    if (scaledFramebuffer && scaledWidth == width && scaledHeight == height)
        return scaledFramebuffer;
    GLint texture = 0, framebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (!scaledTexture)
        glGenTextures(1, &scaledTexture);
    if (!scaledFramebuffer)
        glGenFramebuffers(1, &scaledFramebuffer);
    glBindTexture(GL_TEXTURE_2D, scaledTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    scaledWidth = complete ? width : 0;
    scaledHeight = complete ? height : 0;
    return complete ? scaledFramebuffer : 0;
}

bool XShmPresenter::MakeImage(int width, int height) {
    const ShmFunctions* shm = Shm();
    const XlibFunctions* x11 = connection->x11;
    Display* display = connection->display;
    DropImage();
    auto made = std::make_unique<Image>();
    made->image = shm->XShmCreateImage(display, connection->visual, unsigned(connection->depth), ZPixmap, nullptr,
                                       &made->segment, unsigned(width), unsigned(height));
    if (!made->image)
        return false;
    made->width = width;
    made->height = height;
    if (made->image->bits_per_pixel != 32 || made->image->bytes_per_line != width * 4) {
        image = std::move(made);
        DropImage();
        return false;
    }
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    made->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* mapped = made->segment.shmid >= 0 ? shmat(made->segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (mapped == reinterpret_cast<void*>(-1)) {
        if (made->segment.shmid >= 0)
            shmctl(made->segment.shmid, IPC_RMID, nullptr);
        made->segment.shmid = -1;
        // Shared memory is out: the pixels go through the connection, from ordinary memory.
        made->segment.shmaddr = nullptr;
        made->image->data = static_cast<char*>(std::malloc(bytes));
        image = std::move(made);
        return image->image->data != nullptr;
    }
    made->segment.shmaddr = made->image->data = static_cast<char*>(mapped);
    made->segment.readOnly = False;
    x11->XSync(display, False);
    g_attachRefused = false;
    auto previous = x11->XSetErrorHandler(NoteAttachError);
    const bool asked = shm->XShmAttach(display, &made->segment) != 0;
    x11->XSync(display, False);
    x11->XSetErrorHandler(previous);
    made->shared = asked && !g_attachRefused;
    // Marked for removal now: the segment goes when both sides have let go of it, even if this process dies.
    shmctl(made->segment.shmid, IPC_RMID, nullptr);
    image = std::move(made);
    return true;
}

void XShmPresenter::DropImage() {
    if (!image)
        return;
    if (XImage* x = image->image) {
        if (image->segment.shmaddr) {
            if (image->shared) {
                Shm()->XShmDetach(connection->display, &image->segment);
                connection->x11->XSync(connection->display, False);
            }
            shmdt(image->segment.shmaddr);
        } else {
            std::free(x->data);
        }
        // Xlib's destroy frees data and obdata, which are not its own here.
        x->data = nullptr;
        x->obdata = nullptr;
        XDestroyImage(x);
    }
    image.reset();
}

void XShmPresenter::WaitForServer() {
    if (!pending)
        return;
    const XlibFunctions* x11 = connection->x11;
    XEvent event;
    bool completed = false;
    while (x11->XCheckTypedEvent(connection->display, connection->completionType, &event))
        completed = true;
    if (!completed) {
        // Not seen yet: the round trip returns once the server has dealt with every request before it, the put
        // included (a put that failed sends no completion, so waiting for one could last for ever).
        x11->XSync(connection->display, False);
        while (x11->XCheckTypedEvent(connection->display, connection->completionType, &event)) {
        }
    }
    pending = false;
}

bool XShmPresenter::ReadFrame(GLuint framebuffer, int width, int height) {
    if (!glChecked) {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        invertRead = HasExtension(extensions, "GL_MESA_pack_invert");
        readBgra = HasExtension(extensions, "GL_EXT_read_format_bgra");
        glChecked = true;
    }
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    if (GLuint(bound) != framebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (invertRead)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    unsigned char* pixels = reinterpret_cast<unsigned char*>(image->image->data);
    glReadPixels(0, 0, width, height, readBgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const bool read = glGetError() == GL_NO_ERROR;
    if (invertRead)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (GLuint(bound) != framebuffer)
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    if (!read)
        return false;
    // What the driver could not do on the read is done here: GL's bottom-up rows turned top-down, RGBA as BGRA.
    const std::size_t stride = std::size_t(width) * 4;
    if (!invertRead) {
        std::vector<unsigned char>& row = rowBuffer;
        row.resize(stride); // the same size frame after frame: no allocation once the window has its size
        for (int y = 0; y < height / 2; ++y) {
            unsigned char* top = pixels + std::size_t(y) * stride;
            unsigned char* bottom = pixels + std::size_t(height - 1 - y) * stride;
            std::memcpy(row.data(), top, stride);
            std::memcpy(top, bottom, stride);
            std::memcpy(bottom, row.data(), stride);
        }
    }
    if (!readBgra) {
        for (std::size_t i = 0, end = stride * std::size_t(height); i < end; i += 4)
            std::swap(pixels[i], pixels[i + 2]);
    }
    return true;
}

bool XShmPresenter::Present(GLuint framebuffer, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    // The segment is rewritten below: the server must be done with the last frame in it.
    WaitForServer();
    if ((!image || image->width != width || image->height != height) && !MakeImage(width, height)) {
        Platform::Log("platform: no image of %dx%d to show the frame in", width, height);
        return false;
    }
    if (!ReadFrame(framebuffer, width, height))
        return false;
    Connection& c = *connection;
    if (image->shared) {
        Shm()->XShmPutImage(c.display, c.window, c.gc, image->image, 0, 0, 0, 0, unsigned(width), unsigned(height),
                            True);
        pending = true;
    } else {
        c.x11->XPutImage(c.display, c.window, c.gc, image->image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    }
    c.x11->XFlush(c.display);
    return true;
}

} // namespace Platform
