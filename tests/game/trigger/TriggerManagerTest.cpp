/*
 * Moves a player position through a trigger manager and reads the outcome from Lua globals. Test
 * scripts define functions, triggers are added under those functions' names, and each call of Test
 * runs the functions of the triggers the position touches; what a function returns decides whether
 * its trigger stays. Console lines are collected by a sink, so refusals and script errors can be
 * counted. The script state must exist before the manager, which is built on it.
 */
#include "game/trigger/TriggerManager.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KrellixAI;

using Vorn::Lua;
using Vorn::SmartPtr;

namespace {

// Shared by the whole file because the console sink is a plain function; SetUp empties it so that
// no test sees another's lines.
std::vector<std::string> g_lines;

void Capture(const char* line, void*) {
    g_lines.push_back(line);
}

class Triggers : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        Vorn::SetConsoleSink(Capture, nullptr);
        lua = new Lua();
        lua->OpenLibs(Lua::kLibBase);
        lua->OpenLibs(Lua::kLibString);
        manager = new TriggerManager(lua);
    }
    void TearDown() override { Vorn::SetConsoleSink(nullptr, nullptr); }

    // Runs a script; returns "" or the error text.
    std::string Run(const std::string& code) {
        // A compile error and a runtime error both leave one message on the stack. It is popped so
        // the stack stays balanced, which one test checks with lua_gettop.
        lua_State* L = lua->state;
        if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    std::string Global(const char* name) {
        lua_getglobal(lua->state, name);
        // The text belongs to Lua and is sure to stay valid only while the value is on the stack,
        // so it is copied before the pop. Numbers come back as text; nil, booleans and tables all
        // read as "<nil>".
        const char* text = lua_tostring(lua->state, -1);
        std::string value = text ? text : "<nil>";
        lua_pop(lua->state, 1);
        return value;
    }
    int Count() {
        int n = 0;
        manager->GetTriggers().ForEach([&](const Trigger*) { ++n; });
        return n;
    }

    SmartPtr<Lua> lua;
    SmartPtr<TriggerManager> manager;
};

} // namespace

TEST_F(Triggers, CircleFiresWithinItsRadiusPlusThePlayers) {
    ASSERT_EQ(Run("calls = 0\nfunction Pond(t) calls = calls + 1; return true end"), "");
    manager->AddCircle("Pond", 100, 100, 50);
    // The limit is 50 + 10 = 60 from the centre and is exclusive: x 160 is exactly 60 away and
    // does not fire, while 159.9 does.
    struct Case {
        float x;
        int calls;
    } cases[] = {{160, 0}, {159.9f, 1}, {100, 2}};
    for (const Case& c : cases) {
        manager->Test(Vector<float>(c.x, 100));
        EXPECT_EQ(Global("calls"), std::to_string(c.calls)) << "player at x " << c.x;
    }
}

TEST_F(Triggers, RectangleFiresAtDistanceTenFromTheBand) {
    ASSERT_EQ(Run("calls = 0\nfunction Gate(t) calls = calls + 1; return true end"), "");
    // The edge runs from (0, 0) to (100, 0) and the band reaches 20 to its side, covering y 0 to
    // 20. A distance of exactly 10 fires here, unlike with the circle: y -10 and y 30 both count,
    // y -10.5 does not.
    manager->AddRectangle("Gate", 0, 0, Vector<float>(100, 0), 20);
    manager->Test(Vector<float>(50, -10.5f));
    EXPECT_EQ(Global("calls"), "0");
    manager->Test(Vector<float>(50, -10));
    EXPECT_EQ(Global("calls"), "1");
    manager->Test(Vector<float>(50, 30));
    EXPECT_EQ(Global("calls"), "2");
    ASSERT_EQ(Run("local t = TriggerManager:GetIterator():GetNext()\n"
                  "local x, y = t:GetPos()\n"
                  "local ex, ey, len = t:GetEdge()\n"
                  "local px, py, w = t:GetPerpendicular()\n"
                  "result = string.format('%g %g|%g %g %g|%g %g %g|%d', x, y, ex, ey, len, px, py, w, t:GetType())"),
              "");
    // Reads as position, edge with length, perpendicular with width, and type. Turning the edge
    // (100, 0) by a right angle negates its zero y, hence the -0.
    EXPECT_EQ(Global("result"), "0 0|100 0 100|-0 20 20|1");
}

