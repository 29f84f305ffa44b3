// The menus' "GetControlSize": the size of a named control's subtree.

#include "game/menu/ControlSize.h"
#include "gui/Screen.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

namespace {

// Builds a menu screen from two XML files written for the test and checks the width and height
// pushed for a control's name. The layout goes in through the screen's own script, under the
// control named root, as a menu would do it. SizeOf then calls Push on that same Lua state and
// reads the pair back from the stack.
class ControlSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTest::MountTestFolders();
        const std::string& app = SystemTest::UseTestFolders().app;
        SystemTest::WriteHostFile(app + "box.xml", "<r><item type='Rectangle'><width>10</width><height>10</height>"
                                                   "<filled>true</filled></item></r>");
        SystemTest::WriteHostFile(app + "bounds.xml", R"(<menu>
            <item name='panel'><x>10</x><y>20</y><c>
              <item name='a'><x>15</x><y>25</y><r file='box.xml'/></item>
              <item name='b'><x>50</x><y>60</y><r file='box.xml'/><c>
                <item name='deep'><x>90</x><y>100</y><r file='box.xml'/></item></c></item></c></item>
            <item name='solo'><x>5</x><y>5</y><r file='box.xml'/></item>
          </menu>)");
        screen = new Mivo::Screen();
        screen->GetLua()->RunString("screen:GetControl('root'):InsertFromXml('bounds.xml')");
        // Finding the innermost control proves that the whole nested layout was read; without it
        // the sizes below would mean nothing.
        ASSERT_NE(screen->FindControl("deep"), nullptr);
    }
    void TearDown() override {
        // The screen goes before the file system it was loaded from is shut down.
        screen = nullptr;
        Vorn::VfsShutdown();
    }

    // The two numbers GetControlSize pushes for a name.
    std::pair<double, double> SizeOf(const char* name) {
        lua_State* L = screen->GetLua()->GetState();
        lua_settop(L, 0);
        lua_pushstring(L, name);
        EXPECT_EQ(KrellixAI::ControlSize::Push(screen.Get(), L), 2);
        // Width is pushed first and height last, so they sit at -2 and -1.
        std::pair<double, double> size{lua_tonumber(L, -2), lua_tonumber(L, -1)};
        lua_settop(L, 0);
        return size;
    }

    Vorn::SmartPtr<Mivo::Screen> screen;
};

TEST_F(ControlSizeTest, CoversTheControlAndAllItsDescendants) {
    struct Case {
        const char* name;
        double width, height;
    } cases[] = {
        {"solo", 10, 10},       // its own rectangle
        {"panel", 85, 85},      // empty itself: the union of a, b and deep, from (15, 25) to (100, 110)
        {"b", 50, 50},          // b and its child deep
        {"nobody", 0, 0},       // no such control
    };
    // Positions count from the screen and not from the parent: b starts at x 50 and deep ends at
    // 90 + 10 = 100, which gives 50. The panel's own corner (10, 20) stays out of its union, or
    // its width would be 90.
    for (const Case& c : cases) {
        EXPECT_EQ(SizeOf(c.name), std::make_pair(c.width, c.height)) << c.name;
    }
}

TEST(ControlSizeWithoutScreen, IsZero) {
    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    lua_pushstring(lua->GetState(), "any");
    // Without a screen two values are still pushed, so a script always receives a pair.
    EXPECT_EQ(KrellixAI::ControlSize::Push(nullptr, lua->GetState()), 2);
    EXPECT_EQ(lua_tonumber(lua->GetState(), -1), 0);
    EXPECT_EQ(lua_tonumber(lua->GetState(), -2), 0);
}

} // namespace
