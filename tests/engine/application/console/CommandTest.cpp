// The console's command lines: built-ins, registered commands and the inspection commands, each with the lines
// it prints and its effect.

#include "tests/engine/application/console/ConsoleTestSupport.h"

#include "engine/application/AbstractApp.h"
#include "engine/application/AssetDict.h"
#include "engine/application/console/DebugPlot.h"
#include "engine/system/TextDict.h"
#include "engine/vfs/Version.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsAccess.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <cmath>
#include <functional>

using namespace Vorn;
using ConsoleTest::ConsoleFixture;
using ConsoleTest::Lines;

namespace {

class ConsoleCommands : public ConsoleFixture {};

// Together with NoPlots this pins all four plots at once. A state with only some plots shown fails
// both, which is how the table tells "show all" and "hide all" from a single toggle.
bool AllPlots(DebugOverlay* c) { return c->GetFpsPlot() && c->GetMemoryPlot() && c->GetVideoMemoryPlot() && c->GetCounterPlot(); }
bool NoPlots(DebugOverlay* c) { return !c->GetFpsPlot() && !c->GetMemoryPlot() && !c->GetVideoMemoryPlot() && !c->GetCounterPlot(); }

// Converts the help lines to the type Run returns, so the two can be compared directly. Both
// iterators must belong to the same container, so this relies on GetHelpLines returning a
// reference.
Lines HelpLines(DebugOverlay* c) { return Lines(c->GetHelpLines().begin(), c->GetHelpLines().end()); }

} // namespace

TEST_F(ConsoleCommands, FirstLineIsTheVersionAndHelpStartsWithTheBuiltIns) {
    ASSERT_EQ(console->GetLines().size(), 1u);
    EXPECT_EQ(console->GetLines()[0], Version::String);
    Lines help = HelpLines(console);
    ASSERT_EQ(help.size(), 16u);
    EXPECT_EQ(help.front(), "1. assets: show managed assets");
    // regset has no number, so positions and command numbers drift apart: 1 stands at index 0, but
    // 13 stands at index 14.
    EXPECT_EQ(help[4], "regset reg/path value: sets registry key");
    EXPECT_EQ(help[14], "13. pool: pool allocator stats");
    EXPECT_EQ(help.back(), "drawstats: draw calls, texture switches and quads of the last frame");
}

