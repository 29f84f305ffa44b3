/*
 * Runs the stream base class's line reading, string writing and default state over an in-memory
 * stream. TextStream supplies just Read and Write, so ReadLine pulls its characters from a fixed
 * text and WriteString leaves its bytes and call count behind for checking. The last test compares
 * the engine's version text in full.
 */
#include "engine/vfs/IOStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Serves a fixed text one call at a time; records what is written.
class TextStream : public Vorn::IOStream {
public:
    explicit TextStream(std::string text) : text(std::move(text)) {}
    int Read(void* buffer, int count) override {
        // A negative count becomes 0 before the unsigned comparison; cast directly it would turn
        // huge and hand out all the remaining text. At the end of the text n is 0, which is how
        // the reader learns that nothing is left.
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), text.size() - at);
        text.copy(static_cast<char*>(buffer), n, at);
        at += n;
        return static_cast<int>(n);
    }
    int Write(const void* data, int count) override {
        written.append(static_cast<const char*>(data), static_cast<std::size_t>(count));
        ++writes;
        // The answer is independent of what was stored: with writeAnswer 2, "hello" is still
        // recorded whole but reported as a short write.
        return writeAnswer >= 0 ? writeAnswer : count;
    }
    std::string text;
    std::size_t at = 0;
    std::string written;
    int writes = 0;
    int writeAnswer = -1;
};

struct LineCase {
    const char* input;
    std::vector<std::pair<std::string, bool>> lines; // what each ReadLine leaves and answers (fresh line each time)
};

TEST(IOStream, ReadLineSplitsOnLineFeedAndDropsEveryCarriageReturn) {
    // The answer tells whether a line feed was found, not whether text came: "cd" at the end of
    // the data is delivered with false.
    const LineCase cases[] = {
        {"ab\r\ncd", {{"ab", true}, {"cd", false}}},
        {"a\rb\n", {{"ab", true}, {"", false}}},
        {"\n\nx\n", {{"", true}, {"", true}, {"x", true}, {"", false}}},
        {"", {{"", false}}},
    };
    for (const LineCase& c : cases) {
        TextStream stream(c.input);
        for (const auto& [expected, answer] : c.lines) {
            Vorn::NarrowString line;
            EXPECT_EQ(stream.ReadLine(line), answer) << c.input;
            EXPECT_EQ(line, expected) << c.input;
        }
    }
}

TEST(IOStream, ReadLineAppendsToWhatTheLineHeld) {
    TextStream stream("cd\n");
    Vorn::NarrowString line = "ab";
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, "abcd");
}

TEST(IOStream, ReadLineStopsAtItsLengthBound) {
    TextStream stream(std::string(100, 'x') + "\nnext\n");
    Vorn::NarrowString line;
    EXPECT_FALSE(stream.ReadLine(line, 10));
    EXPECT_EQ(line.size(), 10u);

    // Ten bytes more than the limit, so the limit ends the read and not the end of the data.
    TextStream endless(std::string(Vorn::IOStream::kDefaultLineLimit + 10, 'y'));
    Vorn::NarrowString big;
    EXPECT_FALSE(endless.ReadLine(big));
    EXPECT_EQ(big.size(), static_cast<std::size_t>(Vorn::IOStream::kDefaultLineLimit));
}

TEST(IOStream, WriteStringIsOneWriteOfTheBytesAndChecksTheCount) {
    TextStream stream("");
    EXPECT_TRUE(stream.WriteString("hello"));
    EXPECT_EQ(stream.written, "hello");
    EXPECT_EQ(stream.writes, 1);

    TextStream empty("");
    // An answer of 0 equals the length of "", so it counts as a complete write.
    empty.writeAnswer = 0;
    EXPECT_TRUE(empty.WriteString(""));

    TextStream shortWrite("");
    shortWrite.writeAnswer = 2;
    EXPECT_FALSE(shortWrite.WriteString("hello"));
}

TEST(IOStream, DefaultsAreValidOpenAndOk) {
    TextStream stream("");
    EXPECT_TRUE(stream.IsValid());
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetStatus(), Vorn::IOStream::kStatusOk);
}

} // namespace

#include "engine/vfs/Version.h"

namespace {

TEST(Version, JoinsTheEngineWordBranchRevisionAndBuildStamp) {
    EXPECT_EQ(Vorn::Version::String, "VORN master.??? built Nov 21 2012 17:45:05");
}

} // namespace
