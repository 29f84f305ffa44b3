// Levels whose script an attacker wrote, as a repacked package would bring them: the real program, headless, from
// a copy of the application folder whose main menu starts story level 2 at once and whose script for that level is
// the test's. What the script makes first is a playable level (the level's rules, the player, a wave far off, and
// lines printed at its 60th and 150th fixed steps); then it runs away, while the level is built or in play. The
// guard of the level's scripts stops it and the Lua host reports it, the level loads with what the script made and
// plays, and the program ends, having held its memory. A run is watched by its frames: half a minute without one (a
// loader, a frame or an exit that never ends) stops it and fails the test.

#include "tests/apps/zentarok/RepackedRun.h"

#include <sys/resource.h>

namespace {

using namespace ZentarokTest;

// The level the script makes before it runs away; "PLAYING <fixed steps> <monsters alive>" at steps 60 and 150.
std::string LevelScript(const std::string& waves, const std::string& runaway) {
    return "StoryLevel{ storyLevel = 2, mapType = MapType.Mars, toughness = 1, waves = { " + waves + " } }\n"
           "local step = LevelStep\n"
           "function LevelStep() step() if Ticks == 60 or Ticks == 150 then "
           "print('PLAYING ' .. Ticks .. ' ' .. AliveMonsters()) end end\n" +
           runaway + "\n";
}

const char* const kFarWave = "{ after = 600, below = 100, groups = { { EntityType.OctopusSimple, 1, 'south' } } }";

// The main menu of the copy: story level 2 (no cut-scene before it) at its first update.
const char* const kMainMenu = "require('menu/story.lua')\n"
                              "local started = false\n"
                              "function Screen:Update(dt)\n"
                              "    if started then return end\n"
                              "    started = true\n"
                              "    Story.Start(2, function(map) callback:StartGame(map) end)\n"
                              "end\n"
                              "function SetXperiaHelpVisible(visible) end\n";

const ScreenSize kScreen{1024, 600, 2.0f};

class ScriptGuard : public RepackedRun {
protected:
    // The application folder of the run: the game's own, with the main menu above, the level script given and any
    // other files of the test (path in the package, text).
    void PackApplication(const std::string& levelScript,
                         const std::vector<std::pair<std::string, std::string>>& files = {}) {
        ExtractPackage(ZENTAROK_APP_DIR);
        WriteFile("stage/menu/mainmenu.lua", kMainMenu);
        WriteFile("stage/maps/01_02.lua", levelScript);
        for (const auto& [path, text] : files)
            WriteFile("stage/" + path, text);
        PackStage();
    }

    // Taps in the bottom-left corner from the first frame to the last, every few frames: they skip the intro and
    // close the loading screen once the level is built (in play such a tap only nudges the player).
    static std::string CornerTaps(int first, int last, int every) {
        std::string input;
        for (int frame = first; frame <= last; frame += every)
            input += std::to_string(frame) + " touchdown 0 5 595\n" + std::to_string(frame + 1) + " touchup 0 5 595\n";
        return input;
    }

    // Plays to the given frame, watching the frames: a program that presents none for half a minute (a loader that
    // never ends, or its join at the exit) is stopped. The exit status.
    int PlayWatched(const std::string& input, int frames, std::vector<std::string> settings = {}) {
        WriteSave(0, StartingSave(false));
        WriteFile("input.txt", input);
        settings.insert(settings.end(), {"VORN_PLATFORM=headless", kScreen.Setting(),
                                         "VORN_FRAMES=" + std::to_string(frames), "VORN_INPUT=" + dir + "/input.txt"});
        return RunWatchingFrames({program}, settings, 30);
    }