TEST_F(Triggers, AnswerDecidesWhetherTheTriggerStays) {
    // Once returns nothing, which counts as a no, so it runs in the first of three passes and then
    // leaves. It also stores its trigger in a global to test the stale handle.
    ASSERT_EQ(Run("kept, once = 0, 0\n"
                  "function Keep(t) kept = kept + 1; return true end\n"
                  "function Once(t) once = once + 1; held = t end"),
              "");
    manager->AddCircle("Keep", 0, 0, 5);
    manager->AddCircle("Once", 0, 0, 5);
    for (int frame = 0; frame < 3; ++frame)
        manager->Test(Vector<float>(0, 0));
    EXPECT_EQ(Global("kept"), "3");
    EXPECT_EQ(Global("once"), "1");
    EXPECT_EQ(Count(), 1);
    // The trigger that left was freed: a handle the script kept raises an error instead of reaching it.
    EXPECT_NE(Run("held:GetPos()").find("not a valid TriggerCircle userdata"), std::string::npos);
}

TEST_F(Triggers, MissingOrFailingFunctionIsReportedOnceAndDisabled) {
    ASSERT_EQ(Run("function Broken(t) error('boom') end"), "");
    // These pointers may be used after the passes because a trigger that fails is disabled but
    // stays in the list.
    Trigger* missing = manager->AddCircle("NoSuchFunction", 0, 0, 5);
    Trigger* broken = manager->AddCircle("Broken", 0, 0, 5);
    for (int frame = 0; frame < 5; ++frame)
        manager->Test(Vector<float>(0, 0));
    // Five passes give two lines, one for each trigger, since a disabled trigger is not tried
    // again.
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_NE(g_lines[0].find("NoSuchFunction"), std::string::npos);
    EXPECT_NE(g_lines[1].find("boom"), std::string::npos);
    EXPECT_TRUE(missing->IsDisabled());
    EXPECT_TRUE(broken->IsDisabled());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(lua_gettop(lua->state), 0);
}

TEST_F(Triggers, OverlappingTriggersFireInInsertionOrderAndNewOnesInTheSamePass) {
    // A adds C while the pass is running, and C still gets its turn at the end of that pass. All
    // three answer false, so none is left.
    ASSERT_EQ(Run("order = ''\n"
                  "function A(t) order = order .. 'A'; TriggerManager:Add(TriggerType.Circle, 'C', 0, 0, 1); return false end\n"
                  "function B(t) order = order .. 'B'; return false end\n"
                  "function C(t) order = order .. 'C'; return false end"),
              "");
    manager->AddCircle("A", 0, 0, 5);
    manager->AddRectangle("B", -5, -5, Vector<float>(10, 0), 10);
    manager->Test(Vector<float>(0, 0));
    EXPECT_EQ(Global("order"), "ABC");
    EXPECT_EQ(Count(), 0);
}

TEST_F(Triggers, RemovalDuringTheWalkIsDeferred) {
    ASSERT_EQ(Run("calls = 0\nfunction First(t) calls = calls + 1; return true end\n"
                  "function Second(t) calls = calls + 10; return true end"),
              "");
    Trigger* first = manager->AddCircle("First", 0, 0, 5);
    manager->AddCircle("Second", 0, 0, 5);
    // The iterator already stands at the first trigger when that one is removed, so the removal
    // has to move it on or it would reach freed memory.
    Run("it = TriggerManager:GetIterator()");
    manager->Remove(first);   // outside a walk: at once
    EXPECT_EQ(Count(), 1);
    ASSERT_EQ(Run("result = (it:GetNext()):GetType()"), "");   // the cursor moved past the removed trigger
    EXPECT_EQ(Global("result"), "0");
    manager->Test(Vector<float>(0, 0));
    // Second adds 10 and First adds 1, so 10 shows that only Second ran.
    EXPECT_EQ(Global("calls"), "10");
}

