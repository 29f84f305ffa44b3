#include "engine/graphics/text/Format.h"

namespace Vorn {
namespace Text {

namespace {
// Longest parent chain a walk follows. Chains made by layout are a few formats long; the limit only stops a
// cycle made by hand with Link from hanging a getter (the walk then answers from where it stopped).
constexpr int kMaxChain = 256;
} // namespace

Format::Format(const Format& other)
    : RefCounter(), WeakRefCounter(), flags(other.flags), fontSet(other.fontSet), fontName(other.fontName),
      color(other.color), charSpacing(other.charSpacing), lineSpacing(other.lineSpacing), align(other.align),
      attribute20(other.attribute20), spaceMode(other.spaceMode), attribute80(other.attribute80),
      valign(other.valign) {}

Format::~Format() {
    fontName.clear();
    fontSet = nullptr;
    parentLink.Reset();
    childLink.Reset();
}

Format* Format::Resolve(const WeakPtr<Format>& link) {
    // The cell names the format while it exists, whether a smart pointer holds it or it lives by value; formats
    // are used on one thread, so nothing can destroy it between this read and its use.
    WeakRefCounter::WeakReference* cell = link.GetCell();
    WeakRefCounter* target = cell ? cell->GetTarget() : nullptr;
    return target ? static_cast<Format*>(target) : nullptr;
}

const Format* Format::Owner(int flag) const {
    const Format* f = this;
    for (int steps = 0; !(f->flags & flag) && steps < kMaxChain; ++steps) {
        const Format* parent = f->GetParent();
        if (!parent)
            break;
        f = parent;
    }
    return f;
}

const NarrowString& Format::GetFontName() const { return Owner(FLAG_FONT_NAME)->fontName; }
Color Format::GetColor() const { return Owner(FLAG_COLOR)->color; }
int Format::GetCharSpacing() const { return Owner(FLAG_CHAR_SPACING)->charSpacing; }
int Format::GetLineSpacing() const { return Owner(FLAG_LINE_SPACING)->lineSpacing; }
int Format::GetAlign() const { return Owner(FLAG_ALIGN)->align; }
int Format::GetAttribute20() const { return Owner(FLAG_ATTRIBUTE_20)->attribute20; }
int Format::GetSpaceMode() const { return Owner(FLAG_SPACE_MODE)->spaceMode; }
int Format::GetAttribute80() const { return Owner(FLAG_ATTRIBUTE_80)->attribute80; }
int Format::GetVAlign() const { return Owner(FLAG_VALIGN)->valign; }

void Format::InheritFontSet() {
    if (Format* parent = GetParent())
        fontSet = parent->fontSet;
}

void Format::Link(Format* parent, Format* child) {
    parentLink = parent;
    childLink = child;
    if (child)
        child->parentLink = this;
    if (parent)
        parent->childLink = this;
}

void Format::Flatten(const Format& top, Format& leaf) {
    const Format* stop = top.GetParent();
    int collected = 0;
    const Format* f = &leaf;
    for (int steps = 0; f && f != stop && steps < kMaxChain; ++steps) {
        collected |= f->flags;
        f = f->GetParent();
    }
    // Resolve everything before writing: this format may itself sit on leaf's chain.
    NarrowString name = leaf.GetFontName();
    Color c = leaf.GetColor();
    int values[7] = {leaf.GetCharSpacing(), leaf.GetLineSpacing(), leaf.GetAlign(),  leaf.GetAttribute20(),
                     leaf.GetSpaceMode(),   leaf.GetAttribute80(), leaf.GetVAlign()};
    flags = collected;
    if (flags & FLAG_FONT_NAME)
        fontName = name;
    if (flags & FLAG_COLOR)
        color = c;
    int* fields[7] = {&charSpacing, &lineSpacing, &align, &attribute20, &spaceMode, &attribute80, &valign};
    const int bits[7] = {FLAG_CHAR_SPACING, FLAG_LINE_SPACING, FLAG_ALIGN, FLAG_ATTRIBUTE_20,
                         FLAG_SPACE_MODE,   FLAG_ATTRIBUTE_80, FLAG_VALIGN};
    for (int i = 0; i < 7; ++i)
        if (flags & bits[i])
            *fields[i] = values[i];
}

} // namespace Text
} // namespace Vorn
