/*
 * Checks that registry branches survive being written as XML and read back, through strings, plain
 * files and encrypted files, and that loading merges, refuses, skips and notifies as it should.
 * FillOdd and ExpectOdd are a pair: one stores difficult values under numbered paths, the other
 * expects the same values there after a round trip. The string tests need nothing but a Registry,
 * while the file tests use a fixture that starts the virtual file system, mounts test folders and
 * shuts it down again. Console output is captured where a test provokes error messages.
 */
#include "engine/system/MachineKeys.h"
#include "engine/system/Registry.h"

#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/support/StackUse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using Vorn::NarrowString;
using Vorn::Registry;
using Vorn::RegistryKey;
using Vorn::SmartPtr;

namespace {

const char kKey[] = "test key 0123456789";

// Gives each file test a running file system with a general mount and a writable save mount. Files
// are written through mount paths and inspected through host paths.
class RegistryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folders = &SystemTest::UseTestFolders();
        Vorn::VfsInit();
        Vorn::MountNative("", "", Vorn::VfsMount::kContinueOnMiss);
        Vorn::MountNative("save/", "save/", Vorn::VfsMount::kSaveFolder);
    }
    void TearDown() override { Vorn::VfsShutdown(); }
    // Maps a save name to its place on the host: "save/config_0.xml" is found in the data folder
    // as "save_config_0.xml".
    std::string SavedFile(const std::string& name) { return folders->data + "save_" + name; }
    bool Exists(const std::string& host) { return std::filesystem::exists(host); }

    const SystemTest::Folders* folders = nullptr;
};

// Odd strings: markup characters, control bytes, '\r', blanks at the ends, invalid UTF-8 (including the UTF-8
// of a lone surrogate, which the writer's escape uses), and multi-byte text.
const std::vector<std::string> kOddStrings = {
    "plain",
    "<tag attr=\"v\"> & 'quote' ]]>",
    std::string("\x01\x02\x1f\x7f", 4),
    "line\r\nbreak\ttab\n",
    "  ",
    " padded ",
    "\xff\xfe\x80",
    "\xED\xB2\x80 lone",
    "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
    "&amp; &#x41; &#xDC80;",
    "",
};

// Values that are easily lost in text: a negative zero, the largest finite float, the smallest
// denormal and normal ones, and both infinities. 16777217 has no exact float and is stored as
// 16777216. NaN is left out because the list is compared bit by bit, and FillOdd adds it
// separately.
std::vector<float> OddFloats() {
    return {0.0f, -0.0f, 1.5f, 0.1f, -2.75f, 1e-7f, 123456.789f, 3.4028235e38f, -1e30f,
            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 16777217.0f,
            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
}

// Stores each list entry under its index, as s0, s1 or f0, f1, so ExpectOdd must walk the same
// lists in the same order.
void FillOdd(Registry& reg) {
    for (std::size_t i = 0; i < kOddStrings.size(); ++i)
        EXPECT_TRUE(reg.SetString(("/krellix/strings/s" + std::to_string(i)).c_str(), kOddStrings[i].c_str()));
    std::vector<float> floats = OddFloats();
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_TRUE(reg.SetFloat(("/krellix/floats/f" + std::to_string(i)).c_str(), floats[i]));
    reg.SetFloat("/krellix/floats/nan", std::numeric_limits<float>::quiet_NaN());
    reg.SetInt("/krellix/ints/min", INT32_MIN);
    reg.SetInt("/krellix/ints/max", INT32_MAX);
    reg.SetBool("/krellix/bools/t", true);
    reg.SetBool("/krellix/bools/f", false);
    // Key names are written into an XML attribute, so markup characters, quotes, invalid UTF-8 and
    // control characters have to be escaped there just as in values.
    reg.SetInt("/krellix/names/a&b<c>\"d\"", 1);
    reg.SetInt("/krellix/names/\xff\x01", 2);
    reg.SetInt("/krellix/names/tab\there", 3);
}

// Reads back what FillOdd stored. The paths and literals of the two functions must be changed
// together.
void ExpectOdd(Registry& reg) {
    for (std::size_t i = 0; i < kOddStrings.size(); ++i) {
        const char* text = reg.GetString(("/krellix/strings/s" + std::to_string(i)).c_str());
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the std::string
        // below from being built from null.
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(std::string(text), kOddStrings[i]) << "string " << i;
    }
    std::vector<float> floats = OddFloats();
    for (std::size_t i = 0; i < floats.size(); ++i) {
        float back = reg.GetFloat(("/krellix/floats/f" + std::to_string(i)).c_str());
        // Compares the bits, because == would accept 0.0 in place of -0.0.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i] << " came back as " << back;
    }
    EXPECT_TRUE(std::isnan(reg.GetFloat("/krellix/floats/nan")));
    EXPECT_EQ(reg.GetInt("/krellix/ints/min"), INT32_MIN);
    EXPECT_EQ(reg.GetInt("/krellix/ints/max"), INT32_MAX);
    EXPECT_TRUE(reg.GetBool("/krellix/bools/t"));
    // Starts as true, so a read that reports success without writing the value would be noticed.
    bool f = true;
    EXPECT_TRUE(reg.TryGetBool("/krellix/bools/f", &f));
    EXPECT_FALSE(f);
    EXPECT_EQ(reg.GetInt("/krellix/names/a&b<c>\"d\""), 1);
    EXPECT_EQ(reg.GetInt("/krellix/names/\xff\x01"), 2);
    EXPECT_EQ(reg.GetInt("/krellix/names/tab\there"), 3);
}

} // namespace

