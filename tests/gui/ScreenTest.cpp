// The screen: walk and hit-test order, clipping and inclusive edges, the script handlers' consumption rule with
// a balanced Lua stack, the name map, removal and the state dump.

#include "tests/gui/GuiTestSupport.h"

#include "gui/NodePool.h"

using namespace VornTest;

namespace {

// Touchable boxes: a 40 x 30 rectangle look for every control.
const char* kBox = "<r><item type='Rectangle'><width>40</width><height>30</height><filled>true</filled></item></r>";

// Puts 40 x 30 boxes into a screen and checks what a walk, a point or a name reaches, and how
// script handlers answer input. Later siblings are visited first, so the first sibling comes last,
// lies on top and wins a hit. Trees come from Insert, handlers are defined through RunLua, and the
// tests then call the screen's C++ methods or ask Lua for the outcome. Several tests also check
// that the Lua stack height and the node pool's region count are back where they were.
class ScreenTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        files->Write("box.xml", kBox);
    }
};

} // namespace

TEST_F(ScreenTest, WalkVisitsParentsFirstAndLastChildFirst) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='a'><c><item name='a1'/><item name='a2'/></c></item>"
                              "<item name='b'/></l>"), "");
    std::vector<std::string> visited;
    Mivo::WalkNodes(screen->GetRoot(), [](Mivo::Node<Mivo::Control>*) { return true; },
                    [&](Mivo::Node<Mivo::Control>* n) {
                        visited.push_back(n->name);
                        return true;
                    });
    // b is the last child of root and comes before a; a comes before its own children, which are
    // again taken from the last, a2 and then a1.
    EXPECT_EQ(visited, (std::vector<std::string>{"root", "b", "a", "a2", "a1"}));
    // The walk borrows a pool region for its pending nodes and must have given it back by now.
    EXPECT_EQ(Mivo::NodePoolRegionsInUse(), 0);
}

TEST_F(ScreenTest, HitTestFindsTopmostTouchableWithInclusiveEdges) {
    // first and second overlap on x 20..40; first is drawn on top, so it is hit there.
    ASSERT_EQ(Insert("l.xml", "<l>"
                              "<item name='first'><x>0</x><y>0</y><t>true</t><r file='box.xml'/></item>"
                              "<item name='second'><x>20</x><y>0</y><t>true</t><r file='box.xml'/></item>"
                              "<item name='parent'><x>100</x><y>100</y><t>true</t><r file='box.xml'/>"
                              "  <c><item name='child'><x>110</x><y>110</y><t>true</t><r file='box.xml'/></item></c>"
                              "</item>"
                              "<item name='flat'><x>200</x><y>0</y><r file='box.xml'/></item>"
                              "</l>"), "");
    // A null name stands for a point that hits nothing.
    struct Case {
        int x, y;
        const char* expected;
    } cases[] = {
        {5, 5, "first"},      {30, 10, "first"},   {50, 10, "second"}, {60, 30, "second"},  // right/bottom edge
        {61, 30, nullptr},    {40, 31, nullptr},   {-1, 5, nullptr},   {115, 115, "child"},
        {105, 105, "parent"}, {210, 10, nullptr},  // not touchable
    };
    // second covers x 20 to 60 and y 0 to 30 with both ends included, so (60, 30) hits and (61,
    // 30) misses. The child has no relative flag and lies at 110, 110, so (115, 115) is inside
    // both boxes and goes to the child.
    for (const Case& c : cases) {
        Mivo::Control* hit = screen->HitTest(c.x, c.y);
        // The null case is handled apart, so Find gets a real name in the other branch.
        if (!c.expected)
            EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        else
            EXPECT_EQ(hit, Find(c.expected)) << c.x << "," << c.y << " expected " << c.expected;
    }
    EXPECT_EQ(EvalLua(screen, "screen:GetTouchableControl(50.9, 10):GetName()"), "second");
    // select('#') counts the results: a miss returns no value at all, which differs from returning
    // nil.
    EXPECT_EQ(EvalLua(screen, "select('#', screen:GetTouchableControl(500, 500))"), "0");
}

TEST_F(ScreenTest, HitTestHonoursClippingAncestors) {
    // The child sticks out of its clipping parent to the right: only its part inside the parent is touchable.
    ASSERT_EQ(Insert("l.xml", "<l><item name='parent'><x>10</x><y>10</y><clip/><r file='box.xml'/>"
                              "<c><item name='child'><x>30</x><y>10</y><t>true</t><r file='box.xml'/></item></c>"
                              "</item></l>"), "");
    // The parent covers x 10 to 50 and the child 30 to 70. The parent is not touchable itself, so
    // it can cut the child's area but not take the hit.
    EXPECT_EQ(screen->HitTest(45, 20), Find("child"));
    EXPECT_EQ(screen->HitTest(50, 20), Find("child"));   // the parent's right edge, inclusive
    // 51 is well inside the child, so the miss comes from the parent's clip alone.
    EXPECT_EQ(screen->HitTest(51, 20), nullptr);
    EXPECT_EQ(screen->HitTest(60, 20), nullptr);
}

