// Font sets (names to fonts, the default font) and formats (attributes set or inherited through weak parent
// links, copies, flattening).

#include "tests/engine/graphics/text/TextTestSupport.h"

#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/Format.h"

using namespace Vorn;
using namespace Vorn::Text;
using namespace VornTest;

namespace {

// Checks how FontSet finds and holds its fonts, then how Format works out an attribute. A Format
// getter climbs the parent links to the nearest format whose flag for that attribute is set, and
// if there is none the topmost format's own field answers. The tests therefore write a field and
// raise its flag as separate steps, and leaving the flag out is often the point. Link joins
// formats without owning them, a copy leaves the links behind, and Flatten gathers the flagged
// values between two formats into one. SmallFont builds a new font on each call, so lookups can be
// told apart by pointer.
SmartPtr<FontEx> SmallFont() { return FontBuilder(8).Glyphs(65, 70, 5).Build(); }

} // namespace

TEST(FontSet, FirstFontAddedIsTheDefaultAndAFirstFontUnderANameStays) {
    SmartPtr<FontEx> f = SmallFont(), g = SmallFont(), other = SmallFont();
    SmartPtr<FontSet> set = new FontSet;
    EXPECT_FALSE(set->HasDefaultFont());
    set->AddFont("f", f);
    set->AddFont("g", g);
    // The name is taken, so this call changes neither the stored font nor the count.
    set->AddFont("f", other);
    EXPECT_EQ(set->GetDefaultFontName(), "f");
    EXPECT_EQ(set->GetFontCount(), 2);
    EXPECT_EQ(set->Find("f"), f.Get());
    EXPECT_EQ(set->Find("g"), g.Get());
    EXPECT_TRUE(set->HasDefaultFont());
    EXPECT_TRUE(set->HasFont("g"));
    EXPECT_FALSE(set->HasFont("h"));
    // The set holds one reference per stored font; the dropped one is not held.
    EXPECT_EQ(f->GetRefCount(), 2);
    // Only the local pointer is left, so the refused font was not retained.
    EXPECT_EQ(other->GetRefCount(), 1);
    // This drops the last reference to the set, which must release its fonts as it goes.
    set = nullptr;
    EXPECT_EQ(f->GetRefCount(), 1);
}

TEST(FontSet, FindFallsBackToTheDefaultFontAndOtherwiseYieldsNull) {
    SmartPtr<FontEx> f = SmallFont();
    SmartPtr<FontSet> set = new FontSet;
    // With no default to fall back on, a miss is null, not an error.
    EXPECT_EQ(set->Find("anything"), nullptr);
    EXPECT_EQ(set->Find(""), nullptr);
    set->AddFont("f", f);
    EXPECT_EQ(set->Find("missing"), f.Get());
    EXPECT_EQ(set->Find(""), f.Get());

    // A default may name a font the set does not have. The fallback then yields null, while exact
    // names are still found.
    set->SetDefaultFont("gone");
    EXPECT_FALSE(set->HasDefaultFont());
    EXPECT_EQ(set->Find("gone"), nullptr);
    EXPECT_EQ(set->Find("missing"), nullptr);
    EXPECT_EQ(set->Find("f"), f.Get());
}

TEST(FontSet, ANullFontIsStoredButFindsNothingAndIsNoDefault) {
    SmartPtr<FontSet> set = new FontSet;
    set->AddFont("none", nullptr);
    EXPECT_EQ(set->GetFontCount(), 1);
    // HasFont asks about the name, Find about the pointer, so a null entry answers yes to one and
    // null to the other. Callers must still check what Find returns.
    EXPECT_TRUE(set->HasFont("none"));
    EXPECT_EQ(set->Find("none"), nullptr);
    // Being first is not enough: a default counts only if there is a font behind it.
    EXPECT_FALSE(set->HasDefaultFont());
}

TEST(Format, DefaultFormatResolvesToEmptyNameOpaqueBlackAndZeros) {
    Format f;
    EXPECT_EQ(f.GetFontName(), "");
    EXPECT_EQ(f.GetColor(), (Color{0, 0, 0, 255}));
    EXPECT_EQ(f.GetCharSpacing(), 0);
    EXPECT_EQ(f.GetLineSpacing(), 0);
    // Zero is ALIGN_LEFT, so a format nobody has touched aligns left.
    EXPECT_EQ(f.GetAlign(), 0);
    EXPECT_EQ(f.GetAttribute20(), 0);
    EXPECT_EQ(f.GetSpaceMode(), 0);
    EXPECT_EQ(f.GetAttribute80(), 0);
    EXPECT_EQ(f.GetVAlign(), 0);
    EXPECT_EQ(f.GetParent(), nullptr);
}

