// "vorntool sound decode" and "vorntool sound encode-rtac", run as the program (skipped when it is not built).
#include "SoundFixtures.h"
#include "SoundTestSupport.h"

#include "engine/sound/AudioRTAC.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>

using namespace SoundTest;
using namespace Vorn;

namespace {

class SoundTool : public SoundFiles {
protected:
    void SetUp() override {
        SoundFiles::SetUp();
        // The tests run in <build>/tests/engine/sound when the build folder is not named.
        const char* build = std::getenv("VORN_BUILD_DIR");
        tool = std::string(build ? build : "../../..") + "/tools/vorntool/vorntool";
        char resolved[4096];
        if (realpath(tool.c_str(), resolved))
            tool = resolved;
        struct stat info;
        if (stat(tool.c_str(), &info) != 0)
            GTEST_SKIP() << "vorntool is not built";
    }
    std::string tool;
};

} // namespace

TEST_F(SoundTool, EncodesAndDecodesThroughTheEngine) {
    Samples samples(4000);
    for (int i = 0; i < 4000; ++i)
        samples[i] = std::int16_t(std::lround(12000 * std::sin(i * 0.05)));
    SmartPtr<AudioSource> pcm(new VectorSource(2, 22050, samples));

    // A WAVE written by hand, encoded by the tool, must equal the engine's own encoding.
    Bytes wave;
    PutText(wave, "RIFF");
    PutU32(wave, 36 + 8000);
    PutText(wave, "WAVE");
    PutText(wave, "fmt ");
    PutU32(wave, 16);
    PutU16(wave, 1);
    PutU16(wave, 2);
    PutU32(wave, 22050);
    PutU32(wave, 22050 * 4);
    PutU16(wave, 4);
    PutU16(wave, 16);
    PutText(wave, "data");
    PutU32(wave, 8000);
    const Bytes data = SampleBytes(samples);
    wave.insert(wave.end(), data.begin(), data.end());
    Write("in.wav", wave);
    ASSERT_TRUE(Run("'" + tool + "' sound encode-rtac in.wav out.rtac"));
    EXPECT_EQ(ReadBack("out.rtac"), AudioRTAC::Encode(pcm)->GetFileBytes());

    // Decoding the WAVE gives it back; decoding the .rtac gives the engine's decode of it.
    ASSERT_TRUE(Run("'" + tool + "' sound decode in.wav copy.wav"));
    EXPECT_EQ(ReadBack("copy.wav"), wave);
    ASSERT_TRUE(Run("'" + tool + "' sound decode out.rtac back.wav"));
    const Bytes back = ReadBack("back.wav");
    ASSERT_EQ(back.size(), wave.size());
    SmartPtr<AudioSource> rtac = AudioSource::Create("out.rtac");
    ASSERT_TRUE(rtac);
    EXPECT_EQ(Bytes(back.begin() + 44, back.end()), ReadAll(*rtac));

    EXPECT_FALSE(Run("'" + tool + "' sound decode missing.ogg x.wav"));
    Write("junk.wav", Bytes(100, 7));
    EXPECT_FALSE(Run("'" + tool + "' sound encode-rtac junk.wav x.rtac"));
}
