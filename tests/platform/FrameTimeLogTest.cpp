// The presented frames' times: one line a frame, in microseconds of the monotonic clock, never backwards; nothing
// without a file, and a file that cannot be written refused without a crash.

#include "platform/FrameTimeLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

std::vector<long long> ReadTimes(const std::string& path) {
    std::vector<long long> times;
    std::ifstream in(path);
    for (long long at = 0; in >> at;)
        times.push_back(at);
    return times;
}

TEST(FrameTimeLog, WritesEachFramesMonotonicTimeInMicrosecondsAtOnce) {
    const std::string path = ::testing::TempDir() + "frame-times-" + std::to_string(getpid()) + ".txt";
    FrameTimeLog log;
    ASSERT_TRUE(log.Open(path));
    log.Record();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log.Record();
    log.Record();
    // Read before the log is closed: a run that ends without closing it keeps every line.
    std::vector<long long> times = ReadTimes(path);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1] - times[0], 20000) << "microseconds";
    EXPECT_LT(times[1] - times[0], 20000000) << "microseconds, not nanoseconds";
    EXPECT_LE(times[1], times[2]);

    // Opened again, the file starts afresh.
    ASSERT_TRUE(log.Open(path));
    log.Record();
    EXPECT_EQ(ReadTimes(path).size(), 1u);
    log.Close();
    std::filesystem::remove(path);
}

TEST(FrameTimeLog, WithoutAWritableFileNothingIsWritten) {
    FrameTimeLog log;
    EXPECT_TRUE(log.Open("")) << "no file asked for";
    log.Record();
    EXPECT_FALSE(log.Open("/nonexistent-folder/frame-times.txt"));
    log.Record();
}

} // namespace
} // namespace Platform
