#pragma once
// The read-only keys under "/machine": live facts about the display and the graphics driver, readable through
// the ordinary registry interface (GetInt, TryGetBool, registry:Get in Lua, the XML writer). Every read asks the
// source at that moment; nothing is cached, and writes are refused.
//
//   /machine/resolution/x, /machine/resolution/y   int: the current display surface's size in pixels
//   /machine/orientation                           int: degrees from the display's orientation mask
//                                                  (1 -> 0, 2 -> 90, 4 -> 180, 8 -> 270, anything else 0)
//   /machine/platform                              string: "unknown"
//   /machine/gl/fbo, glsl, vbo, pvr, dxtc, etc     bool: the GL capability record
//   /machine/gl/texsize, tmu                       int: maximum texture size, texture units
//   /machine/gl/vendor, renderer, version          string: the GL strings
//
// This layer sits below the display and the graphics code, so they hand their facts in through the two source
// functions here: the application installs the display source once it holds a display, and the graphics
// start-up installs the GL source once it has probed the context. Without a source (no application, no
// display, no GL yet) the keys read 0, false and "". Sources may be installed or removed from any thread;
// a source is called on the thread that reads the key.

namespace Vorn {

struct MachineDisplayInfo {
    int width = 0;
    int height = 0;
    unsigned orientationMask = 0;
};

struct MachineGLInfo {
    bool fbo = false;
    bool glsl = false;
    bool vbo = false;
    bool pvr = false;
    bool dxtc = false;
    bool etc = false;
    int maxTextureSize = 0;
    int textureUnits = 0;
    // Must stay valid until the source is replaced or the driver is probed again (the graphics code keeps its
    // copies of the GL strings for the whole run).
    const char* vendor = "";
    const char* renderer = "";
    const char* version = "";
};

// Each fills out and returns true, or returns false when it has nothing to report (the keys then read 0/"").
using MachineDisplaySource = bool (*)(MachineDisplayInfo& out);
using MachineGLSource = bool (*)(MachineGLInfo& out);

void SetMachineDisplaySource(MachineDisplaySource source);   // null removes it
void SetMachineGLSource(MachineGLSource source);             // null removes it

// The orientation key's table: a mask of exactly one of the bits 1, 2, 4, 8 gives 0, 90, 180, 270 degrees.
int OrientationDegrees(unsigned mask);

} // namespace Vorn
