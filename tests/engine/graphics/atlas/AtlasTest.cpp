// Texture atlases (without an asset dictionary; the dictionary's tests cover options on the image): entries as views of the atlas image, keys with options, first entry wins, assembled sprites
// drawn from their pieces (plain and transposed) on real GLES2, entries that outlive their atlas, and refusals.

#include "engine/graphics/atlas/Atlas.h"
#include "engine/graphics/atlas/AtlasSurface.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

using namespace Vorn;
using VornTest::AssetFiles;
using VornTest::ConsoleCapture;

namespace {

// The atlas image: 128 x 32 RGB, pixel (x, y) = (x, y, 7).
class AtlasTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on files
        // that could not be set up.
        ASSERT_TRUE(files.Valid());
        files.Png("atlas.png", 128, 32);
    }

    // Wraps the body in the root element, writes it over any earlier atlas.xml and loads it with
    // the image prefix "atlas.", which finds the atlas.png from SetUp. A refused description gives
    // a null pointer, so callers check the result before they look at entries.
    SmartPtr<Atlas> Make(const std::string& body, const char* options = "") {
        files.Write("atlas.xml", "<atlas>" + body + "</atlas>");
        return Atlas::Create("atlas.xml", "atlas.", options);
    }
    // Looks up with find, because operator[] would insert an empty entry for a missing key and
    // change the entry count that tests compare. The returned pointer is borrowed: it stays valid
    // only while the atlas or another SmartPtr holds the entry.
    static Surface* Entry(Atlas* atlas, const char* key) {
        auto it = atlas->entries.find(key);
        return it == atlas->entries.end() ? nullptr : it->second.Get();
    }

    AssetFiles files;
};

} // namespace

TEST_F(AtlasTest, RectBecomesAViewOfTheImage) {
    SmartPtr<Atlas> atlas = Make("<rect id=\"A\" x=\"10\" y=\"20\" width=\"30\" height=\"12\"/>");
    ASSERT_TRUE(atlas);
    Surface* a = Entry(atlas, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 30);
    EXPECT_EQ(a->height, 12);
    // texelX and texelY place the view inside the atlas image, while clip below is in the entry's
    // own coordinates and so starts at 0, 0.
    EXPECT_EQ(a->texelX, 10);
    EXPECT_EQ(a->texelY, 20);
    EXPECT_EQ(a->clip, (Rect{0, 0, 30, 12}));
    EXPECT_EQ(a->offsetX, 0);
    EXPECT_EQ(a->alpha, 255);
    EXPECT_EQ(a->pieces, nullptr);
    // The same pixel pointer as the image: the entry shares the pixels instead of copying its 30 x
    // 12 area.
    EXPECT_EQ(a->GetPixelData(), atlas->image->GetPixelData());
    // The cast is unchecked and relies on rect entries being AtlasSurface objects.
    EXPECT_EQ(static_cast<AtlasSurface*>(a)->parent.Get(), atlas->image.Get());
}

TEST_F(AtlasTest, OptionsGoToTheImageAndTheKeys) {
    SmartPtr<Atlas> plain = Make("<rect id=\"A\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>");
    ASSERT_TRUE(plain);
    EXPECT_NE(Entry(plain, "A"), nullptr);
    EXPECT_EQ(Entry(plain, "A")->flags, 0);

    SmartPtr<Atlas> linear = Make("<rect id=\"A\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>", "linear");
    ASSERT_TRUE(linear);
    // With options the key is the id, "@" and the options. The bare id is not registered beside
    // it, so a lookup must name the same options.
    EXPECT_EQ(Entry(linear, "A"), nullptr);
    EXPECT_NE(Entry(linear, "A@linear"), nullptr);
}

