/*
 * Turns facts supplied by two replaceable source functions into registry keys whose value is
 * computed on each read. Every key's GetRaw calls ReadDisplay or ReadGL, except the platform key,
 * which returns a constant; the chosen field is then packed into a RegistryKey::Data. The two
 * source pointers are the only shared state, and they are atomic, so a source can be swapped while
 * another thread reads a key. CreateMachineKeys hangs the keys in the tree and depends on the
 * Registry constructor having lifted the ban on creating nodes under "/machine".
 */
#include "engine/system/MachineKeys.h"

#include "engine/system/Registry.h"

#include <atomic>

namespace Vorn {

namespace {

// The release store in the setters pairs with the acquire load in the readers: whatever a thread
// wrote before installing a source is visible to the thread that calls it.
std::atomic<MachineDisplaySource> g_displaySource{nullptr};
std::atomic<MachineGLSource> g_glSource{nullptr};

MachineDisplayInfo ReadDisplay() {
    MachineDisplayInfo info;
    // Loaded once into a local, so a source removed by another thread between the null test and
    // the call can't turn this into a call through null.
    MachineDisplaySource source = g_displaySource.load(std::memory_order_acquire);
    // A source that returns false may already have filled some fields, so the record is reset to
    // its defaults as a whole.
    if (!source || !source(info))
        info = MachineDisplayInfo();
    return info;
}

MachineGLInfo ReadGL() {
    MachineGLInfo info;
    MachineGLSource source = g_glSource.load(std::memory_order_acquire);
    if (!source || !source(info))
        info = MachineGLInfo();
    // A source may succeed and still leave a string null. Replacing it here means the text keys
    // yield "" and readers never get null from them.
    if (!info.vendor)
        info.vendor = "";
    if (!info.renderer)
        info.renderer = "";
    if (!info.version)
        info.version = "";
    return info;
}

RegistryKey::Data IntData(int value) {
    RegistryKey::Data data;
    // The members share storage, so raw is cleared first: the bytes that a smaller member doesn't
    // cover are then zero and not leftover stack contents.
    data.raw = 0;
    data.i = value;
    return data;
}

RegistryKey::Data BoolData(bool value) {
    RegistryKey::Data data;
    data.raw = 0;
    data.b = value;
    return data;
}

RegistryKey::Data StringData(const char* text) {
    RegistryKey::Data data;
    data.raw = 0;
    data.s = text;
    return data;
}

} // namespace

void SetMachineDisplaySource(MachineDisplaySource source) {
    g_displaySource.store(source, std::memory_order_release);
}

void SetMachineGLSource(MachineGLSource source) {
    g_glSource.store(source, std::memory_order_release);
}

int OrientationDegrees(unsigned mask) {
    switch (mask) {
    case 1: return 0;
    case 2: return 90;
    case 4: return 180;
    // The mask has to equal one of the four values exactly: 8 gives 270, while a combination such
    // as 6 (2 and 4) matches no case and gives 0.
    case 8: return 270;
    default: return 0;
    }
}

class MachineKeyResolutionX : public RegistryKeyProtectedInt {
public:
    Data GetRaw() const override { return IntData(ReadDisplay().width); }
};

class MachineKeyResolutionY : public RegistryKeyProtectedInt {
public:
    Data GetRaw() const override { return IntData(ReadDisplay().height); }
};

class MachineKeyOrientation : public RegistryKeyProtectedInt {
public:
    Data GetRaw() const override { return IntData(OrientationDegrees(ReadDisplay().orientationMask)); }
};

class MachineKeyPlatform : public RegistryKeyProtectedString {
public:
    // A string literal lives for the whole run, so the pointer handed out needs no owner.
    Data GetRaw() const override { return StringData("unknown"); }
};

// The GL keys differ only in the field they read.
template <bool MachineGLInfo::*Field>
class MachineKeyGLFlag : public RegistryKeyProtectedBool {
public:
    Data GetRaw() const override { return BoolData(ReadGL().*Field); }
};

// Field is a pointer to member fixed at compile time, so each instantiation is a separate key
// class that reads one int of the record.
template <int MachineGLInfo::*Field>
class MachineKeyGLNumber : public RegistryKeyProtectedInt {
public:
    Data GetRaw() const override { return IntData(ReadGL().*Field); }
};

template <const char* MachineGLInfo::*Field>
class MachineKeyGLText : public RegistryKeyProtectedString {
public:
    // The record is a temporary, but only the pointer is copied out of it; the text belongs to the
    // source and outlives this call.
    Data GetRaw() const override { return StringData(ReadGL().*Field); }
};

using MachineKeyGL_FBO = MachineKeyGLFlag<&MachineGLInfo::fbo>;
using MachineKeyGL_GLSL = MachineKeyGLFlag<&MachineGLInfo::glsl>;
using MachineKeyGL_VBO = MachineKeyGLFlag<&MachineGLInfo::vbo>;
using MachineKeyGL_PVR = MachineKeyGLFlag<&MachineGLInfo::pvr>;
using MachineKeyGL_DXTC = MachineKeyGLFlag<&MachineGLInfo::dxtc>;
using MachineKeyGL_ETC = MachineKeyGLFlag<&MachineGLInfo::etc>;
using MachineKeyGLTextureSize = MachineKeyGLNumber<&MachineGLInfo::maxTextureSize>;
using MachineKeyGLTextureUnits = MachineKeyGLNumber<&MachineGLInfo::textureUnits>;
using MachineKeyGLVendor = MachineKeyGLText<&MachineGLInfo::vendor>;
using MachineKeyGLRenderer = MachineKeyGLText<&MachineGLInfo::renderer>;
using MachineKeyGLVersion = MachineKeyGLText<&MachineGLInfo::version>;

void Registry::CreateMachineKeys() {
    // The node's map takes ownership of the key passed in.
    auto add = [](Node* node, const char* name, RegistryKey* key) {
        node->keys.emplace(name, std::unique_ptr<RegistryKey>(key));
    };
    // Creation succeeds only while machineSetup is true. At any other time Resolve returns null
    // for a missing node here, and add would dereference it.
    Node* resolution = Resolve("/machine/resolution", false, true);
    add(resolution, "x", new MachineKeyResolutionX());
    add(resolution, "y", new MachineKeyResolutionY());
    Node* machine = Resolve("/machine", false, true);
    add(machine, "orientation", new MachineKeyOrientation());
    add(machine, "platform", new MachineKeyPlatform());
    Node* gl = Resolve("/machine/gl", false, true);
    add(gl, "fbo", new MachineKeyGL_FBO());
    add(gl, "glsl", new MachineKeyGL_GLSL());
    add(gl, "vbo", new MachineKeyGL_VBO());
    add(gl, "pvr", new MachineKeyGL_PVR());
    add(gl, "dxtc", new MachineKeyGL_DXTC());
    add(gl, "etc", new MachineKeyGL_ETC());
    add(gl, "texsize", new MachineKeyGLTextureSize());
    add(gl, "tmu", new MachineKeyGLTextureUnits());
    add(gl, "vendor", new MachineKeyGLVendor());
    add(gl, "renderer", new MachineKeyGLRenderer());
    add(gl, "version", new MachineKeyGLVersion());
}

} // namespace Vorn