TEST_F(ScreenTest, InvisibleRootHitsNothingUpdatesNothingButScriptRuns) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='a'><t>true</t><r file='box.xml'/></item></l>"), "");
    ASSERT_EQ(RunLua(screen, "frames = 0 function Screen:Update(dt) frames = frames + 1 end"), "");
    // The box at 0, 0 would be hit at (5, 5); hiding the root, set here on the control directly,
    // takes the whole tree out of hit testing.
    screen->GetRoot()->item->visible = false;
    EXPECT_EQ(screen->HitTest(5, 5), nullptr);
    screen->Update(0.016f);
    // The script's Update ran once although the root is hidden.
    EXPECT_EQ(EvalLua(screen, "frames"), "1");
}

TEST_F(ScreenTest, OnlyExactlyOneTrueValueConsumesAndTheStackStaysBalanced) {
    // A handler consumes the event when it returns exactly one value and that value is true in
    // Lua, so 1 and 'yes' count. Two true values do not, and a handler that raises an error counts
    // as not consuming.
    struct Case {
        const char* body;
        bool consumed;
    } cases[] = {
        {"return true", true},        {"return 1", true},        {"return false", false},
        {"return nil", false},        {"return", false},         {"return true, true", false},
        {"error('boom')", false},     {"return 'yes'", true},
    };
    lua_State* L = screen->GetLua()->GetState();
    for (const Case& c : cases) {
        for (const char* handler : {"OnTouchDown", "OnTouchMove", "OnTouchUp", "OnKeyDown", "OnKeyUp"}) {
            // Defining the function again replaces the one from the previous case, so one screen
            // serves all combinations.
            ASSERT_EQ(RunLua(screen, std::string("function Screen:") + handler + "(...) " + c.body + " end"), "");
            // The height is taken after RunLua, which restores the stack itself, so a difference
            // can come only from the handler call.
            int top = lua_gettop(L);
            // Handlers with Key in their name take one argument and the touch handlers three, so
            // the chain picks the matching C++ call by name.
            bool consumed = std::string(handler).find("Key") != std::string::npos
                                ? (std::string(handler) == "OnKeyDown" ? screen->OnKeyDown(30) : screen->OnKeyUp(30))
                                : std::string(handler) == "OnTouchDown" ? screen->OnTouchDown(1, 2, 3)
                                : std::string(handler) == "OnTouchMove" ? screen->OnTouchMove(1, 2, 3)
                                                                         : screen->OnTouchUp(1, 2, 3);
            EXPECT_EQ(consumed, c.consumed) << handler << ": " << c.body;
            EXPECT_EQ(lua_gettop(L), top) << handler << ": " << c.body;
        }
    }
}

TEST_F(ScreenTest, HandlersGetSelfAndArguments) {
    // If self were not the screen, seen would be false instead of the joined text.
    ASSERT_EQ(RunLua(screen, "function Screen:OnTouchDown(x, y, id) seen = (self == screen) and (x .. ',' .. y .. "
                             "',' .. id) return true end "
                             "function Screen:OnKeyDown(k) key = k end"), "");
    EXPECT_TRUE(screen->OnTouchDown(12, -4, 2));
    EXPECT_EQ(EvalLua(screen, "seen"), "12,-4,2");
    // The handler ran, as key shows, but it returned nothing, so the key is not consumed.
    EXPECT_FALSE(screen->OnKeyDown(65));
    EXPECT_EQ(EvalLua(screen, "key"), "65");
}

TEST_F(ScreenTest, MissingHandlersConsumeNothingAndLeaveNoGarbage) {
    lua_State* L = screen->GetLua()->GetState();
    int top = lua_gettop(L);
    // The repetition makes a small leak visible: one stack slot left by each call would add up to
    // 300.
    for (int frame = 0; frame < 100; ++frame) {
        screen->Update(0.016f);
        EXPECT_FALSE(screen->OnTouchDown(1, 1, 0));
        EXPECT_FALSE(screen->OnKeyUp(5));
    }
    EXPECT_EQ(screen->UpdateTexts(), -1);   // "UpdateTexts" is missing
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScreenTest, NameMapKeepsTheFirstOfTwoNames) {
    // The x values tell the two controls apart, as their names cannot.
    ASSERT_EQ(Insert("l.xml", "<l><item name='twin'><x>1</x></item><item name='twin'><x>2</x></item></l>"), "");
    EXPECT_EQ(Find("twin")->x, 1.0f);
    EXPECT_EQ(EvalLua(screen, "screen:GetControl('twin'):GetX()"), "1");
    EXPECT_EQ(EvalLua(screen, "select('#', screen:GetControl('nobody'))"), "0");
    EXPECT_EQ(Find("root"), screen->GetRoot()->item);
}

