// Characters, words and the draw-list writer: the word-boundary rule, measuring with kerning and spacing,
// splitting, collapsing a space word, drawing from a pen, and a writer that grows its list.

#include "tests/engine/graphics/text/TextTestSupport.h"

#include "engine/graphics/text/Character.h"
#include "engine/graphics/text/DrawBitIt.h"
#include "engine/graphics/text/ParsedText.h"
#include "engine/graphics/text/Typesetter.h"
#include "engine/graphics/text/Word.h"

using namespace Vorn;
using namespace Vorn::Text;
using namespace VornTest;

namespace {

// The words of a text as strings ('_' for a space, '>' for a tab, '|' for a line feed, '#' for other codes).
std::vector<std::string> WordsOf(const ParsedText& parsed) {
    // The result has one string per word and one symbol per character, so a test can compare whole
    // splits with plain string lists.
    std::vector<std::string> out;
    for (const SmartPtr<Word>& w : parsed.words) {
        std::string s;
        // The checks run in order, so codes 32, 9, 10 and 13 get their symbols before the code <
        // 127 branch would print them raw. Code 13 comes out as '<'. Codes from 127 up all become
        // '#', so the expected strings don't tell one ideograph from another.
        for (const SmartPtr<Character>& c : w->characters)
            s += c->code == 32 ? '_' : c->code == 9 ? '>' : c->code == 10 ? '|' : c->code == 13 ? '<'
               : c->code < 127 ? char(c->code) : '#';
        out.push_back(s);
    }
    return out;
}

// All runs go through one Typesetter into one ParsedText, because a word may continue from one run
// into the next. A fresh ParsedText per run would give "ab" and "cd" where the cases expect
// "abcd".
std::vector<std::string> Split(std::initializer_list<std::wstring> runs) {
    Typesetter typesetter;
    ParsedText parsed;
    Format format;
    for (const std::wstring& run : runs)
        typesetter.SplitWords(parsed, run, format);
    return WordsOf(parsed);
}

// Sets the character widths by hand instead of calling Measure, so the split tests need no font
// and can work with round numbers. Each character is an 'a', and all share the given format, or
// none.
SmartPtr<Word> MakeWord(const std::vector<int>& widths, Format* format = nullptr) {
    SmartPtr<Word> w = new Word;
    for (int width : widths) {
        SmartPtr<Character> c = new Character('a', format);
        c->width = width;
        w->characters.push_back(c);
    }
    // The widths were written straight into the characters, so the word's own total has to be
    // brought up to date here: {10, 10, 10} gives 30. A format with spacing adds its spacing for
    // each character.
    w->UpdateWidth();
    return w;
}

} // namespace

