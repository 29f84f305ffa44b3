// Frame animations: the loader's probe and refusals, unscripted timing, mirroring of the current frame, scripted
// timing and the script functions, and copies (frames through the asset dictionary: its own tests).

#include "engine/graphics/anim/AnimImageLoader.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/image/ImageLoader.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

using namespace Vorn;
using VornTest::AssetFiles;
using VornTest::ConsoleCapture;

namespace {

// Has to match what AnimImageLoader::Probe accepts character for character, or the animations
// would be refused before their contents are read.
const char kHead[] = "<?xml version=\"1.0\"?>\n";

// Built on testing::Test and not on GraphicsTest, so no GL context is set up here: loading, timing
// and frame changes have to work without one.
class AnimationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.Valid());
        // The sizes differ so that a change of frame shows in width and height. The last argument
        // ends up as the blue value of each pixel, with x in red and y in green.
        files.Png("a.png", 4, 4, 10);
        files.Png("b.png", 6, 2, 20);
    }
    // Loads the animation XML written under name (no asset dictionary unless the test made one).
    SmartPtr<AnimatedSurface> Load(const std::string& name, const std::string& body) {
        files.Write(name, kHead + body);
        SmartPtr<Surface> s = ImageLoader::LoadSurface(NarrowString(name));
        // Null both when loading failed and when the result is some other surface. The new
        // SmartPtr takes its own reference before s lets go.
        return SmartPtr<AnimatedSurface>(dynamic_cast<AnimatedSurface*>(s.Get()));
    }
    // Frame 0 lasts 0.1 s and is offset by 3, -2; frame 1 lasts 0.2 s and has no offset. The
    // timing tests count on these numbers.
    SmartPtr<AnimatedSurface> TwoFrames(bool loop) {
        return Load("two.xml", std::string("<anim loop=\"") + (loop ? "yes" : "no") +
                                   "\"><frame image=\"a.png\" time=\"100\" x=\"3\" y=\"-2\"/>"
                                   "<frame image=\"b.png\" time=\"200\"/></anim>");
    }

    AssetFiles files;
};

} // namespace

TEST_F(AnimationTest, ProbeWantsTheExactDeclaration) {
    // The comparison ends after the 19 characters up to the closing quote of the version, so the
    // second text passes without its ?>. Single quotes and a byte order mark are legal XML but
    // refused all the same.
    struct Case {
        std::string text;
        bool accepted;
    } cases[] = {
        {"<?xml version=\"1.0\"?><a/>", true},
        {"<?xml version=\"1.0\"", true},
        {"<?xml version=\"1.1\"?><a/>", false},
        {"<?xml version='1.0'?><a/>", false},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", false},
        {" <?xml version=\"1.0\"?><a/>", false},
        {"<?xml version=\"1.", false},
        {"", false},
    };
    for (const Case& c : cases) {
        files.Write("p.xml", c.text);
        SmartPtr<File> f = OpenFile("p.xml");
        ASSERT_TRUE(f);
        EXPECT_EQ(AnimImageLoader::Probe(f), c.accepted) << c.text;
    }
    // A null file is answered with false, so callers need not test an open that failed.
    EXPECT_FALSE(AnimImageLoader::Probe(nullptr));
}

TEST_F(AnimationTest, UnscriptedTimingDropsTheOverrunAndStopsAtTheEnd) {
    SmartPtr<AnimatedSurface> anim = TwoFrames(false);
    ASSERT_TRUE(anim);
    EXPECT_FALSE(anim->IsScripted());
    // 0.05f is exactly half of 0.1f, so two steps bring the time left to precisely 0. The frame
    // changes only below 0, which is why it still shows afterwards.
    EXPECT_TRUE(anim->Update(0.05f));
    EXPECT_TRUE(anim->Update(0.05f));
    EXPECT_EQ(anim->current, 0);   // time left reached 0 exactly: not below it
    // The time left falls to -0.3, and frame 1 starts with its full 0.2 s. Carrying the overrun
    // over would have used that frame up at once.
    EXPECT_TRUE(anim->Update(0.3f));
    EXPECT_EQ(anim->current, 1);
    EXPECT_FLOAT_EQ(anim->timeLeft, 0.2f);
    // 0.2 - 0.25 is below 0 on the last frame, so the answer is false while the frame stays on
    // show. Later calls, however small the step, stay false.
    EXPECT_FALSE(anim->Update(0.25f));
    EXPECT_EQ(anim->current, 1);
    EXPECT_FALSE(anim->Update(0.01f));
    EXPECT_FALSE(anim->Update(1.0f));
}

