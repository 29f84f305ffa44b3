/*
 * Pins down number parsing, hex digits, UTF-8 conversion in both directions and the narrow and
 * wide string classes, mostly through tables of input and expected result. Decoding is lenient and
 * keeps what came before a cut sequence, whereas encoding refuses the whole text with -1. The
 * string classes show the same split: a cut sequence is dropped, but a character that cannot be
 * encoded gives an empty string. The cases with characters above 0xFFFF need a 32-bit wchar_t, as
 * on Linux.
 */
#include "engine/base/NarrowString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

using Vorn::NarrowString;
using Vorn::WideString;

struct ParseCase {
    const char* text;
    double value;
    // Characters consumed from the start of text, leading blanks and sign included; 0 where
    // parsing took nothing.
    std::ptrdiff_t endOffset;
};

TEST(StringToDouble, ParsesTheEngineGrammar)
{
    // Fraction digits are gathered as an integer and scaled by 0.1f widened to double, whose error
    // shows: 5 * double(0.1f) is 0.5000000074505806. The integer part wraps at 32 bits, so
    // 4294967296 becomes 0. Exponents, hex and inf are not part of the grammar: 1e5 stops at the
    // e, with offset 1. A sign alone is still consumed.
    const ParseCase cases[] = {
        {"  -12.5xyz", -12.500000007450581, 7},
        {"1e5", 1.0, 1},
        {".5", 0.5000000074505806, 2},
        {"abc", 0.0, 0},
        {"+", 0.0, 1},
        {"-", -0.0, 1},
        {"4294967296", 0.0, 10},
        {"4294967295", 4294967295.0, 10},
        {"7.", 7.0, 2},
        {"\t\n\v\f\r 42 ", 42.0, 8},
        {"", 0.0, 0},
        {"0x10", 0.0, 1},
        {"inf", 0.0, 0},
        {"\xA0" "5", 0.0, 0},
        {"+3.25", 3.0 + 25 * (double(0.1f) * double(0.1f)), 5},
    };
    for (const ParseCase& c : cases) {
        const char* end = nullptr;
        double value = Vorn::StringToDouble(c.text, &end);
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.endOffset) << c.text;
        EXPECT_DOUBLE_EQ(Vorn::StringToDouble(c.text, nullptr), c.value) << c.text;
    }
}

TEST(StringToDouble, FractionAccumulatesInThirtyTwoBits)
{
    // Eleven fraction digits wrap the 32-bit accumulator; the scale keeps shrinking per digit regardless.
    const char* text = "0.99999999999";
    double scale = 1.0;
    for (int i = 0; i < 11; ++i)
        scale *= double(0.1f);
    // 99999999999 less 23 * 4294967296 leaves 1215752191, which is then scaled by eleven factors
    // of 0.1f.
    uint32_t fraction = static_cast<uint32_t>(99999999999ull % 4294967296ull);
    EXPECT_DOUBLE_EQ(Vorn::StringToDouble(text, nullptr), double(fraction) * scale);
}

