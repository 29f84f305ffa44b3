// The game's packages against the list of every file the native code opens by name (content/tools/art/names.txt):
// in each art set, mounted over data.pak as the game mounts them and with the atlases the start-up job loads for
// that resolution class, every picture, frame, pivot, animation, font, sound and music track opens through the
// asset dictionary; timed animations run out and continuous ones loop. The contact sheets the generator draws
// match their goldens.

#include "engine/application/AssetDict.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/atlas/AtlasSurface.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "game/GfxAsset.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

struct Entry {
    std::string kind;
    std::string name;
    std::vector<std::string> args;
};

std::vector<Entry> ReadNames() {
    std::vector<Entry> entries;
    std::ifstream in(CONTENT_NAMES);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Entry e;
        if (!(words >> e.kind) || e.kind[0] == '#')
            continue;
        words >> e.name;
        for (std::string w; words >> w;)
            e.args.push_back(w);
        entries.push_back(e);
    }
    return entries;
}

// Direction names of a frame set: the angle of each of `count` directions, truncated to whole degrees.
std::vector<std::string> Directions(int count) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", count == 1 ? 0 : int(k * 360.0 / count));
        names.push_back(text);
    }
    return names;
}

// UTF-8 to code points; '_' stands for a space in the list.
std::vector<unsigned> Codes(const std::string& text) {
    std::vector<unsigned> codes;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + size_t(k) < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        codes.push_back(code == '_' ? ' ' : code);
        i += size_t(extra) + 1;
    }
    return codes;
}

class ArtSet : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        static const char* const kPaks[3] = {"data-normal.pak", "data-android.pak", "data-retina.pak"};
        resolutionClass = GetParam();
        const std::string dir = CONTENT_PAK_DIR;
        Vorn::VfsInit();
        base = MountBuilt(dir + "/data.pak", 0);
        set = MountBuilt(dir + "/" + kPaks[resolutionClass], Vorn::VfsMount::kContinueOnMiss);
        ASSERT_NE(base, nullptr);
        ASSERT_NE(set, nullptr);
        Vorn::g_assetDict = new Vorn::AssetDict;
        GfxAsset::ClearPivots();
    }
    void TearDown() override {
        GfxAsset::ClearPivots();
        Vorn::g_assetDict = nullptr;
        Vorn::VfsShutdown();
    }

    // A package of the build folder, mounted at the head of the chain (the app folder is elsewhere in tests).
    static Vorn::VfsMount* MountBuilt(const std::string& path, int flags) {
        Vorn::SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", flags);
        if (!pak->OpenNative(path.c_str()))
            return nullptr;
        return Vorn::Mount(pak.Get());
    }

    // Everything that failed for one entry, or "" when it loaded as the list says.
    std::string Check(const Entry& e) {
        Vorn::AssetDict& assets = *Vorn::g_assetDict;
        if (e.kind == "dirset") {
            const int directions = std::stoi(e.args.at(0)), frames = std::stoi(e.args.at(1));
            std::string missing;
            for (const std::string& d : Directions(directions))
                for (int k = 1; k <= frames; ++k) {
                    char name[64];
                    std::snprintf(name, sizeof name, "%s_%s_%03i.png.pivot@linear", e.name.c_str(), d.c_str(), k);
                    missing += CheckPivot(name);
                }
            return missing;
        }
        if (e.kind == "pivot")
            return CheckPivot(e.name);
        if (e.kind == "image")
            return assets.Get<Vorn::Surface>(e.name.c_str()) ? "" : e.name + " does not load; ";
        if (e.kind == "anim") {
            Vorn::SmartPtr<Vorn::Surface> surface = assets.Get<Vorn::Surface>(e.name.c_str());
            auto* animation = dynamic_cast<Vorn::AnimatedSurface*>(surface.Get());
            if (!animation)
                return e.name + " is not an animation; ";
            // A copy runs its frames out: a timed one must stop, a continuous one must go on.
            Vorn::AnimatedSurface run(*animation);
            bool alive = true;
            for (int i = 0; i <= run.GetFrameCount(); ++i)
                alive = run.Update(10.0f) && alive;
            const bool once = e.args.at(0) == "once";
            if (once == alive)
                return e.name + (once ? " loops but must run out; " : " runs out but must loop; ");
            return "";
        }
        if (e.kind == "font") {
            Vorn::SmartPtr<Vorn::FontEx> font = assets.Get<Vorn::FontEx>(e.name.c_str());
            if (!font)
                return e.name + " does not load; ";
            std::string missing;
            for (unsigned code : Codes(e.args.at(0)))
                if (!font->glyphs.count(code)) // GetCharRect would answer with the stand-in glyph
                    missing += e.name + " lacks character " + std::to_string(code) + "; ";
            return missing;
        }
        if (e.kind == "sound" || e.kind == "music")
            return assets.Get<Vorn::AudioSource>(e.name.c_str()) ? "" : e.name + " does not load; ";
        if (e.kind == "atlas")
            return "";
        return "unknown kind " + e.kind + "; ";
    }

    std::string CheckPivot(const std::string& name) {
        const std::string key = name.substr(0, name.find('@'));
        Vector<float> pivot;
        if (!GfxAsset::FindPivot(key.c_str(), &pivot))
            return key + " has no pivot in pivot.db; ";
        return GfxAsset::Get(name.c_str()) ? "" : name + " does not load; ";
    }

    int resolutionClass = 0;
    Vorn::VfsMount* base = nullptr;
    Vorn::VfsMount* set = nullptr;
};

