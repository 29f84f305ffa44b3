// The typesetter: golden draw lists for wrapping, space modes, alignment and line feeds (a table of cases in a
// font whose glyphs are all 10 x 20), runs and fonts, the plain one-font path, texts without a font, and the
// wrapping of long mixed Latin and CJK texts.

#include "tests/engine/graphics/text/TextTestSupport.h"

#include "engine/graphics/text/Typesetter.h"

#include <random>

using namespace Vorn;
using namespace Vorn::Text;
using namespace VornTest;

namespace {

// The table below fills this by position, so the order of the fields matters: {0, 2} is space mode
// 0 with alignment 2, and {0, 0, 2, 4} is a bottom alignment with a line spacing of 4.
struct Style {
    // Modes 0 and 1 draw a run of spaces as one, while 2 and 3 keep each space. Modes 0 and 2 drop
    // the spaces at both ends of the text, while 1 and 3 keep them. The table also tries 7 and -1,
    // which act as 2.
    int spaceMode = 0;
    // 0 is left, 1 right and 2 centre. A value outside these, such as the table's 5, lays out as
    // left.
    int align = 0;
    // 0 is top, 1 centre and 2 bottom. It moves the text just when the box has a height.
    int valign = 0;
    int lineSpacing = 0;
    // Added to each glyph's advance, so a spacing of 2 places 10-pixel glyphs 12 apart.
    int charSpacing = 0;
};

Format MakeFormat(FontEx* font, const Style& style) {
    Format format;
    format.fontSet = new FontSet;
    format.fontSet->AddFont("main", font);
    format.spaceMode = style.spaceMode;
    format.align = style.align;
    format.valign = style.valign;
    format.lineSpacing = style.lineSpacing;
    format.charSpacing = style.charSpacing;
    // Raises the flag of each style field, so that a zero counts as a value that was set and not
    // as one left open. The assignment replaces the flags, so callers add FLAG_COLOR afterwards
    // with |=.
    format.flags = Format::FLAG_SPACE_MODE | Format::FLAG_ALIGN | Format::FLAG_VALIGN | Format::FLAG_LINE_SPACING |
                   Format::FLAG_CHAR_SPACING;
    return format;
}

// Lays out one run and returns the list as text. The holder deletes the array on return, so no
// record outlives the call.
std::string Layout(FontEx* font, const std::wstring& text, Rect box, const Style& style = Style()) {
    Typesetter typesetter;
    ListHolder list(typesetter.Typeset(RichString(text, MakeFormat(font, style)), box));
    return Describe(list.list, font);
}

// Six codes from the range that TenPixelFont makes 20 pixels wide. Describe shows each as '#'.
const std::wstring kIdeographs = L"\x4E00\x4E01\x4E02\x4E03\x4E04\x4E05";

} // namespace

