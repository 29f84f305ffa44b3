// The asset dictionary: weak cache by full name, the extension retry for surfaces, surface and sound options,
// fonts and atlases, and use from several threads at once.

#include "engine/application/AssetDict.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/atlas/AtlasSurface.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace Vorn;
using VornTest::AssetFiles;
using VornTest::ConsoleCapture;

namespace {

// Each test gets its own files and a new dictionary, so neither cached entries nor remembered
// failures carry over. The dictionary is also installed as the global one, because graphics code
// reaches it that way. The second reference in the fixture keeps it alive when a test clears the
// global.
class AssetDictTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.Valid());
        g_assetDict = new AssetDict();
        dict = g_assetDict;
    }
    void TearDown() override {
        // Both references have to go, or the dictionary would live on past the test.
        dict = nullptr;
        g_assetDict = nullptr;
    }

    // False has two meanings here: the name has no entry, or its entry is dead. Use IsCached as
    // well to tell them apart.
    bool IsLive(const char* name) {
        for (const AssetDict::EntryInfo& e : dict->ListEntries())
            if (e.name == name)
                return e.live;
        return false;
    }
    // Names are compared in full with their options, so "coin" does not match an entry
    // "coin@linear". Dead entries count as cached.
    bool IsCached(const char* name) {
        for (const AssetDict::EntryInfo& e : dict->ListEntries())
            if (e.name == name)
                return true;
        return false;
    }

    AssetFiles files;
    SmartPtr<AssetDict> dict;
};

// The glyphs lie side by side in one row, with codes from 65 upwards, each 4 wide and 6 high. Four
// glyphs therefore need a sheet of 16 by 6, and zero gives a description without glyphs.
std::string FontXml(int glyphs) {
    std::string xml = "<font><characters>";
    for (int i = 0; i < glyphs; ++i)
        xml += "<char code=\"" + std::to_string(65 + i) + "\" x=\"" + std::to_string(i * 4) +
               "\" y=\"0\" width=\"4\" height=\"6\"/>";
    return xml + "</characters><kerning default=\"1\"/></font>";
}

// A 16-bit mono WAVE of n samples.
std::string Wave(int n) {
    // The bytes are written one by one, lowest first, as WAVE requires, so the result does not
    // depend on the byte order of the machine.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts the 36 header bytes after it plus two bytes per sample: 2000 samples
    // give 4000 data bytes and a size of 4036. The byte rate is 22050 * 2 = 44100.
    std::string w = "RIFF" + u32(36 + uint32_t(n) * 2) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
                    u32(44100) + u16(2) + u16(16) + "data" + u32(uint32_t(n) * 2);
    // A sawtooth that repeats every 64 samples and peaks at 63 * 256 = 16128, well inside the
    // range of a signed 16-bit sample.
    for (int i = 0; i < n; ++i)
        w += u16(uint16_t((i % 64) * 256));
    return w;
}

} // namespace

// The key is the full name, so the same file asked for with other options is loaded as a separate
// object with its own flags.
TEST_F(AssetDictTest, SameNameWhileHeldIsTheSameObjectAndOptionsMakeAnotherEntry) {
    files.Png("img.png", 4, 4);
    SmartPtr<Surface> a = dict->Get<Surface>("img.png");
    SmartPtr<Surface> b = dict->Get<Surface>("img.png");
    SmartPtr<Surface> linear = dict->Get<Surface>("img.png@linear");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    ASSERT_TRUE(linear);
    EXPECT_NE(a.Get(), linear.Get());
    EXPECT_EQ(a->flags, 0);
    EXPECT_EQ(linear->flags, Surface::FLAG_LINEAR);
}