// Rect and asset elements share one set of keys. Of the five elements here only the first A (x 1,
// width 4) and the first B (width 9) remain; later duplicates are dropped, whichever element they
// come from, and do not make the load fail.
TEST_F(AtlasTest, FirstEntryOfAKeyWins) {
    SmartPtr<Atlas> atlas = Make("<rect id=\"A\" x=\"1\" y=\"0\" width=\"4\" height=\"4\"/>"
                                 "<rect id=\"A\" x=\"2\" y=\"0\" width=\"5\" height=\"5\"/>"
                                 "<asset id=\"B\" rects=\"0\" w=\"9\" h=\"9\"/>"
                                 "<asset id=\"A\" rects=\"0\" w=\"8\" h=\"8\"/>"
                                 "<asset id=\"B\" rects=\"0\" w=\"7\" h=\"7\"/>");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->entries.size(), 2u);
    EXPECT_EQ(Entry(atlas, "A")->texelX, 1);
    EXPECT_EQ(Entry(atlas, "A")->width, 4);
    EXPECT_EQ(Entry(atlas, "B")->width, 9);
}

TEST_F(AtlasTest, AssetPiecesAreStoredAsRead) {
    SmartPtr<Atlas> atlas =
        Make("<asset id=\"S\" rects=\"3\" w=\"64\" h=\"32\">"
             "<rect x=\"8\" y=\"8\" w=\"16\" h=\"16\" ax=\"100\" ay=\"0\" f=\"false\"/>"
             "<rect x=\"30\" y=\"2\" w=\"4\" h=\"2\" ax=\"50\" ay=\"10\" f=\"true\"/></asset>"
             "<asset id=\"E\" rects=\"0\" w=\"12\" h=\"10\"/>");
    ASSERT_TRUE(atlas);
    Surface* s = Entry(atlas, "S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 64);
    // The count comes from the rects attribute, not from the two children present. It is asserted
    // because the checks below index up to pieces[2].
    ASSERT_EQ(s->pieceCount, 3);
    const Surface::Piece& p = s->pieces[0];
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.w, 16);
    EXPECT_EQ(p.textureX, 100);
    // The offset is the atlas position minus the sprite position: 100 - 8 = 92 across and 0 - 8 =
    // -8 down. It can be negative, so it needs a signed type.
    EXPECT_EQ(p.textureOffsetX, 92);
    EXPECT_EQ(p.textureOffsetY, -8);
    EXPECT_EQ(p.rotated, 0);
    EXPECT_EQ(s->pieces[1].rotated, 1);
    // Fewer pieces than declared: the rest are empty and draw nothing.
    EXPECT_EQ(s->pieces[2].w, 0);
    EXPECT_EQ(s->pieces[2].h, 0);

    Surface* e = Entry(atlas, "E");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 12);
    EXPECT_NE(e->pieces, nullptr);   // a piece array with no pieces: nothing is drawn
    EXPECT_EQ(e->pieceCount, 0);
}

TEST_F(AtlasTest, DamagedDescriptionsAreRefused) {
    // Several cases sit just past a limit of the 128 x 32 image: 120 + 9 = 129 columns, 126 + 8 =
    // 134 columns, and a transposed piece 40 wide that reads 40 rows. In the huge rect, x plus
    // width overflows a 32-bit int, so a bounds check adding them as int could wrap and accept it.
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"negative x", "<rect id=\"A\" x=\"-1\" y=\"0\" width=\"4\" height=\"4\"/>"},
        {"negative height", "<rect id=\"A\" x=\"0\" y=\"0\" width=\"4\" height=\"-4\"/>"},
        {"missing width", "<rect id=\"A\" x=\"0\" y=\"0\" height=\"4\"/>"},
        {"missing id", "<rect x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"},
        {"not a number", "<rect id=\"A\" x=\"zero\" y=\"0\" width=\"4\" height=\"4\"/>"},
        {"rect outside the image", "<rect id=\"A\" x=\"120\" y=\"0\" width=\"9\" height=\"4\"/>"},
        {"huge rect", "<rect id=\"A\" x=\"2147483647\" y=\"0\" width=\"2147483647\" height=\"4\"/>"},
        {"more pieces than declared",
         "<asset id=\"S\" rects=\"1\" w=\"8\" h=\"8\"><rect x=\"0\" y=\"0\" w=\"1\" h=\"1\" ax=\"0\" ay=\"0\" f=\"0\"/>"
         "<rect x=\"0\" y=\"0\" w=\"1\" h=\"1\" ax=\"0\" ay=\"0\" f=\"0\"/></asset>"},
        {"negative piece count", "<asset id=\"S\" rects=\"-1\" w=\"8\" h=\"8\"/>"},
        {"absurd piece count", "<asset id=\"S\" rects=\"100000000\" w=\"8\" h=\"8\"/>"},
        {"sprite wider than a piece can say", "<asset id=\"S\" rects=\"0\" w=\"65536\" h=\"8\"/>"},
        {"piece value too large",
         "<asset id=\"S\" rects=\"1\" w=\"8\" h=\"8\"><rect x=\"70000\" y=\"0\" w=\"1\" h=\"1\" ax=\"0\" ay=\"0\" f=\"0\"/></asset>"},
        {"piece without f",
         "<asset id=\"S\" rects=\"1\" w=\"8\" h=\"8\"><rect x=\"0\" y=\"0\" w=\"1\" h=\"1\" ax=\"0\" ay=\"0\"/></asset>"},
        {"piece outside the image",
         "<asset id=\"S\" rects=\"1\" w=\"8\" h=\"8\"><rect x=\"0\" y=\"0\" w=\"8\" h=\"2\" ax=\"126\" ay=\"0\" f=\"0\"/></asset>"},
        {"transposed piece outside the image",
         "<asset id=\"S\" rects=\"1\" w=\"40\" h=\"8\"><rect x=\"0\" y=\"0\" w=\"40\" h=\"2\" ax=\"0\" ay=\"0\" f=\"1\"/></asset>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so a message from an earlier case cannot satisfy the check
        // below.
        ConsoleCapture console;
        // A valid rect goes before the damaged element, which shows that one bad element refuses
        // the whole atlas rather than just being left out.
        EXPECT_FALSE(Make("<rect id=\"ok\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>" + c.body));
        EXPECT_FALSE(console.lines.empty());
    }
}

