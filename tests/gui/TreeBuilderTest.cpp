// Layout XML and tree building: every item form, the override rule, short forms and text forms, Lua
// expressions, the representation cache, failures and limits.

#include "tests/gui/GuiTestSupport.h"

#include "gui/Graphic.h"
#include "gui/Rectangle.h"
#include "gui/TreeBuilder.h"
#include "tests/support/StackUse.h"

using namespace VornTest;

namespace {

class TreeBuilderTest : public GuiFixture {
protected:
    void TearDown() override {
        Mivo::SetTerminateCallback(nullptr);
        GuiFixture::TearDown();
    }
    Mivo::Rectangle* RootRect(const char* control) {
        Mivo::Node<Mivo::Graphic>* tree = Find(control)->GetCurrentRepresentation();
        return tree ? static_cast<Mivo::Rectangle*>(tree->item) : nullptr;
    }
};

// A layout with every item form: type absent and empty, names absent and empty, children and c (an empty
// children falls back to c), elements that are not items, an unknown type with children, long and short
// forms of every common value, representations with and without type, overrides long and short.
const char* kEveryForm = R"(<layout>
  <note>not an item</note>
  <item name="panel">
    <x>10</x><y>20</y><relative/><clip/><visibility>true</visibility><v>false</v><visibility-lock/>
    <touchable>true</touchable><touchable-lock/><alpha>0x80</alpha><alpha-lock/>
    <representation file="rect.xml"><override name="w">70</override><override name="w">99</override></representation>
    <representation type="pressed" file="rect.xml"/>
    <children>
      <item type="" name="first"><a>010</a><t>true</t><visibility>yes</visibility>
        <r type="small" file="rect.xml"><o name="w">5</o></r></item>
      <comment/>
      <item type="Widget" name="unknown"><c><item name="lost"/></c></item>
      <item><v>false</v></item>
    </children>
  </item>
  <item type="Control" name="fallback"><children/><c><item name="from-c"/></c></item>
</layout>)";

} // namespace

TEST_F(TreeBuilderTest, LayoutWithEveryItemFormBuildsTheExpectedTree) {
    files->Write("rect.xml", "<rep><item type='Rectangle'><width override='w'>40</width><height>30</height>"
                             "<color><r>300</r><g>-5</g><b>7</b><a>255</a></color></item><item type='Sprite'/></rep>");
    ASSERT_EQ(Insert("layout.xml", kEveryForm), "");
    std::vector<std::string> expected = {
        "-V-A---- root a: 255",
        "-V-A----   fallback a: 255",
        "-V-A----     from-c a: 255",
        "vVa-A-tT   panel a: 128",
        "----A---     <anonymous> a: 128",
        "-V--A--T     first a: 4",   // "010" is 8, under the panel's 128
    };
    EXPECT_EQ(Dump(), expected);

    Mivo::Control* panel = Find("panel");
    EXPECT_EQ(panel->x, 10.0f);
    EXPECT_EQ(panel->y, 20.0f);
    EXPECT_TRUE(panel->relative);
    EXPECT_TRUE(panel->clip);
    EXPECT_TRUE(panel->visible);   // "v" is ignored beside "visibility"
    EXPECT_EQ(Find("unknown"), nullptr);
    EXPECT_EQ(Find("lost"), nullptr);
    EXPECT_TRUE(Find("first")->visible);   // "yes" leaves the field
    EXPECT_EQ(panel->alpha, 128);          // "0x80"
    EXPECT_EQ(Find("first")->alpha, 8);    // "010" is octal

    // The default representation is current; the first override of a name wins.
    EXPECT_STREQ(panel->GetRepresentationName(), "default");
    Mivo::Rectangle* rect = RootRect("panel");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->width, 70);
    EXPECT_EQ(rect->height, 30);
    EXPECT_EQ(rect->color, (Vorn::Color{255, 0, 7, 255}));
    EXPECT_EQ(panel->GetRepresentations().size(), 2u);
    // Without the override the value element's own text counts.
    panel->SetRepresentation("pressed");
    EXPECT_EQ(RootRect("panel")->width, 40);

    // Representations all named otherwise: none current until the script picks one.
    Mivo::Control* first = Find("first");
    EXPECT_EQ(first->GetRepresentationName(), nullptr);
    first->SetRepresentation("small");
    EXPECT_EQ(RootRect("first")->width, 5);
    // Only the first element of a representation file is its tree.
    EXPECT_TRUE(RootRect("first")->node->children.empty());
}

