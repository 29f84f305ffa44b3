/*
 * Checks Ogg Vorbis sounds opened through AudioSource, streamed with Create and cached with
 * CreateCached, against the output of the oggdec tool. The fixture has sox make a WAV file, oggenc
 * encode it and oggdec decode it again, and the tests compare that decode with the engine's own.
 * Beyond plain decoding they cover short reads, seeking, damaged and cut files, and files made of
 * several links. Where a refusal or damage must be reported, a console sink collects the lines.
 */
#include "SoundFixtures.h"
#include "SoundTestSupport.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioOgg.h"
#include "engine/sound/AudioWave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace SoundTest;
using namespace Vorn;

namespace {

class AudioOggFiles : public SoundFiles {
protected:
    void SetUp() override {
        SoundFiles::SetUp();
        // Skipping inside SetUp also keeps the test body from running, so a machine without the
        // tools reports a skip and not a failure.
        if (!HaveTool("sox") || !HaveTool("oggenc") || !HaveTool("oggdec"))
            GTEST_SKIP() << "sox and vorbis-tools are needed";
    }

    // Encodes one second of tones at the given format as name.ogg, and oggdec's decode of it as name-ref.wav.
    void MakeOgg(const std::string& name, std::uint32_t rate, std::uint32_t channels,
                 const char* synth = "1 sine 440 sine 1250 vol 0.7") {
        // A failed ASSERT leaves only this helper, and the calling test goes on to its next check.
        ASSERT_TRUE(Run("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 " + name +
                        "-in.wav synth " + synth));
        // Each file its own stream serial: oggenc draws one from the time and its process id, which two encodes a
        // second apart can share, and links of one serial do not chain.
        static int serial = 1000;
        // The counter is raised before use and is kept between calls, so no two files encoded in
        // one run of the program share a serial.
        ASSERT_TRUE(Run("oggenc -Q -q 4 -s " + std::to_string(++serial) + " " + name + "-in.wav -o " + name + ".ogg"));
        ASSERT_TRUE(Run("oggdec -Q " + name + ".ogg -o " + name + "-ref.wav"));
    }

