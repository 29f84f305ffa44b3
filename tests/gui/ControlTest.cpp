// Controls: absolute position, effective alpha, locks, sizes, representations and tree edits from Lua,
// including the sound behaviour for cycles, detached controls and script handles of deleted controls.

#include "tests/gui/GuiTestSupport.h"

#include "gui/Graphic.h"

#include <climits>
#include <cmath>

using namespace VornTest;

namespace {

// Builds small control trees from layout text or Lua calls, then checks them through the C++
// fields and through what scripts read back. The fixture adds two rectangle files to the base
// screen, and their sizes are the numbers the size tests expect. Lua globals set by one RunLua
// call stay in the screen's state, so later calls in the same test rely on them and on their
// order. Locks, moves and detaching are driven from Lua, while parents and children are checked on
// the nodes.
class ControlTest : public GuiFixture {
protected:
    void SetUp() override {
        // The base SetUp must run first: it creates files, which the writes below use.
        GuiFixture::SetUp();
        files->Write("wide.xml", "<r><item type='Rectangle'><width>100</width><height>40</height></item></r>");
        // The widest graphic (bar, 100) and the tallest (tall, 80) differ here, so a test can tell
        // a maximum taken per axis from the size of a single graphic.
        files->Write("two.xml", "<r><item type='Rectangle' name='bar'><width>100</width><height>40</height><c>"
                                "<item type='Rectangle' name='tall'><width>60</width><height>80</height></item>"
                                "</c></item></r>");
    }
};

} // namespace

TEST_F(ControlTest, AbsolutePositionAddsRelativeParents) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='g'><x>100</x><y>100</y><c>"
                              "<item name='p'><x>10</x><y>20</y><relative/><c>"
                              "<item name='child'><x>5</x><y>5</y><relative/></item>"
                              "<item name='plain'><x>5</x><y>5</y></item></c></item></c></item></l>"), "");
    // child and p are relative but g is not, so the sum ends at g: 5 + 10 + 100 = 115, and 5 + 20
    // + 100 = 125 for y.
    EXPECT_EQ(Find("child")->GetAbsX(), 115.0f);
    EXPECT_EQ(Find("child")->GetAbsY(), 125.0f);
    // Without the relative flag the 5 is already a screen position, although plain sits deep in
    // the tree.
    EXPECT_EQ(Find("plain")->GetAbsX(), 5.0f);
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('child'):GetAbsY()"), "125");
}

TEST_F(ControlTest, EffectiveAlphaMultipliesDownTheTree) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='p'><alpha>128</alpha><c><item name='c'><alpha>128</alpha></item>"
                              "<item name='opaque'/></c></item><item name='q'><alpha>100</alpha><c>"
                              "<item name='d'/></c></item></l>"), "");
    // 128 * 128 / 255 is 64.25, cut to 64. A control without an alpha counts as 255 and so passes
    // its parent's value on unchanged, as opaque and d show.
    EXPECT_EQ(Find("c")->GetEffectiveAlpha(), 64);
    EXPECT_EQ(Find("opaque")->GetEffectiveAlpha(), 128);
    EXPECT_EQ(Find("d")->GetEffectiveAlpha(), 100);
    // The Lua getter gives the effective alpha, not the 128 stored in the control.
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('c'):GetAlpha()"), "64");
}

TEST_F(ControlTest, LocksBindOnlyTheLuaSetters) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='c'/></l>"), "");
    // The locks come before the values they guard, and c stays a Lua global for the second script.
    // A lock takes any true Lua value, here 1.
    ASSERT_EQ(RunLua(screen, "c = screen:GetControl('c') "
                             "c:SetAlphaLock(true) c:SetAlpha(10) "
                             "c:SetVisibilityLock(1) c:SetVisibility(false) "
                             "c:SetTouchableLock(true) c:SetTouchable(true)"), "");
    Mivo::Control* c = Find("c");
    // These are the defaults of a new control, so a setter that ignored its lock would show up
    // here.
    EXPECT_EQ(c->alpha, 255);
    EXPECT_TRUE(c->visible);
    EXPECT_FALSE(c->touchable);
    // Both false and nil release a lock. The alpha loses its fraction but is not limited to 255.
    ASSERT_EQ(RunLua(screen, "c:SetAlphaLock(false) c:SetAlpha(300.7) c:SetVisibilityLock(nil) c:SetVisibility(nil) "
                             "c:SetTouchableLock(false) c:SetTouchable(0)"), "");
    EXPECT_EQ(c->alpha, 300);   // stored as given
    EXPECT_FALSE(c->visible);
    EXPECT_TRUE(c->touchable);  // 0 is true in Lua
    EXPECT_EQ(EvalLua(screen, "c:GetVisibility()"), "false");
}