TEST(Format, UnsetAttributesComeFromTheParentUntilItIsDestroyed) {
    SmartPtr<Format> parent = new Format;
    parent->color = Color{255, 0, 0, 255};
    parent->flags |= Format::FLAG_COLOR;
    SmartPtr<Format> child = new Format;
    // Without its flag this blue is only a fallback, hidden for as long as a parent can answer.
    child->color = Color{0, 0, 255, 255};
    child->Link(parent, nullptr);
    EXPECT_EQ(child->GetParent(), parent.Get());
    EXPECT_EQ(parent->GetChild(), child.Get());
    EXPECT_EQ(child->GetColor(), (Color{255, 0, 0, 255}));
    // The link holds no reference, so this destroys the parent. The child's link then reads as
    // null, and the child, now a root, answers with its own blue.
    parent = nullptr;
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetColor(), (Color{0, 0, 255, 255}));
}

TEST(Format, ARootAnswersWithItsOwnFieldWhetherItsFlagIsSetOrNot) {
    Format root;
    root.align = Format::ALIGN_CENTER; // no flag
    EXPECT_EQ(root.GetAlign(), Format::ALIGN_CENTER);
    // Through a chain the nearest format that sets it wins; with none, the root's own field.
    Format middle, leaf;
    // One call joins all three: root becomes middle's parent and middle becomes leaf's.
    middle.Link(&root, &leaf);
    EXPECT_EQ(leaf.GetAlign(), Format::ALIGN_CENTER);
    middle.align = Format::ALIGN_RIGHT;
    middle.flags |= Format::FLAG_ALIGN;
    EXPECT_EQ(leaf.GetAlign(), Format::ALIGN_RIGHT);
    // The flag decides, not the value: a flagged 0 hides the ALIGN_RIGHT above it.
    leaf.flags |= Format::FLAG_ALIGN; // leaf's own field is 0
    EXPECT_EQ(leaf.GetAlign(), Format::ALIGN_LEFT);
}

TEST(Format, FormatsHeldByValueResolveThroughLinks) {
    // Run formats and caller formats live by value (count 0); their links must still be followed.
    Format parent;
    parent.spaceMode = 3;
    parent.flags |= Format::FLAG_SPACE_MODE;
    {
        // The inner scope destroys the child first, to show that the downward link also empties
        // itself when its target goes.
        Format child;
        child.Link(&parent, nullptr);
        EXPECT_EQ(child.GetSpaceMode(), 3);
        EXPECT_EQ(parent.GetChild(), &child);
    }
    EXPECT_EQ(parent.GetChild(), nullptr);
    // The count must still be 0. A format on the stack has no counted owner, so following links
    // must not leave a reference behind.
    EXPECT_EQ(parent.GetRefCount(), 0);
}

TEST(Format, CopyTakesOwnFieldsFlagsAndFontSetButNoLinks) {
    SmartPtr<FontSet> set = new FontSet;
    Format parent;
    parent.color = Color{255, 0, 0, 255};
    parent.flags |= Format::FLAG_COLOR;
    Format original;
    original.fontSet = set;
    original.fontName = "big";
    original.charSpacing = 2;
    original.flags |= Format::FLAG_FONT_NAME | Format::FLAG_CHAR_SPACING;
    original.color = Color{1, 2, 3, 4};
    original.Link(&parent, nullptr);
    // Makes sure the colour really is inherited before the copy; otherwise the check on the copy's
    // colour would prove nothing.
    ASSERT_EQ(original.GetColor(), (Color{255, 0, 0, 255}));

    // The copy has no parent and is its own root, so the unflagged colour hidden in the original
    // becomes visible.
    Format copy(original);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetChild(), nullptr);
    EXPECT_EQ(copy.flags, original.flags);
    EXPECT_EQ(copy.fontSet.Get(), set.Get());
    EXPECT_EQ(copy.GetFontName(), "big");
    EXPECT_EQ(copy.GetCharSpacing(), 2);
    EXPECT_EQ(copy.GetColor(), (Color{1, 2, 3, 4})); // the inherited colour is not carried over
    // The three holders are the local pointer, the original and the copy.
    EXPECT_EQ(set->GetRefCount(), 3);
}

