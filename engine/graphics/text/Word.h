#pragma once
// Vorn::Text::Word: the unit line breaking moves around: a stretch of non-whitespace, a stretch of spaces and
// tabs (a space word), a stretch of carriage returns and line feeds (a newline word), or a single CJK ideograph
// after the first of a stretch. It holds its characters and its measured size (-1 until measured), and knows
// how to measure, split, collapse and draw itself.
//
// Threads: main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/text/Character.h"
#include "engine/graphics/text/DrawBitIt.h"

#include <vector>

namespace Vorn {

class FontEx;

namespace Text {

class Word : public RefCounter, public WeakRefCounter {
public:
    Word() = default;
    ~Word() override = default;

    static bool IsSpaceCode(int c) { return c == 32 || c == 9; }
    static bool IsNewlineCode(int c) { return c == 13 || c == 10; }
    static bool IsWhitespaceCode(int c) { return IsSpaceCode(c) || IsNewlineCode(c); }
    // CJK ideographs: U+3400 to U+9FFF and U+F900 to U+FAFF.
    static bool IsCJKCode(int c) {
        unsigned u = unsigned(c);
        return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
    }

    // Every character is a space or tab (true without characters).
    bool IsSpace() const;
    // Every character is a carriage return or line feed (true without characters).
    bool IsNewline() const;
    bool ContainsCJK() const;
    // The last character's format; null without characters.
    Format* GetFormat() const;

    // Measures every character and sets the width: glyph widths minus the kerning between neighbours, plus the
    // word's character spacing once per character. Null font: each character's own font.
    void Measure(FontEx* font);
    // Measures every character's height; height := the largest (0 without characters).
    void UpdateHeight(FontEx* font);
    // width := stored character widths + character spacing x count (no kerning, nothing measured again).
    void UpdateWidth();

    // The word has characters, room holds its first character and room is less than the word's width.
    bool CanSplitAt(int room) const;
    // Index of the first character at which the running sum of widths exceeds room; the count when none does.
    int FindSplit(int room) const;
    // Moves the characters from FindSplit(room) on into a new word and returns it; null when that would move
    // nothing or everything. Both words take their UpdateWidth width.
    SmartPtr<Word> SplitAt(int room);
    // Replaces every character by ch, which gets the format the characters share or, when the first and last
    // differ, a new format merged from them and linked between them.
    void SetSingleCharacter(Character* ch);

    // Writes a record per character from pen.x while pen width is left (kerning applied, spacing added).
    void Draw(DrawBitIt& it, const Rect& pen, FontEx* font);

    int GetCharacterCount() const { return int(characters.size()); }

    std::vector<SmartPtr<Character>> characters;
    int height = -1;
    int width = -1;
};

} // namespace Text
} // namespace Vorn