TEST_F(AnimationTest, LoopingAnimationWrapsToTheFirstFrame) {
    SmartPtr<AnimatedSurface> anim = TwoFrames(true);
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->Update(0.11f));
    EXPECT_EQ(anim->current, 1);
    // 0.21 s uses up the last frame's 0.2 s. The wrap gives frame 0 its full 0.1 s again, so the
    // overrun is dropped here too.
    EXPECT_TRUE(anim->Update(0.21f));
    EXPECT_EQ(anim->current, 0);
    EXPECT_FLOAT_EQ(anim->timeLeft, 0.1f);
}

TEST_F(AnimationTest, CurrentFrameIsMirroredWithItsOffset) {
    SmartPtr<AnimatedSurface> anim = TwoFrames(false);
    ASSERT_TRUE(anim);
    const AnimatedSurface::Frame& f0 = anim->frames[0];
    // The animation points at the frame's own pixel data instead of copying it.
    EXPECT_EQ(anim->GetPixelData(), f0.surface->GetPixelData());
    EXPECT_EQ(anim->width, 4);
    EXPECT_EQ(anim->offsetX, 3);
    EXPECT_EQ(anim->offsetY, -2);
    EXPECT_EQ(anim->alpha, 255);
    // An unusual value, so that a frame change which also copied the frame's alpha would be
    // noticed.
    anim->alpha = 9;
    ASSERT_TRUE(anim->NextFrame());
    // A frame without x and y draws at 0, 0; the alpha stays the animation's own.
    EXPECT_EQ(anim->GetPixelData(), anim->frames[1].surface->GetPixelData());
    EXPECT_EQ(anim->width, 6);
    EXPECT_EQ(anim->height, 2);
    EXPECT_EQ(anim->clip, (Rect{0, 0, 6, 2}));
    EXPECT_EQ(anim->offsetX, 0);
    EXPECT_EQ(anim->offsetY, 0);
    EXPECT_EQ(anim->alpha, 9);

    // On the last frame of a non-looping animation nothing changes.
    anim->Update(0.05f);
    float left = anim->timeLeft;
    EXPECT_FALSE(anim->NextFrame());
    EXPECT_EQ(anim->current, 1);
    EXPECT_EQ(anim->timeLeft, left);
    EXPECT_EQ(anim->GetPixelData(), anim->frames[1].surface->GetPixelData());

    // An index outside the list is refused.
    ConsoleCapture console;
    // With two frames, 2 is the first index past the end. Each refusal leaves the frame as it was
    // and prints one line.
    anim->SetFrame(2);
    anim->SetFrame(-1);
    EXPECT_EQ(anim->current, 1);
    EXPECT_EQ(console.lines.size(), 2u);
}

TEST_F(AnimationTest, FrameTimesAreMillisecondsReadWithCRules) {
    // C prefixes apply: 0x10 is 16 ms and 010 is octal, 8 ms and not 10. The empty x in the last
    // frame is accepted, while a word there makes the whole file fail.
    SmartPtr<AnimatedSurface> anim =
        Load("t.xml", "<anim><frame image=\"a.png\" time=\"1500\"/><frame image=\"a.png\" time=\"0x10\"/>"
                      "<frame image=\"a.png\" time=\"010\" x=\"\"/></anim>");
    ASSERT_TRUE(anim);
    ASSERT_EQ(anim->GetFrameCount(), 3);
    EXPECT_FLOAT_EQ(anim->frames[0].time, 1.5f);
    EXPECT_FLOAT_EQ(anim->frames[1].time, 0.016f);
    EXPECT_FLOAT_EQ(anim->frames[2].time, 0.008f);
    EXPECT_FALSE(anim->loop);
}