TEST(RegistrySerialize, WritesTheDocumentFormatExactly) {
    Registry reg;
    reg.SetBool("/krellix/a", true);
    reg.SetInt("/krellix/settings/sound", 1);
    reg.SetFloat("/krellix/f", 1.5f);
    reg.SetString("/krellix/s", "x<y");
    // Creates a key without a type. It does not show up in the expected text below.
    reg.FindKey("/krellix/unset", true);
    // The outer node carries the whole path and the nested one just its own name. The keys of a
    // node come before its child nodes, although "settings" was created before "f" and "s", and
    // each level indents by one tab.
    EXPECT_EQ(reg.Serialize("/krellix"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<registry>\n"
              "\t<node name=\"/krellix\">\n"
              "\t\t<key name=\"a\" type=\"bool\">true</key>\n"
              "\t\t<key name=\"f\" type=\"float\">1.500000</key>\n"
              "\t\t<key name=\"s\" type=\"string\">x&lt;y</key>\n"
              "\t\t<node name=\"settings\">\n"
              "\t\t\t<key name=\"sound\" type=\"int\">1</key>\n"
              "\t\t</node>\n"
              "\t</node>\n"
              "</registry>\n");
}

// With six decimals 1e-7 would be written as 0.000000 and come back as zero, so it gets as many
// digits as it needs. 0.1f is not exactly one tenth, but "0.100000" reads back as the same float
// and stays short.
TEST(RegistrySerialize, FloatsUseSixDecimalsUnlessTheValueNeedsMore) {
    const struct { float value; const char* text; } cases[] = {
        {1.5f, "1.500000"}, {-2.0f, "-2.000000"}, {0.1f, "0.100000"}, {1e-7f, "0.0000001"}, {0.0f, "0.000000"},
    };
    for (const auto& c : cases) {
        Registry reg;
        reg.SetFloat("/f/v", c.value);
        NarrowString text = reg.Serialize("/f");
        // The surrounding ">" and "</key>" make the match cover the whole value, so extra digits
        // would fail the test.
        EXPECT_NE(text.find(std::string(">") + c.text + "</key>"), std::string::npos) << c.text << "\n" << text;
    }
}

TEST(RegistrySerialize, MissingSubtreeGivesNothing) {
    Registry reg;
    // A well-formed path to no node and a path without a leading slash both give an empty text
    // instead of an empty document.
    EXPECT_EQ(reg.Serialize("/nothing"), "");
    EXPECT_EQ(reg.Serialize("bad"), "");
}

TEST(RegistryLoad, RoundTripThroughAStringKeepsEveryValue) {
    Registry source;
    FillOdd(source);
    NarrowString text = source.Serialize("/krellix");
    Registry target;
    ASSERT_TRUE(target.LoadFromString(text, false, nullptr));
    ExpectOdd(target);
    // Writing the loaded tree again also catches keys that were added, lost or renamed outside the
    // paths ExpectOdd looks at.
    EXPECT_EQ(target.Serialize("/krellix"), text);
}

TEST(RegistryLoad, WholeTreeRoundTripLeavesMachineKeysAlone) {
    Registry source;
    source.SetInt("/krellix/a", 1);
    NarrowString text = source.Serialize("/");
    // When the root is written, the machine branch is an ordinary child node in the text. Loading
    // it must still leave the target's own machine values in place.
    EXPECT_NE(text.find("<node name=\"machine\">"), std::string::npos);
    Registry target;
    ASSERT_TRUE(target.LoadFromString(text, false, nullptr));
    EXPECT_EQ(target.GetInt("/krellix/a"), 1);
    EXPECT_STREQ(target.GetString("/machine/platform"), "unknown");
    EXPECT_EQ(target.FindKey("/machine/platform", false)->GetRaw().s, source.FindKey("/machine/platform", false)->GetRaw().s);
}

TEST(RegistryLoad, MergesIntoTheTreeAndObeysTheMountPath) {
    Registry reg;
    reg.SetInt("/krellix/keep", 7);
    reg.SetString("/krellix/change", "was text");
    // The document turns "change" from a string into an int, written in hexadecimal: 0x1F is 31.
    // It also brings a new key, a nested node and a second top-level node.
    const char* doc =
        "<registry><node name=\"/krellix\">"
        "<key name=\"change\" type=\"int\">0x1F</key><key name=\"new\" type=\"bool\">true</key>"
        "<node name=\"sub\"><key name=\"deep\" type=\"string\">d</key></node>"
        "</node><node name=\"/second\"><key name=\"x\" type=\"int\">1</key></node></registry>";
    ASSERT_TRUE(reg.LoadFromString(doc, false, nullptr));
    EXPECT_EQ(reg.GetInt("/krellix/keep"), 7);
    EXPECT_EQ(reg.GetInt("/krellix/change"), 31);
    EXPECT_TRUE(reg.GetBool("/krellix/new"));
    EXPECT_STREQ(reg.GetString("/krellix/sub/deep"), "d");
    EXPECT_EQ(reg.Resolve("/second", false, false), nullptr);   // only the first node element loads

    // The third argument takes the place of the first node's name, so the same content now lands
    // under "/backup" and "/krellix" is not involved.
    ASSERT_TRUE(reg.LoadFromString(doc, false, "/backup"));
    EXPECT_EQ(reg.GetInt("/backup/change"), 31);
    EXPECT_EQ(reg.GetInt("/krellix/keep"), 7);
}

TEST(RegistryLoad, RefusesWrongDocumentsAndLeavesTheTreeUntouched) {
    // Each document is wrong in one way: no content, a missing end tag, another root element, no
    // node element, a path without a leading slash, no name at all, and a new node under the
    // machine branch.
    const char* cases[] = {
        "",
        "<registry><node name=\"/a\"><key name=\"k\" type=\"int\">1</key></node>",   // cut short: parse error
        "<other><node name=\"/a\"><key name=\"k\" type=\"int\">1</key></node></other>",
        "<registry><key name=\"k\" type=\"int\">1</key></registry>",
        "<registry><node name=\"relative\"><key name=\"k\" type=\"int\">1</key></node></registry>",
        "<registry><node><key name=\"k\" type=\"int\">1</key></node></registry>",
        "<registry><node name=\"/machine/new\"><key name=\"k\" type=\"int\">1</key></node></registry>",
    };
    SystemTest::ConsoleCapture console;
    for (const char* doc : cases) {
        Registry reg;
        EXPECT_FALSE(reg.LoadFromString(doc, false, nullptr)) << doc;
        EXPECT_EQ(reg.GetRoot().children.size(), 1u) << doc;   // only "/machine"
    }
}

TEST(RegistryLoad, SkipsValuesThatDoNotParseAndNamesNoPathReaches) {
    Registry reg;
    reg.SetInt("/p/old", 5);
    SystemTest::ConsoleCapture console;
    // A bad entry is skipped on its own and the load still succeeds. Here that means text that is
    // no int, a bool other than true or false, an int out of range, an unknown type, and names
    // that are missing, empty or contain a slash. "2.5junk" counts as 2.5 because the number at
    // its start is enough.
    ASSERT_TRUE(reg.LoadFromString(
        "<registry><node name=\"/p\">"
        "<key name=\"old\" type=\"int\">abc</key><key name=\"b\" type=\"bool\">yes</key>"
        "<key name=\"big\" type=\"int\">99999999999</key><key name=\"t\" type=\"color\">red</key>"
        "<key name=\"a/b\" type=\"int\">1</key><key name=\"\" type=\"int\">1</key><key type=\"int\">1</key>"
        "<key name=\"f\" type=\"float\">2.5junk</key><other/>text"
        "</node></registry>",
        false, nullptr));
    // The key existed before the load, and its unreadable replacement must not disturb the old
    // value.
    EXPECT_EQ(reg.GetInt("/p/old"), 5);
    EXPECT_EQ(reg.FindKey("/p/b", false), nullptr);
    EXPECT_EQ(reg.FindKey("/p/big", false), nullptr);
    EXPECT_EQ(reg.FindKey("/p/t", false), nullptr);
    // Just "old" and "f" are left, so none of the skipped entries created an empty key.
    EXPECT_EQ(reg.Resolve("/p", false, false)->keys.size(), 2u);
    EXPECT_FLOAT_EQ(reg.GetFloat("/p/f"), 2.5f);
    EXPECT_TRUE(console.Contains("is not a int value"));
}

TEST(RegistryLoad, EmptyNodeNamesRoundTripAndNeverPassForMachine) {
    Registry reg;
    ASSERT_TRUE(reg.LoadFromString("<registry><node name=\"//machine//x\"><key name=\"k\" type=\"int\">4</key>"
                                   "<node name=\"\"><key name=\"e\" type=\"int\">5</key></node></node></registry>",
                                   false, nullptr));
    EXPECT_EQ(reg.GetInt("//machine//x/k"), 4);      // under the root's empty-named child, not under "/machine"
    // A single trailing slash adds nothing, so the empty-named child of x is addressed as
    // "//machine//x//". Adding "/e" to that makes the three slashes.
    EXPECT_EQ(reg.GetInt("//machine//x///e"), 5);
    NarrowString text = reg.Serialize("/");
    Registry copy;
    ASSERT_TRUE(copy.LoadFromString(text, false, nullptr));
    EXPECT_EQ(copy.Serialize("/"), text);
}

TEST(RegistryLoad, DeepDocumentsStopAtThePathLimit) {
    std::string doc = "<registry><node name=\"/d\">";
    // Each level adds the two characters "/n" to the path, so 300 levels lead to a node path of
    // 602 characters.
    for (int i = 0; i < 300; ++i)
        doc += "<node name=\"n\"><key name=\"k\" type=\"int\">1</key>";
    for (int i = 0; i < 300; ++i)
        doc += "</node>";
    doc += "</node></registry>";
    Registry reg;
    SystemTest::ConsoleCapture console;
    // Reaching the limit is not a failed load: the levels that fit are kept.
    ASSERT_TRUE(reg.LoadFromString(doc, false, nullptr));
    std::string path = "/d";
    int depth = 0;
    // Goes down one level at a time until nothing is found, which leaves path at the deepest node
    // that was created.
    while (reg.Resolve((path + "/n").c_str(), false, false)) {
        path += "/n";
        ++depth;
    }
    EXPECT_GT(depth, 100);
    EXPECT_LE(path.size(), Registry::kMaxPath);
}

// A save nested far past the path limit, read where saves are read: on a loader thread with the smallest stack
// a worker gets. The nodes down to the limit load, the rest of that branch is skipped with a line or two, a
// branch after it still loads, and the deep tree is written and freed on that thread too, in well under its stack
// (the loader's own calls above take their share).
TEST(RegistryLoad, ASaveNestedPastThePathLimitLoadsInAFractionOfASmallThreadStack) {
    constexpr int kLevels = 20000;
    std::string doc = "<registry><node name=\"/d\">";
    // Empty names add a single slash per level, which gives the deepest tree that the path limit
    // allows.
    for (int i = 0; i < kLevels; ++i)
        doc += "<node name=\"\"><key name=\"k\" type=\"int\">1</key>";
    for (int i = 0; i < kLevels; ++i)
        doc += "</node>";
    doc += "<node name=\"after\"><key name=\"k\" type=\"int\">7</key></node></node></registry>";

    bool loaded = false;
    int depth = 0, after = 0;
    std::size_t saved = 0;
    SystemTest::ConsoleCapture console;
    // The results leave the measured function through captured references. The registry is created
    // and destroyed inside it, so freeing the deep tree counts towards the stack use as well.
    TestSupport::StackUse stack = TestSupport::MeasureStackUse([&] {
        Registry reg;
        loaded = reg.LoadFromString(NarrowString(doc.c_str()), true, nullptr);
        // The key of the n-th nested level is "/d", n + 1 slashes, "/k" (an empty name ends in a slash).
        std::string slashes = "//";
        while (reg.GetInt(("/d" + slashes + "/k").c_str()) == 1) {
            slashes += "/";
            ++depth;
        }
        after = reg.GetInt("/d/after/k");
        saved = reg.Serialize("/d").size();
    });
    EXPECT_TRUE(loaded);
    // The deepest key path that fits holds kMaxPath characters.
    EXPECT_EQ(depth, int(Registry::kMaxPath) - 5);
    EXPECT_EQ(after, 7);
    // Every level writes a node and a key element, well over 20 characters, so a shorter text
    // would mean that the writer stopped early.
    EXPECT_GT(saved, std::size_t(depth) * 20);
    int skipped = 0;
    for (const std::string& line : console.Lines())
        skipped += line.find("path too long") != std::string::npos;
    // The keys of the two levels whose node paths still fit, then the node where the branch stops: not a line
    // for each level below.
    EXPECT_EQ(skipped, 3);
    // Makes sure the measurement ran on a stack at least as large as the smallest one a worker
    // gets, before a share of that size is used as the bound.
    ASSERT_GE(stack.size, Vorn::Thread::kMinStackBytes);
#if !defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's runtime works on the thread's own stack, hundreds of KiB of it, which is not the loader's.
    EXPECT_LT(stack.used, stack.size / 4) << "stack used: " << stack.used;
#endif
}

namespace {

struct Count {
    std::vector<std::string> paths;
};
// Notes the path of each notification in the Count passed as the user pointer; the key itself is
// ignored.
void Hear(void* user, const NarrowString& path, RegistryKey*) { static_cast<Count*>(user)->paths.push_back(path); }

} // namespace

TEST(RegistryLoad, NotifiesEveryLoadedKeyIncludingRefusedMachineKeys) {
    Registry reg;
    Count count;
    reg.RegisterCallback("/", Hear, &count, "Hear", "x", 1);
    ASSERT_TRUE(reg.LoadFromString(
        "<registry><node name=\"/\"><node name=\"a\"><key name=\"k\" type=\"int\">1</key></node>"
        "<node name=\"machine\"><key name=\"platform\" type=\"string\">mine</key>"
        "<key name=\"extra\" type=\"int\">1</key></node></node></registry>",
        true, nullptr));
    // The platform key exists, so it is announced even though its value is refused and stays
    // "unknown". The key "extra" may not be created, so there is nothing to announce.
    EXPECT_EQ(count.paths, (std::vector<std::string>{"/a/k", "/machine/platform"}));
    EXPECT_STREQ(reg.GetString("/machine/platform"), "unknown");
    EXPECT_EQ(reg.FindKey("/machine/extra", false), nullptr);

    count.paths.clear();
    // With false as the second argument the keys are loaded without any notification.
    ASSERT_TRUE(reg.LoadFromString("<registry><node name=\"/a\"><key name=\"k\" type=\"int\">2</key></node></registry>",
                                   false, nullptr));
    EXPECT_TRUE(count.paths.empty());
}

TEST_F(RegistryFiles, SaveAndLoadPlain) {
    Registry source;
    FillOdd(source);
    ASSERT_TRUE(source.Save("save/config_0.xml", "/krellix"));
    // The file holds the same bytes as the serialized text, with nothing added around it.
    EXPECT_EQ(SystemTest::ReadHostFile(SavedFile("config_0.xml")), source.Serialize("/krellix"));
    Registry target;
    // This key is not in the file and has to survive, since loading merges instead of replacing
    // the branch.
    target.SetInt("/krellix/added", 4);
    ASSERT_TRUE(target.Load("save/config_0.xml", true, nullptr));
    ExpectOdd(target);
    EXPECT_EQ(target.GetInt("/krellix/added"), 4);
    EXPECT_FALSE(target.Load("save/missing.xml", true, nullptr));
}

TEST_F(RegistryFiles, SaveAndLoadEncrypted) {
    Registry source;
    FillOdd(source);
    ASSERT_TRUE(source.SaveEncrypted("save/config_1.xml", kKey, "/krellix"));
    std::string stored = SystemTest::ReadHostFile(SavedFile("config_1.xml"));
    ASSERT_FALSE(stored.empty());
    // An encrypted file begins with the byte 1, which no XML document can start with, and the
    // element names must not be readable in it.
    EXPECT_EQ(stored[0], '\x01');
    EXPECT_EQ(stored.find("registry"), std::string::npos);
    Registry target;
    ASSERT_TRUE(target.LoadEncrypted("save/config_1.xml", kKey, false, nullptr));
    ExpectOdd(target);
    Registry wrong;
    SystemTest::ConsoleCapture console;
    // A wrong key must end in a failed load, not in a tree filled from garbage.
    EXPECT_FALSE(wrong.LoadEncrypted("save/config_1.xml", "another key", false, nullptr));
    EXPECT_FALSE(wrong.Load("save/config_1.xml", false, nullptr));   // not plain XML either
}

TEST_F(RegistryFiles, NothingIsWrittenForAMissingSubtree) {
    Registry reg;
    EXPECT_FALSE(reg.Save("save/none.xml", "/nothing"));
    EXPECT_FALSE(reg.SaveEncrypted("save/none2.xml", kKey, "/nothing"));
    // The missing branch is noticed before a file is created, so not even an empty one is left
    // behind.
    EXPECT_FALSE(Exists(SavedFile("none.xml")));
    EXPECT_FALSE(Exists(SavedFile("none2.xml")));
}

TEST_F(RegistryFiles, ASecondSaveReplacesTheFirstWhole) {
    Registry reg;
    // The first save is far longer than the second, so an overwrite without truncation would leave
    // the old tail in the file.
    reg.SetString("/krellix/v", std::string(5000, 'x').c_str());
    ASSERT_TRUE(reg.Save("save/config_2.xml", "/krellix"));
    reg.SetString("/krellix/v", "short");
    ASSERT_TRUE(reg.Save("save/config_2.xml", "/krellix"));
    EXPECT_EQ(SystemTest::ReadHostFile(SavedFile("config_2.xml")), reg.Serialize("/krellix"));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders->data))
        files += entry.path().filename().string().rfind("save_config_2", 0) == 0;
    EXPECT_EQ(files, 1u);   // no temporary left beside it
}

TEST_F(RegistryFiles, SaveFailsCleanlyWhereNoMountWrites) {
    Registry reg;
    reg.SetInt("/krellix/v", 1);
    // Restarting the file system drops the mounts made by SetUp, so no mount is left to take the
    // write. TearDown then shuts down this second start.
    Vorn::VfsShutdown();
    Vorn::VfsInit();
    SystemTest::ConsoleCapture console;
    EXPECT_FALSE(reg.Save("save/x.xml", "/krellix"));
    EXPECT_FALSE(reg.SaveEncrypted("save/x.xml", kKey, "/krellix"));
}