TEST(Typesetter, GoldenDrawLists) {
    SmartPtr<FontEx> font = TenPixelFont();
    // Alignment works on whole pixels. Two lines with spacing 4 are 20 + 4 + 20 = 44 high, so
    // centring in 100 starts at 56 / 2 = 28, and bottom alignment at 56. Centring 40 in 35 gives
    // -5 / 2 = -2, rounded towards zero, and 30 wide in 37 gives 7 / 2 = 3.
    struct Case {
        const char* what;
        std::wstring text;
        // Given as x, y, width, height. The width decides where lines break, while a height never
        // cuts lines off: three lines in a box 10 high are all drawn.
        Rect box;
        Style style;
        // For the ideographs in a box of 70, "ab " takes 30 and two of them fill the line exactly.
        // In the next case 20 + 20 + 10 + 10 = 60 does not fit into 50, and since x and y may not
        // part from the ideograph before them, that one moves down too.
        std::string list;
    } cases[] = {
        {"empty text", L"", {0, 0, 100, 0}, {}, ""},
        {"spaces only, mode 0", L"   ", {0, 0, 100, 0}, {0}, ""},
        {"spaces only, mode 2", L"   ", {0, 0, 100, 0}, {2}, ""},
        {"spaces only, mode 1: one space", L"   ", {0, 0, 100, 0}, {1}, "0,0:_"},
        {"spaces only, mode 3: every space", L"   ", {0, 0, 100, 0}, {3}, "0,0:_ 10,0:_ 20,0:_"},
        {"exact fit stays one line", L"ab cd", {0, 0, 50, 0}, {}, "0,0:a 10,0:b 20,0:_ 30,0:c 40,0:d"},
        {"one pixel less breaks and drops the space", L"ab cd", {0, 0, 49, 0}, {}, "0,0:a 10,0:b 0,20:c 10,20:d"},
        {"box position offsets everything", L"ab cd", {5, 7, 20, 0}, {}, "5,7:a 15,7:b 5,27:c 15,27:d"},
        {"a long word is split where it stops fitting", L"abcdefghijklmnopqrst", {0, 0, 100, 0}, {},
         "0,0:a 10,0:b 20,0:c 30,0:d 40,0:e 50,0:f 60,0:g 70,0:h 80,0:i 90,0:j "
         "0,20:k 10,20:l 20,20:m 30,20:n 40,20:o 50,20:p 60,20:q 70,20:r 80,20:s 90,20:t"},
        // Behind another word a too-long word starts the next line and is split there in turn (it does not
        // overflow the box and lose its end).
        {"a long word behind a short one", L"x abcdefghijklmnopqrst", {0, 0, 100, 0}, {},
         "0,0:x 0,20:a 10,20:b 20,20:c 30,20:d 40,20:e 50,20:f 60,20:g 70,20:h 80,20:i 90,20:j "
         "0,40:k 10,40:l 20,40:m 30,40:n 40,40:o 50,40:p 60,40:q 70,40:r 80,40:s 90,40:t"},
        {"box width 0 draws nothing", L"ab cd", {0, 0, 0, 0}, {}, ""},
        {"centre: 7 pixels narrower shifts by 3", L"abc", {0, 0, 37, 0}, {0, 2}, "3,0:a 13,0:b 23,0:c"},
        {"right: shifts by 7", L"abc", {0, 0, 37, 0}, {0, 1}, "7,0:a 17,0:b 27,0:c"},
        {"alignment 5 lays out as left", L"abc", {0, 0, 37, 0}, {0, 5}, "0,0:a 10,0:b 20,0:c"},
        {"each line aligns on its own", L"abc d", {0, 0, 40, 0}, {0, 1}, "10,0:a 20,0:b 30,0:c 30,20:d"},
        {"vertical centre", L"ab cd", {0, 0, 20, 100}, {0, 0, 1, 4}, "0,28:a 10,28:b 0,52:c 10,52:d"},
        {"vertical bottom", L"ab cd", {0, 0, 20, 100}, {0, 0, 2, 4}, "0,56:a 10,56:b 0,80:c 10,80:d"},
        {"no box height: no vertical move", L"ab cd", {0, 0, 20, 0}, {0, 0, 2, 4}, "0,0:a 10,0:b 0,24:c 10,24:d"},
        {"centre of a text 5 taller than the box moves up 2", L"ab cd", {0, 0, 20, 35}, {0, 0, 1},
         "0,-2:a 10,-2:b 0,18:c 10,18:d"},
        {"a box lower than the text cuts nothing", L"ab cd ef", {0, 0, 20, 10}, {}, 
         "0,0:a 10,0:b 0,20:c 10,20:d 0,40:e 10,40:f"},
        {"negative line spacing overlaps lines", L"ab cd ef", {0, 0, 20, 10}, {0, 0, 0, -15},
         "0,0:a 10,0:b 0,5:c 10,5:d 0,10:e 10,10:f"},
        {"mode 0 trims and collapses", L"  a   b ", {0, 0, 100, 0}, {0}, "0,0:a 10,0:_ 20,0:b"},
        {"mode 1 collapses everywhere", L"  a   b ", {0, 0, 100, 0}, {1}, "0,0:_ 10,0:a 20,0:_ 30,0:b 40,0:_"},
        {"mode 2 trims and keeps inner spaces", L"  a \t b ", {0, 0, 100, 0}, {2},
         "0,0:a 10,0:_ 20,0:# 30,0:_ 40,0:b"},
        {"mode 3 keeps everything", L" a  b", {0, 0, 100, 0}, {3}, "0,0:_ 10,0:a 20,0:_ 30,0:_ 40,0:b"},
        {"other modes behave as 2", L" a  b ", {0, 0, 100, 0}, {7}, "0,0:a 10,0:_ 20,0:_ 30,0:b"},
        {"negative modes behave as 2", L" a  b ", {0, 0, 100, 0}, {-1}, "0,0:a 10,0:_ 20,0:_ 30,0:b"},
        {"a run of line feeds ends one line", L"a\n\r\nb", {0, 0, 100, 0}, {}, "0,0:a 0,20:b"},
        {"a text ending in a line feed has no empty last line", L"ab\n", {0, 0, 100, 100}, {0, 0, 2},
         "0,80:a 10,80:b"},
        {"spaces after a line feed stay, mode 0", L"ab\n  cd", {0, 0, 100, 0}, {0},
         "0,0:a 10,0:b 0,20:_ 10,20:c 20,20:d"},
        {"spaces after a line feed stay, mode 1", L"ab\n  cd", {0, 0, 100, 0}, {1},
         "0,0:a 10,0:b 0,20:_ 10,20:c 20,20:d"},
        {"spaces after a line feed stay, mode 2", L"ab\n  cd", {0, 0, 100, 0}, {2},
         "0,0:a 10,0:b 0,20:_ 10,20:_ 20,20:c 30,20:d"},
        {"a space before a line feed is dropped", L"ab \ncd", {0, 0, 100, 0}, {3}, "0,0:a 10,0:b 0,20:c 10,20:d"},
        {"mode 1 keeps a final space in the line width", L"ab ", {0, 0, 50, 0}, {1, 1}, "20,0:a 30,0:b 40,0:_"},
        {"a text starting with a line feed, centred", L"\nab", {0, 0, 100, 100}, {0, 0, 1}, "0,40:a 10,40:b"},
        {"character spacing", L"ab c", {0, 0, 100, 0}, {0, 0, 0, 0, 2}, "0,0:a 12,0:b 24,0:_ 36,0:c"},
        {"ideographs break one by one", L"ab " + kIdeographs + L" cd", {0, 0, 70, 0}, {},
         "0,0:a 10,0:b 20,0:_ 30,0:# 50,0:# 0,20:# 20,20:# 40,20:# 0,40:# 20,40:_ 30,40:c 40,40:d"},
        {"letters after ideographs go with the last one", L"\x4E00\x4E01xy", {0, 0, 50, 0}, {},
         "0,0:# 0,20:# 20,20:x 30,20:y"},
        {"a code without a glyph draws the fallback glyph", L"a\x0100", {0, 0, 100, 0}, {}, "0,0:a 10,0:#"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case's description tells which
    // one failed.
    for (const Case& c : cases)
        EXPECT_EQ(Layout(font, c.text, c.box, c.style), c.list) << c.what;
}

TEST(Typesetter, EmptyTextsGiveAListOfTheEndMarkerOnly) {
    SmartPtr<FontEx> font = TenPixelFont();
    Typesetter typesetter;
    Format format = MakeFormat(font, Style());
    RichString empty(L"", format);
    // A second empty run checks that several runs without a character still give a list with
    // nothing before its marker.
    empty.AddRun(L"", format);
    ListHolder a(typesetter.Typeset(empty, Rect{0, 0, 100, 100}));
    EXPECT_FALSE(a[0].sheet);
    // This text has no run at all, so there is not even a first format to take attributes from.
    // The result is still a list that can be read up to its end marker.
    RichString none;
    ListHolder b(typesetter.Typeset(none, Rect{0, 0, 100, 0}));
    EXPECT_FALSE(b[0].sheet);
}

TEST(Typesetter, GlyphRecordsCarrySheetSourceAndColour) {
    SmartPtr<FontEx> font = TenPixelFont();
    Format format = MakeFormat(font, Style());
    format.color = Color{10, 20, 30, 40};
    format.flags |= Format::FLAG_COLOR;
    Typesetter typesetter;
    ListHolder list(typesetter.Typeset(RichString(L"q", format), Rect{3, 4, 100, 0}));
    // Compares the whole record at once. The position is the box's own corner, as the glyph is the
    // first of a left-aligned line, and the colour keeps its alpha of 40.
    EXPECT_EQ(list[0], DrawBit(3, 4, font->sheet, *font->GetCharRect('q'), Color{10, 20, 30, 40}));
    EXPECT_FALSE(list[1].sheet);
}

TEST(Typesetter, LaterRunsInheritUnsetAttributesFromTheFirst) {
    SmartPtr<FontEx> font = TenPixelFont();
    Format red = MakeFormat(font, Style());
    red.color = Color{255, 0, 0, 255};
    red.flags |= Format::FLAG_COLOR;
    Format plain; // no font set, no colour: both come from the first run
    Format green;
    green.color = Color{0, 255, 0, 255};
    green.flags |= Format::FLAG_COLOR;

    RichString rich(L"ab ", red);
    rich.AddRun(L"cd ", plain).AddRun(L"ef", green);
    Typesetter typesetter;
    ListHolder list(typesetter.Typeset(rich, Rect{0, 0, 200, 0}));
    EXPECT_EQ(Describe(list.list, font), "0,0:a 10,0:b 20,0:_ 30,0:c 40,0:d 50,0:_ 60,0:e 70,0:f");
    // One entry for each record, spaces included: six characters come from the two red runs and
    // two from the green one.
    const Color expected[] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255},
                              {255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list[i].color, expected[i]) << i;
}

TEST(Typesetter, ASpaceSpanningRunsTakesTheMergedFormat) {
    SmartPtr<FontEx> font = TenPixelFont();
    Format red = MakeFormat(font, Style());
    red.color = Color{255, 0, 0, 255};
    red.flags |= Format::FLAG_COLOR;
    Format blue;
    blue.color = Color{0, 0, 255, 255};
    blue.flags |= Format::FLAG_COLOR;
    // The two spaces belong to different runs. Space mode 0 draws them as one at x = 10, so that
    // single record needs one format made out of two.
    RichString rich(L"a ", red);
    rich.AddRun(L" b", blue);
    Typesetter typesetter;
    ListHolder list(typesetter.Typeset(rich, Rect{0, 0, 200, 0}));
    EXPECT_EQ(Describe(list.list, font), "0,0:a 10,0:_ 20,0:b");
    EXPECT_EQ(list[1].color, (Color{0, 0, 255, 255})); // the last character's colour wins the merge
}

TEST(Typesetter, RunsUseTheirOwnFontsUnlessTheSetHoldsOnlyOne) {
    SmartPtr<FontEx> small = TenPixelFont();
    SmartPtr<FontEx> big = FontBuilder(30).Glyphs(32, 126, 15).Build();
    SmartPtr<FontSet> both = new FontSet;
    both->AddFont("small", small);
    both->AddFont("big", big);
    // Only the first run carries the font set. The second gives a name alone, which is looked up
    // in the set it inherits.
    Format first, second;
    first.fontSet = both;
    first.fontName = "small";
    first.flags |= Format::FLAG_FONT_NAME;
    second.fontName = "big";
    second.flags |= Format::FLAG_FONT_NAME;
    RichString rich(L"ab ", first);
    rich.AddRun(L"cd", second);
    rich.AddRun(L"\nef", first);
    Typesetter typesetter;
    ListHolder list(typesetter.Typeset(rich, Rect{0, 0, 200, 0}));
    // c and d are big; the first line is as high as its tallest glyph.
    ASSERT_EQ(GetDrawListLength(list.list), 7);
    // The small glyphs advance by 10 and the big ones by 15, which puts d at 30 + 15 = 45. Small
    // glyphs sit at the top of the 30-pixel line, not at its foot, and the line after it starts at
    // y = 30.
    const int xs[] = {0, 10, 20, 30, 45, 0, 10}, ys[] = {0, 0, 0, 0, 0, 30, 30};
    const FontEx* fonts[] = {small, small, small, big, big, small, small};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].x, xs[i]) << i;
        EXPECT_EQ(list[i].y, ys[i]) << i;
        // The sheet tells which font set a glyph. A rectangle could not, since two fonts may hold
        // equal ones.
        EXPECT_EQ(list[i].sheet.Get(), fonts[i]->sheet.Get()) << i;
    }

    // A set of one font: every character is set in the root's font whatever its run names.
    SmartPtr<FontSet> one = new FontSet;
    one->AddFont("small", small);
    first.fontSet = one;
    RichString single(L"ab", first);
    // This run still asks for "big", a name the set does not hold.
    single.AddRun(L"cd", second);
    ListHolder same(typesetter.Typeset(single, Rect{0, 0, 200, 0}));
    EXPECT_EQ(Describe(same.list, small), "0,0:a 10,0:b 20,0:c 30,0:d");

    // One run that names the big font: the whole text in it.
    Format bigOnly;
    bigOnly.fontSet = both;
    // FLAG_FONT_NAME is not raised here, and the first run's name is used all the same.
    bigOnly.fontName = "big";
    ListHolder whole(typesetter.Typeset(RichString(L"ab", bigOnly), Rect{0, 0, 200, 0}));
    EXPECT_EQ(Describe(whole.list, big), "0,0:a 15,0:b");
}

