// The console drawn on real GLES2 (headless): glyph rules checked pixel by pixel, and whole screens (console
// view, instruments, fatal-error screen) compared with golden PNGs under data/golden. A missing golden fails;
// VORN_UPDATE_GOLDEN=1 writes it (look at it once before committing).

#include "tests/engine/application/console/ConsoleTestSupport.h"
#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/support/GoldenImage.h"

#include "engine/application/console/ConsoleImages.h"
#include "engine/base/AllocPool.h"
#include "engine/network/NetAccess.h"
#include "engine/vfs/VfsAccess.h"

#include <cstdlib>

using namespace Vorn;
using namespace VornTest;

namespace {

// Console text is sharp-edged: at most 1 pixel in 500 may differ.
void ExpectConsoleGolden(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
    ExpectGolden(name, rgba, w, h, 500);
}

// llvmpipe draws on the calling thread: with worker threads, LeakSanitizer's stop-the-world at process exit
// sometimes meets a driver thread that is just ending and the checker itself crashes.
const bool g_singleThreadedRasteriser = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

class ConsoleRender : public GraphicsTest {
protected:
    static constexpr int kW = 320, kH = 200;

    ConsoleRender() {
        contextWidth = kW;
        contextHeight = kH;
    }
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        g_registry = new Registry();
        console = DebugOverlay::Create();
        target = new Surface(kW, kH, PF_RGBA8888);
        // A "game" under the console: dark blue with a bright block, so transparency is visible.
        target->FillRectangle(0, 0, kW, kH, Color{20, 30, 70, 255});
        target->FillRectangle(200, 40, 300, 120, Color{200, 120, 40, 255});
    }
    void TearDown() override {
        target = nullptr;
        g_debugOverlay = nullptr;
        DebugOverlay::s_consoleEnabled = false;
        g_debugOverlayException = false;
        g_debugOverlayExceptionText.clear();
        g_registry = nullptr;
        GraphicsTest::TearDown();
    }
    std::vector<uint8_t> Pixels() { return ReadTarget(static_cast<PixelDataGL*>(target->GetPixelData()), kW, kH); }
    // The pixels of a w x h block at (x, y).
    std::vector<uint8_t> Block(const std::vector<uint8_t>& all, int x, int y, int w, int h) {
        std::vector<uint8_t> out;
        for (int r = y; r < y + h; ++r)
            out.insert(out.end(), all.begin() + (r * kW + x) * 4, all.begin() + (r * kW + x + w) * 4);
        return out;
    }

    DebugOverlay* console = nullptr;
    SmartPtr<Surface> target;
};

} // namespace

TEST_F(ConsoleRender, GlyphRules) {
    target->FillRectangle(0, 0, kW, kH, Color{0, 0, 0, 255});
    console->DrawText(target, 0, 0, "\xA3");          // the diamond
    console->DrawText(target, 0, 10, "\x05");         // control byte
    console->DrawText(target, 0, 20, "\xC8");         // byte 200
    console->DrawText(target, 0, 30, "\n");           // no line breaking
    console->DrawText(target, 0, 40, "");             // nothing
    console->DrawText(target, 0, 50, "A\tB");         // tab: 16 pixels
    console->DrawText(target, 0, 60, "A");
    console->DrawText(target, 40, 60, "B");
    console->DrawText(target, 0, 70, "\x01\x20\xFF\x20" "A");   // green A
    console->DrawText(target, 0, 80, "X\x01\xFF\x01");   // ends inside an escape: the X only
    console->DrawText(target, 0, 90, "X");
    std::vector<uint8_t> px = Pixels();
    std::vector<uint8_t> diamond = Block(px, 0, 0, 6, 8);
    EXPECT_NE(diamond, Block(px, 0, 40, 6, 8)) << "the diamond draws something";
    EXPECT_EQ(Block(px, 0, 10, 6, 8), diamond);
    EXPECT_EQ(Block(px, 0, 20, 6, 8), diamond);
    EXPECT_EQ(Block(px, 0, 30, 6, 8), diamond);
    for (size_t i = 0; i < 30 * 8; ++i)
        ASSERT_EQ(Block(px, 0, 40, 30, 8)[i * 4], 0) << "an empty text draws nothing";
    EXPECT_EQ(Block(px, 0, 50, 6, 8), Block(px, 0, 60, 6, 8));
    EXPECT_EQ(Block(px, 22, 50, 6, 8), Block(px, 40, 60, 6, 8)) << "a tab advances 16 pixels";
    // The tinted A has the plain A's shape in green.
    std::vector<uint8_t> plain = Block(px, 0, 60, 6, 8), green = Block(px, 0, 70, 6, 8);
    int lit = 0;
    for (size_t i = 0; i < plain.size(); i += 4) {
        if (plain[i] > 200) {
            ++lit;
            EXPECT_NEAR(green[i], 0x20, 2);
            EXPECT_NEAR(green[i + 1], 0xFF, 2);
            EXPECT_NEAR(green[i + 2], 0x20, 2);
        } else {
            EXPECT_LT(green[i + 1], 10);
        }
    }
    EXPECT_GT(lit, 8);
    EXPECT_EQ(Block(px, 0, 80, 12, 8), Block(px, 0, 90, 12, 8));
}