TEST_F(Triggers, ScriptAddsTriggersOfTwoKindsOnly) {
    ASSERT_EQ(Run("c = TriggerManager:Add(TriggerType.Circle, 'X', 1, 2, 3)\n"
                  "r = TriggerManager:Add(TriggerType.Rectangle, 'Y', 1, 2, 0, 0, 4)\n"
                  "none = TriggerManager:Add(TriggerType.Custom, 'Z', 1, 2, 3)\n"
                  "result = string.format('%s %g %s %s', tostring(c):match('^%a+'), c:GetRadius(), tostring(r):match('^%a+'), tostring(none))"),
              "");
    EXPECT_EQ(Global("result"), "TriggerCircle 3 TriggerRectangle nil");
    EXPECT_EQ(Count(), 2);
    // The rectangle's edge is (0, 0). With no direction to turn, its perpendicular must come out
    // as zeros and not as a division by zero, while the width stays 4.
    ASSERT_EQ(Run("local px, py, w = r:GetPerpendicular()\nresult = string.format('%g %g %g', px, py, w)"), "");
    EXPECT_EQ(Global("result"), "0 0 4");
}

TEST_F(Triggers, ManagerGoneBeforeTheScriptsHandles) {
    manager->AddCircle("X", 0, 0, 1);
    Run("it = TriggerManager:GetIterator()\nt = TriggerManager:GetIterator():GetNext()");
    // Both script handles outlive the manager: the iterator then reports its end with nil, while
    // the trigger handle raises an error.
    manager = nullptr;
    EXPECT_EQ(Run("result = tostring((it:GetNext()))"), "");
    EXPECT_EQ(Global("result"), "nil");
    EXPECT_NE(Run("t:GetPos()"), "");
}

// A script's wild numbers: a shape or place that is not finite is refused with a console line (nil to the
// script, nothing added), a kind far outside the table makes nothing, and the finite triggers still fire.
TEST_F(Triggers, NumbersThatAreNotFiniteMakeNoTrigger) {
    ASSERT_EQ(Run("calls = 0\nfunction Gate(t) calls = calls + 1; return true end"), "");
    // In the fourth row each part of the edge fits a float, but the length, about 4.2e38, is above
    // the float limit of about 3.4e38. In the last three rows it is the kind that is wild; those
    // make nothing and print nothing.
    struct Case {
        const char* add;
        bool refusedWithALine;
    } cases[] = {
        {"TriggerManager:Add(0, 'Gate', 0/0, 100, 5)", true},
        {"TriggerManager:Add(0, 'Gate', 100, 1/0, 5)", true},
        {"TriggerManager:Add(0, 'Gate', 100, 100, 0/0)", true},
        {"TriggerManager:Add(1, 'Gate', 100, 100, 3e38, 3e38, 5)", true},   // the edge's length overflows
        {"TriggerManager:Add(1, 'Gate', 100, 100, 10, 0, -1/0)", true},
        {"TriggerManager:Add(1e300, 'Gate', 100, 100, 5)", false},
        {"TriggerManager:Add(-1e300, 'Gate', 100, 100, 5)", false},
        {"TriggerManager:Add(0/0, 'Gate', 100, 100, 5)", false},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count below belongs to this call alone.
        g_lines.clear();
        EXPECT_EQ(Run(std::string("added = tostring(") + c.add + ")"), "") << c.add;
        EXPECT_EQ(Global("added"), "nil") << c.add;
        EXPECT_EQ(g_lines.size(), c.refusedWithALine ? 1u : 0u) << c.add;
    }
    EXPECT_EQ(Count(), 0);

    manager->AddCircle("Gate", 100, 100, 5);
    manager->Test(Vector<float>(100, 100));
    EXPECT_EQ(Global("calls"), "1");
}