TEST(Typesetter, FontOverloadsUseTheGivenOrTheTypesettersFont) {
    SmartPtr<FontEx> small = TenPixelFont();
    SmartPtr<FontEx> big = FontBuilder(30).Glyphs(32, 126, 15).Build();
    Typesetter typesetter;
    ListHolder a(typesetter.Typeset(L"ab", Rect{0, 0, 100, 0}, big));
    EXPECT_EQ(Describe(a.list, big), "0,0:a 15,0:b");
    // The list is still alive at this point, but its records hold the sheet and not the font, so
    // the test's own pointer is the one reference left.
    EXPECT_EQ(big->GetRefCount(), 1); // the set made for the call is gone

    typesetter.AddFont("small", small);
    typesetter.AddFont("big", big);
    // Spelled as a NarrowString to pick the overload that looks a font up by name.
    ListHolder b(typesetter.Typeset(L"ab", Rect{0, 0, 100, 0}, NarrowString("big")));
    EXPECT_EQ(Describe(b.list, big), "0,0:a 15,0:b");
    // Without a name the typesetter takes its default font, here the one added first.
    ListHolder c(typesetter.Typeset(L"ab", Rect{0, 0, 100, 0}));
    EXPECT_EQ(Describe(c.list, small), "0,0:a 10,0:b");
    // A run whose own set lacks its default font falls back to the typesetter's set.
    Format format;
    // This set is empty. Laying out nothing would be the result if the typesetter did not turn to
    // its own set next.
    format.fontSet = new FontSet;
    ListHolder d(typesetter.Typeset(RichString(L"ab", format), Rect{0, 0, 100, 0}));
    EXPECT_EQ(Describe(d.list, small), "0,0:a 10,0:b");
}