TEST_F(AnimationTest, DamagedDescriptionsAreRefused) {
    // One bad frame refuses the whole animation, even after good ones. Elements other than frame
    // do not count as frames, so a lone picture leaves none. The last case names the file it is
    // written to, so the loader has to notice the loop instead of recursing without end.
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"not XML", "<anim><frame image=\"a.png\" time=\"1\"></anim>"},
        {"no frames", "<anim loop=\"yes\"><picture image=\"a.png\" time=\"1\"/></anim>"},
        {"frame without image", "<anim><frame time=\"100\"/></anim>"},
        {"frame without time", "<anim><frame image=\"a.png\"/></anim>"},
        {"negative time", "<anim><frame image=\"a.png\" time=\"-5\"/></anim>"},
        {"time not a number", "<anim><frame image=\"a.png\" time=\"soon\"/></anim>"},
        {"loop not a boolean", "<anim loop=\"maybe\"><frame image=\"a.png\" time=\"1\"/></anim>"},
        {"offset not a number", "<anim><frame image=\"a.png\" time=\"1\" x=\"left\"/></anim>"},
        {"missing frame image", "<anim><frame image=\"a.png\" time=\"1\"/><frame image=\"gone.png\" time=\"1\"/></anim>"},
        {"contains itself", "<anim><frame image=\"self.xml\" time=\"1\"/></anim>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so every refusal has to print a line of its own.
        ConsoleCapture console;
        files.Write("self.xml", kHead + c.body);
        EXPECT_FALSE(ImageLoader::LoadSurface(NarrowString("self.xml")));
        EXPECT_FALSE(console.lines.empty());
    }
}

TEST_F(AnimationTest, ScriptDoesItsOwnTiming) {
    // The script keeps its own clock t, moves on when the frame's time is reached, and returns 0
    // once the last frame has run out.
    files.Write("timer.lua", R"(
        local t = 0
        function Update(dt)
            t = t + dt
            if t >= FrameTime(FrameNum()) then
                t = 0
                if FrameNum() + 1 >= NumFrames() then return 0 end
                SetFrame(FrameNum() + 1)
            end
            return 1
        end)");
    SmartPtr<AnimatedSurface> anim =
        Load("s.xml", "<anim script=\"timer.lua\"><frame image=\"a.png\" time=\"100\"/>"
                      "<frame image=\"b.png\" time=\"200\" x=\"4\"/></anim>");
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->IsScripted());
    // The steps are sums of powers of two, so t adds up without rounding. It is 0.0625 here, below
    // 0.1, and 0.125 after the next call, which moves to frame 1 and sets t back to 0.
    EXPECT_TRUE(anim->Update(0.0625f));
    EXPECT_EQ(anim->current, 0);
    EXPECT_TRUE(anim->Update(0.0625f));
    EXPECT_EQ(anim->current, 1);
    EXPECT_EQ(anim->offsetX, 4);
    EXPECT_FLOAT_EQ(anim->timeLeft, 0.2f);   // the script's timing leaves it alone
    EXPECT_TRUE(anim->Update(0.125f));
    EXPECT_EQ(anim->current, 1);
    EXPECT_FALSE(anim->Update(0.125f));       // 0.25 s on the last frame: the script ends it
    EXPECT_FLOAT_EQ(anim->timeLeft, 0.2f);
}