// The rows form one session on a single console, and each row starts from the state the earlier
// ones left. "4" reports logging disabled only because "logging" enabled it just before, so
// inserting, removing or moving a row can change what later rows must expect.
TEST_F(ConsoleCommands, BuiltInTable) {
    struct Case {
        const char* line;
        // An empty list is a check too: the line must print nothing at all.
        Lines printed;                            // exact output; "*help*" stands for the help lines
        // Null where only the printed lines matter. On a rejected line it checks that the old
        // state survived: after "9 2" the bad time skews must all leave 2.0.
        std::function<bool(DebugOverlay*)> effect; // checked after the line ran
    };
    // Numbers and names reach the same command, and a suffix picks one plot: "61" shows the frame
    // rate plot alone, "plot" then shows all four, and "6" hides them. Likewise "64" shows the
    // counter plot and "plot b" hides it again.
    const Case cases[] = {
        {"help", {"*help*"}, nullptr},
        {"", {"*help*"}, nullptr},
        {"help ", {"Unknown command"}, nullptr},    // not the built-in: a registered "help" with no arguments
        {"Help", {"Unknown command"}, nullptr},
        {" help", {"Unknown command"}, nullptr},
        {"logging", {"Logging enabled"}, [](DebugOverlay* c) { return c->IsLogging(); }},
        {"4", {"Logging disabled"}, [](DebugOverlay* c) { return !c->IsLogging(); }},
        {"61", {}, [](DebugOverlay* c) { return c->GetFpsPlot() && !c->GetMemoryPlot(); }},
        {"plot", {}, AllPlots},                       // some shown: all four shown
        {"6", {}, NoPlots},                           // all shown: all hidden
        {"plot m", {}, [](DebugOverlay* c) { return c->GetMemoryPlot() && !c->GetFpsPlot(); }},
        {"62", {}, NoPlots},
        {"plot v", {}, [](DebugOverlay* c) { return c->GetVideoMemoryPlot() != nullptr; }},
        {"63", {}, NoPlots},
        {"64", {}, [](DebugOverlay* c) { return c->GetCounterPlot() != nullptr; }},
        {"plot b", {}, NoPlots},
        {"plot x", {"Unknown command"}, NoPlots},
        {"floppy", {}, [](DebugOverlay* c) { return c->IsDiskIndicatorShown() && !g_vfsAccess.load(); }},
        {"8", {}, [](DebugOverlay* c) { return !c->IsDiskIndicatorShown(); }},
        {"pool", {}, [](DebugOverlay* c) { return c->IsPoolStatsShown(); }},
        {"13", {}, [](DebugOverlay* c) { return !c->IsPoolStatsShown(); }},
        {"timeskew 0.5", {}, [](DebugOverlay*) { return g_timeSkew.load() == 0.5f; }},
        {"9 2", {}, [](DebugOverlay*) { return g_timeSkew.load() == 2.0f; }},
        {"timeskew", {"Unknown command"}, [](DebugOverlay*) { return g_timeSkew.load() == 2.0f; }},
        {"timeskew inf", {"Bad time skew"}, [](DebugOverlay*) { return g_timeSkew.load() == 2.0f; }},
        {"9 nan", {"Bad time skew"}, [](DebugOverlay*) { return g_timeSkew.load() == 2.0f; }},
        {"timeskew 1e999", {"Bad time skew"}, [](DebugOverlay*) { return g_timeSkew.load() == 2.0f; }},
        {"timeskew fast", {}, [](DebugOverlay*) { return g_timeSkew.load() == 0.0f; }},   // atof: 0 stops the clock
        {"timeskew ", {}, [](DebugOverlay*) { return g_timeSkew.load() == 0.0f; }},
        {"9 1.25", {}, [](DebugOverlay*) { return g_timeSkew.load() == 1.25f; }},
        {"nonsense words", {"Unknown command"}, nullptr},
    };
    for (const Case& c : cases) {
        // Set before each line so that the floppy row, which expects the flag to be false
        // afterwards, proves that the command cleared it.
        g_vfsAccess = true;
        Lines printed = Run(c.line);
        Lines expected = c.printed;
        // The help text is taken from the console rather than repeated here, so the table needs no
        // change when a help line is added.
        if (expected == Lines{"*help*"})
            expected = HelpLines(console);
        EXPECT_EQ(printed, expected) << "line \"" << c.line << "\"";
        if (c.effect) {
            EXPECT_TRUE(c.effect(console)) << "line \"" << c.line << "\"";
        }
    }
    // Every line typed on the device is in the history, in order, duplicates kept.
    EXPECT_EQ(console->GetHistory().size(), std::size(cases));
    // The history is bounded and drops its oldest lines, so this and the size check hold only
    // while the table has no more rows than DebugOverlay::kMaxHistory.
    EXPECT_EQ(console->GetHistory().front(), "help");
}

namespace {

// Counts the calls instead of ending the process. The test never hands the object to the console;
// constructing it is enough for the exit command to reach it.
struct ExitApp : AbstractApp {
    ExitApp() : AbstractApp(0) {}
    void Exit() override { ++exits; }
    int exits = 0;
};

// Stands in for a game's command handler. The console gets its address as the user pointer, so a
// Recorder must live as long as its commands can still be run.
struct Recorder {
    std::vector<std::string> calls;
    static void Callback(void* user, const NarrowString& arguments, DebugOverlay::Connection* connection) {
        auto* self = static_cast<Recorder*>(user);
        // The brackets make empty arguments and outer spaces visible in the comparison: "echo"
        // gives "[]" and "echo a  b " gives "[a  b ]".
        self->calls.push_back("[" + arguments + "]");
        g_debugOverlay->Print("echo " + arguments, connection);
    }
    // Prints nothing and ignores its arguments; a recorded "other" shows that a registration was
    // reached which the test may expect to stay silent.
    static void Other(void* user, const NarrowString&, DebugOverlay::Connection*) {
        static_cast<Recorder*>(user)->calls.push_back("other");
    }
};

} // namespace