TEST_F(AtlasTest, MissingOrBrokenFilesAreRefused) {
    ConsoleCapture console;
    files.Write("broken.xml", "<atlas><rect id=\"A\"");
    // The image prefix is good here, so the unfinished XML alone causes the refusal. The next
    // calls vary one cause each: no description, no image, and an image file that cannot be
    // decoded.
    EXPECT_FALSE(Atlas::Create("broken.xml", "atlas.", ""));
    EXPECT_FALSE(Atlas::Create("none.xml", "atlas.", ""));
    files.Write("noimage.xml", "<atlas/>");
    EXPECT_FALSE(Atlas::Create("noimage.xml", "noimage.", ""));
    files.Write("badimage.png", "not an image");
    EXPECT_FALSE(Atlas::Create("noimage.xml", "badimage.", ""));
    EXPECT_GE(console.lines.size(), 4u);
    // An empty description is a valid atlas without entries.
    SmartPtr<Atlas> empty = Make("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

// Drawing on real GLES2: the 128 x 32 gradient atlas, entries blitted 1:1 into a 64 x 64 render texture.
class AtlasDrawTest : public VornTest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked here before
        // any surface is created.
        if (IsSkipped())
            return;
        ASSERT_TRUE(files.Valid());
        files.Png("atlas.png", 128, 32);
        target = new Surface(64, 64, PF_RGBA8888);
        target->Clear(Color{0, 0, 0, 255});
    }
    void TearDown() override {
        // Released before the base tear-down; left to the member's destructor, the surface would
        // go only after it.
        target = nullptr;
        GraphicsTest::TearDown();
    }
    std::vector<uint8_t> Pixels() {
        // The cast relies on the target being backed by PixelDataGL, and the size must match the
        // one given in SetUp.
        return VornTest::ReadTarget(static_cast<PixelDataGL*>(target->GetPixelData()), 64, 64);
    }
    // Four bytes per pixel in rows of 64: (8, 8) starts at byte (8 * 64 + 8) * 4 = 2080.
    // Coordinates must be within 0..63, as nothing checks them.
    static std::vector<uint8_t> At(const std::vector<uint8_t>& all, int x, int y) {
        size_t at = size_t(y * 64 + x) * 4;
        return {all[at], all[at + 1], all[at + 2], all[at + 3]};
    }
    // The expected colour of an atlas pixel, following the gradient; alpha is 255 because the
    // image has none. Both coordinates fit a byte in a 128 x 32 image.
    static std::vector<uint8_t> Texel(int x, int y) { return {uint8_t(x), uint8_t(y), 7, 255}; }
    static std::vector<uint8_t> Black() { return {0, 0, 0, 0}; }   // a cleared RGBA target is transparent

    AssetFiles files;
    SmartPtr<Surface> target;
};

