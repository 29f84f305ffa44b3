// The game's packages against the list of every file the native code opens by name (content/tools/art/names.txt):
// in each art set, mounted over data.pak as the game mounts them and with the atlases the start-up job loads for
// that resolution class, every picture, frame, pivot, animation, font, sound and music track opens through the
// asset dictionary; timed animations run out and continuous ones loop. The contact sheets the generator draws
// match their goldens.

#include "engine/application/AssetDict.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/atlas/AtlasSurface.h"
#include "engine/vfs/Vfs.h"
#include "game/world/GfxAsset.h"
#include "game/world/IsoSet.h"
#include "game/world/IsoSetAnim.h"
#include "tests/content/ContentNames.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

using ContentTest::Entry;
using ContentTest::ReadNames;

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
        resolutionClass = GetParam();
        ASSERT_TRUE(ContentTest::MountArtSet(resolutionClass));
        Vorn::g_assetDict = new Vorn::AssetDict;
        GfxAsset::ClearPivots();
    }
    void TearDown() override {
        GfxAsset::ClearPivots();
        Vorn::g_assetDict = nullptr;
        Vorn::VfsShutdown();
    }

    // Everything that failed for one entry, or "" when it loaded as the list says.
    std::string Check(const Entry& e) {
        Vorn::AssetDict& assets = *Vorn::g_assetDict;
        if (e.kind == "dirset") {
            const int directions = std::stoi(e.args.at(0)), frames = std::stoi(e.args.at(1));
            std::string missing;
            for (const std::string& d : ContentTest::Directions(directions))
                for (int k = 1; k <= frames; ++k)
                    missing += CheckPivot(ContentTest::FrameName(e.name, d, k));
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
        if (e.kind == "isoset") {
            Vorn::SmartPtr<IsoSet> isoSet = new IsoSet(IsoSet::SetFileOf(e.name.c_str()), Vector<float>(), GameScale());
            return CheckIsoSet(*isoSet, e.name);
        }
        if (e.kind == "isoanim") {
            Vorn::SmartPtr<IsoSetAnim> animation = new IsoSetAnim(e.name.c_str(), Vector<float>(), GameScale());
            if (!animation->IsLoaded())
                return e.name + " has no frames; ";
            std::string problems;
            for (size_t i = 0; i < animation->frames.size(); ++i) {
                problems += CheckIsoSet(*animation->frames[i], e.name + " frame " + std::to_string(i + 1));
                if (animation->durations[i] <= 0.0f)
                    problems += e.name + " frame " + std::to_string(i + 1) + " has no time; ";
            }
            return problems;
        }
        if (e.kind == "atlas")
            return "";
        return "unknown kind " + e.kind + "; ";
    }

    float GameScale() const { return resolutionClass == 2 ? 2.0f : resolutionClass == 1 ? 1.5f : 1.0f; }

    // A set loads with both its pictures; every element's rectangle lies inside the element picture at this
    // class's scale, and its depth line (where actors pass in front of it) falls within the rectangle.
    std::string CheckIsoSet(const IsoSet& isoSet, const std::string& what) {
        if (!isoSet.IsLoaded())
            return what + " does not load; ";
        if (!isoSet.baseImage)
            return what + " has no base picture; ";
        if (isoSet.elements.empty())
            return what + " has no elements; ";
        if (!isoSet.elementImage)
            return what + " has no element picture; ";
        const Vorn::Rect whole = isoSet.elementImage->clip;
        std::string problems;
        for (const auto& element : isoSet.elements) {
            const Vorn::Rect& r = element->source;
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > whole.w || r.y + r.h > whole.h)
                problems += what + " has an element outside its picture; ";
            const float depthLine = float(element->depthOffset) * GameScale();
            if (depthLine < float(r.y) || depthLine > float(r.y + r.h))
                problems += what + " has a depth line outside its element; ";
        }
        return problems;
    }

    std::string CheckPivot(const std::string& name) {
        const std::string key = name.substr(0, name.find('@'));
        Vector<float> pivot;
        if (!GfxAsset::FindPivot(key.c_str(), &pivot))
            return key + " has no pivot in pivot.db; ";
        return GfxAsset::Get(name.c_str()) ? "" : name + " does not load; ";
    }

    int resolutionClass = 0;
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

TEST_P(ArtSet, TheSplashHasItsClassBackgroundSize) {
    // Drawn stretched to the background size's aspect: a set without its own would show data.pak's, out of shape.
    static const int kBackground[3][2] = {{480, 320}, {1024, 480}, {1280, 800}};
    Vorn::SmartPtr<Vorn::Surface> splash = Vorn::g_assetDict->Get<Vorn::Surface>("plate/splash.@linear");
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->width, kBackground[resolutionClass][0]);
    EXPECT_EQ(splash->height, kBackground[resolutionClass][1]);
}

std::string ClassName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[3] = {"Normal", "Android", "Retina"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Classes, ArtSet, ::testing::Values(0, 1, 2), ClassName);

TEST(ContactSheets, MatchTheirGoldens) {
    for (const char* family : {"player", "tentacler", "squeezer", "fish", "floater", "hound", "effects", "objects"}) {
        SCOPED_TRACE(family);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        const std::string path = std::string(CONTENT_SHEET_DIR) + "/sheet_" + family + ".png";
        ASSERT_TRUE(VornTest::ReadPng(path, rgba, w, h)) << path;
        VornTest::ExpectGolden(std::string("sheet_") + family, rgba, w, h);
    }
}

} // namespace