TEST_F(TreeBuilderTest, ControlPositionsAreExpressionsAndGraphicPositionsPlainNumbers) {
    files->Write("rect.xml", "<rep><item type='Rectangle'><x>W / 2</x><width>W / 4 + 0.9</width>"
                             "<height>-(W / 4) - 0.9</height></item></rep>");
    ASSERT_EQ(RunLua(screen, "W = 1024"), "");
    ASSERT_EQ(Insert("l.xml", "<l><item name='c'><x>W / 2 - 12</x><y>'7'</y><r file='rect.xml'/></item></l>"), "");
    EXPECT_EQ(Find("c")->x, 500.0f);
    EXPECT_EQ(Find("c")->y, 7.0f);
    Mivo::Rectangle* rect = RootRect("c");
    EXPECT_EQ(rect->x, 0.0f);   // "W / 2" is no plain number: the field keeps its value
    EXPECT_EQ(rect->width, 256);
    EXPECT_EQ(rect->height, -256);   // truncated toward zero
}

TEST_F(TreeBuilderTest, WithoutAScreenPositionsArePlainNumbers) {
    files->Write("l.xml", "<l><item name='c'><x>12.5</x><y>1 + 1</y></item></l>");
    ASSERT_EQ(RunLua(screen, "local r = screen:GetControl('root') screen = nil r:InsertFromXml('l.xml')"), "");
    // Nothing is registered without the screen global; the tree is built under the root all the same.
    EXPECT_EQ(Find("c"), nullptr);
    ASSERT_EQ(screen->GetRoot()->children.size(), 1u);
    Mivo::Control* c = screen->GetRoot()->children[0]->item;
    EXPECT_EQ(c->x, 12.5f);
    EXPECT_EQ(c->y, 1.0f);   // the decimal reader stops at the first character it does not take
}

TEST_F(TreeBuilderTest, FailingExpressionStopsTheBuildWithFileAndItem) {
    ConsoleCapture console;
    std::string error = Insert("bad.xml", "<l><item name='ok'/><item name='broken'><x>no_such_global + 1</x></item>"
                                          "<item name='after'/></l>");
    EXPECT_NE(error.find("bad.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_NE(error.find("\"x\""), std::string::npos) << error;
    EXPECT_TRUE(console.Contains("bad.xml: item 'broken'"));
    EXPECT_NE(Find("ok"), nullptr);        // what was attached stays
    EXPECT_EQ(Find("broken"), nullptr);
    EXPECT_EQ(Find("after"), nullptr);
    // Text that is not a number, and a syntax error, fail the same way.
    EXPECT_NE(Insert("bad2.xml", "<l><item name='s'><y>'left'</y></item></l>"), "");
    EXPECT_NE(Insert("bad3.xml", "<l><item name='t'><y>)(</y></item></l>"), "");
    EXPECT_EQ(Find("s"), nullptr);
    EXPECT_EQ(lua_gettop(screen->GetLua()->GetState()), 0);
}

TEST_F(TreeBuilderTest, RepresentationFilesAreParsedOncePerCall) {
    files->Write("rect.xml", "<rep><item type='Rectangle'><width>1</width></item></rep>");
    // The hook rewrites the file after the first control is built: the second control of the same call still
    // gets the parsed copy, a second call reads the new file.
    static AssetFiles* s_files;
    s_files = files.get();
    Mivo::SetTerminateCallback([](Mivo::TreeBuilder*, const Vorn::XmlIt& element) {
        const char* name = element.GetAttribute("name");
        if (name && std::string(name) == "second")
            s_files->Write("rect.xml", "<rep><item type='Rectangle'><width>2</width></item></rep>");
        return 0;
    });
    ASSERT_EQ(Insert("l.xml", "<l><item name='first'><r file='rect.xml'/></item>"
                              "<item name='second'><r file='rect.xml'/></item></l>"), "");
    Mivo::SetTerminateCallback(nullptr);
    EXPECT_EQ(RootRect("first")->width, 1);
    EXPECT_EQ(RootRect("second")->width, 1);
    ASSERT_EQ(Insert("l2.xml", "<l><item name='third'><r file='rect.xml'/></item></l>"), "");
    EXPECT_EQ(RootRect("third")->width, 2);
}

