/*
 * Feeds WAVE files to the loader and compares the 16-bit samples it plays with the samples that
 * went in. Some files come from the sox tool, and those tests are skipped without it; the others
 * are put together by MakeWave, whose fixed layout lets a test damage a field at a known offset.
 * Good files must play bit for bit at their rate and channel count, and refused ones must give no
 * source and leave a line on the console.
 */
#include "SoundFixtures.h"
#include "SoundTestSupport.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioWave.h"
#include "engine/vfs/CachedFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace SoundTest;
using namespace Vorn;

namespace {

Samples Noise(int count, std::uint32_t seed = 5) {
    Samples s(count);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods. The values cover the whole 16-bit range.
        s[i] = std::int16_t(seed >> 16);
    }
    return s;
}

// A WAVE file made by hand: fmt chunk of fmtSize bytes, the given chunks in front of the data.
Bytes MakeWave(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data,
               const std::vector<std::pair<const char*, Bytes>>& extra = {}, std::uint32_t fmtSize = 16,
               const char* dataId = "data") {
    Bytes chunks;
    PutText(chunks, "fmt ");
    PutU32(chunks, fmtSize);
    PutU16(chunks, tag);
    PutU16(chunks, channels);
    PutU32(chunks, rate);
    PutU32(chunks, rate * channels * bits / 8);
    // Bytes per frame: 4 for 16-bit stereo. The division drops fractions, so 12-bit mono gives 1.
    PutU16(chunks, channels * bits / 8);
    PutU16(chunks, bits);
    // The fields above fill 16 bytes; a larger fmtSize adds zeros, two of them for 18.
    chunks.resize(chunks.size() + fmtSize - 16, 0);
    if (fmtSize & 1)
        chunks.push_back(0);
    for (const auto& [id, body] : extra) {
        PutText(chunks, id);
        PutU32(chunks, std::uint32_t(body.size()));
        chunks.insert(chunks.end(), body.begin(), body.end());
        // Chunks start at even offsets. The pad byte is not counted in the size written before the
        // body. The data chunk gets none, so callers pass an even number of bytes.
        if (body.size() & 1)
            chunks.push_back(0);
    }
    PutText(chunks, dataId);
    PutU32(chunks, std::uint32_t(data.size()));
    chunks.insert(chunks.end(), data.begin(), data.end());
    Bytes file;
    PutText(file, "RIFF");
    // The RIFF size counts what follows it: the chunks and the 4 letters of WAVE.
    PutU32(file, std::uint32_t(chunks.size() + 4));
    PutText(file, "WAVE");
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

class AudioWaveFiles : public SoundFiles {};

} // namespace

