// The capture's target files: written through to a file or a FIFO that is read, and, when the path cannot take
// the sound (a FIFO nobody reads, /dev/full, a reader that stops reading or goes away), given up with one line
// while the writer goes on.
#include "platform/Log.h"
#include "platform/headless/SoundTarget.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Platform::SoundTarget;

class SoundTargets : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vorn-sound-target-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Platform::SetLogSink(&Keep, this);
    }
    void TearDown() override {
        Platform::SetLogSink(nullptr, nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static void Keep(const char* line, void* user) {
        auto* self = static_cast<SoundTargets*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->lines.emplace_back(line);
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(mutex);
        return lines;
    }
    std::string Fifo(const char* name) {
        std::string path = dir + "/" + name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    static std::vector<std::uint8_t> Bytes(std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = std::uint8_t(i * 31 + i / 256);
        return bytes;
    }

    std::string dir;
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(SoundTargets, AFileIsStartedAfreshAndWrittenThrough) {
    const std::string path = dir + "/sound.mix.pcm";
    std::ofstream(path) << "an older run";
    const std::vector<std::uint8_t> bytes = Bytes(100000);
    {
        SoundTarget target(path);
        EXPECT_TRUE(target.Write(bytes.data(), 60000));
        EXPECT_TRUE(target.Write(bytes.data() + 60000, 40000));
        std::ifstream in(path, std::ios::binary);   // there before the target closes
        EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SoundTargets, AFifoThatIsReadGetsEverythingInOrder) {
    const std::string path = Fifo("read");
    const std::vector<std::uint8_t> bytes = Bytes(1 << 20);   // many times what the pipe holds
    std::vector<std::uint8_t> got;
    std::thread reader([&] {
        int fd = open(path.c_str(), O_RDONLY);
        std::uint8_t buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            got.insert(got.end(), buffer, buffer + n);
        close(fd);
    });
    {
        // The reader may not have opened yet: a target opened before it is refused, so wait for it as a test.
        std::unique_ptr<SoundTarget> target;
        while (!target || target->IsGivenUp()) {
            target = std::make_unique<SoundTarget>(path);
            if (target->IsGivenUp())
                usleep(10000);
        }
        {
            std::lock_guard<std::mutex> guard(mutex);
            lines.clear();
        }
        for (std::size_t at = 0; at < bytes.size(); at += 8192)
            EXPECT_TRUE(target->Write(bytes.data() + at, 8192));
    }
    reader.join();
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(Lines().empty());
}

// Each target that cannot take the sound refuses every write at once once it is given up, and says so once.
TEST_F(SoundTargets, APathThatCannotBeWrittenIsSaidOnceAndTheWritesGoOn) {
    struct Case {
        const char* name;
        std::string path;
        const char* said;
    } cases[] = {
        {"a FIFO nobody reads", Fifo("unread"), "a FIFO nobody reads"},
        {"a full device", "/dev/full", "No space left on device"},
        {"a missing folder", dir + "/missing/sound.pcm", "No such file or directory"},
    };
    const std::vector<std::uint8_t> bytes = Bytes(4096);
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            lines.clear();
        }
        SoundTarget target(c.path);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(target.Write(bytes.data(), bytes.size())) << c.name;
        EXPECT_TRUE(target.IsGivenUp()) << c.name;
        std::vector<std::string> said = Lines();
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_NE(said[0].find(c.path), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    }
}

TEST_F(SoundTargets, AFifoWhoseReaderStopsReadingIsGivenUpWithWhatItTook) {
    const std::string path = Fifo("stalled");
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);   // open, and never read until the end
    ASSERT_GE(reader, 0);
    const std::vector<std::uint8_t> bytes = Bytes(1 << 20);
    SoundTarget target(path);
    std::size_t accepted = 0;
    for (; accepted < bytes.size() && target.Write(bytes.data() + accepted, 4096); accepted += 4096) {
    }
    EXPECT_LT(accepted, bytes.size());
    EXPECT_FALSE(target.Write(bytes.data(), 4096));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("stopped taking"), std::string::npos) << Lines()[0];
    // What the pipe holds is the sound in order, the writes it took and the start of the one it gave up on.
    std::vector<std::uint8_t> got(bytes.size());
    ssize_t n = read(reader, got.data(), got.size());
    ASSERT_GE(n, ssize_t(accepted));
    got.resize(std::size_t(n));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin()));
    close(reader);
}

TEST_F(SoundTargets, AFifoWhoseReaderGoesAwayIsGivenUpAndTheProgramLives) {
    const std::string path = Fifo("closed");
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SoundTarget target(path);
    const std::vector<std::uint8_t> bytes = Bytes(4096);
    EXPECT_TRUE(target.Write(bytes.data(), bytes.size()));
    close(reader);
    EXPECT_FALSE(target.Write(bytes.data(), bytes.size()));   // SIGPIPE would end the test program here
    EXPECT_FALSE(target.Write(bytes.data(), bytes.size()));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("reader went away"), std::string::npos) << Lines()[0];
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "the signal of the failed write is not left pending";
}

} // namespace
