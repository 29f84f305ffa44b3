// Iso sets: the set file (good, odd and damaged), element geometry in file units, culling against the view,
// animated sets, and files written by vorntool read back.

#include "tests/game/world/WorldTestSupport.h"
#include "tests/support/AssetTestFiles.h"

#include "game/world/IsoSetAnim.h"

#include "engine/application/AssetDict.h"
#include "game/world/RenderableManager.h"

#include "engine/graphics/pixeldata/MemPixelData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace KrellixAI;
using namespace VornTest;
using WorldTest::IsoSetBytes;
using WorldTest::Record;

namespace {

// The length is passed along because the binary part of a set file contains zero bytes, which must
// not end the text.
bool Parse(const std::string& bytes, IsoSet::FileData& data, Vorn::NarrowString& error) {
    return IsoSet::Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), data, error);
}

TEST(IsoSetFile, ReadsNamesOffsetAndRecords) {
    IsoSet::FileData data;
    Vorn::NarrowString error;
    // The second record shows what is allowed: negative positions and depths, and a width of 0.
    // Only a negative width is refused, as the damaged files below show.
    ASSERT_TRUE(Parse(IsoSetBytes("el\r.png", "base.png", -7, 9, {{1, 2, 3, 4, 5}, {-6, 7, 0, 9, -10}}), data, error));
    EXPECT_EQ(data.elementImage, "el.png") << "carriage returns dropped";
    EXPECT_EQ(data.baseImage, "base.png");
    EXPECT_EQ(data.offsetX, -7);
    EXPECT_EQ(data.offsetY, 9);
    ASSERT_EQ(data.records.size(), 2u);
    EXPECT_EQ(data.records[1].x, -6);
    EXPECT_EQ(data.records[1].depth, -10);

    // The last argument replaces the count written to the file. A count of 0 or below means a set
    // without records, which is no error.
    for (int32_t count : {0, -3}) {
        ASSERT_TRUE(Parse(IsoSetBytes("", "b", 0, 0, {}, count), data, error)) << count;
        EXPECT_TRUE(data.records.empty());
    }
}