TEST(Format, LinkReplacesLinksBothWaysAndNullEmptiesThem) {
    Format a, b, c;
    // Besides its own two links, b also writes itself into a as child and into c as parent.
    b.Link(&a, &c);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(b.GetChild(), &c);
    EXPECT_EQ(a.GetChild(), &b);
    EXPECT_EQ(c.GetParent(), &b);
    // Null clears only b's side, so a caller taking a format out of a chain must relink its
    // neighbours too.
    b.Link(nullptr, nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_EQ(b.GetChild(), nullptr);
    // The others keep pointing at b: links are one-way records of the last Link.
    EXPECT_EQ(c.GetParent(), &b);
}

TEST(Format, InheritFontSetTakesTheParentsSetAndIgnoresAMissingParent) {
    SmartPtr<FontSet> mine = new FontSet, theirs = new FontSet;
    Format parent, child;
    parent.fontSet = theirs;
    child.fontSet = mine;
    // With no parent the call leaves the set as it was, rather than clearing it.
    child.InheritFontSet();
    EXPECT_EQ(child.fontSet.Get(), mine.Get());
    child.Link(&parent, nullptr);
    // The font set has no flag here; it is taken over by this explicit call, even though the child
    // already had one. The old set is released, which leaves its count at 1.
    child.InheritFontSet();
    EXPECT_EQ(child.fontSet.Get(), theirs.Get());
    EXPECT_EQ(mine->GetRefCount(), 1);
}

TEST(Format, FlattenCollectsWhatLeafAndTopSet) {
    Format top, leaf;
    top.align = Format::ALIGN_CENTER;
    top.flags |= Format::FLAG_ALIGN;
    top.lineSpacing = 9; // not flagged: not collected
    leaf.color = Color{10, 20, 30, 40};
    leaf.flags |= Format::FLAG_COLOR;
    leaf.Link(&top, nullptr);

    SmartPtr<FontSet> set = new FontSet;
    Format merged;
    merged.fontSet = set;
    // A value already in the target survives when no format in the range flags that attribute, so
    // 5 stays and top's unflagged 9 is passed over.
    merged.lineSpacing = 5;
    merged.Flatten(top, leaf);
    // These are the colour and alignment bits together, one from each format.
    EXPECT_EQ(merged.flags, 0x12);
    EXPECT_EQ(merged.color, (Color{10, 20, 30, 40}));
    EXPECT_EQ(merged.align, Format::ALIGN_CENTER);
    EXPECT_EQ(merged.lineSpacing, 5);
    EXPECT_EQ(merged.fontSet.Get(), set.Get());
    EXPECT_EQ(merged.GetParent(), nullptr);
}

TEST(Format, FlattenStopsBeforeTopsParentAndCopiesResolvedValues) {
    Format grand, top, leaf;
    grand.spaceMode = 2;
    grand.flags |= Format::FLAG_SPACE_MODE;
    grand.attribute80 = 7;
    grand.flags |= Format::FLAG_ATTRIBUTE_80;
    top.Link(&grand, nullptr);
    top.fontName = "t";
    top.flags |= Format::FLAG_FONT_NAME;
    leaf.Link(&top, nullptr);
    leaf.attribute20 = 4;
    leaf.flags |= Format::FLAG_ATTRIBUTE_20;

    Format merged;
    // The climb starts at leaf and includes top but goes no further, so grand's two flagged
    // attributes stay out and spaceMode keeps its default.
    merged.Flatten(top, leaf);
    EXPECT_EQ(merged.flags, Format::FLAG_FONT_NAME | Format::FLAG_ATTRIBUTE_20);
    EXPECT_EQ(merged.fontName, "t");
    EXPECT_EQ(merged.attribute20, 4);
    EXPECT_EQ(merged.spaceMode, 0);

    // With top at the chain's end the walk runs through everything.
    Format all;
    all.Flatten(grand, leaf);
    // The union of the whole chain: one flag from leaf, one from top and two from grand.
    EXPECT_EQ(all.flags, 0x1 | 0x20 | 0x40 | 0x80);
    EXPECT_EQ(all.spaceMode, 2);
    EXPECT_EQ(all.attribute80, 7);
}

TEST(Format, ALinkCycleDoesNotHangAGetter) {
    Format a, b;
    a.Link(&b, nullptr);
    b.Link(&a, nullptr);
    // Each format is now the other's parent, so a climb looking for a root would never meet one.
    a.Link(&b, nullptr);
    // Neither format sets the attribute, so the getter has to give up by itself and return the
    // default.
    EXPECT_EQ(a.GetVAlign(), 0);
    Format merged;
    merged.Flatten(a, b);
    EXPECT_EQ(merged.flags, 0);
}