TEST_F(AtlasDrawTest, AssembledSpriteDrawsOnlyItsPieces) {
    files.Write("atlas.xml",
                "<atlas><asset id=\"S\" rects=\"2\" w=\"64\" h=\"64\">"
                "<rect x=\"8\" y=\"8\" w=\"16\" h=\"16\" ax=\"100\" ay=\"0\" f=\"false\"/>"
                "<rect x=\"40\" y=\"20\" w=\"6\" h=\"3\" ax=\"20\" ay=\"10\" f=\"true\"/></asset>"
                "<asset id=\"E\" rects=\"0\" w=\"64\" h=\"64\"/></atlas>");
    SmartPtr<Atlas> atlas = Atlas::Create("atlas.xml", "atlas.", "");
    ASSERT_TRUE(atlas);
    Surface* sprite = atlas->entries["S"];
    target->Blit(0, 0, sprite, Rect{0, 0, 64, 64});
    // The sprite without pieces is blitted over the same area, so anything it drew would disturb
    // the pixels checked below.
    target->Blit(0, 0, atlas->entries["E"], Rect{0, 0, 64, 64});
    std::vector<uint8_t> px = Pixels();
    // The plain piece: sprite (8..23, 8..23) from atlas (100..115, 0..15).
    EXPECT_EQ(At(px, 8, 8), Texel(100, 0));
    EXPECT_EQ(At(px, 23, 23), Texel(115, 15));
    // One pixel left of the piece, and on the next line one pixel right of it, to catch a piece
    // drawn too large or shifted.
    EXPECT_EQ(At(px, 7, 8), Black());
    EXPECT_EQ(At(px, 24, 23), Black());
    // The transposed piece: sprite (40 + i, 20 + j) shows atlas (20 + j, 10 + i). (Source rectangles are clamped
    // to the atlas image's 32 rows, so the test keeps its pieces above that.)
    EXPECT_EQ(At(px, 40, 20), Texel(20, 10));
    // i = 5, j = 0: five steps right in the sprite are five rows down in the atlas, 10 + 5 = 15.
    EXPECT_EQ(At(px, 45, 20), Texel(20, 15));
    EXPECT_EQ(At(px, 40, 22), Texel(22, 10));
    EXPECT_EQ(At(px, 45, 22), Texel(22, 15));
    EXPECT_EQ(At(px, 46, 20), Black());
    // The piece's w and h are its size in the sprite, 6 x 3, though it reads 3 x 6 from the atlas.
    // With the sides swapped on the target, this pixel would be covered.
    EXPECT_EQ(At(px, 40, 23), Black());
    // Nothing else.
    EXPECT_EQ(At(px, 0, 0), Black());
    EXPECT_EQ(At(px, 63, 63), Black());
}

TEST_F(AtlasDrawTest, EntryOutlivesItsAtlas) {
    files.Write("atlas.xml", "<atlas><rect id=\"A\" x=\"10\" y=\"20\" width=\"30\" height=\"12\"/></atlas>");
    SmartPtr<Atlas> atlas = Atlas::Create("atlas.xml", "atlas.", "");
    ASSERT_TRUE(atlas);
    // The entry's own reference must be taken before the atlas is dropped. From then on the entry
    // alone has to keep the image's pixels alive for the blit.
    SmartPtr<Surface> entry = atlas->entries["A"];
    atlas = nullptr;
    target->Blit(2, 3, entry, Rect{0, 0, 30, 12});
    std::vector<uint8_t> px = Pixels();
    EXPECT_EQ(At(px, 2, 3), Texel(10, 20));
    // The last pixel of the entry: (31 - 2, 14 - 3) = (29, 11) in the entry, which is (39, 31) in
    // the atlas. The two checks after it are one column and one row further and must stay
    // untouched.
    EXPECT_EQ(At(px, 31, 14), Texel(39, 31));
    EXPECT_EQ(At(px, 32, 14), Black());
    EXPECT_EQ(At(px, 31, 15), Black());
}