    // The reference is read with the engine's own WAV source, so a fault there would make these
    // tests fail too. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value; a missing file gives an empty result.
    Samples Reference(const std::string& name) {
        SmartPtr<AudioSource> ref = AudioSource::Create((name + "-ref.wav").c_str());
        EXPECT_TRUE(ref);
        if (!ref)
            return {};
        Bytes bytes = ReadAll(*ref);
        return ToSamples(bytes.data(), int(bytes.size()));
    }
};

// Looks only at the length both have in common, so callers check first that the sizes are equal.
int MaxDifference(const Samples& a, const Samples& b) {
    int worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

} // namespace

TEST_F(AudioOggFiles, DecodesLikeOggdec) {
    const struct { std::uint32_t rate, channels; } formats[] = {{44100, 2}, {22050, 1}, {11025, 2}};
    for (const auto& f : formats) {
        SCOPED_TRACE(testing::Message() << f.rate << " Hz, " << f.channels << " channels");
        MakeOgg("tone", f.rate, f.channels);
        const Samples reference = Reference("tone");
        for (bool cached : {false, true}) {
            SmartPtr<AudioSource> sound = cached ? AudioSource::CreateCached("tone.ogg") : AudioSource::Create("tone.ogg");
            ASSERT_TRUE(sound);
            EXPECT_EQ(sound->GetChannels(), f.channels);
            EXPECT_EQ(sound->GetRate(), f.rate);
            // The length is in bytes: one second of 44100 Hz stereo is 44100 x 2 x 2 = 176400.
            EXPECT_EQ(sound->GetLength(), f.rate * f.channels * 2);   // one second
            const Bytes bytes = ReadAll(*sound, 4000);
            const Samples decoded = ToSamples(bytes.data(), int(bytes.size()));
            ASSERT_EQ(decoded.size(), reference.size());
            // Two decoders need not round alike, so samples may differ by a few steps, but their
            // number may not differ at all.
            EXPECT_LE(MaxDifference(decoded, reference), 4);
        }
    }
}

TEST_F(AudioOggFiles, EndsWithAShortReadThenNothing) {
    MakeOgg("tone", 44100, 2);
    SmartPtr<AudioSource> sound = AudioSource::Create("tone.ogg");
    ASSERT_TRUE(sound);
    Bytes out(4000);
    // The position is in bytes, and 1000 bytes are 250 stereo frames. The request for 4000
    // therefore comes back short, and the one after it returns 0.
    sound->SetPosition(sound->GetLength() - 1000);
    EXPECT_EQ(sound->GetPosition(), sound->GetLength() - 1000);
    EXPECT_EQ(sound->Read(out.data(), 4000), 1000);
    EXPECT_EQ(sound->Read(out.data(), 4000), 0);
    // A request of part of a frame is rounded down to whole frames.
    sound->Rewind();
    EXPECT_EQ(sound->GetPosition(), 0u);
    EXPECT_EQ(sound->Read(out.data(), 7), 4);
}

TEST_F(AudioOggFiles, SeekingEqualsTheSliceOfASequentialDecode) {
    MakeOgg("tone", 22050, 2);
    SmartPtr<AudioSource> sound = AudioSource::Create("tone.ogg");
    ASSERT_TRUE(sound);
    const Bytes all = ReadAll(*sound);
    // Every position is a multiple of 4, the size of a stereo frame. The file is 88200 bytes long,
    // so the last position leaves a single frame and tests a short read right after a seek.
    for (std::uint32_t p : {0u, 4u, 4096u, 30000u, 44100u, 88196u}) {
        sound->SetPosition(p);
        Bytes part(400);
        const int got = sound->Read(part.data(), 400);
        ASSERT_EQ(got, int(std::min<std::size_t>(400, all.size() - p))) << p;
        EXPECT_TRUE(std::equal(part.begin(), part.begin() + got, all.begin() + p)) << "at " << p;
    }
}

TEST_F(AudioOggFiles, RefusesDamagedStreamsAndEndsOnDamageInside) {
    MakeOgg("tone", 44100, 2, "4 pinknoise vol 0.5");   // noise fills many pages
    const Bytes good = ReadBack("tone.ogg");
    Bytes garbage(5000);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = std::uint8_t(i * 131 + 7);
    std::vector<std::string> lines;
    // The sink is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the user pointer. The vector is local, which is why the sink is reset before the
    // test ends.
    SetConsoleSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                   &lines);
    const struct { const char* name; Bytes bytes; } refused[] = {
        {"garbage", garbage},
        {"headers only", Bytes(good.begin(), good.begin() + 200)},
        {"empty", {}},
    };
    for (const auto& r : refused) {
        Write("bad.ogg", r.bytes);
        // Cleared for each case, so the check below sees only lines that came from opening this
        // file.
        lines.clear();
        EXPECT_FALSE(AudioSource::Create("bad.ogg")) << r.name;
        EXPECT_FALSE(AudioSource::CreateCached("bad.ogg")) << r.name;
        EXPECT_FALSE(lines.empty()) << r.name;
    }
    EXPECT_FALSE(AudioSource::Create("missing.ogg"));

    // Damage after the headers: the decoder reports a hole, and the sound ends there with a line.
    lines.clear();
    for (std::size_t at : {good.size() / 3, good.size() / 2, good.size() - 100}) {
        Bytes damaged = good;
        // The XOR with a non-zero value changes every byte it touches, so the data is sure to
        // differ.
        for (std::size_t i = at; i < at + 64 && i < damaged.size(); ++i)
            damaged[i] ^= 0x5A;
        Write("damaged.ogg", damaged);
        SmartPtr<AudioSource> sound = AudioSource::Create("damaged.ogg");
        // Damage may also keep the file from opening at all, which is an accepted outcome here.
        if (!sound)
            continue;
        const Bytes bytes = ReadAll(*sound);
        // Four seconds of 44100 Hz stereo are 4 x 44100 x 4 = 705600 bytes, so fewer means that
        // the sound stopped early.
        EXPECT_LT(bytes.size(), std::size_t(4 * 44100 * 4)) << at;
    }
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("damaged") != std::string::npos; }),
              lines.end());
    SetConsoleSink(nullptr, nullptr);
    // A file cut short plays what oggdec gets out of it.
    for (std::size_t keep : {good.size() / 2, good.size() - 1000}) {
        Write("cut.ogg", Bytes(good.begin(), good.begin() + std::ptrdiff_t(keep)));
        ASSERT_TRUE(Run("oggdec -Q cut.ogg -o cut-ref.wav"));
        // The WAV file starts with a 44-byte header, and the rest is sample data.
        const std::size_t expected = ReadBack("cut-ref.wav").size() - 44;
        SmartPtr<AudioSource> cut = AudioSource::Create("cut.ogg");
        ASSERT_TRUE(cut);
        EXPECT_EQ(ReadAll(*cut).size(), expected) << keep;
    }
}