TEST_F(ScreenTest, RemoveControlUnregistersItsSubtreeAndInvalidatesScriptHandles) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='outside'/><item name='panel'><c><item name='button'/>"
                              "<item name='outside'/></c></item></l>"), "");
    // The handles are fetched before the removal because the names are gone afterwards.
    ASSERT_EQ(RunLua(screen, "button = screen:GetControl('button') panel = screen:GetControl('panel')"), "");
    ASSERT_EQ(RunLua(screen, "screen:RemoveControl(panel)"), "");
    EXPECT_EQ(Find("panel"), nullptr);
    EXPECT_EQ(Find("button"), nullptr);
    // The name in the subtree goes even though the entry was the control outside it.
    EXPECT_EQ(Find("outside"), nullptr);
    // The first outside is still in the tree, although its name can no longer be found: root had
    // two children and keeps that one.
    EXPECT_EQ(screen->GetRoot()->children.size(), 1u);
    // The script's old handle no longer reaches the deleted control.
    std::string error = RunLua(screen, "button:SetX(3)");
    EXPECT_NE(error.find("not a valid Control userdata"), std::string::npos) << error;
    // The root stays.
    screen->RemoveControl(screen->GetRoot()->item);
    // Asking to remove the root does nothing, so its name and control are unchanged.
    EXPECT_EQ(Find("root"), screen->GetRoot()->item);
    // Anything but a Control userdata is ignored.
    EXPECT_EQ(RunLua(screen, "screen:RemoveControl(42) screen:RemoveControl(screen)"), "");
}

TEST_F(ScreenTest, DumpListsChildrenLastToFirstWithIndentAndFlags) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='a'><alpha>128</alpha><visibility-lock/><c><item><t>true</t></item>"
                              "<item name='hidden'><v>false</v></item></c></item><item name='b'><a>0</a></item></l>"),
              "");
    // The first two columns are the visibility lock and visibility, and the last is touchable. The
    // A moves with the alpha: fourth column at 255, fifth at 128, sixth at 0. The number is the
    // effective alpha, so the children of a show 128 without setting one. The indent grows by two
    // spaces a level.
    std::vector<std::string> expected = {
        "-V-A---- root a: 255",
        "-V---A--   b a: 0",
        "vV--A---   a a: 128",
        "----A---     hidden a: 128",
        "-V--A--T     <anonymous> a: 128",
    };
    EXPECT_EQ(Dump(), expected);

    // The capture has to exist before DumpState writes its lines: one heading and five controls
    // make six.
    ConsoleCapture console;
    screen->DumpState();
    ASSERT_EQ(console.lines.size(), 6u);
    EXPECT_EQ(console.lines[0], "MIVO menu state dump");
    // Colour code of the first group, then its character.
    EXPECT_EQ(console.lines[1].substr(0, 5), std::string("\x01\xc0\x01\x01-", 5));
}

TEST_F(ScreenTest, GetTextAndGetTime) {
    // A key without a text comes back as itself.
    EXPECT_EQ(EvalLua(screen, "screen:GetText('MENU_PLAY')"), "MENU_PLAY");
    EXPECT_EQ(EvalLua(screen, "type(screen:GetTime())"), "number");
}

TEST_F(ScreenTest, WalksOverMoreNodesThanOneRegionHolds) {
    // 3000 siblings pending at once: more than a pool region's 2,047 entries.
    std::string layout = "<l>";
    // The boxes share one position, so the point below lies inside 3000 of them and n0, the first,
    // must win.
    for (int i = 0; i < 3000; ++i)
        layout += "<item name='n" + std::to_string(i) + "'><t>true</t><r file='box.xml'/></item>";
    layout += "</l>";
    ASSERT_EQ(Insert("l.xml", layout), "");
    EXPECT_EQ(screen->HitTest(5, 5), Find("n0"));
    int count = 0;
    Mivo::WalkNodes(screen->GetRoot(), [](Mivo::Node<Mivo::Control>*) { return true; },
                    [&](Mivo::Node<Mivo::Control>*) {
                        ++count;
                        return true;
                    });
    // 3000 siblings plus the root.
    EXPECT_EQ(count, 3001);
    EXPECT_EQ(Mivo::NodePoolRegionsInUse(), 0);
}

TEST_F(ScreenTest, WalksNestDeeperThanThePoolHasRegions) {
    int depthReached = 0;
    // A lambda cannot call itself by name, so a std::function holds it and is captured by
    // reference.
    std::function<void(int)> nest = [&](int depth) {
        // The tree is just the root, so a walk visits one node and starts the next walk from
        // inside that visit. Twelve walks are therefore open at once, and their number does not
        // multiply.
        Mivo::WalkNodes(screen->GetRoot(), [](Mivo::Node<Mivo::Control>*) { return true; },
                        [&](Mivo::Node<Mivo::Control>*) {
                            depthReached = std::max(depthReached, depth);
                            if (depth < 12)
                                nest(depth + 1);
                            return true;
                        });
    };
    nest(1);
    EXPECT_EQ(depthReached, 12);
    // The nested walks have ended from the inside out, and no region may stay taken.
    EXPECT_EQ(Mivo::NodePoolRegionsInUse(), 0);
}
