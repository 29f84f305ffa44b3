// The runs of the program go again when LeakSanitizer's own thread crashed at the program's exit and nothing else
// was reported: at most twice more, each from the saves the run started with. A run that reports a fault of ours
// is not run again. A small shell script stands in for the program: it counts its runs, changes the save as the
// program would, and ends with the output of one case.

#include "tests/apps/zentarok/ProgramRun.h"

namespace {

using namespace ZentarokTest;

const char* const kTracerCrash = "Tracer caught signal 11: addr=0x1030 pc=0x7f8dcf4e80f0 sp=0x7f8bbfbffd10\n"
                                 "==1==LeakSanitizer has encountered a fatal error.\n";

struct RetryCase {
    const char* name;
    int crashes;              // the runs that end by the tracer's crash before one ends well
    const char* otherReport;  // printed by every run as well; empty: none
    int runs;                 // the runs made
    int status;               // what Run answers
};

class LeakCheckerRetry : public ProgramRun, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(LeakCheckerRetry, GoesAgainOnlyForTheTracersCrash) {
    const RetryCase& c = GetParam();
    WriteSave(0, "<config/>");
    const std::string count = dir + "/runs.txt";
    WriteFile("crash.txt", kTracerCrash);
    WriteFile("other.txt", c.otherReport);
    // Each run starts from the save the first one had, which it then changes.
    const std::string script =
        "echo run >> '" + count + "'\n"
        "grep -q changed '" + SavePath(0) + "' && exit 9\n"
        "echo changed >> '" + SavePath(0) + "'\n"
        "cat '" + dir + "/other.txt'\n"
        "[ \"$(wc -l < '" + count + "')\" -gt " + std::to_string(c.crashes) + " ] && exit 0\n"
        "cat '" + dir + "/crash.txt'\n"
        "exit 23\n";
    WriteFile("program.sh", script);
    EXPECT_EQ(Run({"/bin/sh", dir + "/program.sh"}, {}), c.status) << Output();
    const std::string runs = ReadFileText(count);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeakCheckerRetry,
    ::testing::Values(RetryCase{"EndsWell", 0, "", 1, 0}, RetryCase{"CrashesOnce", 1, "", 2, 0},
                      RetryCase{"CrashesTwice", 2, "", 3, 0}, RetryCase{"CrashesEachTime", 5, "", 3, 23},
                      RetryCase{"WithAFaultOfOurs", 5, "==1==ERROR: AddressSanitizer: heap-use-after-free\n", 1, 23},
                      RetryCase{"WithUndefinedBehaviour", 5, "x.cpp:1:1: runtime error: signed integer overflow\n", 1,
                                23}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

} // namespace