    // The most memory any program this test ran held at once, in MiB.
    static long MostMemoryMiB() {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_maxrss / 1024;
    }
};

struct Runaway {
    const char* name;
    std::string waves;
    std::string script;
    std::vector<std::string> lines;   // printed by the program, each somewhere in its output
    bool reported;                    // as a script error, which opens the developer console
};

void PrintTo(const Runaway& runaway, std::ostream* out) { *out << runaway.name; }

class RunawayLevelScript : public ScriptGuard, public ::testing::WithParamInterface<Runaway> {};

TEST_P(RunawayLevelScript, IsStoppedAndTheLevelLoadsAndPlays) {
    const Runaway& c = GetParam();
    PackApplication(LevelScript(c.waves, c.script));
    // The console that a reported error opens is closed again once the level is built; then a tap closes the
    // loading screen.
    std::string input = CornerTaps(300, 720, 35);
    if (c.reported)
        input += "740 keydown tilde\n740 keyup tilde\n" + CornerTaps(760, 900, 35);
    ASSERT_EQ(PlayWatched(input, 1100), 0) << Output();
    const std::string output = Output();
    for (const std::string& line : c.lines)
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_NE(output.find("PLAYING 60 "), std::string::npos) << "the level plays\n" << output;
    EXPECT_EQ(output.find("cannot be played"), std::string::npos) << output;
    EXPECT_LT(MostMemoryMiB(), 1024) << "the level's scripts may take 256 MiB";
}

// References for a sort: a hundred thousand to one text of 50 MB, or to a hundred texts of 2 MB that differ only
// in their last byte (the memory budget holds them).
const char* const kOneLongText = "local s = ('x'):rep(5e7) Refs = {} for i = 1, 100000 do Refs[i] = s end";
const char* const kLongTexts = "local base, texts = ('x'):rep(2e6), {} for i = 1, 100 do texts[i] = base .. "
                               "string.char(i) end Refs = {} for i = 1, 100000 do Refs[i] = texts[i % 100 + 1] end";

const std::string kRanTooLong = "the level's scripts ran too long (more than 100000000 instructions)";
const std::string kNoMemory = "not enough memory (the level's scripts may take 256 MiB)";
const std::string kReported = "Fatal error reading file maps/01_02.lua";
const std::string kStoppedInPlay = "the level's scripts ran too long (more than 10000000 instructions)";
const std::string kRunNoMore = "the level's scripts run no more";

INSTANTIATE_TEST_SUITE_P(
    Rows, RunawayLevelScript,
    ::testing::Values(
        // On the loader thread: a pattern that would recurse a hundred thousand levels in the library's matcher, and
        // gsub nested 190 deep through its function, a C buffer at each level.
        Runaway{"DeepPatternAndNesting", kFarWave,
                "print('FIND ' .. tostring(select(2, pcall(string.find, string.rep('a', 100000), "
                "string.rep('a?', 100000)))))\n"
                "local function Nest(d) if d == 0 then return 'x' end\n"
                "    return (string.gsub('a', 'a', function() return Nest(d - 1) end)) end\n"
                "print('NESTED ' .. Nest(190))",
                {"FIND pattern too complex", "NESTED x"}, false},
        Runaway{"Coroutine", kFarWave, "coroutine.wrap(function() while true do end end)()",
                {kReported, kRanTooLong}, true},
        Runaway{"Backtracking", kFarWave, "string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))",
                {kReported, kRanTooLong}, true},
        Runaway{"HugeRepeat", kFarWave, "local s = string.rep('x', 1.5e9)", {kReported, kNoMemory}, true},
        Runaway{"Doubling", kFarWave, "local s = 'x' for i = 1, 31 do s = s .. s end", {kReported, kNoMemory},
                true},
        // Sorts, whose comparisons run in C: a hundred thousand references to one long text are sorted at once
        // (a text is equal to itself without a look at its bytes); to a hundred long texts that differ only at
        // their ends, each comparison reads megabytes, and the sort is stopped by the work it has done.
        Runaway{"SortOfOneLongText", kFarWave, std::string(kOneLongText) + " table.sort(Refs) print('SORTED')",
                {"SORTED"}, false},
        Runaway{"SortOfLongTexts", kFarWave, std::string(kLongTexts) + " table.sort(Refs)", {kReported, kRanTooLong},
                true},
        // A wave of a thousand million monsters a second into play: the group brings the most a group may, and the
        // level plays on with them.
        Runaway{"ThousandMillionWave",
                "{ after = 1, below = 1000, groups = { { EntityType.OctopusSimple, 1e9, 'south' } } }", "",
                {"SpawnGroup: a group of 1000000000 monsters brings 200", "PLAYING 150 200"}, false}),
    [](const ::testing::TestParamInfo<Runaway>& info) { return std::string(info.param.name); });

// A level whose script runs away in play, in its step from the 61st on: in a form the count meets only late (a
// pattern that backtracks inside one library call, a fresh coroutine each step), in a plain loop, or in a sort of
// long texts; or whose step sorts references to one long text, which is no runaway at all. The step prints
// "STEP <fixed steps>" at each entry. A runaway is stopped in the step where it starts, and the level's scripts run
// no more, which the console says once: the step is never entered again, and the level plays on without its script
// to the run's last frame.
struct PlayRunaway {
    const char* name;
    std::string setup;   // at the top of the map's script, while the level is built
    std::string step;    // in the level's step, from the 61st on
    bool stopped;
};

void PrintTo(const PlayRunaway& runaway, std::ostream* out) { *out << runaway.name; }

class RunawayInPlay : public ScriptGuard, public ::testing::WithParamInterface<PlayRunaway> {};

TEST_P(RunawayInPlay, IsStoppedOnceAndTheLevelPlaysOnWithoutItsScript) {
    const PlayRunaway& c = GetParam();
    PackApplication(LevelScript(kFarWave, c.setup + "\nlocal played = LevelStep\n"
                                                    "function LevelStep() played() if Ticks > 60 then "
                                                    "print('STEP ' .. Ticks) " + c.step + " end end"));
    constexpr int kFrames = 1100;
    ASSERT_EQ(PlayWatched(CornerTaps(300, 720, 35), kFrames), 0) << Output();
    const std::string output = Output();
    EXPECT_EQ(FramesPresented(), kFrames) << output;
    EXPECT_NE(output.find("PLAYING 60 "), std::string::npos) << output;
    EXPECT_NE(output.find("STEP 61\n"), std::string::npos) << output;
    std::size_t noMore = 0;
    for (std::size_t at = output.find(kRunNoMore); at != std::string::npos; at = output.find(kRunNoMore, at + 1))
        ++noMore;
    if (c.stopped) {
        EXPECT_LT(output.find(kStoppedInPlay), output.find(kRunNoMore)) << "the stop, then its end\n" << output;
        EXPECT_EQ(output.find("STEP 62\n"), std::string::npos) << "the step was entered after the stop\n" << output;
        EXPECT_EQ(noMore, 1u) << output;
    } else {
        EXPECT_NE(output.find("SORTED"), std::string::npos) << output;
        EXPECT_NE(output.find("PLAYING 150 "), std::string::npos) << output;
        EXPECT_EQ(noMore, 0u) << output;
    }
    EXPECT_LT(MostMemoryMiB(), 1024) << "the level's scripts may take 256 MiB";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunawayInPlay,
    ::testing::Values(
        PlayRunaway{"Backtracking", "", "string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))", true},
        PlayRunaway{"CoroutineEachStep", "", "coroutine.wrap(function() while true do end end)()", true},
        PlayRunaway{"Loop", "", "while true do end", true},
        PlayRunaway{"SortOfLongTexts", kLongTexts, "table.sort(Refs)", true},
        PlayRunaway{"SortOfOneLongText", kOneLongText, "if Ticks == 61 then table.sort(Refs) print('SORTED') end",
                    false}),
    [](const ::testing::TestParamInfo<PlayRunaway>& info) { return std::string(info.param.name); });

// Leaving the game while the level's script runs away in a coroutine, where each step costs more than the last
// (long texts that Lua 5.1's string table files under one hash: every new one is compared with all the others), so
// that it runs on for seconds whatever stops it. On the clock of the machine, so that frames go on while the level
// loads: the loading screen opens its gate at a tap in its top-left corner at frame 1197 (the start-up is long over
// by then), and the window closes two seconds later, while the script runs. The program ends and saves.
TEST_F(ScriptGuard, LeavingWhileTheLevelsScriptRunsEndsPromptlyAndSaves) {
    const char* const gate = "function Screen:OnTouchUp(x, y, id)\n"
                             "    if x < 20 and y < 20 then print('GATE OPEN') callback:Release() end\n"
                             "    return true\n"
                             "end\n";
    PackApplication(LevelScript(kFarWave, "coroutine.wrap(function() local t = {}\n"
                                          "    for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end end)()"),
                    {{"menu/autoaim.lua", gate}});
    const std::string input =
        CornerTaps(60, 1100, 20) + "1197 touchdown 0 8 8\n1197 touchup 0 8 8\n1317 exit\n";
    ASSERT_EQ(PlayWatched(input, 3000, {"VORN_CLOCK=monotonic"}), 0) << Output();
    const std::string output = Output();
    EXPECT_NE(output.find("GATE OPEN"), std::string::npos) << "the window closed while the level loaded\n" << output;
    // The owner's flag stops the script at its next look; on a machine too busy to give the loader a turn within
    // the end's grace, the end leaves it behind instead. Either way nothing of the level plays and the save is made.
    EXPECT_TRUE(output.find("the level's scripts stopped: abandoned") != std::string::npos ||
                output.find("leaving: a worker thread is still busy") != std::string::npos)
        << output;
    EXPECT_EQ(output.find("PLAYING"), std::string::npos) << output;
    // The starting save has no count of saves; the program's own has.
    bool saved = false;
    for (int slot = 0; slot < kSaveSlots; ++slot)
        saved = saved || ReadSave(slot).find("<key name=\"savecount\"") != std::string::npos;
    EXPECT_TRUE(saved) << "the save at the end\n" << output;
}

} // namespace