// oggenc writes a valid file with three channels, so the refusal here is about the channel count
// and not about damage.
TEST_F(AudioOggFiles, RefusesMoreThanTwoChannels) {
    ASSERT_TRUE(Run("sox -n -r 22050 -c 3 -b 16 three.wav synth 0.2 sine 300"));
    ASSERT_TRUE(Run("oggenc -Q three.wav -o three.ogg"));
    EXPECT_FALSE(AudioSource::Create("three.ogg"));
}

// Links of a chained file follow each other; the source plays them all from the first, in one format.
TEST_F(AudioOggFiles, ChainedLinksOfOneFormatPlayFromTheFirst) {
    MakeOgg("first", 44100, 2, "0.5 sine 440 vol 0.7");
    MakeOgg("second", 44100, 2, "0.5 sine 1250 vol 0.7");
    // A chain is made by putting whole Ogg files one behind the other. The two links have
    // different tones, so a wrong order or a missing link would show in the comparison.
    Bytes chain = ReadBack("first.ogg");
    const Bytes second = ReadBack("second.ogg");
    chain.insert(chain.end(), second.begin(), second.end());
    Write("chain.ogg", chain);
    Samples reference = Reference("first");
    const Samples tail = Reference("second");
    reference.insert(reference.end(), tail.begin(), tail.end());
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "streamed");
        SmartPtr<AudioSource> sound = cached ? AudioSource::CreateCached("chain.ogg") : AudioSource::Create("chain.ogg");
        ASSERT_TRUE(sound);
        // Two links of half a second add up to one second, 44100 frames of 4 bytes; a length taken
        // from the first link alone would be half of that.
        EXPECT_EQ(sound->GetLength(), 44100u * 4);
        const Bytes bytes = ReadAll(*sound);
        const Samples decoded = ToSamples(bytes.data(), int(bytes.size()));
        ASSERT_EQ(decoded.size(), reference.size());
        EXPECT_LE(MaxDifference(decoded, reference), 4);
    }
}

TEST_F(AudioOggFiles, ChainWhoseLinksChangeFormatIsRefused) {
    MakeOgg("first", 44100, 2, "0.3 sine 440");
    // The later links change rate and channels together, channels alone and rate alone, so a check
    // of just one of the two would let a case through.
    const struct { const char* name; std::uint32_t rate, channels; } laters[] = {
        {"mono", 22050, 1}, {"sameRateMono", 44100, 1}, {"otherRate", 22050, 2},
    };
    std::vector<std::string> lines;
    SetConsoleSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                   &lines);
    for (const auto& later : laters) {
        MakeOgg(later.name, later.rate, later.channels, "0.3 sine 880");
        Bytes chain = ReadBack("first.ogg");
        const Bytes tail = ReadBack(std::string(later.name) + ".ogg");
        chain.insert(chain.end(), tail.begin(), tail.end());
        Write("chain.ogg", chain);
        // The encoding is done by now, so the lines gathered from here on come from the two
        // attempts to open the chain. One of them has to mention that the file is chained.
        lines.clear();
        EXPECT_FALSE(AudioSource::Create("chain.ogg")) << later.name;
        EXPECT_FALSE(AudioSource::CreateCached("chain.ogg")) << later.name;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("chained") != std::string::npos; }))
            << later.name;
    }
    // The sink holds a pointer to the local vector, so it has to be removed before the vector is
    // destroyed.
    SetConsoleSink(nullptr, nullptr);
}