TEST(HexToByte, ReadsUpperCaseDigitsOnly)
{
    // A character outside 0-9 and A-F counts as a zero digit and does not fail the pair: 7g gives
    // 7 * 16 + 0 = 112, and G1 gives 0 * 16 + 1 = 1.
    const std::pair<const char*, int> cases[] = {
        {"FF", 255}, {"ff", 0}, {"7g", 112}, {"00", 0}, {"A0", 160}, {"09", 9}, {"", 0}, {"G1", 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Vorn::HexToByte(text), value) << text;
}

// Decodes into a buffer of count characters and keeps the n reported as written. The filler is a
// value no case expects, so a character counted but not stored would show.
std::vector<wchar_t> Decode(const std::vector<unsigned char>& bytes, int count = 16)
{
    std::vector<wchar_t> out(static_cast<std::size_t>(count), L'\x7777');
    int n = Vorn::Utf8ToWide(out.data(), reinterpret_cast<const char*>(bytes.data()), count, bytes.size());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

struct DecodeCase {
    std::vector<unsigned char> bytes;
    std::vector<wchar_t> chars;
};

TEST(Utf8ToWide, DecodesWithoutValidating)
{
    // The leading one bits of the first byte give the sequence length, and each later byte adds
    // its low six bits: for C3 41, 3 * 64 + 1 = 0xC1. FE therefore takes seven bytes and FF eight.
    const DecodeCase cases[] = {
        {{0xC3, 0xA9}, {0xE9}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0x1F600}},
        {{0x80}, {}},                               // a lone continuation byte gives 0 and ends decoding
        {{'a', 0x80, 'b'}, {'a'}},
        {{0xBF, 'b'}, {0x3F, 'b'}},                 // lone continuation: its low six bits, one byte
        {{0xC0, 0x80, 'x'}, {}},                    // overlong zero ends decoding too
        {{0xC1, 0xBF}, {0x7F}},                     // overlong forms are stored as decoded
        {{0xED, 0xA0, 0x80}, {0xD800}},             // surrogates as well
        {{0xF7, 0xBF, 0xBF, 0xBF}, {0x1FFFFF}},
        {{0xC3, 'A'}, {0xC1}},                      // continuation bytes are not checked for 10xxxxxx
        {{'h', 'i', 0, 'x'}, {'h', 'i'}},
        {{0xFD, 0x80, 0x80, 0x80, 0x80, 0x80}, {0x40000000}},
        {{0xFE, 0x83, 0x80, 0x80, 0x80, 0x80, 0x81}, {static_cast<wchar_t>(0xC0000001u)}},
        {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81}, {1}}, // high bits fall off the top
        // Cut short by the end of the input: the characters before it stay, decoding ends.
        {{'a', 0xF0, 0x9F}, {'a'}},
        {{0xE2, 0x82}, {}},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.chars);
}

TEST(Utf8ToWide, StopsAfterCountCharacters)
{
    EXPECT_EQ(Decode({'a', 'b', 'c', 'd'}, 2), (std::vector<wchar_t>{'a', 'b'}));
    wchar_t out[4];
    EXPECT_EQ(Vorn::Utf8ToWide(out, "abc", 0), 0);
}

TEST(Utf8ToWide, NeverReadsPastItsInput)
{
    // The truncated lead byte sits at the very end of an exactly sized heap block: the sanitizer build flags a
    // read past it.
    for (unsigned char lead : {0xC3, 0xE2, 0xF0, 0xFC, 0xFF}) {
        std::unique_ptr<char[]> bytes(new char[2]);
        bytes[0] = 'z';
        bytes[1] = static_cast<char>(lead);
        wchar_t out[8];
        // The length is passed because the block has no zero byte to stop at.
        EXPECT_EQ(Vorn::Utf8ToWide(out, bytes.get(), 8, 2), 1);
        EXPECT_EQ(out[0], L'z');
    }
    // Without a length the input ends at its zero byte, also inside a sequence.
    std::unique_ptr<char[]> text(new char[3]{'q', static_cast<char>(0xF0), 0});
    wchar_t out[8];
    EXPECT_EQ(Vorn::Utf8ToWide(out, text.get(), 8), 1);
    EXPECT_EQ(out[0], L'q');
}

struct EncodeCase {
    std::vector<wchar_t> chars;
    int result;
    std::vector<unsigned char> bytes;
};

