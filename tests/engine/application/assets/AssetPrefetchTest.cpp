// Images decoded ahead on worker threads into the asset dictionary: each name is loaded once, held until the
// prefetch goes, and is what the dictionary answers afterwards; failures stay the dictionary's (told once).

#include "engine/application/AssetDict.h"
#include "engine/application/AssetPrefetch.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vorn;
using VornTest::AssetFiles;
using VornTest::ConsoleCapture;

namespace {

// Members are destroyed in reverse order, so the dictionary goes before the files it read from. A
// failed ASSERT in SetUp skips the test body, so no test runs with a null dict by accident.
class AssetPrefetchTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.Valid());
        dict = new AssetDict();
    }
    AssetFiles files;
    SmartPtr<AssetDict> dict;
};

} // namespace

TEST_F(AssetPrefetchTest, EveryNameIsDecodedOnceHeldAndAnsweredByTheDictionary) {
    std::vector<NarrowString> names;
    // Sizes differ per image, so the width tells them apart: image4 is 7 by 6, and a surface
    // stored at the wrong index fails the width check.
    for (int i = 0; i < 9; ++i) {
        files.Png(("image" + std::to_string(i) + ".png").c_str(), 3 + i, 2 + i);
        names.push_back(NarrowString(("image" + std::to_string(i) + ".png@linear").c_str()));
    }
    // From no workers to more workers than the nine names. The rounds share one dictionary, so
    // later rounds meet entries whose surfaces have already been released.
    for (int workers : {0, 1, 3, 20}) {
        SCOPED_TRACE(workers);
        {
            // The inner block ends the prefetch before the entries are listed; its references
            // would otherwise keep them live.
            AssetPrefetch prefetch(dict.Get(), names, workers);
            prefetch.Finish();
            for (size_t i = 0; i < names.size(); ++i) {
                Surface* held = prefetch.Get(i);
                ASSERT_NE(held, nullptr) << names[i].c_str();
                EXPECT_EQ(held->width, 3 + int(i));
                EXPECT_EQ(held->flags & Surface::FLAG_LINEAR, Surface::FLAG_LINEAR) << "options applied";
                // Compares addresses, so a second decode with equal pixels would still fail.
                EXPECT_EQ(dict->Get<Surface>(names[i]).Get(), held) << "the dictionary answers the held surface";
            }
        }
        // Released with the prefetch: the weak cache lets them go.
        for (const AssetDict::EntryInfo& entry : dict->ListEntries())
            EXPECT_FALSE(entry.live) << entry.name.c_str();
    }
}

TEST_F(AssetPrefetchTest, AMissingOrDamagedImageIsNullAndToldOnce) {
    files.Png("good.png", 4, 4);
    // Carries the PNG signature but no valid chunk after it, so looking at the first eight bytes
    // alone would accept it.
    files.Write("broken.png", "\x89PNG\r\n\x1a\n this is not a png");
    ConsoleCapture console;
    AssetPrefetch prefetch(dict.Get(), {"good.png", "gone.png@linear", "broken.png"}, 2);
    prefetch.Finish();
    EXPECT_NE(prefetch.Get(0), nullptr);
    EXPECT_EQ(prefetch.Get(1), nullptr);
    EXPECT_EQ(prefetch.Get(2), nullptr);
    EXPECT_EQ(prefetch.Get(3), nullptr) << "past the list";
    // Baseline for the last check: asking the dictionary for the broken image again must add no
    // line.
    const size_t told = console.lines.size();
    EXPECT_GE(told, 2u);
    EXPECT_TRUE(dict->HasFailed<Surface>("gone.png@linear"));
    EXPECT_FALSE(dict->Get<Surface>("broken.png"));
    EXPECT_EQ(console.lines.size(), told) << "a failure is not told again";
}

TEST_F(AssetPrefetchTest, WithoutADictionaryNothingIsLoaded) {
    AssetPrefetch prefetch(nullptr, {"a.png"}, 2);
    prefetch.Finish();
    EXPECT_EQ(prefetch.Get(0), nullptr);
}
