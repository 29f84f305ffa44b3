#include "engine/graphics/text/Typesetter.h"

#include "engine/base/Console.h"
#include "engine/graphics/text/DrawBitIt.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/text/FontEx.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

namespace Vorn {
namespace Text {

namespace {

// Word classes of the boundary rule: a word holds characters of one class only.
enum CodeClass { CLASS_OTHER, CLASS_SPACE, CLASS_NEWLINE };

CodeClass ClassOf(int c) {
    if (Word::IsSpaceCode(c))
        return CLASS_SPACE;
    if (Word::IsNewlineCode(c))
        return CLASS_NEWLINE;
    return CLASS_OTHER;
}

DrawBit* EmptyList() { return new DrawBit[1]; }

// A font that cannot set text fails every text laid out in it, every frame some change: it is reported for its
// first text only. Loader threads lay out text too.
std::mutex reportMutex;

bool FirstFailureOf(FontEx* font) {
    if (!font) {
        static std::atomic<bool> reported{false};
        return !reported.exchange(true);
    }
    // Fonts are told apart by their weak cells, not their addresses: a font made where a reported one was freed
    // has a cell of its own. The list stays for the process (only broken fonts enter it).
    static auto* reported = new std::vector<WeakPtr<FontEx>>();
    WeakPtr<FontEx> probe(font);
    std::lock_guard<std::mutex> lock(reportMutex);
    for (const WeakPtr<FontEx>& known : *reported)
        if (known.GetCell() == probe.GetCell())
            return false;
    reported->push_back(std::move(probe));
    return true;
}

// The same for a font name that a format finds no font for.
bool FirstFailureOf(const NarrowString& fontName) {
    static std::set<NarrowString> reported;
    std::lock_guard<std::mutex> lock(reportMutex);
    return reported.insert(fontName).second;
}

} // namespace

void Typesetter::AddFont(const NarrowString& name, FontEx* font) {
    if (!fontSet)
        fontSet = new FontSet;
    fontSet->AddFont(name, font);
}

void Typesetter::SplitWords(ParsedText& parsed, const WideString& text, const Format& format) {
    if (text.empty())
        return;
    SmartPtr<Format> copy = new Format(format);
    parsed.formats.push_back(copy);
    if (Format* root = parsed.GetRootFormat()) {
        root->childLink = copy.Get();
        copy->parentLink = root;
        copy->InheritFontSet();
    } else {
        parsed.rootFormat = copy.Get();
        // A set that cannot find the default font is replaced by this typesetter's, when it has one.
        if ((!copy->fontSet || !copy->fontSet->HasDefaultFont()) && fontSet)
            copy->fontSet = fontSet;
    }
    if (parsed.words.empty())
        parsed.words.push_back(new Word);

    bool previousCJK = false; // the rule looks back within one run only
    for (wchar_t wc : text) {
        int c = int(wc);
        bool cjk = Word::IsCJKCode(c);
        Word* current = parsed.words.back();
        // Unlike letters, spaces and line feeds never share a word: a line feed after a space still ends the
        // line, and spaces after a line feed still start the next one.
        if (!current->characters.empty() &&
            ((cjk && previousCJK) || ClassOf(c) != ClassOf(current->characters.back()->code))) {
            parsed.words.push_back(new Word);
            current = parsed.words.back();
        }
        current->characters.push_back(new Character(c, copy));
        previousCJK = cjk;
    }
}

void Typesetter::ApplySpaceMode(ParsedText& parsed) {
    Format* root = parsed.GetRootFormat();
    int mode = root ? root->GetSpaceMode() : 0;
    std::list<SmartPtr<Word>>& words = parsed.words;
    if (mode != 1 && mode != 3) {
        while (!words.empty() && words.front()->IsSpace())
            words.pop_front();
        while (!words.empty() && words.back()->IsSpace())
            words.pop_back();
    }
    if (unsigned(mode) > 1)
        return;
    for (const SmartPtr<Word>& w : words) {
        if (w->characters.empty() || !w->IsSpace())
            continue;
        w->SetSingleCharacter(new Character(32));
        parsed.formats.push_back(w->GetFormat());
        if (w == words.front())
            parsed.rootFormat = w->GetFormat();
    }
}

void Typesetter::BuildLines(ParsedText& parsed, int width) {
    std::vector<SmartPtr<Line>>& lines = parsed.lines;
    lines.clear();
    lines.push_back(new Line);
    int used = 0;
    for (auto it = parsed.words.begin(); it != parsed.words.end();) {
        Word* w = *it;
        Line* line = lines.back();
        if (w->characters.empty()) {
            // nothing to place
        } else if (w->IsNewline()) {
            if (!line->words.empty() && line->words.back()->IsSpace())
                line->words.pop_back();
            lines.push_back(new Line);
            used = 0;
        } else if (used + w->width > width) {
            if (line->words.empty()) {
                // A word wider than the box starts a line: split it where it stops fitting, keeping at least
                // one character here; the tail is visited next.
                int room = width - used;
                if (!w->CanSplitAt(room))
                    room = w->characters.front()->width;
                SmartPtr<Word> tail = w->SplitAt(room);
                if (tail)
                    parsed.words.insert(std::next(it), tail);
                line->words.push_back(w);
                lines.push_back(new Line);
                used = 0;
            } else {
                // A space word at the break is dropped; any other word starts the next line. One wider than
                // the box is visited again there, to be split like any word that starts a line, rather than
                // overflow the line and lose the characters past its edge.
                if (line->words.back()->IsSpace())
                    line->words.pop_back();
                lines.push_back(new Line);
                used = 0;
                if (!w->IsSpace()) {
                    if (w->width > width)
                        continue;
                    lines.back()->words.push_back(w);
                    used = w->width;
                }
            }
        } else {
            line->words.push_back(w);
            used += w->width;
        }
        ++it;
    }
    if (lines.back()->words.empty())
        lines.pop_back();
}

DrawBit* Typesetter::Typeset(const RichString& text, const Rect& box) {
    ParsedText parsed;
    for (const RichString::Run& run : text.runs)
        SplitWords(parsed, run.text, run.format);
    if (parsed.words.empty())
        return EmptyList();

    bool single = parsed.UsesSingleFont();
    SmartPtr<Format> spacingFormat = parsed.GetLastFormat();
    ApplySpaceMode(parsed);

    Format* root = parsed.GetRootFormat();
    FontEx* rootFont = root && root->fontSet ? root->fontSet->Find(root->fontName) : nullptr;
    if (!rootFont && FirstFailureOf(root ? root->fontName : NarrowString()))
        ConsolePrint("Text: the text's format finds no font (font \"%s\"); its characters without one are "
                     "not drawn (other texts in it are not reported)", root ? root->fontName.c_str() : "");
    FontEx* font = single ? rootFont : nullptr;

    for (const SmartPtr<Word>& w : parsed.words)
        w->Measure(font);
    BuildLines(parsed, box.w);
    for (const SmartPtr<Line>& line : parsed.lines) {
        line->UpdateWidth();
        line->UpdateHeight(font);
    }

    // A count is never negative; held at zero so the array size cannot wrap round if one were.
    const int n = std::max(parsed.CountCharacters(), 0);
    DrawBitIt it(new DrawBit[size_t(n) + 1], n + 1);
    Rect pen = box;
    int lineSpacing = spacingFormat ? spacingFormat->GetLineSpacing() : 0;

    if (box.h != 0 && !parsed.lines.empty()) {
        int total = lineSpacing * (int(parsed.lines.size()) - 1);
        for (const SmartPtr<Line>& line : parsed.lines)
            total += line->height;
        int free = box.h - total;
        // The first line's format decides; a text that starts with a line feed has an empty first line, so
        // the first line with words (or the root) stands in for it.
        const Format* vformat = root;
        for (const SmartPtr<Line>& line : parsed.lines)
            if (Format* f = line->GetFormat()) {
                vformat = f;
                break;
            }
        int valign = vformat ? vformat->GetVAlign() : Format::VALIGN_TOP;
        if (valign == Format::VALIGN_CENTER)
            pen.y += free / 2;
        else if (valign == Format::VALIGN_BOTTOM)
            pen.y += free;
        pen.h = box.h - free;
    }
    for (const SmartPtr<Line>& line : parsed.lines) {
        if (box.h != 0 && pen.h <= 0)
            break;
        line->Draw(it, pen, font);
        pen.y += line->height + lineSpacing;
        pen.h -= line->height + lineSpacing;
    }
    return it.Release();
}

DrawBit* Typesetter::Typeset(const WideString& text, const Rect& box, FontEx* font) {
    SmartPtr<FontSet> set = new FontSet;
    set->AddFont("default", font);
    Format format;
    format.fontSet = set;
    format.fontName = "default";
    format.flags |= Format::FLAG_FONT_NAME;
    RichString rich(text, format);
    return Typeset(rich, box);
}

DrawBit* Typesetter::Typeset(const WideString& text, const Rect& box, const NarrowString& fontName) {
    Format format;
    format.fontSet = fontSet;
    format.fontName = fontName;
    format.flags |= Format::FLAG_FONT_NAME;
    RichString rich(text, format);
    return Typeset(rich, box);
}

DrawBit* Typesetter::Typeset(const WideString& text, const Rect& box) {
    return Typeset(text, box, fontSet ? fontSet->defaultFontName : NarrowString());
}

DrawBit* Typesetter::TypesetPlain(const WideString& text, FontEx* font) {
    if (!font || font->IsEmpty() || !font->sheet) {
        if (!text.empty() && FirstFailureOf(font))
            ConsolePrint("Text: no font with glyphs and a sheet to set \"%s\" in (its other texts are not reported)",
                         NarrowString(text).c_str());
        return EmptyList();
    }
    size_t n = text.size();
    DrawBit* list = new DrawBit[n + 1];
    int x = 0, y = 0;
    unsigned previous = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned c = unsigned(text[i]);
        x -= font->GetKerning(previous, c);
        const Rect& source = *font->GetCharRect(c);
        DrawBit& bit = list[i];
        bit.x = x;
        bit.y = y;
        bit.sheet = font->sheet;
        bit.source = source;
        if (c == 10) {
            y += source.h;
            x = 0;
            previous = 0;
        } else {
            x += source.w;
            previous = c;
        }
    }
    return list;
}

DrawBit* Typesetter::TypesetPlain(const WideString& text, const NarrowString& fontName) {
    return TypesetPlain(text, fontSet ? fontSet->Find(fontName) : nullptr);
}

DrawBit* Typesetter::TypesetPlain(const WideString& text) {
    return TypesetPlain(text, fontSet ? fontSet->Find(fontSet->defaultFontName) : nullptr);
}

int GetPlainWidth(const WideString& text, FontEx* font) {
    if (!font || font->IsEmpty())
        return 0;
    int width = 0;
    unsigned previous = 0;
    for (wchar_t wc : text) {
        unsigned c = unsigned(wc);
        width += font->GetCharRect(c)->w - font->GetKerning(previous, c);
        previous = c;
    }
    return width;
}

} // namespace Text
} // namespace Vorn
