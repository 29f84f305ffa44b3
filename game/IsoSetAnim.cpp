/*
 * Plays a sequence of complete iso sets, all created up front by the constructor. The frames and
 * durations lists grow together, so currentFrame indexes both: Update moves it on, and the two
 * drawing methods forward to the set it selects. An empty frames list marks a failed load, which
 * drawing and Update check before indexing.
 */
#include "game/IsoSetAnim.h"

#include "engine/base/Console.h"
#include "engine/system/Xml.h"

namespace KrellixAI {

IsoSetAnim::IsoSetAnim(const Vorn::NarrowString& name, const Vector<float>& position, float scale)
    : IsoSet(position, scale) {
    Vorn::NarrowString path = "gfx/assets/" + name;
    Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path.c_str());
    if (!document || !document->GetRoot().IsValid()) {
        Vorn::ConsolePrint("IsoSetAnim: \"%s\" is missing or not XML", path.c_str());
        return;
    }
    for (Vorn::XmlIt frame(document->GetRoot(), "frame"); frame.IsValid(); frame.Next()) {
        const char* image = frame.GetAttribute("image");
        int time = 0;
        if (!frame.GetAttribute("time", &time))
            Vorn::ConsolePrint("IsoSetAnim: a frame of \"%s\" has no readable time; it lasts 0 ms", path.c_str());
        // A frame without an image is still added, which keeps both lists the same length.
        frames.push_back(new IsoSet(SetFileOf(image ? image : ""), position, scale));
        durations.push_back(float(time) * 0.001f);
    }
    if (frames.empty()) {
        Vorn::ConsolePrint("IsoSetAnim: \"%s\" has no frame", path.c_str());
        return;
    }
    // Left at 0, the first frame would end at the first update with a positive dt.
    timeLeft = durations[0];
}

IsoSetAnim::~IsoSetAnim() {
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
    if (timeLeft < 0.0f) {
        // With 3 frames, index 2 wraps to 0.
        currentFrame = (currentFrame + 1) % int(frames.size());
        timeLeft = durations[std::size_t(currentFrame)];
    }
}

} // namespace KrellixAI
