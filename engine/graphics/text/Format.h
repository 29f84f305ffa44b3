#pragma once
// Vorn::Text::Format: the attributes of a stretch of text (font name, colour, character and line spacing,
// horizontal and vertical alignment, space mode and two spare attributes). Each attribute is either set on the
// format itself, marked by its bit in `flags`, or inherited: a getter walks the parent links up to the nearest
// format that sets it, and the last format of the chain (its root) answers with its own field whether it sets
// it or not. So a default-constructed root yields an empty font name, colour 0, 0, 0, 255 and 0 everywhere.
//
// Callers set an attribute by writing its field and OR-ing its flag into `flags`, and give the format a font
// set (FontSet.h, never inherited). Links are weak: they never keep a format alive, and a destroyed parent
// counts as absent. Formats may live on the stack or by value inside other objects (count 0) as well as in
// smart pointers; both kinds resolve through links.
//
// Threads: main thread only (links are read without the weak-pointer lock).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Color.h"
#include "engine/graphics/text/FontSet.h"

namespace Vorn {
namespace Text {

class Format : public RefCounter, public WeakRefCounter {
public:
    enum Flag {
        FLAG_FONT_NAME = 0x1,
        FLAG_COLOR = 0x2,
        FLAG_CHAR_SPACING = 0x4,
        FLAG_LINE_SPACING = 0x8,
        FLAG_ALIGN = 0x10,
        FLAG_ATTRIBUTE_20 = 0x20,
        FLAG_SPACE_MODE = 0x40,
        FLAG_ATTRIBUTE_80 = 0x80,
        FLAG_VALIGN = 0x100,
    };
    enum Align { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };   // other values lay out as left
    enum VAlign { VALIGN_TOP = 0, VALIGN_CENTER = 1, VALIGN_BOTTOM = 2 }; // other values lay out as top
    // Space mode: 0 trims the text's ends and collapses inner space runs to one space; 1 collapses everywhere
    // and trims nothing; 2 (and any other value) trims the ends and keeps inner spaces as typed; 3 keeps all.

    Format() = default;
    // Own field values, flags, font name and font set of other; no links. An attribute other only inherits is
    // not carried over: the copy holds other's own field for it.
    Format(const Format& other);
    Format& operator=(const Format&) = delete;
    ~Format() override;

    // The resolved attributes (see the top of this file).
    const NarrowString& GetFontName() const;
    Color GetColor() const;
    int GetCharSpacing() const;
    int GetLineSpacing() const;
    int GetAlign() const;
    int GetAttribute20() const;
    int GetSpaceMode() const;
    int GetAttribute80() const;
    int GetVAlign() const;

    // The live formats behind the links, or null (no reference taken).
    Format* GetParent() const { return Resolve(parentLink); }
    Format* GetChild() const { return Resolve(childLink); }

    // Font set := the parent's font set; nothing happens without a live parent.
    void InheritFontSet();
    // parent link := parent, child link := child (null empties a link); child's parent link and parent's child
    // link then point at this format.
    void Link(Format* parent, Format* child);
    // Makes this format a self-contained copy of what leaf resolves to, for every attribute set on a format
    // between leaf and top (leaf's chain up to, not including, top's parent). Only flags and attribute fields
    // change; font set and links stay.
    void Flatten(const Format& top, Format& leaf);

    WeakPtr<Format> childLink;
    WeakPtr<Format> parentLink;
    int flags = 0;
    SmartPtr<FontSet> fontSet;
    NarrowString fontName;
    Color color;
    int charSpacing = 0;
    int lineSpacing = 0;
    int align = ALIGN_LEFT;
    int attribute20 = 0;
    int spaceMode = 0;
    int attribute80 = 0;
    int valign = VALIGN_TOP;

private:
    static Format* Resolve(const WeakPtr<Format>& link);
    // The format whose own field answers for flag.
    const Format* Owner(int flag) const;
};

} // namespace Text
} // namespace Vorn
