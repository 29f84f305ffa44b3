// Iso-set animation files from arbitrary bytes: parsed, then loaded the way the map loads them (through the file
// system, every frame's set file looked up by its image name, each answered by one real one-record set whose
// images exist), updated through its frames, culled, queued, drawn without a target and destroyed. The parser
// refuses the file or keeps frames whose times lie in range.

#include "../graphics/AtlasFuzzFiles.h"

#include "game/world/IsoSetAnim.h"
#include "game/world/RenderableManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"

#include <cstdlib>
#include <string>

using namespace KrellixAI;

namespace {

// The set file of "img.png": element and base image "img.png", offset (-3, 5), one record (0, 0, 8, 8, depth 4).
std::vector<uint8_t> SetFile() {
    std::vector<uint8_t> bytes;
    for (char c : std::string("img.png\nimg.png\n"))
        bytes.push_back(uint8_t(c));
    for (int32_t value : {-3, 5, 1, 0, 0, 8, 8, 4})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(value) >> shift));
    return bytes;
}

// Answers every set file with the one real set and every iso-set picture with the small image, so that frames
// naming any picture (as the game's own animations do) load a whole set.
class AnySetMount : public FuzzAssets::MemoryMount {
public:
    Vorn::File* OpenRead(const char* path) override {
        if (Vorn::File* file = MemoryMount::OpenRead(path))
            return file;
        std::string name(path);
        auto endsWith = [&name](const std::string& end) {
            return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        if (endsWith(".isoset"))
            return MemoryMount::OpenRead("gfx/assets/img.isoset");
        if (name.rfind("gfx/assets/isoset", 0) == 0)
            return MemoryMount::OpenRead("gfx/assets/isoset/img.png");
        return nullptr;
    }
};

void MountAnimation(const uint8_t* data, size_t size) {
    Vorn::VfsInit();
    auto* mount = new AnySetMount;
    mount->files["gfx/assets/f.ani"] = std::vector<uint8_t>(data, data + size);
    mount->files["gfx/assets/img.isoset"] = SetFile();
    mount->files["gfx/assets/isoset/img.png"] = FuzzAssets::SmallImage();
    Vorn::Mount(mount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    {
        KrellixAI::IsoSetAnim::FileData parsed;
        Vorn::NarrowString error;
        bool ok = KrellixAI::IsoSetAnim::Parse(reinterpret_cast<const char*>(data), size, parsed, error);
        if (ok == parsed.frames.empty() || parsed.frames.size() > std::size_t(KrellixAI::IsoSetAnim::kMaxFrames))
            std::abort();
        for (const auto& frame : parsed.frames)
            if (frame.time < 0 || frame.time > KrellixAI::IsoSetAnim::kMaxFrameTime)
                std::abort();
    }
    MountAnimation(data, size);
    Vorn::g_assetDict = new Vorn::AssetDict;
    {
        Vorn::SmartPtr<KrellixAI::IsoSetAnim> animation =
            new KrellixAI::IsoSetAnim("f.ani", Vector<float>(3.0f, -7.0f), 1.5f);
        KrellixAI::RenderableManager list;
        int camera[2] = {-40, 25};
        Vorn::SmartPtr<Vorn::Surface> view = new Vorn::Surface;
        view->clip = Vorn::Rect{0, 0, 1024, 600};
        for (float dt : {0.0f, 0.05f, 0.5f, 0.0f, 3.0f}) {
            animation->Update(dt);
            animation->AddToRenderList(view, camera, 1.5f, &list); // the base may be drawn: no batcher, no GL call
            list.Render(nullptr, camera);
        }
    }
    Vorn::g_assetDict = nullptr;
    Vorn::VfsShutdown();
    return 0;
}
