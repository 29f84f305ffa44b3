/*
 * Checks the input script, a text of lines that each give a frame number, an event and its
 * arguments. Parse turns the text into a list ordered by frame, or refuses all of it with an error
 * naming the line. TakeDue then walks that list as the frames pass, handing each event to a
 * callback once, and HasDue tells whether one is waiting. The tests cover the accepted forms, the
 * order, the delivery and the refusals.
 */
#include "platform/InputScript.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(InputScript, ReadsEveryKindOfEvent) {
    InputScript script;
    std::string error;
    // The text also mixes what separates words and lines: blanks and tabs, LF and CRLF, and a last
    // line with no line end.
    ASSERT_TRUE(script.Parse("# a comment\n"
                             "\n"
                             "0 touchdown 3 10 -20\n"
                             "1 touchmove 3 11 21\r\n"
                             "2\ttouchup\t3 12 22\n"
                             "3 keydown tilde\n"
                             "3 keyup 30\n"
                             "4 keydown a\n"
                             "4 keydown 7\n"
                             "5 focus out\n"
                             "6 focus in\n"
                             "7 windowstate thumbnail\n"
                             "7 f11\n"
                             "8 exit",
                             error))
        << error;
    const auto& e = script.Events();
    // Fourteen lines give twelve events, as the comment and the empty line give none.
    ASSERT_EQ(e.size(), 12u);
    EXPECT_EQ(e[0].kind, ScriptEvent::TouchDown);
    EXPECT_EQ(e[0].id, 3);
    EXPECT_EQ(e[0].x, 10);
    EXPECT_EQ(e[0].y, -20);
    EXPECT_EQ(e[1].kind, ScriptEvent::TouchMove);
    EXPECT_EQ(e[2].kind, ScriptEvent::TouchUp);
    EXPECT_EQ(e[2].y, 22);
    EXPECT_EQ(e[3].kind, ScriptEvent::KeyDown);
    EXPECT_EQ(e[3].value, KEY_TILDE);
    EXPECT_EQ(e[4].kind, ScriptEvent::KeyUp);
    // A key can be given by name or by number: 30 is the code of the same key as "tilde" above.
    EXPECT_EQ(e[4].value, KEY_TILDE);
    EXPECT_EQ(e[5].value, KEY_A);
    // A single digit means the key with that digit, not a key code: "7" is KEY_0 + 7.
    EXPECT_EQ(e[6].value, KEY_0 + 7);
    EXPECT_EQ(e[7].kind, ScriptEvent::FocusOut);
    EXPECT_EQ(e[8].kind, ScriptEvent::FocusIn);
    EXPECT_EQ(e[9].kind, ScriptEvent::WindowState);
    EXPECT_EQ(e[9].value, 1);
    EXPECT_EQ(e[10].kind, ScriptEvent::FullscreenKey);
    EXPECT_EQ(e[11].kind, ScriptEvent::Exit);
    EXPECT_EQ(script.ExitFrame(), 8);
}

TEST(InputScript, OrdersByFrameAndKeepsFileOrderWithinAFrame) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("5 touchdown 1 0 0\n2 touchdown 2 0 0\n5 touchup 1 0 0\n2 touchup 2 0 0\n", error));
    const auto& e = script.Events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].frame, 2);
    EXPECT_EQ(e[0].kind, ScriptEvent::TouchDown);
    EXPECT_EQ(e[1].kind, ScriptEvent::TouchUp);
    EXPECT_EQ(e[2].frame, 5);
    EXPECT_EQ(e[2].kind, ScriptEvent::TouchDown);
    // With no exit line in the script, the exit frame is -1.
    EXPECT_EQ(script.ExitFrame(), -1);
}

TEST(InputScript, TakeDueHandsOutEachEventOnceWhenItsFrameComes) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 focus in\n3 touchdown 0 1 1\n3 touchup 0 1 1\n9 exit\n", error));
    std::vector<long> frames;
    auto collect = [&](const ScriptEvent& event) { frames.push_back(event.frame); };
    EXPECT_TRUE(script.HasDue(0));
    script.TakeDue(0, collect);
    EXPECT_EQ(frames, (std::vector<long>{0}));
    // The event of frame 0 is taken and the next is due at 3, so frame 2 has nothing waiting.
    EXPECT_FALSE(script.HasDue(2));
    EXPECT_TRUE(script.HasDue(3));
    script.TakeDue(2, collect);
    EXPECT_EQ(frames.size(), 1u);
    script.TakeDue(5, collect); // a skipped frame still delivers what was due
    EXPECT_EQ(frames, (std::vector<long>{0, 3, 3}));
    // Asking again for the same frame gives nothing: a taken event is not handed out twice.
    script.TakeDue(5, collect);
    EXPECT_EQ(frames.size(), 3u);
    script.TakeDue(9, collect);
    // Once the last event is taken nothing is due, however late the frame.
    EXPECT_FALSE(script.HasDue(1000));
}

TEST(InputScript, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* lineTag;
    };
    const Case cases[] = {
        {"touchdown 0 1 1", "line 1"},
        {"-1 exit", "line 1"},
        {"1000000001 exit", "line 1"},
        {"0 exit\n1 touchdown 0 1", "line 2"},
        {"0 touchdown 0 1 2 3", "line 1"},
        {"0 touchdown 65536 1 2", "line 1"},
        {"0 touchdown 0 70000 2", "line 1"},
        {"0 touchdown x 1 2", "line 1"},
        {"0 touchdown 0 1.5 2", "line 1"},
        {"0 keydown", "line 1"},
        {"0 keydown nosuchkey", "line 1"},
        {"0 keydown 256", "line 1"},
        {"0 focus maybe", "line 1"},
        {"0 windowstate 5", "line 1"},
        {"0 exit now", "line 1"},
        {"0 f11 on", "line 1"},
        {"\n\n0 jump", "line 3"},
        {"99999999999999999999 exit", "line 1"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.lineTag), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScript, RefusesOverlongLines) {
    InputScript script;
    std::string error;
    // Six characters over kMaxLineLength; the blanks after the words count towards the length.
    std::string line = "0 exit" + std::string(InputScript::kMaxLineLength, ' ');
    EXPECT_FALSE(script.Parse(line, error));
}

TEST(InputScript, ARefusedScriptKeepsNothing) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 exit\n", error));
    // The first line is good and only the second fails, so its event must not be kept before the
    // whole text is read. The script parsed earlier stays: one event, at frame 1.
    EXPECT_FALSE(script.Parse("2 focus in\n3 nonsense\n", error));
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_EQ(script.Events()[0].frame, 1);
}

TEST(InputScript, LoadReportsAMissingFile) {
    InputScript script;
    EXPECT_FALSE(script.Load("/nonexistent/vorn-input.txt"));
}

} // namespace
} // namespace Platform