TEST_F(AssetDictTest, ReleasedAssetIsLoadedAgainAndItsDeadEntryReplaced) {
    files.Png("img.png", 4, 4);
    SmartPtr<Surface> first = dict->Get<Surface>("img.png");
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsLive("img.png"));
    // The dictionary holds no strong reference: the only one is ours.
    EXPECT_EQ(first->GetRefCount(), 1);
    // Watches without owning, so it shows whether releasing the last strong reference really
    // destroys the surface.
    WeakPtr<Surface> watch(first.Get());
    first = nullptr;
    EXPECT_FALSE(watch.Lock());
    // The entry remains as a name with nothing behind it.
    EXPECT_TRUE(IsCached("img.png"));
    EXPECT_FALSE(IsLive("img.png"));

    SmartPtr<Surface> again = dict->Get<Surface>("img.png");
    ASSERT_TRUE(again);
    EXPECT_TRUE(IsLive("img.png"));
    // Still one entry: the reload took over the dead one and did not add a second beside it.
    EXPECT_EQ(dict->ListEntries().size(), 1u);
}

TEST_F(AssetDictTest, SurfaceOptionWords) {
    files.Png("img.png", 4, 4);
    // The words are split at commas, with empty ones skipped and unknown ones ignored, and they
    // are case sensitive, so LINEAR does nothing. The word rle changes neither the flags nor the
    // format. Without 565 the image keeps the format PF_RGB888.
    struct Case {
        const char* name;
        int flags;
        int format;
        bool magentaKey;
    } cases[] = {
        {"img.png@linear,565", Surface::FLAG_LINEAR, PF_RGB565, false},
        {"img.png@,,linear,,", Surface::FLAG_LINEAR, PF_RGB888, false},
        {"img.png@LINEAR", 0, PF_RGB888, false},
        {"img.png@ck", Surface::FLAG_COLOR_KEY, PF_RGB888, true},
        {"img.png@rle", 0, PF_RGB888, false},
        {"img.png@ck,linear,unknown", Surface::FLAG_COLOR_KEY | Surface::FLAG_LINEAR, PF_RGB888, true},
        {"img.png@", 0, PF_RGB888, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<Surface> s = dict->Get<Surface>(c.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->flags, c.flags);
        EXPECT_EQ(s->GetPixelData()->format, c.format);
        // The key is opaque magenta in the order red, green, blue, alpha.
        if (c.magentaKey) {
            const uint8_t* key = s->GetPixelData()->colourKey;
            EXPECT_EQ(key[0], 255);
            EXPECT_EQ(key[1], 0);
            EXPECT_EQ(key[2], 255);
            EXPECT_EQ(key[3], 255);
        }
    }
}

TEST_F(AssetDictTest, TrailingDotFindsTheImageUnderItsExtension) {
    files.Png("img.png", 4, 4);
    // Loaded from the file with the first image extension that exists, keyed in magenta.
    SmartPtr<Surface> keyed = dict->Get<Surface>("img.@ck");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->flags, Surface::FLAG_COLOR_KEY);
    EXPECT_EQ(keyed->width, 4);

    // A name cached under its full file name answers the dotted alias with the same object.
    SmartPtr<Surface> full = dict->Get<Surface>("img.png@linear");
    SmartPtr<Surface> alias = dict->Get<Surface>("img.@linear");
    // The pointers are equal, so the alias did not load a second copy under the dotted name.
    EXPECT_EQ(full.Get(), alias.Get());
}

TEST_F(AssetDictTest, MissingImageGivesNullAndIsNotCached) {
    ConsoleCapture console;
    EXPECT_FALSE(dict->Get<Surface>("nothing.@linear"));
    EXPECT_FALSE(dict->Get<Surface>("nothing.png"));
    // A failure is remembered apart from the entries, so the list stays empty after both requests.
    EXPECT_TRUE(dict->ListEntries().empty());
    EXPECT_TRUE(console.Contains("nothing"));
    // The next request tries again: the file that has appeared meanwhile is loaded, with its options.
    files.Png("nothing.png", 2, 2);
    SmartPtr<Surface> found = dict->Get<Surface>("nothing.@linear");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->flags, Surface::FLAG_LINEAR);
    // The successful load has wiped the remembered failure.
    EXPECT_FALSE(dict->HasFailed<Surface>("nothing.@linear"));
    // Once it has loaded, a failure of the name is news again: gone with its last holder and its file, it is told.
    found = nullptr;
    files.Remove("nothing.png");
    // The missing file has written lines before, so only growth beyond this count proves a new
    // report.
    const std::size_t told = console.lines.size();
    EXPECT_FALSE(dict->Get<Surface>("nothing.@linear"));
    EXPECT_GT(console.lines.size(), told);
}