TEST(IsoSetFile, DamagedFilesAreRefused) {
    // A sound file with one record; the "record cut short" case takes its last byte away, so
    // nothing but the missing byte can be the reason for refusal.
    std::string good = IsoSetBytes("e", "b", 0, 0, {{1, 2, 3, 4, 5}});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no second line", "e\n"},
        {"an endless name line", std::string(2000, 'a') + "\nb\n" + std::string(12, '\0')},
        {"header cut short", "e\nb\n12345678"},
        {"count beyond the file", IsoSetBytes("e", "b", 0, 0, {{1, 2, 3, 4, 5}}, 2)},
        {"a huge count", IsoSetBytes("e", "b", 0, 0, {}, 0x7fffffff)},
        {"record cut short", good.substr(0, good.size() - 1)},
        {"implausible value", IsoSetBytes("e", "b", 0, 0, {{1, 2, 3, 4, 1 << 30}})},
        {"negative width", IsoSetBytes("e", "b", 0, 0, {{1, 2, -3, 4, 5}})},
        {"implausible offset", IsoSetBytes("e", "b", -(1 << 21), 0, {})},
    };
    // The counts of 2 and 0x7fffffff promise more records than the bytes hold. The huge one must
    // be refused by comparing it with the bytes there are: multiplied by a record size in 32 bits,
    // it could overflow and seem to fit. The values 1 << 30 and -(1 << 21) fit an int and are
    // refused for their size alone.
    for (const auto& c : cases) {
        // Made anew for each case, so a message found in error belongs to this file.
        IsoSet::FileData data;
        Vorn::NarrowString error;
        EXPECT_FALSE(Parse(c.bytes, data, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(IsoSetElementGeometry, HalvesTowardZeroAndRoundsHalfAwayFromZero) {
    Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(40, 30, Vorn::PF_RGBA8888);
    Vorn::SmartPtr<Vorn::Surface> image = new Vorn::Surface(pixels.Get());
    // y = 5 and depth = 7: depth line 2 + 3 = 5 units below the set's y.
    IsoSetElement a(image, Vorn::Rect{3, 5, 5, 8}, 7 / 2, Vector<float>(10, 20), 1.5f);
    // The element keeps the set's own x; the record's x of 3 goes into the source rectangle only.
    // Neither x nor y is scaled by 1.5: y is 20 + 5 = 25.
    EXPECT_EQ(a.x, 10.0f);
    EXPECT_EQ(a.y, 25.0f);
    EXPECT_EQ(a.depthOffset, 5);
    // Halving comes before scaling: {3, 5, 5, 8} becomes {1, 2, 2, 4}, times 1.5 gives {1.5, 3, 3,
    // 6}, rounded {2, 3, 3, 6}. Scaling first would turn the 5s into 3.75 and so into 4.
    EXPECT_EQ(a.source, (Vorn::Rect{2, 3, 3, 6})) << "round(1.5 x 1) = 2, round(1.5 x 2) = 3";
    // The position is scaled, (10 x 1.5, 20 x 1.5) = (15, 30), but the size stays the 40 x 30 of
    // the image, whatever the record says.
    EXPECT_EQ(a.bounds, (Vorn::Rect{15, 30, 40, 30})) << "the whole element image at the scaled set position";

    // Halves are cut toward zero on the negative side as well. Rounding down instead would give -2
    // and -4, and so a y of -6 in place of -4.
    IsoSetElement negative(image, Vorn::Rect{-3, -3, 0, 0}, -7 / 2, Vector<float>(-1, 0), 1.0f);
    EXPECT_EQ(negative.y, -1.0f - 3.0f) << "-3 / 2 = -1, -7 / 2 = -3";
    EXPECT_EQ(negative.source.x, -1);
    EXPECT_EQ(negative.bounds.x, -1);
}

class IsoSetFiles : public ::testing::Test {
protected:
    // A new dictionary for each test keeps the el.png or base.png of one test from serving another
    // that writes its own picture under the same name.
    void SetUp() override { Vorn::g_assetDict = new Vorn::AssetDict; }
    void TearDown() override { Vorn::g_assetDict = nullptr; }

    WorldTest::WorldFiles files;
    ConsoleCapture console;
};

TEST_F(IsoSetFiles, LoadsImagesFromEitherFolder) {
    // The set file names its pictures without a folder. One is put in isoset and the other in
    // isoset2, and both have to be found.
    files.Png("gfx/assets/isoset/el.png", 20, 10);
    files.Png("gfx/assets/isoset2/base.png", 30, 12);
    files.Write("gfx/assets/a.isoset", IsoSetBytes("el.png", "base.png", 3, -4, {{0, 0, 4, 4, 2}, {4, 0, 4, 4, 6}}));
    Vorn::SmartPtr<IsoSet> set = new IsoSet("gfx/assets/a.isoset", Vector<float>(10, 20), 2.0f);
    ASSERT_TRUE(set->IsLoaded());
    ASSERT_TRUE(set->elementImage);
    ASSERT_TRUE(set->baseImage);
    // 3 x 0.5 x 2 = 3. Halving as integers, the way the records are, would give 1 x 2 = 2.
    EXPECT_EQ(set->baseOffset, Vector<float>(3, -4)) << "file offset x 0.5 x scale, no integer halving";
    // The set's position is scaled first, (10, 20) x 2 = (20, 40), and the offset (3, -4) is added
    // to it. Width and height are those of the base picture.
    EXPECT_EQ(set->baseRect, (Vorn::Rect{23, 36, 30, 12}));
    ASSERT_EQ(set->elements.size(), 2u);
    // Record y 0 / 2 plus depth 6 / 2 gives 3 below the set's unscaled y of 20.
    EXPECT_EQ(set->elements[1]->y, 23.0f);
}

TEST_F(IsoSetFiles, RefusedSetsStayEmptyWithAConsoleLine) {
    files.Write("gfx/assets/cut.isoset", "e\nb\n1234");
    Vorn::SmartPtr<IsoSet> cut = new IsoSet("gfx/assets/cut.isoset", Vector<float>(), 1.0f);
    EXPECT_FALSE(cut->IsLoaded());
    EXPECT_TRUE(cut->elements.empty());
    EXPECT_TRUE(console.Contains("cut.isoset")) << console.All();

    Vorn::SmartPtr<IsoSet> missing = new IsoSet("gfx/assets/none.isoset", Vector<float>(), 1.0f);
    EXPECT_FALSE(missing->IsLoaded());

    // This file is well formed, unlike the two sets above; what is missing is the picture its
    // record cuts from.
    files.Write("gfx/assets/noimage.isoset", IsoSetBytes("absent.png", "", 0, 0, {{0, 0, 2, 2, 0}}));
    console.lines.clear();
    Vorn::SmartPtr<IsoSet> noImage = new IsoSet("gfx/assets/noimage.isoset", Vector<float>(), 1.0f);
    EXPECT_TRUE(noImage->elements.empty()) << "elements need their image";
    EXPECT_TRUE(console.Contains("no element image")) << console.All();
}

TEST_F(IsoSetFiles, CullingCountsTouchingEdgesAndUsesTheWholeElementImage) {
    files.Png("gfx/assets/isoset/el.png", 10, 10);
    files.Png("gfx/assets/isoset/base.png", 10, 10);
    // The element images cover 100 to 110 both ways for both records, since the whole image counts
    // and not the 2 x 2 piece. So the two elements are queued together or not at all, and the
    // counts are 2 or 0.
    files.Write("gfx/assets/c.isoset", IsoSetBytes("el.png", "base.png", 0, 0, {{0, 0, 2, 2, 0}, {16, 16, 2, 2, 0}}));
    Vorn::SmartPtr<IsoSet> set = new IsoSet("gfx/assets/c.isoset", Vector<float>(100, 100), 1.0f);
    // The target's 50 x 50 is the size of the view: a camera at 60 sees 60 to 110.
    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(50, 50, Vorn::PF_RGBA8888);
    // One list serves all the cases. Its queue has to be empty again before the next case, or the
    // counts would add up.
    RenderableManager list;
    const struct {
        int cx, cy;
        std::size_t queued;
    } cases[] = {
        {60, 60, 2},    // view 60..110 covers the set
        {110, 110, 2},  // touches the set's top-left corner
        {50, 50, 2},    // the view's right and bottom edges touch it at 100
        {111, 100, 0},
        {40, 100, 0},   // right edge 90 < 100
        {95, 40, 0},    // bottom edge 90 < 100
    };
    // At 110 the view begins exactly on the images' right and bottom edges and still counts; at
    // 111 it begins one unit further and nothing is queued. On the other side, 50 + 50 = 100
    // touches and 40 + 50 = 90 falls short.
    for (const auto& c : cases) {
        int camera[2] = {c.cx, c.cy};
        set->AddToRenderList(target, camera, 1.0f, &list);
        EXPECT_EQ(list.GetQueuedCount(), c.queued) << c.cx << "," << c.cy;
        std::vector<std::string> log;
        list.Render(nullptr, camera); // empties the queue; elements never draw without a target
    }
}

TEST_F(IsoSetFiles, AnimationCyclesOneFrameAtATime) {
    // Both frames are sets without pictures or records, as only the timing matters here.
    files.Write("gfx/assets/f1.isoset", IsoSetBytes("", "", 0, 0, {}));
    files.Write("gfx/assets/f2.isoset", IsoSetBytes("", "", 0, 0, {}));
    files.Write("gfx/assets/fire.ani", "<anim><frame image='f1.png' time='0x64'/><other/>"
                                       "<frame image='f2.png' time='0'/><frame image='f1.png' time='010'/></anim>");
    // The animation is named relative to gfx/assets, where the file was written, while IsoSet
    // above took the whole path.
    Vorn::SmartPtr<IsoSetAnim> anim = new IsoSetAnim("fire.ani", Vector<float>(1, 2), 1.0f);
    ASSERT_TRUE(anim->IsLoaded());
    ASSERT_EQ(anim->frames.size(), 3u);
    // Times are whole milliseconds in the file and seconds here: 0x64 is 100 ms. The element
    // <other/> between the frames adds no frame.
    EXPECT_FLOAT_EQ(anim->durations[0], 0.1f) << "hexadecimal";
    EXPECT_FLOAT_EQ(anim->durations[2], 0.008f) << "a leading 0 is octal";
    EXPECT_FLOAT_EQ(anim->timeLeft, 0.1f);

    anim->Update(0.0f);
    EXPECT_EQ(anim->currentFrame, 0) << "dt = 0 never advances";
    anim->Update(0.1f);
    EXPECT_EQ(anim->currentFrame, 0) << "a time left of exactly 0 waits";
    // The time left falls from 0 to -5, below zero, so the next frame begins. It begins with its
    // own full time, here 0, and not with 5 s already played.
    anim->Update(5.0f);
    EXPECT_EQ(anim->currentFrame, 1) << "one frame per update, the overshoot dropped";
    EXPECT_EQ(anim->timeLeft, 0.0f);
    // 0 - 0.001 is below zero, so even the smallest step ends this frame. Frame 2 then starts with
    // its whole 0.008 s.
    anim->Update(0.001f);
    EXPECT_EQ(anim->currentFrame, 2) << "a 0 ms frame gives way at the next update";
    EXPECT_FLOAT_EQ(anim->timeLeft, 0.008f);
    // 0.008 - 0.01 is below zero again, and after the last of the three frames the index returns
    // to 0.
    anim->Update(0.01f);
    EXPECT_EQ(anim->currentFrame, 0) << "and round again";
}

TEST_F(IsoSetFiles, BrokenAnimationsAreRefused) {
    files.Write("gfx/assets/bad.ani", "<anim><frame");
    files.Write("gfx/assets/empty.ani", "<anim/>");
    // Three kinds of failure: XML that breaks off, XML without a frame, and no file.
    for (const char* name : {"bad.ani", "empty.ani", "absent.ani"}) {
        Vorn::SmartPtr<IsoSetAnim> anim = new IsoSetAnim(name, Vector<float>(), 1.0f);
        EXPECT_FALSE(anim->IsLoaded()) << name;
        // A refused animation must still take the calls made on it in play. It has no frames, so
        // neither stepping the index nor asking for the current set may assume there is one.
        anim->Update(1.0f);
        RenderableManager list;
        int camera[2] = {0, 0};
        anim->AddToRenderList(nullptr, camera, 1.0f, &list); // nothing to draw, no crash
    }
    // A time that is no number does not cost the frame: it stays in the list with a duration of 0
    // and a line in the console.
    files.Write("gfx/assets/notime.ani", "<a><frame image='x.png' time='soon'/></a>");
    console.lines.clear();
    Vorn::SmartPtr<IsoSetAnim> noTime = new IsoSetAnim("notime.ani", Vector<float>(), 1.0f);
    ASSERT_EQ(noTime->durations.size(), 1u);
    EXPECT_EQ(noTime->durations[0], 0.0f);
    EXPECT_TRUE(console.Contains("no readable time")) << console.All();
}

TEST(IsoSetAnimFile, TimesOutsideTheirRangeLastNothingAndEndlessListsAreRefused) {
    IsoSetAnim::FileData data;
    Vorn::NarrowString error;
    // Times just inside and just outside the limits. The second frame also lacks an image, which
    // is accepted with an empty name.
    const std::string text = "<a><frame image='a.png' time='-5'/><frame time='3600000'/>"
                             "<frame image='c.png' time='3600001'/><frame image='d.png' time='99999999999'/></a>";
    ASSERT_TRUE(IsoSetAnim::Parse(text.data(), text.size(), data, error)) << error;
    ASSERT_EQ(data.frames.size(), 4u);
    EXPECT_EQ(data.frames[0].time, 0) << "a negative time";
    EXPECT_EQ(data.frames[1].time, 3600000) << "an hour is the longest frame";
    EXPECT_EQ(data.frames[1].image, "") << "a frame may name no image";
    EXPECT_EQ(data.frames[2].time, 0);
    EXPECT_EQ(data.frames[3].time, 0) << "beyond int";
    // One warning each for -5, 3600001 and 99999999999. The frame without an image adds none.
    EXPECT_EQ(data.warnings.size(), 3u);

    std::string endless = "<a>";
    // Runs up to and including kMaxFrames, which makes one frame more than is allowed.
    for (int i = 0; i <= IsoSetAnim::kMaxFrames; ++i)
        endless += "<frame image='a.png' time='1'/>";
    endless += "</a>";
    EXPECT_FALSE(IsoSetAnim::Parse(endless.data(), endless.size(), data, error));
    // data still held the four frames of the parse above, so this shows that a refusal leaves none
    // of the old or new ones behind.
    EXPECT_TRUE(data.frames.empty());
    for (const char* refused : {"", "<a>", "<a/>", "<a><other/></a>"}) {
        // error is reused from the refusals before, so it is emptied to make sure each text brings
        // its own message.
        error.clear();
        EXPECT_FALSE(IsoSetAnim::Parse(refused, std::strlen(refused), data, error)) << refused;
        EXPECT_FALSE(error.empty()) << refused;
    }
}

// A description written with vorntool and read back by the game.
TEST_F(IsoSetFiles, ToolWrittenSetsReadBack) {
    // Covers what the description allows: comments on their own line and after a record, extra
    // spaces between and after the words, and negative numbers.
    files.Write("rock.txt", "# a rock\nelement rock_el.png\nbase   rock_base.png  \noffset -6 11\n"
                            "record 0 0 32 16 12\nrecord 32 0 16 16 -3   # a thin one\n");
    // Single quotes hold the paths together if they contain spaces, and 2>&1 puts the tool's
    // errors into the same output as the rest.
    std::string command = std::string(VORNTOOL_PATH) + " isoset create '" + files.Path("rock.txt") + "' '" +
                          files.Path("gfx/assets/rock.isoset") + "' 2>&1";
    // The tool writes straight into gfx/assets, so the folder has to exist before it runs; writing
    // any file there through the helper makes it.
    files.Write("gfx/assets/placeholder", "");
    ASSERT_EQ(std::system(command.c_str()), 0);
    files.Png("gfx/assets/isoset/rock_el.png", 48, 16);
    files.Png("gfx/assets/isoset/rock_base.png", 48, 24);
    Vorn::SmartPtr<IsoSet> set = new IsoSet("gfx/assets/rock.isoset", Vector<float>(0, 0), 2.0f);
    ASSERT_TRUE(set->IsLoaded()) << console.All();
    EXPECT_TRUE(set->elementImage);
    EXPECT_TRUE(set->baseImage);
    // The scale of 2 undoes the halving, -6 x 0.5 x 2 and 11 x 0.5 x 2, so the numbers of the
    // description come back. The odd 11 would become 10 if it were halved as an integer.
    EXPECT_EQ(set->baseOffset, Vector<float>(-6, 11));
    ASSERT_EQ(set->elements.size(), 2u);
    EXPECT_EQ(set->elements[0]->source, (Vorn::Rect{0, 0, 32, 16}));
    // The depth -3 is halved toward zero to -1; the record's y of 0 adds nothing.
    EXPECT_EQ(set->elements[1]->depthOffset, -1);

    // This record has three numbers where the ones above have five.
    files.Write("bad.txt", "element e\nbase b\nrecord 1 2 3\n");
    std::string bad = std::string(VORNTOOL_PATH) + " isoset create '" + files.Path("bad.txt") + "' '" +
                      files.Path("bad.isoset") + "' > /dev/null 2>&1";
    // Only a result other than 0 is asked for, since the exact value system() returns for a failed
    // command depends on the platform.
    EXPECT_NE(std::system(bad.c_str()), 0) << "a malformed description is an error";
}

} // namespace