TEST_F(AnimationTest, ScriptAnswerKeepsTheAnimationAliveOnlyWhenItIsOne) {
    // The call counter returns 0 on the third call only. Frame time is 1 ms and each step 10 s, so
    // the built-in timing would have ended the animation at once had it been running.
    files.Write("once.lua", "n = 0 function Update(dt) n = n + 1 if n == 3 then return 0 end return 1 end");
    SmartPtr<AnimatedSurface> anim =
        Load("o.xml", "<anim script=\"once.lua\"><frame image=\"a.png\" time=\"1\"/></anim>");
    ASSERT_TRUE(anim);
    bool results[5];
    for (bool& r : results)
        r = anim->Update(10.0f);
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_FALSE(results[2]);
    // The 0 is not remembered: the script is asked again on each Update, unlike unscripted timing,
    // which stays ended.
    EXPECT_TRUE(results[3]);
    EXPECT_TRUE(results[4]);
}

TEST_F(AnimationTest, ScriptFunctionsCheckTheirArguments) {
    // The lines outside Update run while the animation loads, so the frames must already be in
    // place for FrameTime(1) to answer 0.25.
    files.Write("alpha.lua", R"(
        SetAlpha(300)
        first = FrameTime(1)
        this = nil   -- the functions do not depend on the global
        function Update(dt)
            if dt > 5 then SetFrame(NumFrames()) end
            if dt < 0 then SetAlpha(-1) end
            return 1
        end)");
    SmartPtr<AnimatedSurface> anim =
        Load("f.xml", "<anim script=\"alpha.lua\"><frame image=\"a.png\" time=\"1\"/>"
                      "<frame image=\"b.png\" time=\"250\"/></anim>");
    ASSERT_TRUE(anim);
    // SetAlpha keeps the low eight bits instead of clamping: 300 - 256 = 44, and -1 further down
    // becomes 255.
    EXPECT_EQ(anim->alpha, 44);
    lua_getglobal(anim->script->state, "first");
    EXPECT_DOUBLE_EQ(lua_tonumber(anim->script->state, -1), 0.25);
    // Takes the value just read off the stack again, since the test ends by checking that the
    // stack is empty.
    lua_pop(anim->script->state, 1);

    EXPECT_TRUE(anim->Update(-1.0f));
    EXPECT_EQ(anim->alpha, 255);
    ConsoleCapture console;
    // NumFrames() is 2, one past the last index. The error aborts Update, which counts as the end
    // of the animation, and frame 0 stays.
    EXPECT_FALSE(anim->Update(10.0f));   // SetFrame(2) raises an error in the script
    EXPECT_EQ(anim->current, 0);
    EXPECT_TRUE(console.Contains("outside")) << console.All();
    // A failed call must not leave its error message behind, or the stack would grow with each
    // further failure.
    EXPECT_EQ(lua_gettop(anim->script->state), 0);
}

TEST_F(AnimationTest, BrokenScriptStillMakesTheAnimation) {
    // The function has no closing end, so the script does not compile. The animation is still
    // returned, because its frames are fine.
    files.Write("broken.lua", "function Update(dt) return 1");
    ConsoleCapture console;
    SmartPtr<AnimatedSurface> anim =
        Load("b.xml", "<anim script=\"broken.lua\"><frame image=\"a.png\" time=\"1\"/></anim>");
    ASSERT_TRUE(anim);
    // No Update function: the call fails, which ends the animation.
    EXPECT_FALSE(anim->Update(0.1f));
    EXPECT_FALSE(anim->Update(0.1f));
    EXPECT_FALSE(console.lines.empty());
}

TEST_F(AnimationTest, CopyStartsAgainWithoutTheScript) {
    files.Write("one.lua", "function Update(dt) return 1 end");
    SmartPtr<AnimatedSurface> anim =
        Load("c.xml", "<anim loop=\"1\" script=\"one.lua\"><frame image=\"a.png\" time=\"100\"/>"
                      "<frame image=\"b.png\" time=\"200\"/></anim>");
    ASSERT_TRUE(anim);
    // Moves the original off frame 0, so the copy's position proves a restart and not a copied
    // state.
    anim->SetFrame(1);
    SmartPtr<AnimatedSurface> copy = new AnimatedSurface(*anim);
    EXPECT_FALSE(copy->IsScripted());
    EXPECT_TRUE(copy->loop);
    EXPECT_EQ(copy->current, 0);
    EXPECT_FLOAT_EQ(copy->timeLeft, 0.1f);
    // Frames share their surfaces by reference, so a copy costs no image memory.
    EXPECT_EQ(copy->frames[1].surface.Get(), anim->frames[1].surface.Get());
    // Drops the original, so the copy has to live on its own references. Without the script it
    // then uses the built-in timing: 0.1 - 0.2 is below 0, so it moves to frame 1.
    anim = nullptr;
    EXPECT_TRUE(copy->Update(0.2f));
    EXPECT_EQ(copy->current, 1);
}