TEST(WordBoundary, SplitsTextIntoWordsByClass) {
    // Kept apart from the Latin letters and joined with + further down. Written as one literal,
    // L"\x4E01bc" would be read differently, since b and c are hex digits and the escape would
    // swallow them.
    const std::wstring ideographs = L"\x4E00\x4E01";
    // The array behind each initializer_list lives as long as cases, but copying a Case would copy
    // only the reference to it, not the strings. The loop therefore takes its cases by const
    // reference.
    struct Case {
        std::initializer_list<std::wstring> runs;
        std::vector<std::string> words;
    } cases[] = {
        {{L"ab  cd"}, {"ab", "__", "cd"}},
        {{L"a\tb"}, {"a", ">", "b"}},
        {{L"ab\n"}, {"ab", "|"}},
        {{L"\n\r\n"}, {"|<|"}},
        // Spaces and line feeds never share a word, so a line feed after spaces still breaks the line and
        // spaces after it start the next one.
        {{L"a \nb"}, {"a", "_", "|", "b"}},
        {{L"a\n  b"}, {"a", "|", "__", "b"}},
        // A letter then two ideographs: the first ideograph stays with the letter.
        {{L"a" + ideographs}, {"a#", "#"}},
        // Two ideographs then two letters: the second ideograph takes the letters along.
        {{ideographs + L"bc"}, {"#", "#bc"}},
        {{L"\x4E00\x4E01\x4E02"}, {"#", "#", "#"}},
        // Words continue across runs; the ideograph memory starts afresh in each run.
        {{L"ab", L"cd"}, {"abcd"}},
        {{L"ab ", L" cd"}, {"ab", "__", "cd"}},
        {{L"\x4E00", L"\x4E01"}, {"##"}},
        {{L"", L"x", L""}, {"x"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new parse, so neither words nor formats carry over from the case
        // before.
        std::vector<std::string> words = Split(c.runs);
        EXPECT_EQ(words, c.words) << ::testing::PrintToString(c.words);
    }
}

// An empty run has to leave the ParsedText as it was: no word, and no root format either. If the
// empty run became the root, the next run with text would chain to it and take its font set. A
// text without runs still counts as using a single font.
TEST(WordBoundary, EmptyRunsAddNoFormatAndNoWords) {
    Typesetter typesetter;
    ParsedText parsed;
    Format format;
    typesetter.SplitWords(parsed, L"", format);
    EXPECT_TRUE(parsed.words.empty());
    EXPECT_EQ(parsed.GetRootFormat(), nullptr);
    EXPECT_TRUE(parsed.UsesSingleFont());
}

// The first run's format becomes the root and the second run's is linked below it. The second
// format names its own set, yet ends up with the root's, and its unflagged colour resolves to the
// root's red through the parent link.
TEST(WordBoundary, LaterRunsChainToTheRootAndTakeItsFontSet) {
    SmartPtr<FontSet> first = new FontSet, second = new FontSet;
    SmartPtr<FontEx> font = TenPixelFont();
    first->AddFont("a", font);
    // The same font goes in under two names, so the set has two entries although the glyphs are
    // identical. That is enough for UsesSingleFont to turn false once a second run arrives.
    first->AddFont("b", font);
    Format one, two;
    one.fontSet = first;
    one.color = Color{255, 0, 0, 255};
    one.flags |= Format::FLAG_COLOR;
    two.fontSet = second;
    Typesetter typesetter;
    ParsedText parsed;
    typesetter.SplitWords(parsed, L"x", one);
    EXPECT_TRUE(parsed.UsesSingleFont()); // one run
    typesetter.SplitWords(parsed, L"y", two);
    Format* root = parsed.GetRootFormat();
    ASSERT_NE(root, nullptr);
    Format* copy = parsed.GetLastFormat();
    // The links below only mean something if the root and the last format are two objects, so the
    // test stops here when they are one.
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->GetParent(), root);
    EXPECT_EQ(root->GetChild(), copy);
    EXPECT_EQ(copy->fontSet.Get(), first.Get());
    EXPECT_EQ(copy->GetColor(), (Color{255, 0, 0, 255}));
    EXPECT_FALSE(parsed.UsesSingleFont()); // two runs and two fonts in the set
}

TEST(WordBoundary, ARootWithoutItsDefaultFontTakesTheTypesettersSet) {
    SmartPtr<FontEx> font = TenPixelFont();
    Typesetter typesetter;
    typesetter.AddFont("main", font);
    SmartPtr<FontSet> empty = new FontSet;
    Format format;
    format.fontSet = empty;
    ParsedText parsed;
    typesetter.SplitWords(parsed, L"x", format);
    // The same format object is parsed again below and must still hold the empty set there. So the
    // replacement may touch only the root kept in the ParsedText, never the caller's format.
    EXPECT_EQ(parsed.GetRootFormat()->fontSet.Get(), typesetter.fontSet.Get());
    // Without a set of its own to offer, the typesetter leaves the format's set alone.
    Typesetter bare;
    ParsedText other;
    bare.SplitWords(other, L"x", format);
    EXPECT_EQ(other.GetRootFormat()->fontSet.Get(), empty.Get());
}

// With no characters nothing speaks against space or newline, so both answer true, while
// ContainsCJK needs a character that matches and answers false. Code that acts on IsSpace or
// IsNewline can't conclude from them that the word has a first character.
TEST(Word, EmptyWordIsSpaceAndNewlineAndHasNoFormat) {
    Word w;
    EXPECT_TRUE(w.IsSpace());
    EXPECT_TRUE(w.IsNewline());
    EXPECT_FALSE(w.ContainsCJK());
    EXPECT_EQ(w.GetFormat(), nullptr);
    w.UpdateHeight(nullptr);
    EXPECT_EQ(w.height, 0);
    EXPECT_FALSE(w.CanSplitAt(10));
}

// Kerning is subtracted, so a positive distance pulls a pair together and a negative one pushes it
// apart. Spacing is added after every character, the last included. For VAV that is 15 for the
// glyphs, plus 1 for VA, minus 2 for AV, plus 3 x 2 of spacing: 20.
TEST(Word, MeasureAddsWidthsLessKerningPlusSpacingPerCharacter) {
    SmartPtr<FontEx> font =
        FontBuilder(8).Glyphs('A', 'Z', 5).Kerning('A', 'V', 2).Kerning('V', 'A', -1).Build();
    SmartPtr<Format> format = new Format;
    format->charSpacing = 2;
    format->flags |= Format::FLAG_CHAR_SPACING;
    struct Case {
        const wchar_t* text;
        int width;
    } cases[] = {
        {L"ABC", 21},  // 15 + 3 x 2
        {L"AV", 5 + 5 - 2 + 4},
        {L"VAV", 15 + 1 - 2 + 6},
        {L"", 0},
    };
    for (const Case& c : cases) {
        SmartPtr<Word> w = new Word;
        for (const wchar_t* p = c.text; *p; ++p)
            w->characters.push_back(new Character(int(*p), format));
        w->Measure(font);
        EXPECT_EQ(w->width, c.width) << std::wstring(c.text).size();
    }
}

// With a null font each character looks up its own: 3 from narrow, 7 from wide, and 0 for the two
// that can't reach a font, 10 in total. The height is that of the tallest font involved, 12 rather
// than 8. With a font given, even the character without a format is measured by it, hence 4 x 7 =
// 28.
TEST(Word, MeasureWithoutAFontUsesEachCharactersOwnAndZeroWhenThereIsNone) {
    SmartPtr<FontEx> narrow = FontBuilder(8).Glyph('a', 3).Build();
    SmartPtr<FontEx> wide = FontBuilder(12).Glyph('a', 7).Build();
    SmartPtr<FontSet> set = new FontSet;
    set->AddFont("narrow", narrow);
    set->AddFont("wide", wide);
    SmartPtr<Format> n = new Format, w = new Format, none = new Format;
    n->fontSet = set;
    n->fontName = "narrow";
    w->fontSet = set;
    w->fontName = "wide";
    SmartPtr<Word> word = new Word;
    word->characters.push_back(new Character('a', n));
    word->characters.push_back(new Character('a', w));
    word->characters.push_back(new Character('a', none)); // no font set: measures 0
    word->characters.push_back(new Character('a'));        // no format at all
    word->Measure(nullptr);
    EXPECT_EQ(word->width, 10);
    word->UpdateHeight(nullptr);
    EXPECT_EQ(word->height, 12);
    // A given font overrides every character's own.
    word->Measure(wide);
    EXPECT_EQ(word->width, 28);
}

TEST(Word, SplitKeepsTheHeadAndReturnsTheTail) {
    SmartPtr<Word> w = MakeWord({10, 10, 10});
    EXPECT_EQ(w->width, 30);
    // FindSplit gives the number of leading characters that fit: one takes 10 of the 15, two would
    // need 20.
    EXPECT_EQ(w->FindSplit(15), 1);
    EXPECT_TRUE(w->CanSplitAt(15));
    // The word itself is shortened to the head and only the tail is returned. Both widths are
    // already up to date afterwards, without another Measure.
    SmartPtr<Word> tail = w->SplitAt(15);
    ASSERT_TRUE(tail);
    EXPECT_EQ(w->GetCharacterCount(), 1);
    EXPECT_EQ(tail->GetCharacterCount(), 2);
    EXPECT_EQ(w->width, 10);
    EXPECT_EQ(tail->width, 20);

    // A split needs at least one character on each side. At 5 the head would be empty, and at 30
    // and 100 the tail would be, as an exact fit counts as fitting. SplitAt then returns null and
    // leaves the word whole, so a caller must check the result.
    for (int room : {5, 30, 100}) {
        SmartPtr<Word> whole = MakeWord({10, 10, 10});
        EXPECT_FALSE(whole->SplitAt(room)) << room;
        EXPECT_EQ(whole->GetCharacterCount(), 3);
    }
    EXPECT_FALSE(MakeWord({10, 10, 10})->CanSplitAt(5));  // not even the first character fits
    EXPECT_FALSE(MakeWord({10, 10, 10})->CanSplitAt(30)); // everything fits
}

TEST(Word, SplitWidthsCountSpacingButNotKerning) {
    SmartPtr<Format> spaced = new Format;
    spaced->charSpacing = 1;
    spaced->flags |= Format::FLAG_CHAR_SPACING;
    SmartPtr<Word> w = MakeWord({4, 4, 4, 4}, spaced);
    // Two characters with one spacing between them take 4 + 1 + 4 = 9 and fit. The width
    // afterwards also counts the spacing behind the last character, 2 x (4 + 1) = 10, so a head
    // can come out wider than the room that was asked for.
    SmartPtr<Word> tail = w->SplitAt(9);
    ASSERT_TRUE(tail);
    EXPECT_EQ(w->GetCharacterCount(), 2);
    EXPECT_EQ(w->width, 10);
    EXPECT_EQ(tail->width, 10);
}

TEST(Word, CollapsingASpaceRunInOneFormatKeepsThatFormat) {
    SmartPtr<Format> format = new Format;
    SmartPtr<Word> w = new Word;
    for (int i = 0; i < 10; ++i)
        w->characters.push_back(new Character(i % 2 ? 9 : 32, format));
    // The replacement comes without a format. As all ten old characters share one, it takes
    // exactly that object and no merged format is created, which the pointer comparison below
    // confirms.
    w->SetSingleCharacter(new Character(32));
    ASSERT_EQ(w->GetCharacterCount(), 1);
    EXPECT_EQ(w->characters[0]->code, 32);
    EXPECT_EQ(w->GetFormat(), format);
}

TEST(Word, CollapsingASpaceRunAcrossFormatsMergesThem) {
    SmartPtr<FontSet> set = new FontSet;
    SmartPtr<Format> first = new Format, last = new Format;
    first->fontSet = set;
    first->align = Format::ALIGN_RIGHT;
    first->flags |= Format::FLAG_ALIGN;
    first->lineSpacing = 3; // unflagged on the chain's root: still what the merge resolves to
    last->color = Color{0, 255, 0, 255};
    last->flags |= Format::FLAG_COLOR;
    // The two formats have to be in one chain before the collapse, because the merged format is
    // placed between them.
    last->Link(first, nullptr);
    SmartPtr<Word> w = new Word;
    w->characters.push_back(new Character(32, first));
    w->characters.push_back(new Character(32, last));
    w->SetSingleCharacter(new Character(32));
    ASSERT_EQ(w->GetCharacterCount(), 1);
    Format* merged = w->GetFormat();
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(merged, first.Get());
    EXPECT_NE(merged, last.Get());
    // The merged flags are the union of both formats' flags and nothing more. The line spacing
    // resolves to 3 without a flag of its own, so copying a value mustn't set its flag.
    EXPECT_EQ(merged->flags, Format::FLAG_ALIGN | Format::FLAG_COLOR);
    EXPECT_EQ(merged->GetColor(), (Color{0, 255, 0, 255}));
    EXPECT_EQ(merged->GetAlign(), Format::ALIGN_RIGHT);
    EXPECT_EQ(merged->GetLineSpacing(), 3);
    EXPECT_EQ(merged->fontSet.Get(), set.Get());
    // The chain was first, last and is now first, merged, last. Both directions are checked around
    // the new link, since a stale parent or child pointer would let lookups along the chain bypass
    // the merged format.
    EXPECT_EQ(merged->GetParent(), first.Get());
    EXPECT_EQ(last->GetParent(), merged);
    EXPECT_EQ(first->GetChild(), merged);
}

TEST(Word, TenCollapsedSpacesMeasureAsOneGlyphPlusSpacingOnce) {
    SmartPtr<FontEx> font = TenPixelFont();
    SmartPtr<Format> format = new Format;
    format->charSpacing = 3;
    format->flags |= Format::FLAG_CHAR_SPACING;
    SmartPtr<Word> w = new Word;
    for (int i = 0; i < 10; ++i)
        w->characters.push_back(new Character(32, format));
    w->Measure(font);
    // Ten spaces of 10 with a spacing of 3 each make 130. After the collapse a single glyph and a
    // single spacing are left, 13. The new character has to take over the format for that, or the
    // 3 would be missing.
    EXPECT_EQ(w->width, 130);
    w->SetSingleCharacter(new Character(32));
    w->Measure(font);
    EXPECT_EQ(w->width, 13);
}

TEST(Word, DrawStopsWhenThePenWidthIsUsedUp) {
    SmartPtr<FontEx> font = TenPixelFont();
    SmartPtr<Format> format = new Format;
    format->color = Color{1, 2, 3, 255};
    format->flags |= Format::FLAG_COLOR;
    SmartPtr<Word> w = new Word;
    for (char c : std::string("abcd"))
        w->characters.push_back(new Character(c, format));
    w->Measure(font);
    // Four characters and the end marker make five records.
    DrawBitIt it(new DrawBit[5], 5);
    // The rect is the pen: it starts at 7,9 with 12 pixels left. The a uses 10 and leaves 2, which
    // is still enough to start b at 17. After b nothing is left, so c and d are not drawn. A glyph
    // needs some room left, not room for its full width.
    w->Draw(it, Rect{7, 9, 12, 20}, font);
    ListHolder list(it.Release());
    EXPECT_EQ(Describe(list.list, font), "7,9:a 17,9:b");
    EXPECT_EQ(list[0].color, (Color{1, 2, 3, 255}));
    EXPECT_EQ(list[0].sheet.Get(), font->sheet.Get());
    EXPECT_EQ(list[0].source, (*font->GetCharRect('a')));
}

TEST(Word, DrawAppliesKerningWithinTheWordOnlyAndAddsSpacing) {
    // AV has its own distance of 2, while VB has none and takes the default of -1. The default is
    // there to show up as a shifted A should the start of a word ever be kerned like a pair.
    SmartPtr<FontEx> font = FontBuilder(8).Glyphs('A', 'Z', 5).Kerning('A', 'V', 2).DefaultKerning(-1).Build();
    SmartPtr<Format> format = new Format;
    format->charSpacing = 1;
    format->flags |= Format::FLAG_CHAR_SPACING;
    SmartPtr<Word> w = new Word;
    for (char c : std::string("AVB"))
        w->characters.push_back(new Character(c, format));
    w->Measure(font);
    EXPECT_EQ(w->width, 15 - 2 + 1 + 3);
    DrawBitIt it(new DrawBit[4], 4);
    w->Draw(it, Rect{0, 0, 100, 8}, font);
    ListHolder list(it.Release());
    // A at 0 (no kerning at the word's start), V at 0 + 6 - 2, B at 4 + 6 + 1.
    EXPECT_EQ(Describe(list.list, font), "0,0:A 4,0:V 11,0:B");
}

// Measuring and drawing ask for different things. A font without a sheet still has glyph widths,
// so b moves the pen by 10 but leaves no record. A format without a font set gives no width at
// all, so c does neither. That puts d at 10 + 10 + 0 = 20.
TEST(Word, CharactersWithoutAFontOrSheetGetNoRecord) {
    SmartPtr<FontEx> font = TenPixelFont();
    SmartPtr<FontEx> sheetless = TenPixelFont();
    sheetless->sheet = nullptr;
    SmartPtr<FontSet> set = new FontSet;
    set->AddFont("f", font);
    SmartPtr<FontSet> other = new FontSet;
    other->AddFont("s", sheetless);
    SmartPtr<Format> good = new Format, bad = new Format, orphan = new Format;
    good->fontSet = set;
    bad->fontSet = other;
    SmartPtr<Word> w = new Word;
    w->characters.push_back(new Character('a', good));
    w->characters.push_back(new Character('b', bad));
    w->characters.push_back(new Character('c', orphan));
    w->characters.push_back(new Character('d', good));
    w->Measure(nullptr);
    EXPECT_EQ(w->width, 30);
    DrawBitIt it(new DrawBit[5], 5);
    w->Draw(it, Rect{0, 0, 100, 20}, nullptr);
    ListHolder list(it.Release());
    EXPECT_EQ(Describe(list.list, font), "0,0:a 20,0:d"); // b keeps its place, c has no width
}

// Three slots have to take seven records and an end marker, so the list grows on the way. Records
// written earlier must survive each move to a larger array.
TEST(DrawBitIt, GrowsInsteadOfOverwritingAndKeepsTheEndMarker) {
    SmartPtr<FontEx> font = TenPixelFont();
    DrawBitIt it(new DrawBit[3], 3);
    for (int i = 0; i < 7; ++i) {
        // The reference is fetched anew on each turn, as growing replaces the array and would
        // leave an older reference dangling.
        DrawBit& b = it.Current();
        b.x = i;
        b.sheet = font->sheet;
        it.Advance();
    }
    EXPECT_GE(it.GetSize(), 8);
    ListHolder list(it.Release());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list[i].x, i);
    // A record without a sheet is the end marker, and the list length is counted up to it.
    EXPECT_FALSE(list[7].sheet);
    EXPECT_EQ(GetDrawListLength(list.list), 7);
    // One reference is the font's own and seven belong to the records. A higher count would mean
    // that an array left behind by growing still holds on to the sheet, a lower one that a move
    // lost a reference.
    EXPECT_EQ(font->sheet->GetRefCount(), 8);
}

