/*
 * Plays a sequence of complete iso sets as one decoration. The constructor parses the XML, loads
 * one IsoSet per frame and fills a parallel array of durations; Update moves the current index,
 * and both drawing methods forward to the set at that index. The image and element members
 * inherited from IsoSet stay empty, as the frames carry their own.
 */
#include "game/world/IsoSetAnim.h"

#include "engine/base/Console.h"
#include "engine/system/Xml.h"

#include <string>

namespace KrellixAI {

bool IsoSetAnim::Parse(const Vorn::Xml* document, FileData& out, Vorn::NarrowString& error) {
    out = FileData();
    if (!document || !document->GetRoot().IsValid()) {
        error = "it is missing or not XML";
        return false;
    }
    for (Vorn::XmlIt frame(document->GetRoot(), "frame"); frame.IsValid(); frame.Next()) {
        // Tested before the frame is added, so exactly kMaxFrames pass and the next one refuses
        // the file. Warnings gathered so far remain, and the constructor prints them even then.
        if (out.frames.size() >= std::size_t(kMaxFrames)) {
            out.frames.clear();
            error = "it has more frames than an animation may";
            return false;
        }
        FileData::Frame read;
        const char* image = frame.GetAttribute("image");
        read.image = image ? image : "";
        if (!frame.GetAttribute("time", &read.time)) {
            read.time = 0;
            out.warnings.push_back("a frame has no readable time; it lasts 0 ms");
        } else if (read.time < 0 || read.time > kMaxFrameTime) {
            read.time = 0;
            out.warnings.push_back("a frame's time is not 0 to " + std::to_string(kMaxFrameTime) + " ms; it lasts 0 ms");
        }
        out.frames.push_back(std::move(read));
    }
    if (out.frames.empty()) {
        error = "it has no frame";
        return false;
    }
    return true;
}

// Null text becomes a null document, which the other overload refuses with its reason.
bool IsoSetAnim::Parse(const char* text, std::size_t size, FileData& out, Vorn::NarrowString& error) {
    Vorn::SmartPtr<Vorn::Xml> document =
        text ? Vorn::Xml::CreateFromString(Vorn::NarrowString(text, size)) : nullptr;
    return Parse(document.Get(), out, error);
}

IsoSetAnim::IsoSetAnim(const Vorn::NarrowString& name, const Vector<float>& position, float scale)
    : IsoSet(position, scale) {
    Vorn::NarrowString path = "gfx/assets/" + name;
    FileData data;
    Vorn::NarrowString error;
    bool ok;
    {
        // The inner scope releases the document before the frame sets are loaded; from there on
        // only data is used.
        Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path.c_str());
        ok = Parse(document.Get(), data, error);
    }
    for (const Vorn::NarrowString& warning : data.warnings)
        Vorn::ConsolePrint("IsoSetAnim: \"%s\": %s", path.c_str(), warning.c_str());
    if (!ok) {
        Vorn::ConsolePrint("IsoSetAnim: \"%s\" is refused: %s", path.c_str(), error.c_str());
        return;
    }
    frames.reserve(data.frames.size());
    durations.reserve(data.frames.size());
    for (const FileData::Frame& frame : data.frames) {
        // A frame whose set file is refused still takes its slot, so frames and durations keep
        // matching indexes; it draws nothing for its time.
        frames.push_back(new IsoSet(SetFileOf(frame.image), position, scale));
        durations.push_back(float(frame.time) * 0.001f);
    }
    // Parse refuses a file without frames, so the first duration exists.
    timeLeft = durations[0];
}

IsoSetAnim::~IsoSetAnim() {
    // Popping fixes the release order instead of leaving it to the vector's destructor.
    while (!frames.empty())
        frames.pop_back(); // last to first
}

void IsoSetAnim::AddToRenderList(Vorn::Surface* target, const int* camera, float scale, RenderableManager* list) {
    if (!frames.empty())
        frames[std::size_t(currentFrame)]->AddToRenderList(target, camera, scale, list);
}

void IsoSetAnim::Render(Vorn::Surface* target, const Vector<float>& screenPosition) {
    if (!frames.empty())
        frames[std::size_t(currentFrame)]->Render(target, screenPosition);
}

void IsoSetAnim::Update(float dt) {
    if (frames.empty())
        return;
    timeLeft -= dt;
    // A frame left with exactly 0 stays for one more update. With two frames of 0.1 s, a dt of
    // 0.25 leaves -0.15 and starts the second at its full 0.1; the remainder operation wraps the
    // last frame to the first.
    if (timeLeft < 0.0f) {
        currentFrame = (currentFrame + 1) % int(frames.size());
        timeLeft = durations[std::size_t(currentFrame)];
    }
}

} // namespace KrellixAI