TEST(Typesetter, AFormatWithoutAFontLaysOutNothingAndSaysSo) {
    ConsoleCapture console;
    Typesetter typesetter;
    Format format; // no font set anywhere
    // Centring is switched on so that the vertical move is also reached with no glyph and no line
    // height to measure.
    format.valign = Format::VALIGN_CENTER;
    // A name of its own: a name is reported for its first text in the process only.
    format.fontName = "font-of-a-format-without-fonts";
    format.flags |= Format::FLAG_FONT_NAME;
    ListHolder a(typesetter.Typeset(RichString(L"\nab cd\n", format), Rect{0, 0, 100, 50}));
    EXPECT_FALSE(a[0].sheet);
    // Checked before another font is built. The capture inside FontBuilder clears the console sink
    // when it goes, and from then on this one collects nothing.
    EXPECT_TRUE(console.Contains("finds no font"));

    // The overloads that need the typesetter's set, without one.
    ListHolder b(typesetter.Typeset(L"ab", Rect{0, 0, 100, 0}));
    EXPECT_FALSE(b[0].sheet);
    ListHolder c(typesetter.TypesetPlain(L"ab"));
    EXPECT_FALSE(c[0].sheet);
    // The cast picks the font overload over the one taking a name.
    ListHolder d(typesetter.TypesetPlain(L"ab", static_cast<FontEx*>(nullptr)));
    EXPECT_FALSE(d[0].sheet);
    EXPECT_EQ(GetPlainWidth(L"ab", nullptr), 0);

    // A font that lost its sheet draws nothing either.
    SmartPtr<FontEx> sheetless = TenPixelFont();
    // A null sheet is also what marks the end of a list, so a font without one cannot give records
    // that a reader would get to see.
    sheetless->sheet = nullptr;
    ListHolder e(typesetter.Typeset(L"ab", Rect{0, 0, 100, 0}, sheetless));
    EXPECT_FALSE(e[0].sheet);
}

