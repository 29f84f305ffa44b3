/*
 * Checks a dictionary that maps identifiers to wide text: lookup with a fallback, placeholder
 * substitution, loading from XML files and access from Lua. The first tests need just the class,
 * while the file tests use a fixture that writes XML into a test folder and reads it through the
 * virtual file system.
 */
#include "engine/system/TextDict.h"

#include "engine/vfs/Vfs.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <gtest/gtest.h>

using Vorn::NarrowString;
using Vorn::SmartPtr;
using Vorn::TextDict;
using Vorn::WideString;

namespace {

// Holds one empty dictionary per test. It is released with the fixture, after TearDown has already
// shut the file system down.
class TextDictFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folders = &SystemTest::UseTestFolders();
        Vorn::VfsInit();
        Vorn::MountNative("", "", 0);
        dict = new TextDict();
    }
    void TearDown() override { Vorn::VfsShutdown(); }
    void Write(const std::string& name, const std::string& text) { SystemTest::WriteHostFile(folders->app + name, text); }

    const SystemTest::Folders* folders = nullptr;
    SmartPtr<TextDict> dict;
};

} // namespace

TEST(TextDict, MissingIdentifiersAreTheirOwnText) {
    TextDict dict;
    EXPECT_EQ(dict.GetText("HELLO"), WideString(L"HELLO"));
    EXPECT_EQ(dict.GetText(""), WideString(L""));
    // The fallback converts the identifier from UTF-8, so the two bytes C3 A9 become the single
    // character U+00E9.
    EXPECT_EQ(dict.GetText("caf\xC3\xA9 \xE2\x82\xAC"), WideString(L"caf\u00E9 \u20AC"));
}

TEST(TextDict, SubstituteReplacesEveryPlaceholderOnce) {
    // Inserted values are not scanned again, so "$(n)" replaced by "$(n)" counts 2 and ends.
    // Placeholders with other names stay as they are.
    const struct { const wchar_t* text; const char* name; const wchar_t* value; const wchar_t* result; int count; } cases[] = {
        {L"a $(n) b $(n)", "n", L"5", L"a 5 b 5", 2},
        {L"no placeholder", "n", L"5", L"no placeholder", 0},
        {L"$(n)$(n)", "n", L"$(n)", L"$(n)$(n)", 2},          // a value holding the placeholder cannot loop
        {L"x $(n) y", "n", L"<$(n)>", L"x <$(n)> y", 1},
        {L"$(n)", "n", L"", L"", 1},
        {L"$(long) $(n)", "long", L"\u00E9", L"\u00E9 $(n)", 1},
    };
    for (const auto& c : cases) {
        WideString text(c.text);
        // Substitute changes the text in place and returns the number of replacements.
        EXPECT_EQ(TextDict::Substitute(text, c.name, WideString(c.value)), c.count) << c.name;
        EXPECT_EQ(text, WideString(c.result));
    }
}

TEST_F(TextDictFiles, LoadKeepsTheFirstEntryAndReplacesEverything) {
    Write("one.xml", "<texts><string id='A'>first &amp; best</string><string id='A'>second</string>"
                     "<string>no id</string><other id='B'>ignored</other><string id='C'>caf\xC3\xA9</string></texts>");
    Write("two.xml", "<texts><string id='D'>dee</string></texts>");
    dict->Load("one.xml");
    EXPECT_EQ(dict->GetText("A"), WideString(L"first & best"));
    EXPECT_EQ(dict->GetText("B"), WideString(L"B"));
    EXPECT_EQ(dict->GetText("C"), WideString(L"caf\u00E9"));
    // A and C remain: the second A, the entry without an id and the element with another tag are
    // not stored.
    EXPECT_EQ(dict->GetTexts().size(), 2u);
    dict->Load("two.xml");
    // A is gone after the second load, so the lookup falls back to the identifier.
    EXPECT_EQ(dict->GetText("A"), WideString(L"A"));
    EXPECT_EQ(dict->GetText("D"), WideString(L"dee"));
}

TEST_F(TextDictFiles, MissingOrMalformedFilesChangeNothing) {
    Write("one.xml", "<texts><string id='A'>aa</string></texts>");
    Write("broken.xml", "<texts><string id='A'>bb</texts>");
    dict->Load("one.xml");
    // The mismatched end tag makes the parse fail, and the entries of the first file must still be
    // there afterwards.
    dict->Load("broken.xml");
    dict->Load("missing.xml");
    EXPECT_EQ(dict->GetText("A"), WideString(L"aa"));
}

TEST_F(TextDictFiles, LuaGetReturnsUtf8) {
    Write("one.xml", "<texts><string id='A'>\xE2\x82\xAC 5</string></texts>");
    dict->Load("one.xml");
    Vorn::Lua lua;
    Vorn::Lunar<TextDict>::Register(&lua);
    Vorn::Lunar<TextDict>::Push(lua.state, dict);
    lua.SetGlobal("texts");
    // The returned values stay on the Lua stack, the first at index 1, which is where the checks
    // below read them.
    lua.RunString("return texts:Get('A'), texts:Get('missing')");
    ASSERT_EQ(lua_gettop(lua.state), 2);
    EXPECT_STREQ(lua_tostring(lua.state, 1), "\xE2\x82\xAC 5");
    EXPECT_STREQ(lua_tostring(lua.state, 2), "missing");
}
