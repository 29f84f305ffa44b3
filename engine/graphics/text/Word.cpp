/*
 * Carries a word through layout: a space word may first be collapsed to one character, then the
 * word is measured, perhaps split, and drawn. Splitting and drawing read the widths that Measure
 * stored in the characters, so it has to run first. Character spacing comes from the last
 * character's format and applies to the whole word, even where formats mix.
 */
#include "engine/graphics/text/Word.h"

#include "engine/graphics/text/FontEx.h"

#include <algorithm>

namespace Vorn {
namespace Text {

namespace {

int SpacingOf(const Format* format) { return format ? format->GetCharSpacing() : 0; }

int Kerning(FontEx* font, int previous, int code) {
    return font ? font->GetKerning(unsigned(previous), unsigned(code)) : 0;
}

} // namespace

bool Word::IsSpace() const {
    for (const SmartPtr<Character>& c : characters)
        if (!IsSpaceCode(c->code))
            return false;
    return true;
}

bool Word::IsNewline() const {
    for (const SmartPtr<Character>& c : characters)
        if (!IsNewlineCode(c->code))
            return false;
    return true;
}

bool Word::ContainsCJK() const {
    for (const SmartPtr<Character>& c : characters)
        if (IsCJKCode(c->code))
            return true;
    return false;
}

Format* Word::GetFormat() const {
    return characters.empty() ? nullptr : characters.back()->format.Get();
}

void Word::Measure(FontEx* font) {
    int total = 0, previous = 0;
    for (const SmartPtr<Character>& c : characters) {
        c->MeasureWidth(font);
        total += c->width;
        // The pair is looked up in the current character's font, even if the previous one uses
        // another; the first character is paired with 0.
        total -= Kerning(c->GetFont(font), previous, c->code);
        previous = c->code;
    }
    width = total + SpacingOf(GetFormat()) * int(characters.size());
}

void Word::UpdateHeight(FontEx* font) {
    int tallest = 0;
    for (const SmartPtr<Character>& c : characters) {
        c->MeasureHeight(font);
        tallest = std::max(tallest, c->height);
    }
    height = tallest;
}

void Word::UpdateWidth() {
    int total = 0;
    for (const SmartPtr<Character>& c : characters)
        total += c->width;
    // With widths 10 and 10, kerning 1 and no spacing, Measure gives 19 but this gives 20.
    width = total + SpacingOf(GetFormat()) * int(characters.size());
}

bool Word::CanSplitAt(int room) const {
    return !characters.empty() && room >= characters.front()->width && room < width;
}

int Word::FindSplit(int room) const {
    // Kerning and spacing are left out: widths 10, 10, 10 with room 25 sum to 10, 20, 30, so the
    // split is at index 2.
    int sum = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        sum += characters[i]->width;
        if (sum > room)
            return int(i);
    }
    return int(characters.size());
}

SmartPtr<Word> Word::SplitAt(int room) {
    int at = FindSplit(room);
    if (at <= 0 || at >= int(characters.size()))
        return nullptr;
    SmartPtr<Word> tail = new Word;
    tail->characters.assign(characters.begin() + at, characters.end());
    // Cut only after the tail has copied its share of the pointers.
    characters.resize(size_t(at));
    UpdateWidth();
    tail->UpdateWidth();
    return tail;
}

void Word::SetSingleCharacter(Character* ch) {
    // Holds ch, which may arrive with no other owner, until the list takes it.
    SmartPtr<Character> keep(ch);
    Format* first = characters.empty() ? nullptr : characters.front()->format.Get();
    Format* last = GetFormat();
    if (first == last || !first || !last) {
        ch->format = first ? first : last;
    } else {
        // The stretch spans formats: one merged format stands for it, chained between the two so that what the
        // first leaves unset still resolves through it.
        SmartPtr<Format> merged = new Format;
        merged->Flatten(*first, *last);
        merged->Link(first, last);
        merged->InheritFontSet();
        ch->format = merged;
    }
    // Cleared last, since first and last are borrowed from these characters.
    characters.clear();
    characters.push_back(keep);
}

void Word::Draw(DrawBitIt& it, const Rect& pen, FontEx* font) {
    int spacing = SpacingOf(GetFormat());
    Rect r = pen;
    int previous = 0;
    for (const SmartPtr<Character>& c : characters) {
        // Tested before each glyph, so one that starts inside the pen width is drawn even if it
        // overhangs.
        if (r.w <= 0)
            break;
        int k = Kerning(c->GetFont(font), previous, c->code);
        r.w += k;
        r.x -= k;
        c->Draw(it, r, font);
        int advance = spacing + c->width;
        // Negative spacing can outweigh a glyph: width 10 with spacing -12 leaves the pen where it
        // is instead of moving back.
        if (advance > 0) {
            r.x += advance;
            r.w -= advance;
        }
        previous = c->code;
    }
}

} // namespace Text
} // namespace Vorn