TEST(Typesetter, AFontThatCannotSetTextIsReportedForItsFirstTextOnly) {
    Typesetter typesetter;
    // Two fonts whose sheets did not load, as after a damaged package: texts laid out in them every frame.
    SmartPtr<FontEx> first = TenPixelFont();
    SmartPtr<FontEx> second = TenPixelFont();
    // Made after the fonts on purpose: building a font uses a capture of its own, whose destructor
    // resets the sink and would cut off one made earlier.
    ConsoleCapture console;
    first->sheet = nullptr;
    second->sheet = nullptr;
    // A format naming a font its set does not hold.
    Format format;
    format.fontSet = new FontSet;
    format.fontName = "font-that-never-loaded";
    format.flags |= Format::FLAG_FONT_NAME;
    for (int frame = 0; frame < 100; ++frame) {
        // The text changes with each frame, so a report remembered by its text would come back 100
        // times. It has to be remembered by the font, or by the name that was not found.
        const std::wstring score = L"score " + std::to_wstring(frame);
        ListHolder a(typesetter.TypesetPlain(score, first.Get()));
        ListHolder b(typesetter.TypesetPlain(score, second.Get()));
        ListHolder c(typesetter.Typeset(RichString(score, format), Rect{0, 0, 200, 0}));
        EXPECT_FALSE(a[0].sheet || b[0].sheet || c[0].sheet);
    }
    // 300 layouts give three lines, one for each font and one for the missing name. ASSERT stops
    // the test here if the count is wrong, because the lines are indexed next.
    ASSERT_EQ(console.lines.size(), 3u);
    EXPECT_NE(console.lines[0].find("\"score 0\""), std::string::npos) << console.lines[0];
    EXPECT_NE(console.lines[2].find("font-that-never-loaded"), std::string::npos) << console.lines[2];
}