TEST(WideToUtf8, EncodesOrFailsWhole)
{
    // 0x7FF and 0x800 are the last two-byte and the first three-byte character. A bad character
    // gives -1 for the whole input even after a good one, as in 'a', 0xD900.
    const EncodeCase cases[] = {
        {{0xE9}, 2, {0xC3, 0xA9}},
        {{0x1F600}, 4, {0xF0, 0x9F, 0x98, 0x80}},
        {{'a', 0x7FF, 0x800}, 6, {'a', 0xDF, 0xBF, 0xE0, 0xA0, 0x80}},
        {{0xFFFD, 0x1FFFFF}, 7, {0xEF, 0xBF, 0xBD, 0xF7, 0xBF, 0xBF, 0xBF}},
        {{'a', 0, 'b'}, 1, {'a'}},
        {{0xD800}, -1, {}},
        {{0xDFFF}, -1, {}},
        {{0xFFFE}, -1, {}},
        {{0xFFFF}, -1, {}},
        {{'a', 0xD900}, -1, {}},
        {{static_cast<wchar_t>(0x80000000u)}, -1, {}},
        {{0x200000}, -1, {}}, // would need five bytes
    };
    for (const EncodeCase& c : cases) {
        // Four bytes is the longest encoding accepted, and the extra one leaves a filler byte to
        // check even when the output is full.
        std::vector<char> out(c.chars.size() * 4 + 1, '\x55');
        int n = Vorn::WideToUtf8(out.data(), c.chars.data(), static_cast<int>(c.chars.size()));
        EXPECT_EQ(n, c.result);
        if (n >= 0) {
            EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + n), c.bytes);
            EXPECT_EQ(out[static_cast<std::size_t>(n)], '\x55'); // no terminator, nothing beyond
        }
    }
}

TEST(NarrowString, AppendsChainAndFormatLikePrintf)
{
    NarrowString s("Held/total: ");
    s.AppendInt(3).AppendChar('/').AppendInt(-7).AppendChar(' ').AppendUInt(4294967295u);
    EXPECT_EQ(s, "Held/total: 3/-7 4294967295");

    const std::pair<float, const char*> floats[] = {
        {1.5f, "1.500000"}, {-0.25f, "-0.250000"}, {0.1f, "0.100000"}, {1e-7f, "0.000000"},
        {3.40282347e38f, "340282346638528859811704183484516925440.000000"},
    };
    for (const auto& [value, text] : floats)
        EXPECT_EQ(NarrowString().AppendFloat(value), text);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(NarrowString().AppendInt(-2147483647 - 1), "-2147483648");
}

TEST(NarrowString, ConvertsToAndFromWide)
{
    WideString wide(L"caf\u00e9 \U0001F600");
    NarrowString narrow(wide);
    EXPECT_EQ(narrow, "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(WideString(narrow), wide);

    // The two good letters are lost as well: a failed conversion leaves nothing.
    EXPECT_TRUE(NarrowString(WideString(L"ok\xD800")).empty());
    EXPECT_TRUE(NarrowString(WideString(std::wstring(1, wchar_t(0xFFFE)))).empty());
    // A wide zero ends the text.
    EXPECT_EQ(NarrowString(WideString(std::wstring(L"ab\0cd", 5))), "ab");
    // A truncated trailing sequence is dropped, the text before it kept.
    EXPECT_EQ(WideString(NarrowString("x\xE2\x82")), L"x");
    EXPECT_TRUE(WideString(NarrowString()).empty());
}

TEST(NarrowString, BehavesAsAStandardString)
{
    const char* raw = "key";
    std::string standard = "other";
    NarrowString a = raw;
    NarrowString b = standard;
    NarrowString c = a + "/" + b;
    EXPECT_EQ(c, "key/other");
    b = "assigned";
    b = standard;
    EXPECT_EQ(b, "other");

    std::unordered_map<NarrowString, int> hashed;
    hashed["one"] = 1;
    hashed[NarrowString("two")] = 2;
    // Lookups by literal or std::string build a NarrowString key first, so hash and equality work
    // on the same type as the stored keys.
    EXPECT_EQ(hashed.at("one"), 1);
    EXPECT_EQ(hashed.count(std::string("two")), 1u);

    std::map<NarrowString, int> ordered{{"b", 2}, {"a", 1}};
    EXPECT_EQ(ordered.begin()->first, "a");

    std::unordered_map<WideString, int> wide;
    wide[L"w"] = 5;
    EXPECT_EQ(wide.at(L"w"), 5);
}

} // namespace
