#pragma once
// Draws a movie's current picture over the frame about to be shown: the whole buffer black, the picture
// scaled to fill it as far as its aspect allows (letterboxed), with OpenGL ES 2; until the first picture is
// decoded the frame is left as it is. Every piece of GL state it
// changes is put back, so the engine's renderer, which remembers its state between frames, is not disturbed.
//
// Main thread only, with a GL context current. GL objects are made again when the current context is another
// one than before (the old context, and its objects, are gone by then).

#include "platform/movie/MovieDecoder.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

namespace Platform {

class MovieOverlay {
public:
    MovieOverlay() = default;
    ~MovieOverlay();
    MovieOverlay(const MovieOverlay&) = delete;
    MovieOverlay& operator=(const MovieOverlay&) = delete;

    // Takes a new picture (uploaded at once); false when there is no GL context or the upload fails.
    bool SetPicture(const MovieVideoFrame& picture);
    // Draws the last picture over a buffer of this size; before the first one, nothing (the frame stays).
    void Draw(int width, int height);
    // Forgets the picture, so the next movie does not start on this one's last picture.
    void Clear() { pictureWidth = pictureHeight = 0; }

    // Where a picture of this size goes in a buffer of that size: centred, as large as fits, aspect kept.
    static void Letterbox(int pictureWidth, int pictureHeight, int width, int height, int& x, int& y, int& w,
                          int& h);

private:
    bool EnsureObjects();
    void ReleaseObjects();

    EGLContext context = EGL_NO_CONTEXT;
    GLuint program = 0;
    GLuint texture = 0;
    GLint samplerLocation = -1;
    int textureWidth = 0;
    int textureHeight = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

} // namespace Platform