TEST(Typesetter, PlainPathPlacesGlyphsWithKerningAndBreaksOnlyAtLineFeeds) {
    SmartPtr<FontEx> font = TenPixelFont();
    Typesetter typesetter;
    // Unlike Typeset, the plain path gives the line feed a record of its own at the end of its
    // line. Five characters make five records, and the end marker is at index 5.
    ListHolder list(typesetter.TypesetPlain(L"ab\ncd", font));
    EXPECT_EQ(Describe(list.list, font), "0,0:a 10,0:b 20,0:| 0,20:c 10,20:d");
    EXPECT_FALSE(list[5].sheet);
    // No format is involved, so the records carry the default colour, opaque black.
    EXPECT_EQ(list[0].color, (Color{0, 0, 0, 255}));

    SmartPtr<FontEx> kerned = FontBuilder(8).Glyphs(32, 126, 6).Kerning('A', 'V', 2).DefaultKerning(1).Build();
    ListHolder k(typesetter.TypesetPlain(L"AVA\tA", kerned));
    // V is pulled 2 closer to A; every other pair by the default 1. The tab is nothing special: the font
    // lacks it, so it is drawn with the fallback glyph (the lowest code's, a space).
    EXPECT_EQ(Describe(k.list, kerned), "0,0:A 4,0:V 9,0:A 14,0:_ 19,0:A");
    // Five glyphs of 6 make 30, less 2 for the pair A and V and 1 for each of the other three
    // pairs. The result, 25, is also the last glyph's right edge, 19 + 6.
    EXPECT_EQ(GetPlainWidth(L"AVA\tA", kerned), 30 - 2 - 3);
    EXPECT_EQ(GetPlainWidth(L"", kerned), 0);

    // By name, through the typesetter's set.
    typesetter.AddFont("k", kerned);
    typesetter.AddFont("ten", font);
    ListHolder byName(typesetter.TypesetPlain(L"a", NarrowString("ten")));
    EXPECT_EQ(Describe(byName.list, font), "0,0:a");
    ListHolder byDefault(typesetter.TypesetPlain(L"A"));
    EXPECT_EQ(Describe(byDefault.list, kerned), "0,0:A");
}

