// Ending the program by a signal on the LEVEL COMPLETE page of the real first story level, headless and driven by
// its frames: SIGTERM (a session or service manager ends it, kill), SIGINT (Ctrl-C in its terminal) and SIGHUP (its
// terminal closed) are a close, as the window's is: the program writes the progress the won level made and ends
// with 0, so the next start goes on from the next level. Started under nohup, the program goes on after a SIGHUP.
//
// The run uses the application folder whose main menu starts the first story level at once (StoryRun.h); Lines of
// Lua typed into the developer console hold the level's waves back, print "LEVEL ENDED" once the level has ended,
// and win it.

#include "tests/apps/zentarok/StoryRun.h"

#include <csignal>

namespace {

using namespace ZentarokTest;

const char* const kWatchLines[] = {
    "LevelPaused=true",
    "local t=Tick local told function Tick() t() if Ended and not told then told=true print('LEVEL ENDED') end end",
};

const ScreenSize kScreen{1024, 600, 2.0f};
// The level is won at frame 900; its summary is up well before this frame, when the signal comes.
constexpr long kSignalFrame = 1100;
// A run that the signal does not end ends here by itself.
constexpr int kLastFrame = 1400;

struct CloseSignal {
    const char* name;
    int number;
};

void PrintTo(const CloseSignal& signal, std::ostream* out) { *out << signal.name; }

class SignalOnTheSummary : public StoryRun {
protected:
    // Plays to the won level's summary and sends the signal there; the exit status. With `under`, the program is
    // started by that command (nohup).
    int PlayAndSignal(int signal, const std::vector<std::string>& under = {}) {
        WriteSave(0, StartingSave(false));
        WriteFile("input.txt", ToTheLevel(kScreen, kWatchLines) + ConsoleLine(900, "lua GameWon()"));
        std::vector<std::string> argv = under;
        argv.push_back(program);
        return RunSignalledAtFrame(argv,
                                   {"VORN_PLATFORM=headless", kScreen.Setting(),
                                    "VORN_FRAMES=" + std::to_string(kLastFrame), "VORN_INPUT=" + dir + "/input.txt"},
                                   kSignalFrame, signal, 60);
    }

    // The story level the newest of the program's own saves (the starting one has no count) has reached; 0 without
    // one.
    int SavedStoryReached() {
        int best = -1, reached = 0;
        for (int slot = 0; slot < kSaveSlots; ++slot) {
            const std::string save = ReadSave(slot);
            const int count = Number(save, "savecount");
            if (count > best) {
                best = count;
                reached = Number(save, "storyreached");
            }
        }
        return best > 0 ? reached : 0;
    }

    // An int key of the save's "/krellix" node; -1 when it is missing.
    static int Number(const std::string& save, const std::string& key) {
        const std::string marker = "<key name=\"" + key + "\" type=\"int\">";
        const std::size_t at = save.find(marker);
        return at == std::string::npos ? -1 : std::atoi(save.c_str() + at + marker.size());
    }
};

class EachCloseSignal : public SignalOnTheSummary, public ::testing::WithParamInterface<CloseSignal> {};

TEST_P(EachCloseSignal, OnTheWonLevelsSummaryClosesWithTheProgressSaved) {
    const CloseSignal& signal = GetParam();
    ASSERT_EQ(PlayAndSignal(signal.number), 0) << "frames presented: " << FramesPresented() << "\n" << Output();
    const std::string output = Output();
    const std::size_t ended = output.find("LEVEL ENDED");
    const std::size_t closing = output.find(std::string("platform: ") + signal.name + ": closing");
    ASSERT_NE(ended, std::string::npos) << output;
    ASSERT_NE(closing, std::string::npos) << output;
    EXPECT_LT(ended, closing) << "the signal came on the summary\n" << output;
    EXPECT_LT(FramesPresented(), kLastFrame) << "the signal ended the run";
    EXPECT_EQ(SavedStoryReached(), 2) << "the next start goes on from the second level\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Signals, EachCloseSignal,
                         ::testing::Values(CloseSignal{"SIGTERM", SIGTERM}, CloseSignal{"SIGINT", SIGINT},
                                           CloseSignal{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<CloseSignal>& info) { return info.param.name; });

TEST_F(SignalOnTheSummary, UnderNohupTheGameGoesOnAfterASighup) {
    ASSERT_EQ(PlayAndSignal(SIGHUP, {"nohup"}), 0) << Output();
    EXPECT_EQ(Output().find("closing"), std::string::npos) << Output();
    EXPECT_EQ(FramesPresented(), kLastFrame) << "the run went on to its last frame\n" << Output();
    EXPECT_EQ(SavedStoryReached(), 2) << "and saved at its end";
}

} // namespace