TEST_F(TreeBuilderTest, TerminateHookStopsBuilding) {
    Mivo::SetTerminateCallback([](Mivo::TreeBuilder*, const Vorn::XmlIt& element) {
        const char* name = element.GetAttribute("name");
        return name && std::string(name) == "stop" ? 1 : 0;
    });
    ASSERT_EQ(Insert("l.xml", "<l><item name='p'><c><item name='a'/><item name='stop'/><item name='b'/></c></item>"
                              "</l>"), "");
    EXPECT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("stop"), nullptr);
    EXPECT_EQ(Find("b"), nullptr);
}

TEST_F(TreeBuilderTest, MissingOrBrokenFilesBuildNothing) {
    ConsoleCapture console;
    EXPECT_EQ(RunLua(screen, "screen:GetControl('root'):InsertFromXml('absent.xml')"), "");
    EXPECT_EQ(Insert("broken.xml", "<l><item name='a'></l>"), "");
    EXPECT_TRUE(screen->GetRoot()->children.empty());
    ASSERT_EQ(Insert("l.xml", "<l><item name='a'><r file='absent.xml'/><r type='x'/></item></l>"), "");
    EXPECT_STREQ(Find("a")->GetRepresentationName(), "default");
    EXPECT_EQ(Find("a")->GetCurrentRepresentation(), nullptr);
    EXPECT_EQ(Find("a")->GetSize().w, 0);
    EXPECT_TRUE(console.Contains("absent.xml"));
}

TEST_F(TreeBuilderTest, ItemsNestedTooDeeplyAreSkipped) {
    std::string layout = "<l>";
    for (int i = 0; i < Mivo::kMaxLayoutDepth + 20; ++i)
        layout += "<item name='n" + std::to_string(i) + "'><c>";
    for (int i = 0; i < Mivo::kMaxLayoutDepth + 20; ++i)
        layout += "</c></item>";
    layout += "</l>";
    ConsoleCapture console;
    ASSERT_EQ(Insert("deep.xml", layout), "");
    EXPECT_NE(Find("n0"), nullptr);
    EXPECT_NE(Find(("n" + std::to_string(Mivo::kMaxLayoutDepth - 1)).c_str()), nullptr);
    EXPECT_EQ(Find(("n" + std::to_string(Mivo::kMaxLayoutDepth)).c_str()), nullptr);
    EXPECT_TRUE(console.Contains("deeper than"));
}

// The deepest builds a layout can ask for, built where a menu's script builds: from Lua, on a worker thread with
// the least stack one gets. Items nested to the limit, each placed by expressions, and a representation nested past
// it from a control at the top, half-way and at the bottom: the representation's items count on from their
// control's depth, so the build stops at the limit, whatever the mix.
TEST_F(TreeBuilderTest, TheDeepestBuildsStopAtTheLimitInPartOfAWorkerThreadStack) {
    std::string representation = "<rep>";
    for (int i = 0; i < Mivo::kMaxLayoutDepth + 10; ++i)
        representation += "<item type='Rectangle'><width>" + std::to_string(i) + " + 1</width><height>2 * 3</height><c>";
    for (int i = 0; i < Mivo::kMaxLayoutDepth + 10; ++i)
        representation += "</c></item>";
    files->Write("deep-rep.xml", representation + "</rep>");

    // Each case's items keep names of their own: the trees stay side by side under the root.
    auto Name = [](int controls, int i) { return "c" + std::to_string(controls) + "n" + std::to_string(i); };
    for (int controls : {1, Mivo::kMaxLayoutDepth / 2, Mivo::kMaxLayoutDepth}) {
        SCOPED_TRACE(std::to_string(controls) + " controls");
        std::string layout = "<l>";
        for (int i = 0; i < controls; ++i) {
            layout += "<item name='" + Name(controls, i) + "'><x>" + std::to_string(i) + " / 2</x><y>(1 + 2) * 3</y>";
            if (i == controls - 1)
                layout += "<representation file='deep-rep.xml'/>";
            layout += "<c>";
        }
        for (int i = 0; i < controls; ++i)
            layout += "</c></item>";
        files->Write("deep.xml", layout + "</l>");

        std::string error = "not run";
        TestSupport::StackUse stack = TestSupport::MeasureStackUse(
            [&] { error = RunLua(screen, "screen:GetControl('root'):InsertFromXml('deep.xml')"); });
        EXPECT_EQ(error, "");
        Mivo::Control* deepest = Find(Name(controls, controls - 1).c_str());
        ASSERT_NE(deepest, nullptr);
        EXPECT_EQ(deepest->x, float(controls - 1) / 2);
        int graphics = 0;
        for (Mivo::Node<Mivo::Graphic>* node = deepest->GetCurrentRepresentation(); node;
             node = node->children.empty() ? nullptr : node->children[0])
            ++graphics;
        EXPECT_EQ(controls + graphics, Mivo::kMaxLayoutDepth);
        ASSERT_GE(stack.size, Vorn::Thread::kMinStackBytes);
        EXPECT_LT(stack.used, stack.size / 4) << "stack used: " << stack.used;
    }
}

