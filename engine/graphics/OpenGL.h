#pragma once
// Vorn::OpenGL: the one place that asks the GL context what it can do, and the start and end of the GL layer.
//
// Init runs on the thread whose context is current (the main thread), right after the context is made: it
// probes the capabilities, strings and extensions and creates the batcher (Vorn::g_batcher). Shutdown drops the
// batcher and the GL objects of every live texture and shader program; the objects themselves stay and rebuild
// on next use, so Init may run again with a new context, starting from clean flags and an empty extension set. The capability record and strings are written only by
// Init; any thread may read them afterwards.

#include "engine/base/NarrowString.h"
#include "engine/graphics/GLCaps.h"

namespace Vorn {

class OpenGL {
public:
    static bool Init();                     // always true
    static void Shutdown();

    static const GLCaps& GetCaps();
    static NarrowString& GetVendor();
    static NarrowString& GetRenderer();
    static NarrowString& GetVersion();
    // Exactly one of the GL_EXTENSIONS words (case-sensitive).
    static bool HasExtension(const NarrowString& name);

    // The thread that ran Init: the only one allowed to make GL calls.
    static bool IsGLThread();

    // Adds the words of an extension string (separated by white space; no duplicates) to the extension set and
    // sets the compression flags they name. Init clears the set and the flags first, then adds GL_EXTENSIONS.
    static void AddExtensions(const char* extensions);
};

} // namespace Vorn