// A retry whose own failure was told is quiet, and so is everything it loads on its way; a new failure met on that
// way is not taken as told: asked for itself, it is told.
TEST_F(AssetDictTest, AFailureMetInAQuietRetryIsToldWhenItIsAskedForItself) {
    ConsoleCapture console;
    // The first failure is told and remembered, which makes the next request for this name a quiet
    // one.
    EXPECT_FALSE(dict->Get<Surface>("d.xml"));
    const std::size_t told = console.lines.size();
    ASSERT_GE(told, 1u);
    // The description now exists, but the frame it names does not, so the retry meets a new
    // failure on its way.
    files.Write("d.xml", "<?xml version=\"1.0\"?><anim><frame image=\"frame.png\" time=\"10\"/></anim>");
    // The result is left unchecked on purpose: what matters here is what reaches the console.
    dict->Get<Surface>("d.xml");
    EXPECT_EQ(console.lines.size(), told) << console.All();
    // The quiet retry did not use up the report for the frame, so this direct request still writes
    // it.
    EXPECT_FALSE(dict->Get<Surface>("frame.png"));
    EXPECT_TRUE(console.Contains("frame.png")) << console.All();
    EXPECT_TRUE(dict->HasFailed<Surface>("frame.png"));
}

TEST_F(AssetDictTest, AFailedAssetIsReportedOnceHoweverOftenItIsAskedFor) {
    // A correct PNG signature followed by plain text: the file looks like an image from its first
    // bytes but cannot be decoded.
    files.Write("broken.png", "\x89PNG\r\n\x1a\n this is not a png");
    files.Png("sheet.png", 4, 4);
    // The image beside it is good, so the missing glyphs are the only reason for the font to fail.
    files.Write("sheet.xml", "<font><characters/></font>");
    const struct {
        const char* what;
        std::function<bool()> ask;
    } cases[] = {
        {"a missing image", [&] { return bool(dict->Get<Surface>("gone.@linear")); }},
        {"a damaged image", [&] { return bool(dict->Get<Surface>("broken.png@linear")); }},
        {"a font without glyphs", [&] { return bool(dict->Get<FontEx>("sheet.xml@linear")); }},
        {"a missing sound", [&] { return bool(dict->Get<AudioSource>("gone.wav@cache")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the line counts start from zero.
        ConsoleCapture console;
        EXPECT_FALSE(c.ask());
        std::size_t first = console.lines.size();
        EXPECT_GE(first, 1u);
        // Stands for a game that asks again every frame: 1400 more requests must not add a single
        // line to the first report.
        for (int frame = 0; frame < 1400; ++frame)
            EXPECT_FALSE(c.ask());
        EXPECT_EQ(console.lines.size(), first) << console.All();
    }
    // Remembered per type: the sheet is an image that loads.
    EXPECT_TRUE(dict->HasFailed<FontEx>("sheet.xml@linear"));
    // Only the font request failed; the same name asked for as a surface has no failure on record.
    EXPECT_FALSE(dict->HasFailed<Surface>("sheet.xml@linear"));
    EXPECT_TRUE(dict->Get<Surface>("sheet.png"));
}

TEST_F(AssetDictTest, DamagedImageGivesNull) {
    files.Write("broken.png", "\x89PNG\r\n\x1a\n this is not a png");
    ConsoleCapture console;
    EXPECT_FALSE(dict->Get<Surface>("broken.png@linear"));
    // The load must not fail silently; the wording is left open.
    EXPECT_FALSE(console.lines.empty());
}

TEST_F(AssetDictTest, SoundOptionsChooseTheLoader) {
    files.Write("beep.wav", Wave(2000));
    SmartPtr<AudioSource> streamed = dict->Get<AudioSource>("beep.wav");
    // The option makes this a different entry from the plain name, so both sources exist side by
    // side.
    SmartPtr<AudioSource> buffered = dict->Get<AudioSource>("beep.wav@buffer");
    ASSERT_TRUE(streamed);
    ASSERT_TRUE(buffered);
    EXPECT_NE(streamed.Get(), buffered.Get());
    EXPECT_EQ(streamed.Get(), dict->Get<AudioSource>("beep.wav").Get());
    // 2000 samples of two bytes each: the length is counted in bytes and leaves out the header.
    EXPECT_EQ(buffered->GetLength(), 4000u);
    // The cached loader takes Ogg Vorbis only.
    ConsoleCapture console;
    EXPECT_FALSE(dict->Get<AudioSource>("beep.wav@cache"));

    // The Ogg file is made with an external tool, so the rest of the test is skipped where that is
    // not installed. The checks above have already run by then.
    std::string cmd = "oggenc -Q -o '" + files.Path("siren.ogg") + "' '" + files.Path("beep.wav") + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0)
        GTEST_SKIP() << "oggenc (vorbis-tools) is needed to make an Ogg file";
    SmartPtr<AudioSource> cached = dict->Get<AudioSource>("siren.ogg@cache");
    ASSERT_TRUE(cached);
    // The rate written into the header by Wave has survived the encoding.
    EXPECT_EQ(cached->GetRate(), 22050u);
    // Reading from memory: the file may go away.
    files.Remove("siren.ogg");
    uint8_t buffer[256];
    // A full buffer after the file has gone shows that the source does not go back to the disk.
    EXPECT_EQ(cached->Read(buffer, sizeof buffer), int(sizeof buffer));
}

TEST_F(AssetDictTest, FontTakesItsSheetFromTheDescriptionNameWithOptions) {
    // A subdirectory, to show that the sheet is looked for beside its description.
    mkdir(files.Path("gfx").c_str(), 0700);
    // 16 by 6 pixels fit the four glyphs of FontXml(4) exactly. The red ramp ends at 15 * 16 =
    // 240, so it does not wrap in a byte.
    files.Png("gfx/f.png", 16, 6, 1, [](int x, int) { return VornTest::Rgba{uint8_t(x * 16), 0, 0, 255}; });
    files.Write("gfx/f.xml", FontXml(4));
    SmartPtr<FontEx> font = dict->Get<FontEx>("gfx/f.xml@linear");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetGlyphCount(), 4);
    ASSERT_TRUE(font->sheet);
    EXPECT_EQ(font->sheet->flags, Surface::FLAG_LINEAR);
    // The sheet of a font is kept as alpha only, although the file is an ordinary colour image.
    EXPECT_EQ(font->sheet->GetPixelData()->format, PF_A8);
    // The sheet is an ordinary cached image asset, found under its dotted name too.
    EXPECT_EQ(dict->Get<Surface>("gfx/f.@linear").Get(), font->sheet.Get());
    EXPECT_EQ(dict->Get<FontEx>("gfx/f.xml@linear").Get(), font.Get());
}

TEST_F(AssetDictTest, FontWithoutGlyphsAndTooShortNamesAreRefused) {
    files.Png("e.png", 4, 4);
    files.Write("e.xml", "<font><characters/></font>");
    ConsoleCapture console;
    EXPECT_FALSE(dict->Get<FontEx>("e.xml"));
    EXPECT_FALSE(dict->Get<FontEx>("missing.xml"));
    // Only the part before the options counts: "xml", the empty name and "a" leave no room for
    // both a stem and an extension.
    EXPECT_FALSE(dict->Get<FontEx>("xml@linear"));
    EXPECT_FALSE(dict->Get<FontEx>(""));
    EXPECT_FALSE(dict->LoadAtlas("a@linear"));
    EXPECT_TRUE(console.Contains("too short")) << console.All();
    // A refused font must not leave an entry behind.
    EXPECT_FALSE(IsCached("e.xml"));
}

TEST_F(AssetDictTest, AtlasEntriesAnswerTheirNamesEvenWhenCachedBefore) {
    files.Png("atlas.png", 64, 32);
    files.Write("atlas.xml", "<atlas><rect id=\"hero\" x=\"10\" y=\"20\" width=\"30\" height=\"12\"/>"
                             "<rect id=\"coin\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></atlas>");
    // An image file that happens to carry an entry's name, cached before the atlas.
    files.Png("hero", 5, 5);
    // This fills the very key that the atlas will need for its entry "hero".
    SmartPtr<Surface> before = dict->Get<Surface>("hero@linear");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->width, 5);

    // Loading the atlas takes over that key, so later requests get the atlas entry and not the
    // image file.
    ASSERT_TRUE(dict->LoadAtlas("atlas.xml@linear"));
    EXPECT_TRUE(dict->HasAtlas("atlas.xml@linear"));
    SmartPtr<Surface> hero = dict->Get<Surface>("hero@linear");
    ASSERT_TRUE(hero);
    EXPECT_NE(dynamic_cast<AtlasSurface*>(hero.Get()), nullptr);
    EXPECT_EQ(hero->width, 30);
    // The position comes from the rectangle in the description, where x is 10.
    EXPECT_EQ(hero->texelX, 10);
    EXPECT_EQ(hero->flags, Surface::FLAG_LINEAR);
    // The atlas keeps its entries alive; a name without the atlas's options is not an entry.
    EXPECT_TRUE(IsLive("coin@linear"));
    // Entries are registered as their id plus the options of the atlas, so only "coin@linear"
    // exists.
    EXPECT_FALSE(IsCached("coin"));
    // The old surface stays valid for its holder.
    EXPECT_EQ(before->width, 5);

    // A second load under the same name keeps the first atlas.
    EXPECT_TRUE(dict->LoadAtlas("atlas.xml@linear"));
    // The same pointer as before: a second load that built new entries would hand out another
    // object.
    EXPECT_EQ(dict->Get<Surface>("hero@linear").Get(), hero.Get());

    // Released: the held entry stays drawable, the others die.
    dict->ReleaseAtlas("atlas.xml@linear");
    EXPECT_FALSE(dict->HasAtlas("atlas.xml@linear"));
    // Nobody but the atlas held the coin, so it dies with it, while the test still holds the hero.
    EXPECT_FALSE(IsLive("coin@linear"));
    EXPECT_TRUE(IsLive("hero@linear"));
    ASSERT_TRUE(hero->GetPixelData());
    // 64 is the width of the whole atlas image, not the 30 of the entry: entries share the pixels
    // of the atlas, and a held one keeps them alive after the release.
    EXPECT_EQ(hero->GetPixelData()->width, 64);
}