// A layout whose value inserts the layout again, on a worker thread: the builds inside one another stop at the
// limit with a line, and the script that started them is told, instead of the stack running out.
TEST_F(TreeBuilderTest, ALayoutThatInsertsItselfFromAValueStopsAtTheNestingLimit) {
    files->Write("self.xml", "<l><item name='s'><x>screen:GetControl('root'):InsertFromXml('self.xml') or 0</x>"
                             "</item></l>");
    ConsoleCapture console;
    std::string error = "not run";
    TestSupport::StackUse stack = TestSupport::MeasureStackUse(
        [&] { error = RunLua(screen, "screen:GetControl('root'):InsertFromXml('self.xml')"); });
    EXPECT_NE(error.find("is not a number"), std::string::npos) << error;
    int refused = 0;
    for (const std::string& line : console.lines)
        refused += line.find("started inside " + std::to_string(Mivo::kMaxNestedBuilds) + " other builds") !=
                   std::string::npos;
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Find("s"), nullptr) << "no build finished";
    EXPECT_LT(stack.used, stack.size / 4) << "stack used: " << stack.used;
}

TEST_F(TreeBuilderTest, CompositingMakesASurfaceOfTheGivenSize) {
    ASSERT_EQ(Insert("l.xml", "<l><item name='c'><compositing><width>64</width><height>32</height></compositing>"
                              "</item><item name='bad'><compositing><width>-1</width></compositing></item></l>"), "");
    Mivo::Control* c = Find("c");
    EXPECT_TRUE(c->compositing);
    ASSERT_TRUE(c->compositingSurface);
    EXPECT_EQ(c->compositingSurface->width, 64);
    EXPECT_EQ(c->compositingSurface->height, 32);
    EXPECT_TRUE(Find("bad")->compositing);
    EXPECT_FALSE(Find("bad")->compositingSurface);
}

// Layout expressions are script: one that removes the control being built into (or an ancestor of it) stops
// the build, and nothing touches the removed controls afterwards (AddressSanitizer reports it if anything does).
TEST_F(TreeBuilderTest, ExpressionRemovingTheParentBeingBuiltStopsTheBuild) {
    const struct {
        const char* removed;   // the control whose removal the expression asks for
        const char* layout;
    } cases[] = {
        {"parent", "<l><item name='parent'><c><item name='child'><x>screen:RemoveControl(screen:GetControl("
                   "'parent')) or 1</x></item><item name='later'/></c></item><item name='sibling'/></l>"},
        {"outer", "<l><item name='outer'><c><item name='parent'><c><item name='child'><y>screen:RemoveControl("
                  "screen:GetControl('outer')) or 2</y></item></c></item></c></item></l>"},
        {"holder", "<l><item name='child'><x>screen:RemoveControl(screen:GetControl('holder')) or 3</x></item>"
                   "<item name='later'/></l>"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console;
        ASSERT_EQ(RunLua(screen, "screen:GetControl('root'):InsertControl('holder')"), "");
        files->Write("l.xml", c.layout);
        std::string error = RunLua(screen, "screen:GetControl('holder'):InsertFromXml('l.xml')");
        EXPECT_NE(error.find("removed"), std::string::npos) << c.removed << ": " << error;
        EXPECT_EQ(Find(c.removed), nullptr) << c.removed;
        EXPECT_EQ(Find("child"), nullptr) << c.removed;
        EXPECT_EQ(Find("later"), nullptr) << c.removed;
        EXPECT_EQ(Find("sibling"), nullptr) << c.removed;
        EXPECT_EQ(lua_gettop(screen->GetLua()->GetState()), 0);
        RunLua(screen, "local h = screen:GetControl('holder') if h then screen:RemoveControl(h) end");
        EXPECT_TRUE(screen->GetRoot()->children.empty()) << c.removed;
    }
}

