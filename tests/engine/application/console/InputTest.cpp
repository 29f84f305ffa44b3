// Key editing, history, horizontal and vertical scrolling by keys and touches, the cursor blink, and the routing
// through the application base (the tilde key opens the console).

#include "tests/engine/application/console/ConsoleTestSupport.h"

#include "engine/application/AbstractApp.h"
#include "platform/KeyCodes.h"

using namespace Vorn;
using namespace Platform;
using ConsoleTest::ConsoleFixture;
using ConsoleTest::Lines;
using ConsoleTest::NewLines;

namespace {

// Letter keys by their letter.
constexpr int Key(char letter) { return KEY_A + (letter - 'a'); }

class ConsoleInput : public ConsoleFixture {
protected:
    void Type(std::initializer_list<int> keys) {
        for (int key : keys)
            console->OnKeyDown(key);
    }
};

} // namespace

TEST_F(ConsoleInput, KeysAppendPlainAndShiftedCharacters) {
    const struct {
        int key;
        char plain, shifted;
    } cases[] = {
        {KEY_A, 'a', 'A'}, {KEY_Z, 'z', 'Z'}, {KEY_0, '0', ')'}, {KEY_0 + 1, '1', '!'}, {KEY_0 + 2, '2', '@'},
        {KEY_9, '9', '('}, {KEY_SPACE, ' ', ' '}, {KEY_QUOTE, '\'', '"'}, {KEY_SLASH, '/', '?'},
        {KEY_PERIOD, '.', '>'}, {KEY_EQUALS, '=', '+'}, {DebugOverlay::kKeySemicolon, ';', ':'},
        {DebugOverlay::kKeyComma, ',', '<'}, {DebugOverlay::kKeyMinus, '-', '_'}, {KEY_LEFT_BRACKET, '[', '{'},
        {KEY_RIGHT_BRACKET, ']', '}'},
    };
    for (const auto& c : cases) {
        console->SetInput("");
        console->OnKeyDown(c.key);
        console->OnKeyDown(KEY_SHIFT);
        console->OnKeyDown(c.key);
        console->OnKeyUp(c.key);          // only the shift key's release ends shifting
        console->OnKeyDown(c.key);
        console->OnKeyUp(KEY_SHIFT);
        console->OnKeyDown(c.key);
        EXPECT_EQ(console->GetInput(), (std::string{c.plain, c.shifted, c.shifted, c.plain})) << c.key;
    }
    console->SetInput("x");
    Type({KEY_HASH, KEY_AT, KEY_ESCAPE, KEY_MENU, 200, -1});   // keys without a character do nothing
    EXPECT_EQ(console->GetInput(), "x");
    Type({KEY_BACK, KEY_BACK});
    EXPECT_EQ(console->GetInput(), "");
}

TEST_F(ConsoleInput, TheInputLineIsBounded) {
    for (std::size_t i = 0; i < DebugOverlay::kMaxInput + 50; ++i)
        console->OnKeyDown(KEY_A);
    EXPECT_EQ(console->GetInput().size(), DebugOverlay::kMaxInput);
}

TEST_F(ConsoleInput, SelectEchoesExecutesAndClears) {
    Type({Key('l'), Key('o'), Key('g'), Key('g'), Key('i'), Key('n'), Key('g')});
    std::size_t before = console->GetLineCount();
    console->OnKeyDown(KEY_SELECT);
    EXPECT_EQ(NewLines(console, before), (Lines{"> logging", "Logging enabled"}));
    EXPECT_EQ(console->GetInput(), "");
    EXPECT_TRUE(console->IsLogging());
}

TEST_F(ConsoleInput, HistoryWalksBackAndForward) {
    console->OnKeyDown(KEY_DOWN);   // nothing to walk
    console->OnKeyDown(KEY_UP);
    EXPECT_EQ(console->GetHistoryCursor(), -1);
    EXPECT_EQ(console->GetInput(), "");

    for (const char* line : {"one", "two", "two", "three"})
        console->Execute(line, nullptr);
    console->SetInput("typing");
    console->OnKeyDown(KEY_DOWN);   // cursor -1: nothing
    EXPECT_EQ(console->GetInput(), "typing");

    const struct {
        int key;
        const char* input;
        int cursor;
    } walk[] = {
        {KEY_UP, "three", 3}, {KEY_UP, "two", 2}, {KEY_UP, "two", 1}, {KEY_UP, "one", 0},
        {KEY_UP, "one", 0},   // the oldest stays
        {KEY_DOWN, "two", 1}, {KEY_DOWN, "two", 2}, {KEY_DOWN, "three", 3},
        {KEY_DOWN, "three", 3},   // the newest stays, the input keeps its text
    };
    for (const auto& step : walk) {
        console->OnKeyDown(step.key);
        EXPECT_EQ(console->GetInput(), step.input);
        EXPECT_EQ(console->GetHistoryCursor(), step.cursor);
    }
    console->OnKeyDown(KEY_SELECT);   // runs "three" again and resets the cursor
    EXPECT_EQ(console->GetHistoryCursor(), -1);
    EXPECT_EQ(console->GetHistory().back(), "three");
    console->OnKeyDown(KEY_UP);
    EXPECT_EQ(console->GetInput(), "three");
}

TEST_F(ConsoleInput, HistoryIsBounded) {
    for (std::size_t i = 0; i < DebugOverlay::kMaxHistory + 5; ++i)
        console->Execute("cmd" + std::to_string(i), nullptr);
    ASSERT_EQ(console->GetHistory().size(), DebugOverlay::kMaxHistory);
    EXPECT_EQ(console->GetHistory().front(), "cmd5");
}

