// Graphics assets: the name rule, the pivot table and pivot files (good and damaged), the weak cache and the
// placement of a blit.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/support/AssetTestFiles.h"

#include "game/world/GfxAsset.h"

#include <gtest/gtest.h>

using namespace KrellixAI;
using namespace VornTest;

namespace {

// The pivot table and the asset dictionary are global, so each test starts with both empty and
// leaves nothing behind. A leftover pivot would matter: the first entry of a key wins, and the
// next test's own entry would be ignored.
class GfxAssetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        GfxAsset::ClearPivots();
        Vorn::g_assetDict = new Vorn::AssetDict;
    }
    void TearDown() override {
        Vorn::g_assetDict = nullptr;
        GfxAsset::ClearPivots();
    }
    Vector<float> Pivot(const char* key) {
        // Starts at (-1, -1), a pivot none of the tests use, so a lookup that writes nothing
        // cannot pass for a pivot of (0, 0).
        Vector<float> p(-1, -1);
        EXPECT_TRUE(GfxAsset::FindPivot(key, &p)) << key;
        return p;
    }

    AssetFiles files;
    ConsoleCapture console;
};

TEST_F(GfxAssetFiles, PivotTableReadsGroupsOfThreeAndKeepsTheFirst) {
    // A group is three lines: key, x, y. The carriage return has to go from the key line as well,
    // or looking up b.png.pivot would find nothing.
    files.Write("pivot.db", "a.png.pivot\n16\n40\n"
                            "b.png.pivot\r\n12.5xyz\r\nnothing\r\n"
                            "a.png.pivot\n1\n2\n"
                            "c.png.pivot\n-3\n");
    ASSERT_TRUE(GfxAsset::LoadPivotDb("pivot.db"));
    EXPECT_EQ(Pivot("a.png.pivot"), Vector<float>(16, 40)) << "the first entry of a key wins";
    EXPECT_EQ(Pivot("b.png.pivot"), Vector<float>(12.5f, 0)) << "carriage returns dropped; leading number only";
    EXPECT_EQ(Pivot("c.png.pivot"), Vector<float>(-3, 0)) << "a group cut short reads its missing line as 0";
}

TEST_F(GfxAssetFiles, PivotTableEndings) {
    const struct {
        const char* text;
        const char* key;
        bool present;
        Vector<float> pivot;
    } cases[] = {
        {"k.pivot\n5\n6", "k.pivot", true, {5, 6}},         // a last y line without a line feed counts
        {"k.pivot\n5", "k.pivot", true, {5, 0}},            // so does a last x line
        {"k.pivot", "k.pivot", false, {}},                  // a key that ends the file is dropped
        {"k.pivot\n", "k.pivot", true, {0, 0}},             // a key with only its line feed: both empty
    };
    for (const auto& c : cases) {
        // The cases share one key. Without this the first case's (5, 6) would stay, as an existing
        // key keeps its entry, and the later cases would read it.
        GfxAsset::ClearPivots();
        files.Write("t.db", c.text);
        ASSERT_TRUE(GfxAsset::LoadPivotDb("t.db"));
        Vector<float> p;
        EXPECT_EQ(GfxAsset::FindPivot(c.key, &p), c.present) << c.text;
        if (c.present) {
            EXPECT_EQ(p, c.pivot) << c.text;
        }
    }
}

TEST_F(GfxAssetFiles, AnExistingKeyKeepsItsEntryAcrossTables) {
    files.Write("one.db", "a.png.pivot\n1\n1\n");
    files.Write("two.db", "a.png.pivot\n2\n2\nb.png.pivot\n3\n3\n");
    ASSERT_TRUE(GfxAsset::LoadPivotDb("one.db"));
    // A key already known does not fail the second table or stop its reading: a.png.pivot is
    // passed over and b.png.pivot is still taken.
    ASSERT_TRUE(GfxAsset::LoadPivotDb("two.db"));
    EXPECT_EQ(Pivot("a.png.pivot"), Vector<float>(1, 1));
    EXPECT_EQ(Pivot("b.png.pivot"), Vector<float>(3, 3));
}

TEST_F(GfxAssetFiles, MissingOrDamagedTablesAreRefusedWholeWithAConsoleLine) {
    EXPECT_FALSE(GfxAsset::LoadPivotDb("absent.db"));
    EXPECT_TRUE(console.Contains("absent.db")) << console.All();

    // The zero byte is appended as a character because a string built from a literal would end at
    // it. A sound group comes first in both files, so the test can tell a table refused whole from
    // one read up to the damage.
    std::string nul = "good.png.pivot\n1\n2\nbad";
    nul += '\0';
    nul += ".pivot\n3\n4\n";
    files.Write("nul.db", nul);
    files.Write("long.db", "good.png.pivot\n1\n2\n" + std::string(5000, '7') + "\n1\n");
    for (const char* name : {"nul.db", "long.db"}) {
        // Emptied for each file, so the word "damaged" must come from this load and not from the
        // one before.
        console.lines.clear();
        EXPECT_FALSE(GfxAsset::LoadPivotDb(name)) << name;
        EXPECT_TRUE(console.Contains("damaged")) << name << console.All();
        Vector<float> p;
        EXPECT_FALSE(GfxAsset::FindPivot("good.png.pivot", &p)) << name << ": nothing is taken from a damaged table";
    }
}