// Drawn on real GLES2: the animation draws its current frame's image at the frame's offset with its own alpha.
class AnimationDrawTest : public VornTest::GraphicsTest {};

TEST_F(AnimationDrawTest, DrawsTheCurrentFrameAtItsOffset) {
    AssetFiles files;
    ASSERT_TRUE(files.Valid());
    files.Png("a.png", 4, 4, 10);
    files.Png("b.png", 6, 2, 200);
    files.Write("d.xml", std::string(kHead) + "<anim><frame image=\"a.png\" time=\"100\" x=\"5\" y=\"6\"/>"
                                              "<frame image=\"b.png\" time=\"100\"/></anim>");
    SmartPtr<Surface> loaded = ImageLoader::LoadSurface(NarrowString("d.xml"));
    // A plain pointer without a reference of its own; loaded keeps the animation alive.
    AnimatedSurface* anim = dynamic_cast<AnimatedSurface*>(loaded.Get());
    ASSERT_NE(anim, nullptr);
    SmartPtr<Surface> target = new Surface(32, 32, PF_RGBA8888);
    auto pixel = [&](int x, int y) {
        std::vector<uint8_t> all = VornTest::ReadTarget(static_cast<PixelDataGL*>(target->GetPixelData()), 32, 32);
        // Four bytes per pixel, 32 pixels per row: (15, 16) starts at (16 * 32 + 15) * 4 = 2108.
        size_t at = size_t(y * 32 + x) * 4;
        return std::vector<uint8_t>{all[at], all[at + 1], all[at + 2], all[at + 3]};
    };
    // Pixels that nothing draws on read back with alpha 0 after this, which is how the checks tell
    // drawn from untouched.
    target->Clear(Color{0, 0, 0, 255});
    target->Blit(10, 10, anim, Rect{0, 0, anim->width, anim->height});
    // The frame's offset is added to the blit position: 10 + 5 and 10 + 6 put the image's first
    // pixel at (15, 16) and its last at (18, 19).
    EXPECT_EQ(pixel(15, 16), (std::vector<uint8_t>{0, 0, 10, 255}));
    EXPECT_EQ(pixel(18, 19), (std::vector<uint8_t>{3, 3, 10, 255}));
    EXPECT_EQ(pixel(14, 16)[3], 0);
    // The blit position itself stays empty, as the image was moved away from it.
    EXPECT_EQ(pixel(10, 10)[3], 0);

    // 0.1 - 0.15 is below 0, so frame 1 is current. It has no offset and covers x 10 to 15 and y
    // 10 to 11.
    EXPECT_TRUE(anim->Update(0.15f));
    anim->alpha = 255;
    target->Clear(Color{0, 0, 0, 255});
    // The rectangle is read from the animation again, because width and height changed with the
    // frame.
    target->Blit(10, 10, anim, Rect{0, 0, anim->width, anim->height});
    EXPECT_EQ(pixel(10, 10), (std::vector<uint8_t>{0, 0, 200, 255}));
    EXPECT_EQ(pixel(15, 11), (std::vector<uint8_t>{5, 1, 200, 255}));
    // One column past the six-pixel width. The last check looks where frame 0 was drawn before the
    // clear.
    EXPECT_EQ(pixel(16, 11)[3], 0);
    EXPECT_EQ(pixel(15, 16)[3], 0);
}
