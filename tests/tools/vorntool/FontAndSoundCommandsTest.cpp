// "vorntool font make --extra" (code points beyond the range, such as the HUD's infinity sign) and "vorntool sound
// encode-rtac" with several IN OUT pairs (a whole sound bank in one run), run as the program.

#include "tests/tools/vorntool/ToolRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <unistd.h>

using namespace ToolTest;

namespace {

// The font comes from the system, not from the test data, so a test that needs its glyphs has to
// check that it is there.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A mono 16-bit WAVE of a sine tone.
std::vector<unsigned char> Wave(int samples, double step) {
    // Builds the file in memory: a 44-byte header, then 2 bytes a sample. step is the tone's phase
    // advance in radians per sample, so 0.05 at 22050 samples a second is about 175 Hz.
    std::vector<unsigned char> w;
    w.reserve(44 + 2 * std::size_t(samples));
    // WAVE numbers are little-endian; writing them byte by byte keeps this independent of the
    // host's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](unsigned v) {
        w.push_back(static_cast<unsigned char>(v));
        w.push_back(static_cast<unsigned char>(v >> 8));
    };
    // Copies exactly 4 characters, so a tag must have that many; "fmt " is padded with a space.
    auto text = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    text("RIFF");
    // The RIFF size leaves out its own 8 bytes: 36 bytes of header follow it, then the samples.
    // 3000 samples give 6036 for a file of 6044 bytes.
    u32(36 + 2 * std::uint32_t(samples));
    text("WAVE");
    text("fmt ");
    // The format chunk's 16 bytes: PCM (1), one channel, the sample rate, the bytes per second
    // (22050 * 2), the bytes per sample frame (2) and the bits per sample (16).
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    text("data");
    u32(2 * std::uint32_t(samples));
    // The amplitude of 9000 fits in 16 bits. Going through int16_t and uint16_t keeps the two's
    // complement bits of a negative sample: -1 becomes 0xFFFF.
    for (int i = 0; i < samples; ++i)
        u16(unsigned(std::uint16_t(std::int16_t(std::lround(9000 * std::sin(i * step))))));
    return w;
}

TEST(FontMake, ExtraCodePointsAreRenderedBesideTheRange) {
    if (access(kFont, R_OK) != 0)
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const std::string dir = NewFolder();
    // The range 48 to 57 is the digits; 8734 is the infinity sign and 43 the plus sign, one above
    // the range and one below it.
    ToolRun run = RunTool({"font", "make", kFont, dir + "f", "--size=12", "--first=48", "--last=57", "--extra=8734,43"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string xml = Text(ReadFile(dir + "f.xml"));
    EXPECT_NE(xml.find("code=\"8734\""), std::string::npos) << "the infinity sign";
    EXPECT_NE(xml.find("code=\"43\""), std::string::npos);
    EXPECT_NE(xml.find("code=\"57\""), std::string::npos);
    EXPECT_EQ(xml.find("code=\"58\""), std::string::npos) << "nothing beyond the range and the extras";
}

// Empty items, a word, zero, a negative number and 1114112, one past the last Unicode code point,
// are all usage errors. There is no skip for a missing font, so the list must be refused whether
// or not the font can be read.
TEST(FontMake, MalformedExtraListsAreRefused) {
    const std::string dir = NewFolder();
    for (const char* extra : {"--extra=8734,", "--extra=,1", "--extra=x", "--extra=0", "--extra=1114112", "--extra=-5"}) {
        ToolRun run = RunTool({"font", "make", kFont, dir + "f", extra});
        EXPECT_EQ(run.exitCode, 2) << extra << ": " << run.output;
    }
}

// The second pair is the one compared with a run of its own: encoder state carried over from the
// first sound would change its bytes. The two tones differ in length and pitch.
TEST(SoundEncodeRtac, EncodesEveryPairInOneRunLikeSeparateRuns) {
    const std::string dir = NewFolder();
    WriteFile(dir + "a.wav", Wave(3000, 0.05));
    WriteFile(dir + "b.wav", Wave(1000, 0.2));
    ToolRun both = RunTool({"sound", "encode-rtac", dir + "a.wav", dir + "a.rtac", dir + "b.wav", dir + "b.rtac"});
    ASSERT_EQ(both.exitCode, 0) << both.output;
    ASSERT_EQ(RunTool({"sound", "encode-rtac", dir + "b.wav", dir + "single.rtac"}).exitCode, 0);
    EXPECT_EQ(ReadFile(dir + "b.rtac"), ReadFile(dir + "single.rtac"));
    EXPECT_FALSE(ReadFile(dir + "a.rtac").empty());

    // Operands come in pairs, so an odd count is a usage error (2), while an input that cannot be
    // read is a failure of the run (1).
    EXPECT_EQ(RunTool({"sound", "encode-rtac", dir + "a.wav"}).exitCode, 2) << "an IN without its OUT";
    EXPECT_EQ(RunTool({"sound", "encode-rtac", dir + "missing.wav", dir + "x.rtac"}).exitCode, 1);
}

} // namespace
