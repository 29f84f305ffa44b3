#pragma once
// EGL as the device layer and the display code see it: the headers without any window system's headers
// (native handles are plain integers and pointers here), plus the two extension names the backends use.

#include <EGL/egl.h>
#include <EGL/eglext.h>