TEST_P(ArtSet, EveryNameTheCodeOpensLoads) {
    const std::vector<Entry> entries = ReadNames();
    ASSERT_GT(entries.size(), 100u) << "the name list " << CONTENT_NAMES << " did not read";
    // The start-up job's atlases of this class, then the pivot table, as the game loads them.
    for (const Entry& e : entries) {
        if (e.kind == "atlas" && e.args.at(0).find(char('0' + resolutionClass)) != std::string::npos) {
            EXPECT_TRUE(Vorn::g_assetDict->LoadAtlas(e.name.c_str())) << e.name;
        }
    }
    ASSERT_TRUE(GfxAsset::LoadPivotDb("pivot.db"));
    std::string failures;
    int failed = 0;
    for (const Entry& e : entries) {
        std::string problem = Check(e);
        if (!problem.empty() && ++failed <= 20)
            failures += "\n  " + problem;
    }
    EXPECT_EQ(failed, 0) << "class " << resolutionClass << ":" << failures;
}

TEST_P(ArtSet, NothingIsLeftOutOfTheAtlasesOfItsClass) {
    // Every picture a set holds is in an atlas the start-up job loads for its class: the loose files of a set are
    // only plates, animation descriptions, fonts and the pivot table.
    const std::vector<Entry> entries = ReadNames();
    for (const Entry& e : entries) {
        if (e.kind == "atlas" && e.args.at(0).find(char('0' + resolutionClass)) != std::string::npos) {
            ASSERT_TRUE(Vorn::g_assetDict->LoadAtlas(e.name.c_str())) << e.name;
        }
    }
    for (const Entry& e : entries) {
        if (e.kind != "pivot" && e.kind != "image")
            continue;
        std::string name = e.name;
        if (name.rfind("plate/", 0) == 0 || name.back() == '.' || name.find(".ani") != std::string::npos)
            continue;
        const size_t pivot = name.find(".pivot");
        if (pivot != std::string::npos)
            name = name.substr(0, pivot) + name.substr(pivot + 6);
        Vorn::SmartPtr<Vorn::Surface> surface = Vorn::g_assetDict->Get<Vorn::Surface>(name.c_str());
        ASSERT_TRUE(surface) << name;
        EXPECT_NE(dynamic_cast<Vorn::AtlasSurface*>(surface.Get()), nullptr) << name << " is a loose file";
    }
}

std::string ClassName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[3] = {"Normal", "Android", "Retina"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Classes, ArtSet, ::testing::Values(0, 1, 2), ClassName);

TEST(ContactSheets, MatchTheirGoldens) {
    for (const char* family : {"player", "tentacler", "squeezer", "fish", "floater", "hound", "effects"}) {
        SCOPED_TRACE(family);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        const std::string path = std::string(CONTENT_SHEET_DIR) + "/sheet_" + family + ".png";
        ASSERT_TRUE(VornTest::ReadPng(path, rgba, w, h)) << path;
        VornTest::ExpectGolden(std::string("sheet_") + family, rgba, w, h);
    }
}

} // namespace