TEST(Typesetter, WrapsLongMixedLatinAndCJKTextsWithinTheBox) {
    // The widths 4, 7 and 16 share no common step, so lines seldom fill the box exactly and the
    // break falls at many different remainders.
    SmartPtr<FontEx> font = FontBuilder(16)
                                .Glyph(9, 6).Glyph(10, 4).Glyph(13, 4)
                                .Glyphs(32, 32, 4).Glyphs(33, 126, 7)
                                .Glyphs(0x4E00, 0x4E0F, 16)
                                .Build();
    // The fixed seed gives the same 200 texts in each run. The numbers are reduced with a plain
    // remainder because the standard distributions may give different values from one library to
    // another.
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 200; ++round) {
        std::wstring text;
        int pieces = 20 + pick(200);
        for (int p = 0; p < pieces; ++p) {
            switch (pick(8)) {
            case 0: text += std::wstring(size_t(1 + pick(3)), L' '); break;
            // One time in four this is a line feed and otherwise a single space, which can join
            // the spaces of neighbouring pieces into a longer run.
            case 1: text += pick(4) ? L" " : L"\n"; break;
            case 2: for (int i = pick(6); i >= 0; --i) text += wchar_t(0x4E00 + pick(16)); break;
            // Up to 40 letters of 7 pixels make a word of 280, which is often wider than the box
            // and must be split.
            case 3: text += std::wstring(size_t(1 + pick(40)), wchar_t('a' + pick(26))); break; // maybe very long
            // One to nine characters from 'A' to 'z', with the punctuation between the two
            // alphabets included. All of them have glyphs of their own, so none turns into the
            // fallback glyph.
            default: for (int i = pick(9); i >= 0; --i) text += wchar_t('A' + pick(58)); text += L' '; break;
            }
        }
        // From 16 to 315 pixels. The lower end is the width of an ideograph, the widest glyph
        // here, so each glyph fits on a line by itself and the check on the right edge can hold.
        int width = 16 + pick(300);
        Typesetter typesetter;
        Format format = MakeFormat(font, Style());
        ListHolder list(typesetter.Typeset(RichString(text, format), Rect{0, 0, width, 0}));

        // Every non-whitespace character is drawn once, in order, inside the box.
        std::wstring expected, drawn;
        // Spaces are left out because the layout may drop or join them, and line feeds because
        // Typeset draws no record for them.
        for (wchar_t c : text)
            if (c != L' ' && c != L'\n')
                expected += c;
        int lastY = 0, lastRight = 0;
        for (const DrawBit* b = list.list; b->sheet; ++b) {
            ASSERT_GE(b->x, 0) << round;
            ASSERT_LE(b->x + b->source.w, width) << round;
            ASSERT_GE(b->y, lastY) << round;
            // Glyphs on one line may touch but not overlap. A larger y starts a new line, where x
            // may begin again at the left, so the test is skipped there.
            if (b->y == lastY) {
                ASSERT_GE(b->x, lastRight) << round;
            }
            lastY = b->y;
            lastRight = b->x + b->source.w;
            // Finds the character again through its place on the sheet. The builder lays the
            // glyphs side by side with widths above zero, so no two rectangles are equal.
            for (const auto& [code, r] : font->glyphs)
                if (r == b->source && code != 32)
                    drawn += wchar_t(code);
        }
        // Comparing whole strings catches a character that is lost, drawn twice or out of order.
        // With the fixed seed, the round and the width are enough to find the failing text again.
        ASSERT_EQ(drawn, expected) << "round " << round << " width " << width;
    }
}