TEST(DrawBitIt, AListOfOneRecordOrNoneStillGetsItsEndMarker) {
    SmartPtr<FontEx> font = TenPixelFont();
    // The only slot is used by the record itself, so the marker has no place until the list grows.
    DrawBitIt one(new DrawBit[1], 1);
    one.Current().sheet = font->sheet;
    one.Advance();
    ListHolder a(one.Release());
    EXPECT_EQ(GetDrawListLength(a.list), 1);

    // A writer may start without an array at all. Release must still hand out a list with a
    // marker, because readers walk until they find one.
    DrawBitIt none(nullptr, 0);
    ListHolder b(none.Release());
    ASSERT_NE(b.list, nullptr);
    EXPECT_FALSE(b[0].sheet);
}

// Leaving the colour out equals passing opaque black, so x and y match. The second font is built
// the same way, but its sheet is another object, and that alone makes the records differ.
TEST(DrawBit, EqualityComparesEveryFieldAndTheSheetByIdentity) {
    SmartPtr<FontEx> a = TenPixelFont(), b = TenPixelFont();
    DrawBit x(1, 2, a->sheet, Rect{0, 0, 10, 20});
    DrawBit y(1, 2, a->sheet, Rect{0, 0, 10, 20}, Color{0, 0, 0, 255});
    EXPECT_EQ(x, y);
    EXPECT_NE(x, DrawBit(1, 2, b->sheet, Rect{0, 0, 10, 20}));
    EXPECT_NE(x, DrawBit(1, 3, a->sheet, Rect{0, 0, 10, 20}));
    EXPECT_NE(x, DrawBit(1, 2, a->sheet, Rect{0, 0, 10, 20}, Color{1, 0, 0, 255}));
    EXPECT_EQ(DrawBit(), DrawBit());
}

TEST(DrawList, WidthAndHeightSpanTheRecordsBeforeTheEndMarker) {
    SmartPtr<FontEx> font = TenPixelFont();
    // Slot 2 is never assigned, so it has no sheet and ends the list.
    DrawBit list[4];
    list[0] = DrawBit(0, 5, font->sheet, Rect{0, 0, 10, 20});
    list[1] = DrawBit(15, 0, font->sheet, Rect{0, 0, 5, 8});
    list[3] = DrawBit(500, 500, font->sheet, Rect{0, 0, 5, 8}); // after the end marker: not counted
    // The right edges are 0 + 10 and 15 + 5, so the width is 20. The lower edges are 5 + 20 and 0
    // + 8, so the height is 25. The two maxima come from different records.
    EXPECT_EQ(GetDrawListWidth(list), 20);
    EXPECT_EQ(GetDrawListHeight(list), 25);
    DrawBit empty[1];
    empty[0].source = Rect{0, 0, 0, 0};
    EXPECT_EQ(GetDrawListWidth(empty), 0);
    // A null list counts as empty instead of being read.
    EXPECT_EQ(GetDrawListHeight(nullptr), 0);
}