TEST_F(AudioWaveFiles, PlaysSoxFilesAtEveryRateBitExact) {
    if (!HaveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    for (std::uint32_t rate : {11025u, 22050u, 44100u}) {
        for (std::uint32_t channels : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
            const Bytes pcm = SampleBytes(Noise(3001 * int(channels), rate + channels));
            Write("in.raw", pcm);
            ASSERT_TRUE(Run("sox -t raw -r " + std::to_string(rate) + " -e signed -b 16 -c " + std::to_string(channels) +
                            " in.raw --comment 'made by the tests' out.wav"));
            // The same file with an odd-sized chunk and a fact chunk put in front of its data.
            Bytes withChunks = ReadBack("out.wav");
            // The end is moved back by one to leave out the literal's closing zero. The search
            // takes the first match, so the comment given to sox must not contain this word.
            const auto data = std::search(withChunks.begin(), withChunks.end(), std::begin("data"), std::end("data") - 1);
            ASSERT_NE(data, withChunks.end());
            Bytes extra;
            PutText(extra, "LIST");
            PutU32(extra, 5);
            // Five counted bytes and one pad byte, so a reader that trusts the size alone would
            // look for the fact chunk one byte early.
            extra.insert(extra.end(), {'I', 'N', 'F', 'O', '!', 0});
            PutText(extra, "fact");
            PutU32(extra, 4);
            PutU32(extra, 3001);
            // The 26 new bytes go directly before the data id. The RIFF size at the file's start
            // stays as sox wrote it, so the loader must play the file although it is longer than
            // that size says.
            withChunks.insert(data, extra.begin(), extra.end());
            Write("chunks.wav", withChunks);
            for (const char* name : {"out.wav", "chunks.wav"}) {
                SmartPtr<AudioSource> sound = AudioSource::Create(name);
                ASSERT_TRUE(sound) << name;
                EXPECT_EQ(sound->GetChannels(), channels);
                EXPECT_EQ(sound->GetRate(), rate);
                EXPECT_EQ(sound->GetLength(), pcm.size());
                EXPECT_EQ(ReadAll(*sound, 1000), pcm);
            }
        }
    }
}

TEST_F(AudioWaveFiles, ConvertsOtherIntegerSampleSizes) {
    if (!HaveTool("sox"))
        GTEST_SKIP() << "sox is not installed";
    // The low byte is zero, so the 8-bit file holds these samples exactly; 24 and 32 bits hold any.
    Samples coarse = Noise(2000, 77);
    for (std::int16_t& s : coarse)
        s = std::int16_t(s & 0xFF00);
    const struct { int bits; Samples samples; } cases[] = {{8, coarse}, {24, Noise(2000, 78)}, {32, Noise(2000, 79)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        Write("in.raw", SampleBytes(c.samples));
        // -D turns off dithering, whose noise would otherwise change the samples when sox reduces
        // them to 8 bits.
        ASSERT_TRUE(Run("sox -D -t raw -r 22050 -e signed -b 16 -c 2 in.raw -b " + std::to_string(c.bits) + " out.wav"));
        SmartPtr<AudioSource> sound = AudioSource::Create("out.wav");
        ASSERT_TRUE(sound);
        // The length counts the converted 16-bit samples: 4000 bytes, even where the 24-bit file
        // holds 6000.
        EXPECT_EQ(sound->GetLength(), c.samples.size() * 2);
        EXPECT_EQ(ReadAll(*sound, 998), SampleBytes(c.samples));
        // Positions count converted bytes too, so 400 is sample 200 whatever the sample size in
        // the file.
        sound->SetPosition(400);
        Bytes part(8);
        ASSERT_EQ(sound->Read(part.data(), 8), 8);
        EXPECT_EQ(part, SampleBytes(Samples(c.samples.begin() + 200, c.samples.begin() + 204)));
    }
}

TEST_F(AudioWaveFiles, FindsTheDataBehindOtherChunks) {
    const Samples samples = Noise(64, 3);
    const Bytes data = SampleBytes(samples);
    // The odd case has bodies of 7 and 3 bytes in a row, so the walk must step over a pad byte
    // twice. The last two cases show that the data id is matched without regard to case.
    const struct { const char* name; Bytes file; } cases[] = {
        {"even chunk", MakeWave(1, 1, 22050, 16, data, {{"LIST", Bytes(10, 'x')}})},
        {"odd chunk padded", MakeWave(1, 1, 22050, 16, data, {{"junk", Bytes(7, 'y')}, {"cue ", Bytes(3, 1)}})},
        {"fmt of 18 bytes", MakeWave(1, 1, 22050, 16, data, {}, 18)},
        {"upper-case id", MakeWave(1, 1, 22050, 16, data, {}, 16, "DATA")},
        {"mixed-case id", MakeWave(1, 1, 22050, 16, data, {}, 16, "DaTa")},
    };
    for (const auto& c : cases) {
        Write("x.wav", c.file);
        SmartPtr<AudioSource> sound = AudioSource::Create("x.wav");
        ASSERT_TRUE(sound) << c.name;
        EXPECT_EQ(ReadAll(*sound), data) << c.name;
    }
    // A chunk before the fmt chunk is walked past as well.
    Bytes first = MakeWave(1, 1, 22050, 16, data);
    Bytes leading;
    PutText(leading, "JUNK");
    PutU32(leading, 5);
    leading.insert(leading.end(), {1, 2, 3, 4, 5, 0});
    // Offset 12 is just behind the RIFF header, so the new chunk comes before fmt.
    first.insert(first.begin() + 12, leading.begin(), leading.end());
    Write("y.wav", first);
    SmartPtr<AudioSource> sound = AudioSource::Create("y.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(ReadAll(*sound), data);
}

TEST_F(AudioWaveFiles, RefusesWhatItCannotPlay) {
    const Bytes data = SampleBytes(Noise(64));
    Bytes truncated = MakeWave(1, 2, 44100, 16, data);
    // The data chunk still claims 128 bytes, but 125 are left.
    truncated.resize(truncated.size() - 3);
    Bytes notRiff = MakeWave(1, 1, 44100, 16, data);
    notRiff[0] = 'X';
    Bytes dataFirst;
    PutText(dataFirst, "RIFF");
    PutU32(dataFirst, 12);
    PutText(dataFirst, "WAVE");
    PutText(dataFirst, "data");
    PutU32(dataFirst, 0);
    Bytes badAlign = MakeWave(1, 2, 44100, 16, data);
    // Offset 32 is the low byte of the frame size: 12 bytes of RIFF header, 8 of chunk header and
    // 12 into fmt. The right value for 16-bit stereo is 4.
    badAlign[32] = 3;
    Bytes noData = MakeWave(1, 1, 44100, 16, {});
    // Cuts off the 8-byte header of the empty data chunk, so this file has no data chunk, unlike
    // the "empty data" case.
    noData.resize(noData.size() - 8);
    Bytes hugeChunk = MakeWave(1, 1, 44100, 16, data, {{"LIST", Bytes(4, 0)}});
    // The extra chunk starts at 12 + 24 = 36 and its size at 40. The bytes make 0x7FFFFFFF, the
    // largest signed 32-bit value, so adding it to an offset in that type would overflow.
    hugeChunk[40] = 0xFF;
    hugeChunk[41] = 0xFF;
    hugeChunk[42] = 0xFF;
    hugeChunk[43] = 0x7F;
    const struct { const char* name; Bytes file; } cases[] = {
        {"float samples", MakeWave(3, 1, 44100, 32, data)},
        {"compressed", MakeWave(2, 1, 44100, 4, data)},
        {"three channels", MakeWave(1, 3, 44100, 16, SampleBytes(Noise(66)))},
        {"12-bit samples", MakeWave(1, 1, 44100, 12, data)},
        {"rate zero", MakeWave(1, 1, 0, 16, data)},
        {"truncated data", truncated},
        {"empty data", MakeWave(1, 1, 44100, 16, {})},
        {"no data chunk", noData},
        {"not RIFF", notRiff},
        {"data before fmt", dataFirst},
        {"block align mismatch", badAlign},
        {"chunk past the end", hugeChunk},
        {"short file", Bytes{'R', 'I', 'F', 'F'}},
        {"empty file", {}},
    };
    std::vector<std::string> lines;
    SetConsoleSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                   &lines);
    for (const auto& c : cases) {
        Write("bad.wav", c.file);
        // Emptied so that each refusal has to write a message of its own.
        lines.clear();
        EXPECT_FALSE(AudioSource::Create("bad.wav")) << c.name;
        EXPECT_FALSE(lines.empty()) << c.name;
    }
    SetConsoleSink(nullptr, nullptr);
}

TEST_F(AudioWaveFiles, SeeksReadsAndEnds) {
    const Samples samples = Noise(400, 11);
    const Bytes bytes = MakeWave(1, 2, 44100, 16, SampleBytes(samples));
    SmartPtr<CachedFile> file(new CachedFile(bytes.data(), int(bytes.size()), true));
    SmartPtr<AudioWave> sound = AudioWave::FromStream(file);
    ASSERT_TRUE(sound);
    Bytes out(1000);
    // 400 samples are 800 bytes; the request for 1000 ends there, and the next read gives 0.
    EXPECT_EQ(sound->Read(out.data(), 1000), 800);
    EXPECT_EQ(sound->Read(out.data(), 1000), 0);
    sound->SetPosition(402);   // not a frame boundary: back to 400
    EXPECT_EQ(sound->GetPosition(), 400u);
    ASSERT_EQ(sound->Read(out.data(), 4), 4);
    EXPECT_EQ(ToSamples(out.data(), 4), (Samples{samples[200], samples[201]}));
    sound->Rewind();
    EXPECT_EQ(ReadAll(*sound, 6), SampleBytes(samples));   // reads of whole samples only
}