TEST_F(ControlTest, PositionSettersAndShiftPos) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='c'><x>2.5</x><y>-2.5</y><r file='wide.xml'/></item></l>"), "");
    Mivo::Control* c = Find("c");
    // The position is rounded with halves away from zero, 2.5 to 3 and -2.5 to -3, while the size
    // comes from wide.xml.
    EXPECT_EQ(c->GetSize(), (Vorn::Rect{3, -3, 100, 40}));
    // ShiftPos cuts each offset toward zero before adding it: 10 + 1 = 11 and 20 - 1 = 19, not
    // 11.9 and 18.1.
    ASSERT_EQ(RunLua(screen, "c = screen:GetControl('c') c:SetX(10) c:SetY(20) c:ShiftPos(1.9, -1.9)"), "");
    EXPECT_EQ(c->x, 11.0f);
    EXPECT_EQ(c->y, 19.0f);
    std::string error = RunLua(screen, "c:SetX('left')");
    EXPECT_NE(error.find("number expected, got string"), std::string::npos) << error;
}

TEST_F(ControlTest, SizeIsTheLargestGraphicExtent) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='none'/><item name='two'><r file='two.xml'/></item></l>"), "");
    // A control without a representation has no graphics to measure, so its size is 0.
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('none'):GetHeight()"), "0");
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('two'):GetHeight()"), "80");
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('two'):GetWidth()"), "100");
    // select(2, ...) picks the second result, which shows that GetSize returns the width first and
    // the height second.
    EXPECT_EQ(EvalLua(screen, "select(2, screen:GetControl('two'):GetSize())"), "80");
}

TEST_F(ControlTest, RepresentationSelectionAndGraphicSearch) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='b'><representation file='two.xml'/>"
                              "<representation type='small' file='wide.xml'/></item></l>"), "");
    ASSERT_EQ(RunLua(screen, "b = screen:GetControl('b')"), "");
    EXPECT_EQ(EvalLua(screen, "b:GetRepresentation()"), "default");
    EXPECT_EQ(EvalLua(screen, "b:GetControl('tall') ~= nil"), "true");
    EXPECT_EQ(EvalLua(screen, "b:GetControl('nothing')"), "nil");
    // An unknown name raises no error and leaves the current selection as it is.
    ASSERT_EQ(RunLua(screen, "b:SetRepresentation('unknown')"), "");
    EXPECT_EQ(EvalLua(screen, "b:GetRepresentation()"), "default");
    ASSERT_EQ(RunLua(screen, "b:SetRepresentation('small')"), "");
    EXPECT_EQ(EvalLua(screen, "b:GetRepresentation()"), "small");
    // The search looks in the selected representation: tall belongs to two.xml, and small uses
    // wide.xml.
    EXPECT_EQ(EvalLua(screen, "b:GetControl('tall')"), "nil");
    EXPECT_EQ(EvalLua(screen, "b:GetHeight()"), "40");
    // The graphic comes to Lua as its own class and works.
    ASSERT_EQ(RunLua(screen, "b:SetRepresentation('default') b:GetControl('tall'):SetHeight(90)"), "");
    // The control's height follows the graphic at once: 90 from tall now beats the 40 of bar.
    EXPECT_EQ(EvalLua(screen, "b:GetHeight()"), "90");
}

TEST_F(ControlTest, InsertControlAttachAndDetachMoveSubtrees) {
    ASSERT_EQ(RunLua(screen, "root = screen:GetControl('root') "
                             "a = root:InsertControl('a') b = root:InsertControl('b') "
                             "x = a:InsertControl('x') x:InsertControl(7) anon = root:InsertControl()"), "");
    ASSERT_NE(Find("x"), nullptr);
    EXPECT_NE(Find("7"), nullptr);   // a number names the control too
    EXPECT_EQ(EvalLua(screen, "anon:GetName()"), "");
    ASSERT_EQ(RunLua(screen, "x:Detach() b:Attach(x)"), "");
    // The node pointer is kept across both moves, so the checks also show that moving relinks the
    // same node instead of making a new one.
    Mivo::Node<Mivo::Control>* xNode = Find("x")->node;
    EXPECT_EQ(xNode->parent, Find("b")->node);
    EXPECT_TRUE(Find("a")->node->children.empty());
    // A control that still has a parent is moved, never held twice.
    ASSERT_EQ(RunLua(screen, "a:Attach(x)"), "");
    EXPECT_EQ(xNode->parent, Find("a")->node);
    EXPECT_TRUE(Find("b")->node->children.empty());
}