TEST_F(AssetDictTest, RefusedAtlasRegistersNothing) {
    // There is no image file for this description, so it fails although its rectangle is valid.
    files.Write("noimage.xml", "<atlas><rect id=\"a\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></atlas>");
    files.Png("bad.png", 8, 8);
    // Here the image exists, but the rectangle starts at -1, outside it.
    files.Write("bad.xml", "<atlas><rect id=\"a\" x=\"-1\" y=\"0\" width=\"1\" height=\"1\"/></atlas>");
    ConsoleCapture console;
    EXPECT_FALSE(dict->LoadAtlas("noimage.xml"));
    EXPECT_FALSE(dict->LoadAtlas("bad.xml@linear"));
    EXPECT_FALSE(dict->HasAtlas("bad.xml@linear"));
    // The bad rectangle is refused before its name can be found in the dictionary.
    EXPECT_FALSE(IsCached("a@linear"));
    EXPECT_TRUE(console.Contains("noimage.xml"));
}

TEST_F(AssetDictTest, HeldNamesAreListed) {
    files.Png("img.png", 2, 2);
    SmartPtr<Surface> s = dict->Get<Surface>("img.png");
    // Gives the dictionary a strong reference of its own, so the surface outlives the last one
    // held by the test.
    dict->Hold("img.png", s);
    WeakPtr<Surface> watch(s.Get());
    s = nullptr;
    EXPECT_TRUE(watch.Lock());
    std::vector<AssetDict::EntryInfo> list = dict->ListEntries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].held);
    EXPECT_TRUE(list[0].live);
}

