/*
 * Checks an XML document class and its cursor: typed reading of element text and attributes,
 * walking over children, and the factories that build a document from a string, a buffer, a file
 * or a stream. Most tests parse a short literal, place a cursor on the root or a child and read
 * through it. A failed read must return false and leave the output as it was, so outputs start
 * with a known value. The last test compares the parser with Python's on a large installed file.
 */
#include "engine/system/Xml.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "engine/vfs/posix/PosixFile.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using Vorn::NarrowString;
using Vorn::SmartPtr;
using Vorn::WideString;
using Vorn::Xml;
using Vorn::XmlIt;

namespace {

// A cursor on the first child of the root named "v" in a document built from the text.
struct OneValue {
    // Wraps the element in a root of its own, because the cursor is made from a parent. A parse
    // error leaves xml null, and It must not be called then.
    explicit OneValue(const std::string& element) : xml(Xml::CreateFromString("<r>" + element + "</r>")) {}
    XmlIt It() const { return XmlIt(xml->GetRoot(), "v"); }
    SmartPtr<Xml> xml;
};

} // namespace

TEST(XmlText, IntegerReadersFollowPercentI) {
    // The base follows from the prefix: "0x10" is 16 and "010" is octal, so 8. Leading blanks are
    // skipped and reading stops at the first character that does not fit, so "12abc" gives 12.
    // Without any digit the read fails and -1 stays.
    const struct { const char* text; bool ok; int value; } cases[] = {
        {"42", true, 42}, {"-7", true, -7}, {"0x10", true, 16}, {"010", true, 8}, {" 5 ", true, 5},
        {"12abc", true, 12}, {"abc", false, -1}, {"", false, -1},
    };
    for (const auto& c : cases) {
        OneValue doc(std::string("<v>") + c.text + "</v>");
        ASSERT_TRUE(doc.xml) << c.text;
        int out = -1;
        EXPECT_EQ(doc.It().GetText(&out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(XmlText, ShortReaderUsesDecimal) {
    short s = 1;
    // The temporary document lives until the end of the full expression, so the cursor stays
    // usable for the whole call.
    EXPECT_TRUE(OneValue("<v>-12</v>").It().GetText(&s));
    EXPECT_EQ(s, -12);
    EXPECT_FALSE(OneValue("<v>x</v>").It().GetText(&s));
    EXPECT_EQ(s, -12);
}

TEST(XmlText, FloatBoolAndTripleReaders) {
    // This reader is lenient: text without a number succeeds with 0, and an exponent is not
    // understood, so "1e5" gives 1. Empty text is the one failure in the table.
    const struct { const char* text; bool ok; float value; } floats[] = {
        {"1.5", true, 1.5f}, {"-0.25", true, -0.25f}, {"abc", true, 0.0f}, {"1e5", true, 1.0f}, {"", false, 9.0f},
    };
    for (const auto& c : floats) {
        OneValue doc(std::string("<v>") + c.text + "</v>");
        float out = 9.0f;
        EXPECT_EQ(doc.It().GetText(&out), c.ok) << c.text;
        EXPECT_FLOAT_EQ(out, c.value) << c.text;
    }

    const struct { const char* text; bool ok; bool value; } bools[] = {
        {"true", true, true}, {"false", true, false}, {"yes", false, true}, {"True", false, true}, {"1", false, true},
    };
    for (const auto& c : bools) {
        OneValue doc(std::string("<v>") + c.text + "</v>");
        // Starts as true, so the rows that fail expect true. Element text accepts just "true" and
        // "false" in lower case, fewer spellings than attributes do.
        bool out = true;
        EXPECT_EQ(doc.It().GetText(&out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }

    // The commas are required, and blanks around them do not matter. The triple is stored as a
    // whole or not at all: "1,2" must not leave 1 in x.
    const struct { const char* text; bool ok; } triples[] = {
        {"1, 2 ,3", true}, {"1,2,3", true}, {" 1 , 2 , 3 ", true}, {"1 2 3", false}, {"1,2", false},
    };
    for (const auto& c : triples) {
        OneValue doc(std::string("<v>") + c.text + "</v>");
        float x = -1, y = -1, z = -1;
        EXPECT_EQ(doc.It().GetText(&x, &y, &z), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(x, 1);
            EXPECT_FLOAT_EQ(z, 3);
        } else {
            EXPECT_FLOAT_EQ(x, -1) << "output must stay unchanged";
        }
    }
}

TEST(XmlText, StringsAreDecoded) {
    OneValue doc("<v>a &amp; b &lt;c&gt; &#x263A; caf\xC3\xA9</v><e/><w>  </w>");
    NarrowString narrow;
    ASSERT_TRUE(doc.It().GetText(narrow));
    // The reference &#x263A; becomes the three UTF-8 bytes E2 98 BA here and one wide character
    // below.
    EXPECT_EQ(narrow, "a & b <c> \xE2\x98\xBA caf\xC3\xA9");
    WideString wide;
    ASSERT_TRUE(doc.It().GetText(wide));
    EXPECT_EQ(wide, WideString(L"a & b <c> \u263A caf\u00E9"));
    // An element without content gives an empty string, while a cursor on nothing gives null, so
    // callers can tell the two apart.
    EXPECT_STREQ(XmlIt(doc.xml->GetRoot(), "e").GetText(), "");
    EXPECT_STREQ(XmlIt(doc.xml->GetRoot(), "w").GetText(), "  ");   // blanks alone are content
    EXPECT_EQ(XmlIt().GetText(), nullptr);
    EXPECT_FALSE(XmlIt().GetText(narrow));
}

// A number the type cannot hold is a failed read, never a wrapped or truncated value.
TEST(XmlAttributes, IntegerReadersRefuseValuesOutsideTheirType) {
    // The values sit on the limits of each type and just beyond. Some would look plausible when
    // cut down: 4294967297 would become 1 in 32 bits, and 70000 would become 4464 in 16 bits.
    SmartPtr<Xml> xml = Xml::CreateFromString(
        "<r i1='2147483647' i2='-2147483648' i3='2147483648' i4='4294967297' i5='0x100000000'"
        " i6='99999999999999999999' u1='4294967295' u2='4294967297' u3='-1' s1='-32768' s2='32768' s3='70000'"
        " us1='65535' us2='65536' us3='-1'/>");
    ASSERT_TRUE(xml);
    XmlIt it = xml->GetRoot();
    const struct { const char* name; bool ok; long long value; } ints[] = {
        {"i1", true, 2147483647}, {"i2", true, -2147483648LL}, {"i3", false, 0}, {"i4", false, 0},
        {"i5", false, 0}, {"i6", false, 0},
    };
    for (const auto& c : ints) {
        int out = 0;
        EXPECT_EQ(it.GetAttribute(c.name, &out), c.ok) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
    unsigned u = 0;
    EXPECT_TRUE(it.GetAttribute("u1", &u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(it.GetAttribute("u2", &u));
    EXPECT_FALSE(it.GetAttribute("u3", &u));
    // Still the value of u1: the two refused reads in between have not touched it.
    EXPECT_EQ(u, 4294967295u);
    short s = 0;
    EXPECT_TRUE(it.GetAttribute("s1", &s));
    EXPECT_EQ(s, -32768);
    EXPECT_FALSE(it.GetAttribute("s2", &s));
    EXPECT_FALSE(it.GetAttribute("s3", &s));
    EXPECT_EQ(s, -32768);
    unsigned short us = 0;
    EXPECT_TRUE(it.GetAttribute("us1", &us));
    EXPECT_FALSE(it.GetAttribute("us2", &us));
    EXPECT_FALSE(it.GetAttribute("us3", &us));
    EXPECT_EQ(us, 65535);

    // The text readers keep the same range rule as the attribute readers.
    int i = 7;
    EXPECT_FALSE(OneValue("<v>4294967297</v>").It().GetText(&i));
    EXPECT_EQ(i, 7);
    short textShort = 7;
    EXPECT_FALSE(OneValue("<v>70000</v>").It().GetText(&textShort));
    EXPECT_EQ(textShort, 7);
}

TEST(XmlAttributes, TypedReadersCountOnlyPresentNonEmptyValues) {
    // The int attribute is read with its 0x prefix, so 0x1F gives 31, and 4000000000 fits only
    // because its reader is unsigned.
    SmartPtr<Xml> xml = Xml::CreateFromString(
        "<r i='0x1F' u='4000000000' s='-12' us='65535' f='2.5' e='' b1='yes' b2='no' b3='1' b4='0' b5='true'"
        " b6='false' b7='Yes' t='x &quot;q&quot;'/>");
    ASSERT_TRUE(xml);
    XmlIt it = xml->GetRoot();
    int i = 0;
    unsigned u = 0;
    short s = 0;
    unsigned short us = 0;
    float f = 0;
    EXPECT_TRUE(it.GetAttribute("i", &i));
    EXPECT_EQ(i, 31);
    EXPECT_TRUE(it.GetAttribute("u", &u));
    EXPECT_EQ(u, 4000000000u);
    EXPECT_TRUE(it.GetAttribute("s", &s));
    EXPECT_EQ(s, -12);
    EXPECT_TRUE(it.GetAttribute("us", &us));
    EXPECT_EQ(us, 65535);
    EXPECT_TRUE(it.GetAttribute("f", &f));
    EXPECT_FLOAT_EQ(f, 2.5f);

    // Attributes take yes, no, 1, 0, true and false. Case matters, so "Yes" is refused, just like
    // an empty or a missing attribute.
    const struct { const char* name; bool ok; bool value; } bools[] = {
        {"b1", true, true}, {"b2", true, false}, {"b3", true, true}, {"b4", true, false}, {"b5", true, true},
        {"b6", true, false}, {"b7", false, false}, {"e", false, false}, {"none", false, false},
    };
    for (const auto& c : bools) {
        bool out = false;
        EXPECT_EQ(it.GetAttribute(c.name, &out), c.ok) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }

    // An empty attribute does not count for typed readers; the raw reader still sees it.
    float ef = 7;
    int ei = 7;
    NarrowString es = "kept";
    EXPECT_FALSE(it.GetAttribute("e", &ef));
    EXPECT_FALSE(it.GetAttribute("e", &ei));
    EXPECT_FALSE(it.GetAttribute("e", es));
    EXPECT_FLOAT_EQ(ef, 7);
    EXPECT_EQ(ei, 7);
    EXPECT_EQ(es, "kept");
    EXPECT_STREQ(it.GetAttribute("e"), "");
    EXPECT_EQ(it.GetAttribute("none"), nullptr);

    // The second argument says whether an empty value counts as present. A missing attribute gives
    // false either way.
    EXPECT_TRUE(it.HasAttribute("e", true));
    EXPECT_FALSE(it.HasAttribute("e", false));
    EXPECT_TRUE(it.HasAttribute("f", false));
    EXPECT_FALSE(it.HasAttribute("none", true));

    NarrowString t;
    EXPECT_TRUE(it.GetAttribute("t", t));
    EXPECT_EQ(t, "x \"q\"");
    WideString wt;
    EXPECT_TRUE(it.GetAttribute("t", wt));
    EXPECT_EQ(wt, WideString(L"x \"q\""));
}

TEST(XmlCursor, WalksByTagOrEveryElement) {
    // Text, a comment and a processing instruction stand between the elements; the cursor has to
    // step over all of them.
    SmartPtr<Xml> xml = Xml::CreateFromString("<r><a n='1'/>text<!-- c --><b/><a n='2'/><?pi x?></r>");
    ASSERT_TRUE(xml);
    int count = 0;
    for (XmlIt it(xml->GetRoot(), "a"); it.IsValid(); it.Next())
        ++count;
    EXPECT_EQ(count, 2);
    std::string names;
    // A null tag matches every child element, which gives the names in document order.
    for (XmlIt it(xml->GetRoot(), nullptr); it.IsValid(); it.Next())
        names += it.GetName();
    EXPECT_EQ(names, "aba");

    XmlIt end(xml->GetRoot(), "zzz");
    EXPECT_FALSE(end.IsValid());
    // Next on a cursor that has run out must do nothing, so a loop that steps once too often does
    // no harm.
    end.Next();
    EXPECT_FALSE(end.IsValid());

    XmlIt copy(xml->GetRoot(), "a");
    // A copied cursor has its own position: moving it leaves the first one on n = 1.
    XmlIt second = copy;
    second.Next();
    int n = 0;
    EXPECT_TRUE(copy.GetAttribute("n", &n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(second.GetAttribute("n", &n));
    EXPECT_EQ(n, 2);
    // A cursor made from an invalid parent is itself invalid, so nested lookups need no check in
    // between.
    EXPECT_FALSE(XmlIt(XmlIt(), "a").IsValid());
}

TEST(XmlDocument, FactoriesRefuseMalformedAndEmptyInput) {
    SystemTest::ConsoleCapture console;
    EXPECT_EQ(Xml::CreateFromString("<a><b></a>"), nullptr);
    EXPECT_EQ(Xml::CreateFromString("<a"), nullptr);
    EXPECT_TRUE(console.Contains("XML error"));

    // An empty string gives a document without a root, while an empty buffer or an empty file
    // gives no document. Callers of the string factory therefore have to check the root as well.
    SmartPtr<Xml> empty = Xml::CreateFromString("");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->GetRoot().IsValid());

    // The buffers passed to this factory come from new[] and are not deleted by the test, not even
    // this one, which is refused.
    EXPECT_EQ(Xml::CreateFromBuffer(new char[1], 0), nullptr);
    const char text[] = "<x>1</x>";
    // One byte less than the array, so the terminator is left out and the parser has to respect
    // the given length.
    char* buffer = new char[sizeof text - 1];
    std::memcpy(buffer, text, sizeof text - 1);
    SmartPtr<Xml> owned = Xml::CreateFromBuffer(buffer, sizeof text - 1);
    ASSERT_TRUE(owned);
    int value = 0;
    EXPECT_TRUE(owned->GetRoot().GetText(&value));
    EXPECT_EQ(value, 1);
}

TEST(XmlDocument, FilesThroughTheFileSystem) {
    const auto& folders = SystemTest::UseTestFolders();
    SystemTest::WriteHostFile(folders.app + "good.xml", "<?xml version=\"1.0\"?><doc><item>3</item></doc>");
    SystemTest::WriteHostFile(folders.app + "bad.xml", "<doc><item>3</doc>");
    SystemTest::WriteHostFile(folders.app + "empty.xml", "");
    Vorn::VfsInit();
    Vorn::MountNative("", "", 0);
    SmartPtr<Xml> good = Xml::CreateFromFile("good.xml");
    ASSERT_TRUE(good);
    int item = 0;
    EXPECT_TRUE(XmlIt(good->GetRoot(), "item").GetText(&item));
    EXPECT_EQ(item, 3);
    // Malformed, empty and missing files and a null name all end in null, so the caller cannot
    // tell these cases apart by the result.
    EXPECT_EQ(Xml::CreateFromFile("bad.xml"), nullptr);
    EXPECT_EQ(Xml::CreateFromFile("empty.xml"), nullptr);
    EXPECT_EQ(Xml::CreateFromFile("missing.xml"), nullptr);
    EXPECT_EQ(Xml::CreateFromFile(nullptr), nullptr);
    Vorn::VfsShutdown();
}

// A real, large document of the machine, checked against Python's XML parser.
TEST(XmlDocument, ParsesAndWalksTheSharedMimeDatabase) {
    const char* path = "/usr/share/mime/packages/freedesktop.org.xml";
    // Opening the file is the check for its presence; on a machine without it the test is skipped,
    // not failed.
    if (std::FILE* probe = std::fopen(path, "rb"))
        std::fclose(probe);
    else
        GTEST_SKIP() << path << " is not installed";

    std::string oracle = SystemTest::UseTestFolders().root + "/mime_oracle.txt";
    // The script prints four lines: the number of types, the first and the last type name, and the
    // number of globs. ElementTree puts the namespace in front of each tag, whereas the cursor
    // below matches the tag as written in the file.
    std::string command = std::string("python3 -c \"import xml.etree.ElementTree as E; r = E.parse('") + path +
                          "').getroot(); ns = '{http://www.freedesktop.org/standards/shared-mime-info}'; "
                          "t = r.findall(ns + 'mime-type'); "
                          "print(len(t)); print(t[0].get('type')); print(t[-1].get('type')); "
                          "print(sum(len(m.findall(ns + 'glob')) for m in t))\" > '" + oracle + "'";
    // The command fails as well when python3 is not installed, and that counts as a failed test,
    // not a skipped one.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string expected = SystemTest::ReadHostFile(oracle);

    // Opens the host path directly, so this test needs neither a started file system nor a mount.
    SmartPtr<Vorn::PosixFile> file(new Vorn::PosixFile());
    ASSERT_TRUE(file->OpenRead(path));
    SmartPtr<Xml> xml = Xml::CreateFromStream(file);
    ASSERT_TRUE(xml);
    XmlIt root = xml->GetRoot();
    EXPECT_STREQ(root.GetName(), "mime-info");
    int types = 0, globs = 0;
    std::string first, last;
    for (XmlIt type(root, "mime-type"); type.IsValid(); type.Next()) {
        ++types;
        NarrowString name;
        EXPECT_TRUE(type.GetAttribute("type", name));
        // Filled once by the first type, while last is overwritten on each round and ends with the
        // final one.
        if (first.empty())
            first = name;
        last = name;
        for (XmlIt glob(type, "glob"); glob.IsValid(); glob.Next()) {
            ++globs;
            EXPECT_TRUE(glob.HasAttribute("pattern", false));
        }
    }
    // Puts the results into the same four lines that the script printed, each ending in a newline,
    // so one comparison covers all of them.
    EXPECT_EQ(std::to_string(types) + "\n" + first + "\n" + last + "\n" + std::to_string(globs) + "\n", expected);
    // Guards against an agreement on a nearly empty document.
    EXPECT_GT(types, 500);
}