TEST_F(ControlTest, AttachRefusesCyclesAndTheRoot) {
    ASSERT_EQ(RunLua(screen, "root = screen:GetControl('root') a = root:InsertControl('a') "
                             "b = a:InsertControl('b') c = b:InsertControl('c')"), "");
    // These calls try a descendant as parent, the control itself, an ancestor that is the root, a
    // userdata that is no Control, and nil. Each is refused without a Lua error, so the whole
    // chunk runs through.
    ASSERT_EQ(RunLua(screen, "c:Attach(a) a:Attach(a) b:Attach(root) a:Attach(screen) a:Attach(nil)"), "");
    EXPECT_EQ(Find("a")->node->parent, screen->GetRoot());
    EXPECT_EQ(Find("c")->node->children.size(), 0u);
    EXPECT_EQ(screen->GetRoot()->parent, nullptr);
    // b still holds c, so the refused calls did not take the chain apart halfway.
    EXPECT_EQ(Find("b")->node->children.size(), 1u);
}

TEST_F(ControlTest, DetachedControlsAreOwnedByTheScreen) {
    // Detached and forgotten: the screen deletes it at its end (the leak checker sees the rest).
    ASSERT_EQ(RunLua(screen, "root = screen:GetControl('root') lost = root:InsertControl('lost') "
                             "lost:InsertControl('inner') lost:Detach() lost:Detach()"), "");
    // The second Detach had nothing left to do and raised no error. The name lost can still be
    // found although the control is out of the tree.
    EXPECT_TRUE(screen->GetRoot()->children.empty());
    EXPECT_TRUE(screen->IsDetachedHere(Find("lost")->node));
    // A detached control can be removed, and its names go.
    ASSERT_EQ(RunLua(screen, "other = root:InsertControl('other') other:Detach() screen:RemoveControl(other)"), "");
    EXPECT_EQ(Find("other"), nullptr);
    EXPECT_NE(RunLua(screen, "other:GetName()"), "");
    // Attached again, it is the tree's once more.
    ASSERT_EQ(RunLua(screen, "root:Attach(lost)"), "");
    EXPECT_FALSE(screen->IsDetachedHere(Find("lost")->node));
    EXPECT_EQ(Find("lost")->node->parent, screen->GetRoot());
}

TEST_F(ControlTest, ScriptHandlesOutliveTheScreenSafely) {
    ASSERT_EQ(RunLua(screen, "kept = screen:GetControl('root'):InsertControl('kept')"), "");
    // This reference keeps the Lua state alive when the screen goes on the next line; kept is then
    // a handle whose control is gone.
    Vorn::SmartPtr<Vorn::Lua> lua = screen->GetLua();
    screen = nullptr;
    // RunLua needs a screen, so the chunk is loaded and called through the Lua API directly.
    lua_State* L = lua->GetState();
    ASSERT_EQ(luaL_loadstring(L, "kept:SetX(1)"), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("not a valid Control userdata"), std::string::npos);
    lua_pop(L, 1);
}

TEST_F(ControlTest, AddRepresentationSelectsOnlyADefault) {
    ASSERT_EQ(RunLua(screen, "root = screen:GetControl('root') a = root:InsertControl('a') "
                             "b = root:InsertControl('b') a:AddRepresentation('default', 'wide.xml') "
                             "b:AddRepresentation('pressed', 'wide.xml') b:AddRepresentation('default', 'two.xml')"),
              "");
    EXPECT_EQ(EvalLua(screen, "a:GetRepresentation()"), "default");
    // Neither addition selects anything for b: pressed is not a default, and the default arrives
    // when another representation is already there.
    EXPECT_EQ(EvalLua(screen, "b:GetRepresentation()"), "nil");
    EXPECT_EQ(EvalLua(screen, "a:GetWidth()"), "100");
    // A missing file gives an empty look.
    ASSERT_EQ(RunLua(screen, "c = root:InsertControl('c') c:AddRepresentation('default', 'nope.xml')"), "");
    EXPECT_EQ(EvalLua(screen, "c:GetRepresentation()"), "default");
    EXPECT_EQ(EvalLua(screen, "c:GetWidth()"), "0");
}