TEST_F(AssetDictTest, ThreadsAskingForTheSameNamesShareOneObject) {
    // The three ways through a lookup: a plain name, a name with options, and a dotted name that
    // needs the extension retry.
    const char* names[] = {"a.png", "b.png@linear", "c.@ck"};
    files.Png("a.png", 3, 3);
    files.Png("b.png", 3, 3);
    files.Png("c.png", 3, 3);
    // One list per thread, each written by its own thread alone, so no lock is needed; they are
    // read after the join.
    std::vector<SmartPtr<Surface>> got[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread asks for every name 20 times. The first round is kept, so the later
            // requests run while objects of the same names are held.
            for (int i = 0; i < 60; ++i) {
                SmartPtr<Surface> s = dict->Get<Surface>(names[i % 3]);
                // Hold one of each for the whole run, drop the rest at once (weak release races with loads).
                if (i < 3)
                    got[t].push_back(s);
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Every thread still holds its objects here, so equal addresses mean the same object and not
    // memory that was used again.
    for (int t = 1; t < 4; ++t)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(got[t][size_t(i)].Get(), got[0][size_t(i)].Get()) << names[i];
}

TEST_F(AssetDictTest, GraphicsCodeReachesTheGlobalDictionary) {
    files.Png("img.png", 4, 4);
    SmartPtr<Surface> cached = dict->Get<Surface>("img.png@linear");
    EXPECT_EQ(GetImageAsset("img.png@linear").Get(), cached.Get());
    // Clears only the global. The fixture keeps its own reference, so the dictionary and its
    // cached surface are still there to compare with.
    g_assetDict = nullptr;
    // Without a dictionary the file is loaded directly, options dropped.
    SmartPtr<Surface> direct = GetImageAsset("img.@linear");
    ASSERT_TRUE(direct);
    // A separate object, since the cache was not asked. The dotted name is still resolved to the
    // file.
    EXPECT_NE(direct.Get(), cached.Get());
    EXPECT_EQ(direct->flags, 0);
}

TEST_F(AssetDictTest, AnimationFramesComeFromTheDictionaryWithOptions) {
    files.Png("a.png", 4, 4);
    files.Png("b.png", 4, 4);
    SmartPtr<Surface> cached = g_assetDict->Get<Surface>("a.png@linear");
    // Leaves a remembered failure for this name, which must not stop the request after the file is
    // written.
    SmartPtr<Surface> s = g_assetDict->Get<Surface>("d.xml");
    EXPECT_FALSE(s);   // not written yet
    files.Write("d.xml", std::string("<?xml version=\"1.0\"?>") +
                             "<anim><frame image=\"a.@linear\" time=\"10\"/><frame image=\"b.png@ck\" time=\"10\"/></anim>");
    s = g_assetDict->Get<Surface>("d.xml");
    AnimatedSurface* anim = dynamic_cast<AnimatedSurface*>(s.Get());
    ASSERT_NE(anim, nullptr);
    // The frame is written as a.@linear but was cached as a.png@linear; both lead to the same
    // object.
    EXPECT_EQ(anim->frames[0].surface.Get(), cached.Get());
    // The animation reports the flags of its current frame, so they change with NextFrame from
    // those of the first image to those of the second.
    EXPECT_EQ(anim->flags, Surface::FLAG_LINEAR);
    anim->NextFrame();
    EXPECT_EQ(anim->flags, Surface::FLAG_COLOR_KEY);
    // Advancing the animation leaves its cache entry alone: the name still gives the same object.
    EXPECT_EQ(g_assetDict->Get<Surface>("d.xml").Get(), s.Get());
}
