// Golden screens of the achievement banner, rendered headless on real GLES2 with fonts and icons made by the
// test: the strip fully shown on a small screen, and half slid in.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/game/world/WorldTestSupport.h"
#include "tests/support/GoldenImage.h"

#include "engine/application/AssetDict.h"
#include "game/progression/Achievements.h"

#include <array>
#include <string>

using namespace KrellixAI;

using namespace VornTest;

namespace {

// A font whose printable glyphs are 6 x 9 cells: a frame with a pattern of the code's bits inside, so each
// character looks different; spaces are blank.
void WriteFont(const WorldTest::WorldFiles& files, const std::string& base, Rgba colour) {
    constexpr int kFirst = 32, kLast = 126, kWidth = 6, kHeight = 9;
    std::string xml = "<font><characters>";
    for (int code = kFirst; code <= kLast; ++code)
        xml += "<char code=\"" + std::to_string(code) + "\" x=\"" + std::to_string((code - kFirst) * kWidth) +
               "\" y=\"0\" width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\"/>";
    xml += "</characters><kerning default=\"0\"/></font>";
    files.Write(base + ".xml", xml);
    files.Png(base + ".png", (kLast - kFirst + 1) * kWidth, kHeight, 4, [=](int x, int y) {
        int code = kFirst + x / kWidth, cx = x % kWidth;
        bool inside = cx >= 1 && cx <= 4 && y >= 1 && y <= 7 && code != ' ';
        bool frame = cx == 1 || cx == 4 || y == 1 || y == 7;
        bool bit = ((code >> ((cx + y) % 7)) & 1) != 0;
        bool on = inside && (frame || bit);
        return on ? colour : Rgba{0, 0, 0, 0};
    });
}

class AchievementsGolden : public SurfaceTest {
protected:
    void SetUp() override {
        contextWidth = 480;
        contextHeight = 320;
        SurfaceTest::SetUp();
        if (IsSkipped())
            return;
        Vorn::g_assetDict = new Vorn::AssetDict;
        WriteFont(files, "gfx/font/font_small", Rgba{240, 240, 240, 255});
        WriteFont(files, "gfx/font/font_small_green", Rgba{90, 230, 90, 255});
        const char* icons[] = {"achiev_rank", "achiev_stars_01", "achiev_stars_02", "achiev_stars_03",
                               "achiev_stars_04"};
        for (int i = 0; i < 5; ++i) {
            // A gold disc with i + 1 notches, 24 pixels wide, on a clear background.
            files.Png(std::string("menu/gfx/") + icons[i] + ".png", 24, 24, 4, [i](int x, int y) {
                int dx = x - 12, dy = y - 12;
                bool disc = dx * dx + dy * dy <= 100;
                bool notch = y >= 10 && y <= 13 && x >= 3 && (x - 3) / 4 <= i && (x - 3) % 4 < 2;
                if (!disc)
                    return Rgba{0, 0, 0, 0};
                return notch ? Rgba{120, 60, 10, 255} : Rgba{235, 190, 40, 255};
            });
        }
        banner = new KrellixAI::Achievements();
        screen = new Vorn::Surface(480, 320, Vorn::PF_RGBA8888);
    }
    void TearDown() override {
        banner = nullptr;
        screen = nullptr;
        Vorn::g_assetDict = nullptr;
        SurfaceTest::TearDown();
    }
    // A grey backdrop with a blue band across the top, so the strip's translucency shows.
    void Backdrop() {
        // Filled, not cleared: a clear leaves an RGBA target transparent.
        screen->FillRectangle(0, 0, 480, 320, Vorn::Color{70, 70, 80, 255});
        screen->FillRectangle(0, 0, 480, 20, Vorn::Color{40, 90, 200, 255});
    }
    std::vector<uint8_t> Frame() {
        return ReadTarget(static_cast<Vorn::PixelDataGL*>(screen->GetPixelData()), screen->width, screen->height);
    }

    WorldTest::WorldFiles files;
    Vorn::SmartPtr<KrellixAI::Achievements> banner;
    Vorn::SmartPtr<Vorn::Surface> screen;
};

TEST_F(AchievementsGolden, NothingIsDrawnBeforeTheFirstShow) {
    Backdrop();
    std::vector<uint8_t> before = Frame();
    banner->Update(0.1f);
    banner->Render(screen);
    EXPECT_EQ(Frame(), before);
}

TEST_F(AchievementsGolden, TheStripFullyShownOnASmallScreen) {
    banner->Show("Moon mastered", 2);
    for (int frame = 0; frame < 30; ++frame)
        banner->Update(1.0f / 60.0f);
    ASSERT_EQ(banner->GetState(), KrellixAI::Achievements::Holding);
    Backdrop();
    banner->Render(screen);
    ExpectGolden("achievement_banner_shown", Frame(), 480, 320);
}

TEST_F(AchievementsGolden, TheStripHalfSlidIn) {
    banner->Show("Rank 2", 0);
    banner->Update(0.125f);
    ASSERT_NEAR(banner->GetSlide(), 0.5f, 1e-4f);
    Backdrop();
    banner->Render(screen);
    ExpectGolden("achievement_banner_sliding", Frame(), 480, 320);
}

// Half slid in, the strip shows its lower half along the screen's top edge and draws nothing else; fully down its
// top edge is the screen's top edge, in the small layout and in the large one; the box it reports is what it
// covers.
TEST_F(AchievementsGolden, TheStripHangsFromTheScreensTopEdge) {
    banner->Show("Rank 2", 0);
    banner->Update(0.125f);
    ASSERT_NEAR(banner->GetSlide(), 0.5f, 1e-4f);
    Backdrop();
    std::vector<uint8_t> before = Frame();
    banner->Render(screen);
    std::vector<uint8_t> after = Frame();
    const Vorn::Rect box = banner->GetBox(480, 320);
    EXPECT_EQ(box.x, 105);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 270);
    EXPECT_NEAR(box.h, 17, 1);
    auto changed = [&](int x, int y) {
        std::size_t i = (std::size_t(y) * 480 + std::size_t(x)) * 4;
        return before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
    };
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            if (!inside && changed(x, y)) {
                ADD_FAILURE() << "the strip drew at " << x << "," << y << ", outside " << box.x << "," << box.y << " "
                              << box.w << "x" << box.h;
                return;
            }
        }
    EXPECT_TRUE(changed(200, 5)) << "the strip darkens what it covers";
    for (int step = 0; step < 3; ++step)
        banner->Update(0.1f);
    ASSERT_EQ(banner->GetState(), KrellixAI::Achievements::Holding);
    for (auto [w, h, x, bw, bh] : {std::array{480, 320, 105, 270, 35}, std::array{1024, 600, 242, 540, 70},
                                   std::array{480, 800, -30, 540, 70}}) {
        const Vorn::Rect down = banner->GetBox(w, h);
        EXPECT_EQ(down.x, x) << w << "x" << h;
        EXPECT_EQ(down.y, 0) << w << "x" << h;
        EXPECT_EQ(down.w, bw) << w << "x" << h;
        EXPECT_EQ(down.h, bh) << w << "x" << h;
    }
    for (int step = 0; step < 10; ++step)
        banner->Update(0.5f);   // held three seconds, then slid out
    EXPECT_EQ(banner->GetState(), KrellixAI::Achievements::Hidden);
    EXPECT_EQ(banner->GetBox(480, 320).w, 0) << "no box while hidden";
}

} // namespace