// Positions, sizes and alphas are stored as scripts and layouts give them; what is computed from them saturates
// instead of overflowing (UndefinedBehaviorSanitizer aborts on an overflow).
TEST_F(ControlTest, HugeValuesSaturateInsteadOfOverflowing) {
    // Converting a float outside the int range is undefined in C++, so such values must end at the
    // limits, and NaN at 0.
    const struct {
        float v;
        int rounded;
    } coords[] = {{3000000000.0f, INT_MAX}, {-3000000000.0f, INT_MIN}, {1e30f, INT_MAX}, {2.5f, 3}, {-2.5f, -3},
                  {NAN, 0}};
    for (const auto& c : coords)
        EXPECT_EQ(Mivo::RoundCoord(c.v), c.rounded) << c.v;

    Vorn::Rect wide{INT_MAX - 5, -10, INT_MAX, INT_MAX};
    // The right edge of wide would pass INT_MAX and stops there, which leaves a width of 5.
    // Vertically the cut runs from 0 to 100.
    EXPECT_EQ(Mivo::CutRect(wide, Vorn::Rect{0, 0, INT_MAX, 100}), (Vorn::Rect{INT_MAX - 5, 0, 5, 100}));
    // INT_MIN + INT_MAX is -1, so the first rectangle ends at -1 both ways. It misses wide
    // horizontally, giving width 0, and overlaps it from -10 to -1, giving height 9.
    EXPECT_EQ(Mivo::CutRect(Vorn::Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, wide),
              (Vorn::Rect{INT_MAX - 5, -10, 0, 9}));
    EXPECT_TRUE(Mivo::HoldsPoint(wide, INT_MAX, 0));

    ASSERT_EQ(Insert("l.xml", "<l><item name='far'><x>3000000000</x><y>-3000000000</y><r file='wide.xml'/><clip/>"
                              "<touchable>true</touchable><alpha>2000000000</alpha><c><item name='inner'>"
                              "<alpha>2000000000</alpha><relative/><x>3000000000</x></item></c></item></l>"), "");
    Mivo::Control* far = Find("far");
    EXPECT_EQ(far->x, 3000000000.0f);   // stored as given
    EXPECT_EQ(far->GetBounds(), (Vorn::Rect{INT_MAX, INT_MIN, 100, 40}));
    // The product 2000000000 * 2000000000 / 255 is far beyond an int, so the result stops at
    // INT_MAX; a negative factor below stops it at INT_MIN.
    EXPECT_EQ(Find("inner")->GetEffectiveAlpha(), INT_MAX);
    EXPECT_EQ(Find("inner")->GetClipRect(Vorn::Rect{0, 0, INT_MAX, INT_MAX}).w, 0);
    // far is touchable and reaches INT_MAX in x, but its y range starts at INT_MIN and is 40 high,
    // so this point misses it.
    EXPECT_EQ(screen->HitTest(INT_MAX, INT_MAX), nullptr);
    ASSERT_EQ(RunLua(screen, "screen:GetControl('inner'):SetAlpha(-2000000000)"), "");
    EXPECT_EQ(Find("inner")->GetEffectiveAlpha(), INT_MIN);
}

// The effective alpha walks up without recursing: a chain deeper than the native stack allows works.
TEST_F(ControlTest, EffectiveAlphaOfAVeryDeepChain) {
    Mivo::Node<Mivo::Control>* parent = screen->GetRoot();
    parent->item->alpha = 255;
    int expected = 255;
    for (int i = 0; i < 300000; ++i) {
        auto* node = new Mivo::Node<Mivo::Control>("", new Mivo::Control());
        node->item->alpha = i % 2 ? 254 : 256;   // never 255, so no level is a tail call a compiler could loop
        // The expected value is worked out from the root down and cut at each level: 255 * 256 /
        // 255 = 256, then 256 * 254 / 255 = 254.
        expected = expected * node->item->alpha / 255;
        Mivo::Node<Mivo::Control>::AppendChild(parent, node);
        // The next node goes under this one, which makes a chain and not a row of siblings.
        parent = node;
    }
    parent->item->alpha = 200;
    EXPECT_EQ(parent->item->GetEffectiveAlpha(), expected * 200 / 255);
}
