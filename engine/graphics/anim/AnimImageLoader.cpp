/*
 * Turns an XML list of frames into an AnimatedSurface. Probe looks only at the opening bytes; Load
 * parses the document, fetches each frame's image by its asset name and passes the finished list
 * on. A frame image may itself be an animation, so Load can be entered again on the same thread,
 * and a counter per thread limits the depth. One bad frame abandons the whole animation, and the
 * frames gathered so far are released on return.
 */
#include "engine/graphics/anim/AnimImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/system/Xml.h"
#include "engine/system/XmlIt.h"

#include <cstring>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(3, "animation", AnimImageLoader);

namespace {

const char kSignature[] = "<?xml version=\"1.0\"";
constexpr int kSignatureSize = 19;
// The array has 20 elements with its terminating zero, which is not part of the comparison.
static_assert(sizeof(kSignature) - 1 == kSignatureSize);

// Animations nest (a frame may be an animation); deeper than this is a loop of files naming each other.
constexpr int kMaxNesting = 8;
// Counted per thread, so animations loading side by side on several threads don't add up to a
// false nesting error.
thread_local int t_nesting = 0;

// Counts down in the destructor, so each early return in Load restores the depth.
struct NestingGuard {
    NestingGuard() { ++t_nesting; }
    ~NestingGuard() { --t_nesting; }
};

// Optional attribute: true when absent (out unchanged) or read; false when present but unreadable.
template <class T>
bool ReadOptional(const XmlIt& it, const char* name, T* out) {
    return !it.HasAttribute(name, false) || it.GetAttribute(name, out);
}

} // namespace

bool AnimImageLoader::Probe(File* file) {
    if (!file)
        return false;
    char bytes[kSignatureSize];
    return ReadExactly(file, bytes, kSignatureSize) && std::memcmp(bytes, kSignature, kSignatureSize) == 0;
}

Surface* AnimImageLoader::Load() {
    if (!file)
        return nullptr;
    // The outermost animation sees 0 and the eighth level sees 7; a ninth sees 8 and is refused,
    // which in turn fails the frame that asked for it.
    if (t_nesting >= kMaxNesting) {
        ConsolePrint("Animation: frames nest more than %i animations deep (a file that contains itself?)",
                     kMaxNesting);
        return nullptr;
    }
    NestingGuard guard;
    SmartPtr<Xml> xml = Xml::CreateFromStream(file);
    if (!xml) {
        ConsolePrint("Animation: not an XML document");
        return nullptr;
    }
    XmlIt root = xml->GetRoot();
    if (!root.IsValid()) {
        ConsolePrint("Animation: no root element");
        return nullptr;
    }
    bool loop = false;
    if (!ReadOptional(root, "loop", &loop)) {
        ConsolePrint("Animation: \"loop\" is not a boolean");
        return nullptr;
    }
    std::vector<AnimatedSurface::Frame> frames;
    int index = 0;
    for (XmlIt f(root, "frame"); f.IsValid(); f.Next(), ++index) {
        NarrowString image;
        int ms = 0, x = 0, y = 0;
        if (!f.GetAttribute("image", image) || image.empty()) {
            ConsolePrint("Animation: frame %i without an \"image\"", index);
            return nullptr;
        }
        if (!f.GetAttribute("time", &ms) || ms < 0) {
            ConsolePrint("Animation: frame %i (%s) without a time of 0 or more milliseconds", index, image.c_str());
            return nullptr;
        }
        if (!ReadOptional(f, "x", &x) || !ReadOptional(f, "y", &y)) {
            ConsolePrint("Animation: frame %i (%s) has an offset that is not a number", index, image.c_str());
            return nullptr;
        }
        AnimatedSurface::Frame frame;
        frame.surface = GetImageAsset(image);
        if (!frame.surface) {
            ConsolePrint("Animation: frame %i image %s did not load", index, image.c_str());
            return nullptr;
        }
        // Milliseconds become seconds, the unit Update counts in: 250 gives 0.25.
        frame.time = float(ms) * 0.001f;
        frame.x = x;
        frame.y = y;
        frames.push_back(frame);
    }
    // The surface's constructor selects frame 0 at once and so needs at least one.
    if (frames.empty()) {
        ConsolePrint("Animation: no frames");
        return nullptr;
    }
    NarrowString script;
    // An empty path counts as no script, which leaves the timing to the frame times.
    bool scripted = root.GetAttribute("script", script) && !script.empty();
    AnimatedSurface* surface = new AnimatedSurface(frames, loop, scripted ? script.c_str() : nullptr);
    return surface;
}

} // namespace Vorn