TEST_F(ConsoleRender, ConsoleView) {
    console->SetOpen(true);
    console->Print("Plain text: the quick brown fox jumps over the lazy dog 0123456789");
    console->Print("ASCII !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    console->Print("\x01\xFF\x80\x80red escape\x01\x80\xFF\x80 then green\ttab");
    console->Print("Box \xA4\xB3\xB8\xB3\xA5 \xA6\xB3\xB7\xB3\xA7 \xB5\xB4\xB6 arrows \xA0\xA1\xA2 \xA8\xB0 \xC8");
    for (int i = 0; i < 30; ++i)
        console->Print("line " + std::to_string(i));
    console->SetScrollOffset(12);
    console->SetInput("regset /game/speed 1.5");
    console->SetBlinkPhase(0.25f);
    console->Render(target);
    ExpectConsoleGolden("console_view", Pixels(), kW, kH);
    // Drawing clamps an offset beyond the oldest line.
    console->SetScrollOffset(1000);
    console->Render(target);
    EXPECT_EQ(console->GetScrollOffset(), int(console->GetLineCount()) - (kH / 8 - 3));
}

TEST_F(ConsoleRender, ExactlyOneScreenHasNoScrollMarks) {
    while (console->GetLineCount() < std::size_t(kH / 8 - 3))
        console->Print("x");
    console->SetOpen(true);
    console->SetBlinkPhase(-0.25f);
    target->FillRectangle(0, 0, kW, kH, Color{0, 0, 0, 255});
    console->Render(target);
    std::vector<uint8_t> px = Pixels();
    for (int y = 0; y < kH; ++y)
        for (int x = kW - 6; x < kW; ++x)
            ASSERT_EQ(px[size_t(y * kW + x) * 4], 0) << "no scroll bar at " << x << "," << y;
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 8; ++y)
            ASSERT_EQ(px[size_t(y * kW + x) * 4], 0) << "no mark of older lines";
}

TEST_F(ConsoleRender, Instruments) {
    console->Execute("plot", nullptr);
    console->Execute("floppy", nullptr);
    for (int i = 0; i < 120; ++i) {
        g_debugPlotCounter = (i / 10) % 2 ? 40 : 10 + i / 4;
        console->Update(i % 3 ? 0.016f : 0.05f);
    }
    g_vfsAccess = true;
    g_netAccess = true;
    console->Render(target);
    EXPECT_FALSE(g_vfsAccess.load());   // each light shows for one frame
    EXPECT_FALSE(g_netAccess.load());
    ExpectConsoleGolden("console_instruments", Pixels(), kW, kH);
    g_debugPlotCounter = 0;
}

TEST_F(ConsoleRender, FatalErrorScreen) {
    g_debugOverlayException = true;
    g_debugOverlayExceptionText = "Lua state lost: level.lua:42";
    console->SetOpen(true);   // the error screen wins over the console
    console->SetBlinkPhase(0.2f);
    console->Render(target);
    ExpectConsoleGolden("console_fatal", Pixels(), kW, kH);
}

TEST_F(ConsoleRender, PoolStatsBars) {
    AllocPool* pool = AllocPool::CreateInstance();
    ASSERT_NE(pool, nullptr);
    // The process keeps its pools for good: a repeated run finds the one an earlier run added.
    std::size_t first = pool->GetPoolCount();
    for (std::size_t i = 0; i < pool->GetPoolCount(); ++i) {
        AllocPool::PoolInfo info{};
        if (pool->GetPoolInfo(i, info) && info.blockSize == 4000)
            first = i;
    }
    if (first == pool->GetPoolCount()) {
        ASSERT_TRUE(pool->AddPool(4000, 4));   // larger than anything else, so it is listed last
    }
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(pool->Alloc(3990));
    ASSERT_TRUE(blocks.back() != nullptr);
    console->Execute("pool", nullptr);
    target->FillRectangle(0, 0, kW, kH, Color{0, 0, 0, 255});
    console->Render(target);
    std::vector<uint8_t> px = Pixels();
    int y = 32 + 8 * int(first);   // the full pool's row
    auto red = [&](int x, int row) { const uint8_t* p = &px[size_t(row * kW + x) * 4]; return p[0] > 200 && p[1] < 50; };
    EXPECT_TRUE(red(44, y + 2));
    EXPECT_TRUE(red(143, y + 3));
    EXPECT_FALSE(red(145, y + 3));   // 100 pixels long
    for (void* b : blocks)
        pool->Free(b);
    target->FillRectangle(0, 0, kW, kH, Color{0, 0, 0, 255});
    console->Render(target);
    px = Pixels();
    EXPECT_FALSE(red(44, y + 2));    // empty: the frame only
    const uint8_t* frame = &px[size_t((y + 1) * kW + 60) * 4];
    EXPECT_GT(frame[0], 200);        // the white frame's top edge
}
