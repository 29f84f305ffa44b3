// A worker thread joined with a deadline, and the end of the process, which never waits on a worker that does not
// finish: the workers here wait in a read of a pipe, a call that returns only when the test writes to it.

#include "engine/base/Leaving.h"
#include "engine/base/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

using namespace Vorn;

// A worker that reads one byte of a pipe: busy until the test writes it.
struct PipeReader {
    int fds[2] = {-1, -1};
    Thread thread;

    PipeReader() {
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_TRUE(thread.Start(&Read, this));
    }
    ~PipeReader() {
        Release();
        thread.Join();
        close(fds[0]);
        close(fds[1]);
    }
    void Release() {
        if (released)
            return;
        released = true;
        EXPECT_EQ(write(fds[1], "x", 1), 1);
    }
    static void Read(void* reader) {
        char c;
        EXPECT_EQ(read(static_cast<PipeReader*>(reader)->fds[0], &c, 1), 1);
    }

    bool released = false;
};

TEST(Thread, AJoinWithADeadlineGivesUpOnABusyWorkerAndJoinsOneThatEnded) {
    PipeReader reader;
    EXPECT_FALSE(reader.thread.JoinWithin(50)) << "the worker still waits in its read";
    EXPECT_TRUE(reader.thread.IsStarted()) << "and can still be joined";
    reader.Release();
    EXPECT_TRUE(reader.thread.JoinWithin(60 * 1000));
    EXPECT_FALSE(reader.thread.IsStarted());

    Thread never;
    EXPECT_TRUE(never.JoinWithin(0)) << "nothing to wait for";
}

// The hook of the death test's child process: what the program saves, said on standard error.
void SayTheSave(void*) { std::fprintf(stderr, "SAVED\n"); }

TEST(Leaving, AWorkerStillBusyAfterTheGraceIsLeftBehindAfterTheSaveWithTheRunsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Leaving::SetSaveHook(&SayTheSave, nullptr);
            Leaving::Begin(7, 100);
            PipeReader reader;   // nobody writes: its read never returns
            reader.thread.Join();
            std::fprintf(stderr, "JOINED\n");
        },
        ::testing::ExitedWithCode(7), "leaving: a worker thread is still busy 100 ms after the end began[^\n]*\nSAVED");
}

TEST(Leaving, AWorkerThatEndsWithinTheGraceIsJoinedAsAlways) {
    int saves = 0;
    Leaving::SetSaveHook([](void* count) { ++*static_cast<int*>(count); }, &saves);
    Leaving::Begin(7, 60 * 1000);
    {
        PipeReader reader;
        std::thread release([&] { reader.Release(); });
        reader.thread.Join();
        EXPECT_FALSE(reader.thread.IsStarted());
        release.join();
    }
    Leaving::End();
    Leaving::SetSaveHook(nullptr, nullptr);
    EXPECT_EQ(saves, 0) << "nothing was left behind";
}

TEST(Leaving, OnlyJoinsOnTheEndingThreadAreLimited) {
    EXPECT_EQ(Leaving::JoinLimitMs(), -1) << "before the end";
    Leaving::Begin(0, 250);
    EXPECT_EQ(Leaving::JoinLimitMs(), 250);
    int elsewhere = 0;
    std::thread worker([&] { elsewhere = Leaving::JoinLimitMs(); });
    worker.join();
    EXPECT_EQ(elsewhere, -1) << "a worker's own joins wait for theirs";
    Leaving::End();
    EXPECT_EQ(Leaving::JoinLimitMs(), -1) << "after the end";
}

} // namespace