TEST_F(ConsoleCommands, ExitCallsTheApplication) {
    SmartPtr<ExitApp> app = new ExitApp();
    // The command prints nothing; the repeat by number brings the count to two, one call for each
    // line.
    EXPECT_TRUE(Run("exit").empty());
    Run("7");
    EXPECT_EQ(app->exits, 2);
}

TEST_F(ConsoleCommands, RegisteredCommandsGetTheRestOfTheLine) {
    Recorder recorder, second;
    console->AddCommand("echo", &Recorder::Callback, &recorder, "say it again");
    console->AddCommand("echo", &Recorder::Other, &second, "");        // the first registration wins
    console->AddCommand("two words", &Recorder::Other, &second, "");   // a name with a space cannot be invoked
    console->AddCommand("help", &Recorder::Other, &second, "");        // built-ins take precedence
    console->AddCommand("quiet", &Recorder::Other, &second, "");

    // Only the single space after the command's name is removed. The double space inside and the
    // one at the end reach the callback unchanged.
    EXPECT_EQ(Run("echo a  b "), Lines{"echo a  b "});
    EXPECT_EQ(Run("echo"), Lines{"echo "});
    // The name ends at the first space, so the console looks for "two", which nobody registered.
    EXPECT_EQ(Run("two words"), Lines{"Unknown command"});
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"[a  b ]", "[]"}));
    EXPECT_EQ(Run("help").size(), HelpLines(console).size());
    // Up to here the second recorder must be untouched: this covers the duplicate "echo", the
    // unreachable "two words" and the hidden "help" in one check.
    EXPECT_TRUE(second.calls.empty());
    Run("help ");   // the registered "help" with empty arguments
    EXPECT_EQ(second.calls, std::vector<std::string>{"other"});

    Lines help = HelpLines(console);
    // Every AddCommand call appends a help line, even one whose command can never run, such as the
    // second "echo". An empty description leaves the bare name without a colon.
    EXPECT_EQ(Lines(help.end() - 5, help.end()),
              (Lines{"echo: say it again", "echo", "two words", "help", "quiet"}));

    console->RemoveCommand("echo");
    // The duplicate registration does not take over once the first is removed.
    EXPECT_EQ(Run("echo hi"), Lines{"Unknown command"});
    EXPECT_EQ(HelpLines(console).size(), help.size());   // the help line stays
    console->AddHelpLine("-- game --");
    EXPECT_EQ(HelpLines(console).back(), "-- game --");
}

// All rows write or fail to write the same key, so a row that prints an error expects the type and
// value of the row before it: "Bad params" still finds the bool false.
TEST_F(ConsoleCommands, RegsetStoresByTheLookOfTheValue) {
    struct Case {
        const char* line;
        Lines printed;
        int type;
        std::string value;   // as the listing would show it
    };
    // Matching quotes make a string, true and false make a bool, and the rest is read as a number
    // that is an int when whole: 5.0 is stored as int 5, 0.5 as a float. Text that is no number
    // becomes int 0, and so does a quote that is never closed. A lone quote counts as both ends of
    // an empty string.
    const Case cases[] = {
        {"regset /t/v 5", {}, RegistryKey::kInt, "5"},
        {"regset /t/v 5.0", {}, RegistryKey::kInt, "5"},
        {"regset /t/v -7", {}, RegistryKey::kInt, "-7"},
        {"regset /t/v 0.5", {}, RegistryKey::kFloat, "0.500000"},
        {"regset /t/v word", {}, RegistryKey::kInt, "0"},
        {"regset /t/v 'two words'", {}, RegistryKey::kString, "two words"},
        {"regset /t/v \"dq\"", {}, RegistryKey::kString, "dq"},
        {"regset /t/v '", {}, RegistryKey::kString, ""},
        {"regset /t/v 'unclosed", {}, RegistryKey::kInt, "0"},
        {"regset /t/v true", {}, RegistryKey::kBool, "true"},
        {"regset /t/v false", {}, RegistryKey::kBool, "false"},
        {"regset /t/v", {"Bad params"}, RegistryKey::kBool, "false"},
        {"regset /t/v ", {"Empty value"}, RegistryKey::kBool, "false"},
        {"regset no/slash 1", {"Bad registry path"}, RegistryKey::kBool, "false"},
        {"regset /top 1", {"Bad registry path"}, RegistryKey::kBool, "false"},   // no key directly under the root
        {"regset  /t/v 1", {"Bad registry path"}, RegistryKey::kBool, "false"},  // the path is the empty word
        {"regset /t/v 1.5", {}, RegistryKey::kFloat, "1.500000"},                 // an int key turns float
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
        RegistryKey* key = g_registry->FindKey("/t/v", false);
        ASSERT_NE(key, nullptr) << c.line;
        EXPECT_EQ(key->GetType(), c.type) << c.line;
        RegistryKey::Data d = key->GetRaw();
        // Formats the raw value by the expected type, with six decimals for floats, so 0.5 reads
        // "0.500000". A null string pointer counts as empty.
        std::string shown = c.type == RegistryKey::kInt ? std::to_string(d.i)
                          : c.type == RegistryKey::kBool ? (d.b ? "true" : "false")
                          : c.type == RegistryKey::kString ? std::string(d.s ? d.s : "")
                          : [&] { char b[32]; std::snprintf(b, sizeof b, "%f", double(d.f)); return std::string(b); }();
        EXPECT_EQ(shown, c.value) << c.line;
    }
    // Machine keys are read-only.
    Lines machine = Run("regset /machine/resolution 1");
    ASSERT_EQ(machine.size(), 1u);
    // Either message will do; what matters is that the write is refused with exactly one line.
    EXPECT_TRUE(machine[0] == "Setting registry value failed" || machine[0] == "Bad registry path") << machine[0];
}