TEST_F(ConsoleInput, KeysScroll) {
    Type({KEY_LEFT});
    EXPECT_EQ(console->GetHorizontalScroll(), 0);
    Type({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT});
    EXPECT_EQ(console->GetHorizontalScroll(), 20);
    Type({KEY_VOLUME_DOWN, KEY_VOLUME_DOWN});
    EXPECT_EQ(console->GetScrollOffset(), 40);
    Type({KEY_VOLUME_UP});
    EXPECT_EQ(console->GetScrollOffset(), 20);
    Type({KEY_VOLUME_UP, KEY_VOLUME_UP});
    EXPECT_EQ(console->GetScrollOffset(), 0);
}

TEST_F(ConsoleInput, TouchesScrollByDragAndFling) {
    console->SetOpen(true);
    console->OnTouchDown(0, 3);
    console->OnTouchDown(0, 3);
    EXPECT_EQ(console->GetScrollOffset(), 40);
    console->OnTouchDown(0, 4);
    EXPECT_EQ(console->GetScrollOffset(), 20);
    console->OnTouchDown(0, 1);   // other ids do nothing
    EXPECT_EQ(console->GetScrollOffset(), 20);
    console->SetScrollOffset(0);

    // Seven pixels of drag scroll one line; down shows older lines.
    console->OnTouchDown(100, 0);
    console->OnTouchMove(130, 0);
    console->Update(0.01f);
    EXPECT_EQ(console->GetScrollOffset(), 4);   // 30 px: four lines, 2 px left over
    console->OnTouchMove(150, 0);
    console->Update(0.01f);
    EXPECT_EQ(console->GetScrollOffset(), 7);
    console->OnTouchMove(100, 0);
    console->Update(0.01f);
    EXPECT_EQ(console->GetScrollOffset(), 1);   // 49 px back: six whole steps beyond the first 7 px
    console->OnTouchMove(80, 0);
    console->Update(0.01f);
    EXPECT_EQ(console->GetScrollOffset(), 0);   // not below 0
    console->OnTouchMove(90, 0);
    console->Update(0.01f);
    EXPECT_EQ(console->GetScrollOffset(), 0);

    // Fling: the last move's step (10 px) becomes the velocity; every 0.1 s it adds its distance and slows by
    // 0.8; every 2 px of distance is one line.
    console->OnTouchMove(100, 0);
    console->OnTouchUp(0);
    console->Update(0.25f);   // two steps: 10 + 8 = 18 px -> 8 lines, 2 px left
    EXPECT_EQ(console->GetScrollOffset(), 8);
    console->Update(0.06f);   // one more step: +6.4 -> 8.4 px -> 4 lines
    EXPECT_EQ(console->GetScrollOffset(), 12);

    // Flinging upwards stops at the newest line and ends the fling.
    console->OnTouchDown(200, 0);
    console->OnTouchMove(200, 0);
    console->OnTouchMove(150, 0);
    console->Update(0.0f);
    int offset = console->GetScrollOffset();
    EXPECT_EQ(offset, 5);   // 50 px up: 7 lines back up, at most down to 0 from 12
    console->OnTouchUp(0);
    for (int i = 0; i < 20; ++i)
        console->Update(0.1f);
    EXPECT_EQ(console->GetScrollOffset(), 0);
}

TEST_F(ConsoleInput, TouchesScrollOnlyWhileShown) {
    console->OnTouchDown(100, 0);
    console->OnTouchMove(200, 0);
    console->Update(0.01f);
    EXPECT_EQ(console->GetScrollOffset(), 0);
}

TEST_F(ConsoleInput, CursorBlinksHalfASecond) {
    console->SetBlinkPhase(0.0f);
    console->Update(0.3f);
    EXPECT_FLOAT_EQ(console->GetBlinkPhase(), 0.3f);
    console->Update(0.3f);
    EXPECT_FLOAT_EQ(console->GetBlinkPhase(), -0.5f);
    console->Update(0.6f);
    EXPECT_FLOAT_EQ(console->GetBlinkPhase(), 0.1f);
}

namespace {

struct GameApp : AbstractApp {
    GameApp() : AbstractApp(0) {}
    void OnKeyDown(int key) override { keys.push_back(key); }
    void OnTouchDown(int, int, int id) override { touches.push_back(id); }
    void Update(float dt) override { updates.push_back(dt); }
    std::vector<int> keys, touches;
    std::vector<float> updates;
};

} // namespace

TEST_F(ConsoleInput, TheApplicationRoutesKeysTouchesAndFramesToAnOpenConsole) {
    SmartPtr<GameApp> app = new GameApp();
    app->DispatchKeyDown(KEY_A);
    EXPECT_EQ(app->keys, std::vector<int>{KEY_A});
    app->DispatchKeyDown(KEY_TILDE);
    EXPECT_TRUE(console->IsOpen());
    app->DispatchKeyDown(Key('o'));
    app->DispatchKeyDown(Key('k'));
    EXPECT_EQ(console->GetInput(), "ok");
    EXPECT_EQ(app->keys.size(), 1u);
    app->DispatchTouchDown(0, 0, 3);
    EXPECT_EQ(console->GetScrollOffset(), 20);
    EXPECT_TRUE(app->touches.empty());
    app->Frame(0.02f);
    EXPECT_TRUE(app->updates.empty());   // the game stands still while the console is shown
    EXPECT_FLOAT_EQ(console->GetBlinkPhase(), 0.02f);
    app->DispatchKeyDown(KEY_TILDE);
    EXPECT_FALSE(console->IsOpen());
    app->Frame(0.02f);
    EXPECT_EQ(app->updates.size(), 1u);
    EXPECT_EQ(console->GetInput(), "ok");   // kept across hiding and showing
}