TEST_F(GfxAssetFiles, NameGivesImageOptionsAndPivotKey) {
    files.Png("a.png", 8, 4);
    files.Write("pivot.db", "a.png.pivot\n16\n40\n");
    ASSERT_TRUE(GfxAsset::LoadPivotDb("pivot.db"));
    // The name is taken apart: without the options, a.png.pivot is the pivot key; without .pivot,
    // a.png@linear is the name of the image.
    Vorn::SmartPtr<GfxAsset> asset = GfxAsset::Get("a.png.pivot@linear");
    ASSERT_TRUE(asset->image);
    // Comparing pointers shows that the picture is the dictionary's shared one, found under the
    // name with its options, and not a second copy.
    EXPECT_EQ(asset->image.Get(), Vorn::g_assetDict->Get<Vorn::Surface>("a.png@linear").Get());
    EXPECT_EQ(asset->pivot, Vector<float>(16, 40));
}

TEST_F(GfxAssetFiles, WithoutTableEntryThePivotFileIsRead) {
    files.Png("b.png", 4, 4);
    // SetUp emptied the table, so the key is not in it and the file has to be read. Such a file
    // holds just the x and y lines, without a key line.
    files.Write("b.png.pivot", "3.5\n-2\n");
    Vorn::SmartPtr<GfxAsset> asset = GfxAsset::Get("b.png.pivot");
    EXPECT_EQ(asset->image.Get(), Vorn::g_assetDict->Get<Vorn::Surface>("b.png").Get()) << "no options";
    EXPECT_EQ(asset->pivot, Vector<float>(3.5f, -2));
}

TEST_F(GfxAssetFiles, AnUnreadablePivotGivesZeroWithAConsoleLine) {
    files.Png("c.png", 4, 4);
    // The picture exists and only its pivot file does not, so the asset is still built. The
    // console names the file without the options.
    Vorn::SmartPtr<GfxAsset> missing = GfxAsset::Get("c.png.pivot@linear");
    EXPECT_EQ(missing->pivot, Vector<float>(0, 0));
    EXPECT_TRUE(console.Contains("c.png.pivot")) << console.All();

    files.Png("d.png", 4, 4);
    files.Write("d.png.pivot", std::string(5000, '1') + "\n2\n");
    console.lines.clear();
    Vorn::SmartPtr<GfxAsset> damaged = GfxAsset::Get("d.png.pivot");
    EXPECT_EQ(damaged->pivot, Vector<float>(0, 0));
    EXPECT_TRUE(console.Contains("damaged")) << console.All();
}

TEST_F(GfxAssetFiles, SharedWhileAliveAndBuiltAnewAfterwards) {
    files.Png("e.png", 4, 4);
    files.Write("e.png.pivot", "1\n1\n");
    // first keeps the asset alive for the next lines. The cache does not own it, so a second Get
    // finds the same object only while such a reference lasts.
    Vorn::SmartPtr<GfxAsset> first = GfxAsset::Get("e.png.pivot@linear");
    EXPECT_EQ(GfxAsset::Get("e.png.pivot@linear").Get(), first.Get());
    EXPECT_NE(GfxAsset::Get("e.png.pivot").Get(), first.Get()) << "the whole name is the key";

    files.Write("e.png.pivot", "9\n9\n");
    EXPECT_EQ(first->pivot, Vector<float>(1, 1)) << "an asset never changes";
    // Lets go of the asset, so the next Get of the same name has to build it again and reads the
    // file now holding 9 and 9.
    first = nullptr;
    EXPECT_EQ(GfxAsset::Get("e.png.pivot@linear")->pivot, Vector<float>(9, 9)) << "rebuilt, pivot read again";
}

using GfxAssetDraw = SurfaceTest;

TEST_F(GfxAssetDraw, BlitPutsThePivotOnThePoint) {
    AssetFiles files;
    // This test runs on the surface fixture, which brings the target, so the dictionary and the
    // pivot table are prepared by hand.
    Vorn::g_assetDict = new Vorn::AssetDict;
    GfxAsset::ClearPivots();
    files.Png("sprite.png", 4, 4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; });
    files.Write("sprite.png.pivot", "2\n3\n");
    {
        // The inner block ends the life of both assets before the dictionary is dropped at the end
        // of the test.
        Vorn::SmartPtr<GfxAsset> asset = GfxAsset::Get("sprite.png.pivot");
        // With the pivot (2, 3) on the point (10, 10), the 4 x 4 picture covers x 8 to 11 and y 7
        // to 10. The checks below take two opposite corners and the pixels just outside, x 7 and x
        // 12.
        asset->Blit(target, 10, 10);
        asset->BlitAdditive(target, 20, 20);
        Vorn::SmartPtr<GfxAsset> none = GfxAsset::Get("none.png.pivot");
        EXPECT_FALSE(none->image);
        none->Blit(target, 0, 0); // skipped: nothing to draw
    }
    EXPECT_EQ(At(8, 7), (std::vector<uint8_t>{255, 0, 0, 255})) << "top-left at (10 - 2, 10 - 3)";
    EXPECT_EQ(At(11, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(7, 7), kBlack);
    EXPECT_EQ(At(12, 10), kBlack);
    // The pivot is subtracted for the additive blit too: (20 - 2, 20 - 3). Red added to black
    // stays the same red.
    EXPECT_EQ(At(18, 17), (std::vector<uint8_t>{255, 0, 0, 255})) << "additive over black";
    EXPECT_EQ(At(0, 0), kBlack);
    Vorn::g_assetDict = nullptr;
}

} // namespace