TEST_F(ConsoleCommands, ReglistShowsKeysBeforeChildrenWithColours) {
    g_registry->SetInt("/game/level", 3);
    g_registry->SetFloat("/game/speed", 1.5f);
    g_registry->SetBool("/game/sound/on", true);
    g_registry->SetString("/game/name", "Krel \"x\"");
    // Creates the key without giving it a value, so the listing shows its name with no colon after
    // it.
    g_registry->FindKey("/game/empty", true);
    Lines lines = Run("reglist");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "\x01\xC0\xC0\xFF[root]");
    // Each level indents by two spaces. Keys come first in name order, whatever order they were
    // set in, and children follow: [sound] is last although it sorts before "speed". Quotes inside
    // a string are not escaped. The literals are split after \x80 because a hex escape takes in
    // every hex digit that follows, and the "e" of "empty" is one.
    const Lines game = {
        "  \x01\xC0\xC0\xFF[game]",
        "    \x01\xFF\x80\x80" "empty\x01\xFF\xFF\xFF",
        "    \x01\xFF\x80\x80" "level\x01\xFF\xFF\xFF: 3",
        "    \x01\xFF\x80\x80" "name\x01\xFF\xFF\xFF: \"Krel \"x\"\"",
        "    \x01\xFF\x80\x80" "speed\x01\xFF\xFF\xFF: 1.500000",
        "    \x01\xC0\xC0\xFF[sound]",
        "      \x01\xFF\x80\x80" "on\x01\xFF\xFF\xFF: true",
    };
    // Searches for the block instead of using a fixed index, so other entries under the root do
    // not disturb the test.
    auto at = std::find(lines.begin(), lines.end(), game[0]);
    ASSERT_NE(at, lines.end());
    // Guards the range built below: at plus the block's size must not pass the end of the lines.
    ASSERT_GE(lines.end() - at, long(game.size()));
    EXPECT_EQ(Lines(at, at + long(game.size())), game);
    EXPECT_EQ(Run("2"), lines);
}

namespace {
// Neither callback is ever expected to run; the two give "/b" registrations with different
// functions.
void NoteChange(void*, const NarrowString&, RegistryKey*) {}
void NoteOther(void*, const NarrowString&, RegistryKey*) {}
} // namespace

TEST_F(ConsoleCommands, RegcallbacksGroupsByPath) {
    EXPECT_TRUE(Run("regcallbacks").empty());
    // "/b" is registered before "/a", so finding "/a" first shows that the groups are sorted by
    // path and not by registration.
    g_registry->RegisterCallback("/b", &NoteChange, nullptr, "OnB", "b.lua", 4);
    g_registry->RegisterCallback("/a", &NoteChange, nullptr, "OnA", "a.lua", 1);
    g_registry->RegisterCallback("/b", &NoteOther, nullptr, "OnB2", "b.lua", 9);
    Lines lines = Run("3");
    // Two path lines plus three callback lines, each callback indented under its path.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "/a");
    EXPECT_EQ(lines[2], "/b");
    EXPECT_EQ(lines[1].substr(0, 2), "  ");
    EXPECT_NE(lines[1].find("OnA"), std::string::npos);
    EXPECT_NE(lines[3].find("OnB"), std::string::npos);
    // "OnB" is also found inside "OnB2", so the check on the line before would pass for either.
    // This one settles that callbacks of one path keep their registration order.
    EXPECT_NE(lines[4].find("OnB2"), std::string::npos);
}

TEST_F(ConsoleCommands, MissingServicesAreReported) {
    // Cleared after SetUp has created the console, so the commands must look the services up when
    // they run.
    g_registry = nullptr;
    g_textDict = nullptr;
    g_assetDict = nullptr;
    EXPECT_EQ(Run("assets"), Lines{"AssetDict not available"});
    EXPECT_EQ(Run("1"), Lines{"AssetDict not available"});
    EXPECT_EQ(Run("reglist"), Lines{"Registry not available"});
    EXPECT_EQ(Run("regcallbacks"), Lines{"Registry not available"});
    // Path and value are both well formed, which leaves the missing registry as the only reason to
    // refuse.
    EXPECT_EQ(Run("regset /a/b 1"), Lines{"Registry not available"});
    EXPECT_EQ(Run("texts"), Lines{"TextDict not available"});
    EXPECT_EQ(Run("5"), Lines{"TextDict not available"});
}

TEST_F(ConsoleCommands, TextsListsIdentifiersInOrder) {
    const SystemTest::Folders& folders = SystemTest::UseTestFolders();
    VfsInit();
    MountNative("", "", 0);
    g_textDict = new TextDict();
    EXPECT_TRUE(Run("texts").empty());
    // B stands before A in the file, so the listing order comes from the identifiers. The two
    // UTF-8 bytes of the accented letter must come through unchanged.
    SystemTest::WriteHostFile(folders.app + "console_texts.xml",
                              "<texts><string id='B'>bee</string><string id='A'>caf\xC3\xA9</string></texts>");
    g_textDict->Load("console_texts.xml");
    EXPECT_EQ(Run("texts"), (Lines{"A -> caf\xC3\xA9", "B -> bee"}));
    // The fixture's TearDown does not clear this global. It is dropped here, before the file
    // system it loaded from is shut down.
    g_textDict = nullptr;
    VfsShutdown();
}

namespace {

// The smallest asset type for this test: strong counting for the owners, weak counting so that the
// dictionary can list an entry without keeping it alive.
struct Thing : RefCounter, WeakRefCounter {};

} // namespace

namespace Vorn {
// A specialization has to be declared in its template's namespace and before the first Get<Thing>
// that would instantiate it, so it cannot move below the test.
template <>
struct AssetLoader<Thing> {
    // Ignores the name and always succeeds, so the test needs neither files nor a mounted file
    // system.
    static SmartPtr<Thing> Load(const NarrowString&) { return new Thing(); }
};
} // namespace Vorn

TEST_F(ConsoleCommands, AssetsMarksHeldAndLiveEntries) {
    g_assetDict = new AssetDict();
    SmartPtr<Thing> live = g_assetDict->Get<Thing>("b.thing");
    SmartPtr<Thing> held = g_assetDict->Get<Thing>("c.thing");
    g_assetDict->Hold("c.thing", held);
    // The returned pointer is a temporary that dies with the statement, leaving an entry whose
    // object is gone.
    g_assetDict->Get<Thing>("a.thing");   // released at once
    // From here only the dictionary's own hold keeps c.thing alive, so its mark cannot come from a
    // reference in the test.
    held = nullptr;
    // Sorted by name, though a.thing was loaded last. The released a.thing has no mark but still
    // counts in the total of 3; the 2 are b.thing, alive through the test's pointer, and c.thing,
    // held by the dictionary.
    EXPECT_EQ(Run("assets"), (Lines{"Assets maintained by AssetDict:", "  a.thing", "* b.thing", "C c.thing",
                                    "Held/total: 2/3"}));
    // TearDown leaves this global alone, so the test clears it to keep its entries out of later
    // tests.
    g_assetDict = nullptr;
}
