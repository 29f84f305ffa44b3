/*
 * Checks the XM loader in two ways: the same bytes are read by libxmp and compared field by field,
 * and modules with one deliberate oddity are loaded to see what is kept or refused. A test
 * describes a module with the builder types, turns it into bytes with Build() and passes them to
 * CModuleSong, mostly through LoadBytes. The comparison runs from ExpectSameAsLibxmp through the
 * orders, patterns and instruments, with ExpectSameEvent called for the cells of a pattern. Where
 * a refusal is expected, a ConsoleCatcher has to exist before the load, so that the reported error
 * can be seen as well.
 */
#include "XmOracle.h"
#include "XmTestFiles.h"
#include "XmTestModules.h"

#include "engine/sound/xm/CModuleSong.h"
#include "engine/sound/xm/PatternReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace XmTest;
using Vorn::ModulePlayer::CModuleSong;
using Vorn::ModulePlayer::ModuleEvent;
using Vorn::ModulePlayer::PatternReader;

namespace {

bool LoadBytes(CModuleSong& song, const std::vector<std::uint8_t>& bytes) {
    return song.LoadFromMemory(bytes.data(), bytes.size(), "test");
}

// libxmp's view of one of our events: notes shifted an octave, key-off as its own code, the volume column's
// set range rebased and its effects moved elsewhere.
void ExpectSameEvent(const ModuleEvent& ours, const xmp_event& theirs, int pattern, int row, int channel) {
    // The trace names the cell in a failure message; without it a mismatch among thousands of
    // events could not be located.
    SCOPED_TRACE(testing::Message() << "pattern " << pattern << " row " << row << " channel " << channel);
    // Note 97 is the format's key-off, for which libxmp has two codes; either one is accepted.
    if (ours.note == 97) {
        EXPECT_TRUE(theirs.note == XMP_KEY_OFF || theirs.note == XMP_KEY_FADE);
    } else {
        // Note 0 means no note and has to stay 0, so it is kept out of the octave shift: 49 is
        // expected as 61, but 0 as 0 and not 12.
        EXPECT_EQ(theirs.note, ours.note ? ours.note + 12 : 0);
    }
    EXPECT_EQ(theirs.ins, ours.instrument);
    // 0x10 to 0x50 set the volumes 0 to 64. libxmp stores them plus one, as its 0 means no volume
    // given: 0x10 becomes 1 and 0x50 becomes 65.
    if (ours.volume >= 0x10 && ours.volume <= 0x50) {
        EXPECT_EQ(theirs.vol, ours.volume - 0x0F);
    } else if (ours.volume) {
        // The other volume column commands turn up as libxmp's second effect. Just its presence is
        // checked, not which effect it became.
        EXPECT_NE(theirs.f2t, 0);
    }
    EXPECT_EQ(theirs.fxt, ours.effect);
    EXPECT_EQ(theirs.fxp, ours.parameter);
}

// Everything libxmp reads from the file, compared with what the loader kept.
void ExpectSameAsLibxmp(const CModuleSong& song, const std::vector<std::uint8_t>& bytes) {
    Libxmp oracle;
    // A fatal assertion leaves this helper but not the test that called it, so the caller goes on
    // with its next module.
    ASSERT_TRUE(oracle.Load(bytes));
    const xmp_module& mod = oracle.Module();
    // Fatal, because the loop below indexes both order tables by this length.
    ASSERT_EQ(song.songLength, mod.len);
    for (int i = 0; i < mod.len; ++i)
        EXPECT_EQ(song.orderTable[i], mod.xxo[i]) << "order " << i;
    EXPECT_EQ(song.channelCount, mod.chn);
    EXPECT_EQ(song.defaultSpeed, mod.spd);
    EXPECT_EQ(song.defaultTempo, mod.bpm);
    EXPECT_EQ(song.restartPosition, mod.rst);
    ASSERT_EQ(song.patternCount, mod.pat - 1); // libxmp adds one empty pattern

    for (int p = 0; p < song.patternCount; ++p) {
        // The ASSERT on patternCount above keeps p inside libxmp's pattern table.
        const CModuleSong::Pattern& pattern = song.patterns[p];
        if (pattern.rowCount == 0)
            continue; // libxmp reads 0 rows as 256; the engine ends such a pattern at once
        ASSERT_EQ(pattern.rowCount, mod.xxp[p]->rows);
        // The reader walks packed data of varying event sizes, so a cell cannot be looked up
        // directly. The loops must visit rows outside and channels inside, as the file stores
        // them, and read every cell once; one skipped Read would shift all later comparisons.
        PatternReader reader(pattern.packedData.data(), std::uint32_t(pattern.packedData.size()));
        for (int r = 0; r < pattern.rowCount; ++r) {
            for (int c = 0; c < song.channelCount; ++c) {
                ModuleEvent e;
                reader.Read(e);
                ExpectSameEvent(e, oracle.Event(p, c, r), p, r, c);
            }
        }
    }

    ASSERT_EQ(song.instrumentCount, mod.ins);
    int sampleId = 0;
    for (int i = 0; i < song.instrumentCount; ++i) {
        SCOPED_TRACE(testing::Message() << "instrument " << i);
        const CModuleSong::Instrument& ins = song.instruments[i];
        const xmp_instrument& theirs = mod.xxi[i];
        // The sample loop further down uses this count to index libxmp's table as well, hence a
        // fatal check.
        ASSERT_EQ(ins.sampleCount, theirs.nsm);
        // An instrument without samples is compared no further than its count.
        if (ins.sampleCount == 0)
            continue;
        // The map starts at note 1, and libxmp's map is an octave higher: entry 48, which is note
        // 49, is compared with map[60]. Entries that name a sample the instrument lacks are left
        // out of the comparison.
        for (int n = 0; n < 96; ++n) {
            if (ins.sampleMap[n] < ins.sampleCount) {
                EXPECT_EQ(ins.sampleMap[n], theirs.map[n + 12].ins) << "note " << n + 1;
            }
        }
        EXPECT_EQ(ins.volumePointCount, theirs.aei.npt);
        EXPECT_EQ(ins.volumeSustainPoint, theirs.aei.sus);
        EXPECT_EQ(ins.volumeLoopStartPoint, theirs.aei.lps);
        EXPECT_EQ(ins.volumeLoopEndPoint, theirs.aei.lpe);
        EXPECT_EQ(ins.volumeType, theirs.aei.flg);
        // libxmp stores the points flat, tick and value in turn, so point 3 is found at data[6]
        // and data[7]. An XM envelope has room for 12 points, which bounds the loop even if a
        // larger count was declared.
        for (int k = 0; k < ins.volumePointCount && k < 12; ++k) {
            EXPECT_EQ(ins.volumeEnvelope[k].tick, theirs.aei.data[2 * k]) << "point " << k;
            EXPECT_EQ(ins.volumeEnvelope[k].value, theirs.aei.data[2 * k + 1]) << "point " << k;
        }
        EXPECT_EQ(ins.panningPointCount, theirs.pei.npt);
        for (int k = 0; k < ins.panningPointCount && k < 12; ++k) {
            EXPECT_EQ(ins.panningEnvelope[k].tick, theirs.pei.data[2 * k]);
            EXPECT_EQ(ins.panningEnvelope[k].value, theirs.pei.data[2 * k + 1]);
        }
        for (int s = 0; s < ins.sampleCount; ++s, ++sampleId) {
            SCOPED_TRACE(testing::Message() << "sample " << s);
            const CModuleSong::Sample& ours = ins.samples[s];
            // libxmp keeps the samples of the whole module in one table; the sub-instrument's sid
            // leads from this instrument's sample to its entry there.
            const xmp_sample& x = mod.xxs[theirs.sub[s].sid];
            // Both lengths count samples, not bytes, also for 16-bit data. They must agree before
            // the data loop below may index both buffers.
            ASSERT_EQ(int(ours.length), x.len);
            EXPECT_EQ(ours.Is16Bit(), (x.flg & XMP_SAMPLE_16BIT) != 0);
            EXPECT_EQ(ours.HasLoop(), (x.flg & XMP_SAMPLE_LOOP) != 0);
            if (ours.HasLoop()) {
                // We keep a start and a length, libxmp a start and an end: a loop of 20 samples
                // from 10 is expected to end at 30.
                EXPECT_EQ(int(ours.loopStart), x.lps);
                EXPECT_EQ(int(ours.loopStart + ours.loopLength), x.lpe);
            }
            EXPECT_EQ(ours.volume, theirs.sub[s].vol);
            EXPECT_EQ(ours.finetune, theirs.sub[s].fin);
            EXPECT_EQ(ours.relativeNote, theirs.sub[s].xpo);
            // libxmp rewrites the samples after a loop's end for its interpolation.
            const std::uint32_t compared = ours.HasLoop() ? ours.loopStart + ours.loopLength : ours.length;
            for (std::uint32_t k = 0; k < compared; ++k) {
                // The loader keeps 16-bit values for both kinds of sample, so an 8-bit 5 is
                // expected as 5 * 256 = 1280.
                const int expected = ours.Is16Bit() ? reinterpret_cast<const std::int16_t*>(x.data)[k]
                                                    : reinterpret_cast<const std::int8_t*>(x.data)[k] * 256;
                if (ours.data[k] != expected) {
                    ADD_FAILURE() << "sample data differs at " << k;
                    // One report for a sample is enough; a decoding error would otherwise repeat
                    // for all the values that follow it.
                    break;
                }
            }
        }
    }
}

} // namespace

TEST(CModuleSong, ReadsWhatLibxmpReads) {
    for (const NamedModule& m : AllModules()) {
        SCOPED_TRACE(m.name);
        const std::vector<std::uint8_t> bytes = m.module.Build();
        CModuleSong song;
        // Fatal, since comparing a song that failed to load would bury the cause under follow-up
        // mismatches.
        ASSERT_TRUE(LoadBytes(song, bytes));
        ExpectSameAsLibxmp(song, bytes);
    }
}

TEST(CModuleSong, LoadsThroughTheFileSystemAndFreesOnReload) {
    MountTestFolder();
    const std::string path = WriteModuleFile("rich.xm", RichModule().Build());
    CModuleSong song;
    // Takes the path through Load instead of LoadFromMemory, so file access is covered as well as
    // parsing.
    ASSERT_TRUE(song.Load(path.c_str()));
    EXPECT_EQ(song.patternCount, 3);
    EXPECT_EQ(song.instruments.size(), 3u);
    EXPECT_EQ(std::string(song.moduleName, 4), "rich");
    // The signature is 17 characters long including its trailing space, so the length is given
    // instead of relying on a terminator.
    EXPECT_EQ(std::string(song.idText, 17), "Extended Module: ");
    // Version 1.04 of the format, major number in the high byte.
    EXPECT_EQ(song.version, 0x0104);

    ConsoleCatcher console;
    // The song still holds the three instruments loaded above. A failed load has to leave it empty
    // rather than with the old contents, and has to report the error.
    EXPECT_FALSE(song.Load("missing.xm"));
    EXPECT_TRUE(song.patterns.empty());
    EXPECT_TRUE(song.instruments.empty());
    EXPECT_FALSE(console.lines.empty());
}

TEST(CModuleSong, HeadersLongerThanTheirRecordAreSkippedToTheirEnd) {
    // Both modules have the same contents and differ just in their declared header sizes. If the
    // loader advanced by fixed record sizes instead of the declared ones, whatever follows the
    // first padded header would be read from the wrong place.
    Module plain = RichModule();
    Module padded = RichModule();
    // The usual size is 276 bytes, so 24 bytes of padding lie between the order table and the
    // first pattern; the pattern headers grow from 9 to 17.
    padded.headerSize = 300;
    for (Pattern& p : padded.patterns)
        p.headerLength = 17;
    for (Instrument& ins : padded.instruments) {
        // An instrument without samples normally has a 29-byte header and one with samples 263
        // bytes, so the two kinds are padded separately. Sample headers grow from 40 to 56.
        ins.headerSize = ins.samples.empty() ? 40 : 320;
        ins.sampleHeaderSize = 56;
    }
    CModuleSong a, b;
    ASSERT_TRUE(LoadBytes(a, plain.Build()));
    ASSERT_TRUE(LoadBytes(b, padded.Build()));
    // The counts are fatal checks because the loops below index b by the sizes of a.
    ASSERT_EQ(a.instruments.size(), b.instruments.size());
    for (std::size_t i = 0; i < a.instruments.size(); ++i) {
        ASSERT_EQ(a.instruments[i].samples.size(), b.instruments[i].samples.size());
        // One byte for each of the 96 notes.
        EXPECT_EQ(0, std::memcmp(a.instruments[i].sampleMap, b.instruments[i].sampleMap, 96));
        for (std::size_t s = 0; s < a.instruments[i].samples.size(); ++s)
            EXPECT_EQ(a.instruments[i].samples[s].data, b.instruments[i].samples[s].data);
    }
    for (std::size_t p = 0; p < a.patterns.size(); ++p)
        EXPECT_EQ(a.patterns[p].packedData, b.patterns[p].packedData);
    // The sizes are kept as the file declares them, not corrected to the usual ones.
    EXPECT_EQ(b.headerSize, 300u);
    EXPECT_EQ(b.instruments[1].headerSize, 320u);
}

TEST(CModuleSong, InstrumentHeaderFieldsFollowTheDeclaredSize) {
    // Instrument 0 is an ordinary one with a sample; the two added below are the ones under test.
    Module m = SingleNoteModule(49, SquareSample(8, 10, false));
    Instrument extra = SingleSampleInstrument(SquareSample(8, 10, false));
    // With no samples in either, the declared size is the one thing that decides which fields are
    // read.
    extra.samples.clear();
    extra.sampleMap[0] = 5;
    extra.volumeEnvelope = {{0, 10}, {5, 20}};
    extra.volumeType = 1;
    extra.fadeout = 77;
    // 29 bytes end right after the sample count, before the sample map, the envelopes and the
    // fadeout. 263 bytes include them all. push_back copies, so changing the size afterwards
    // leaves the first one at 29.
    extra.headerSize = 29;
    m.instruments.push_back(extra);
    extra.headerSize = 263;
    m.instruments.push_back(extra);
    CModuleSong song;
    ASSERT_TRUE(LoadBytes(song, m.Build()));
    const CModuleSong::Instrument& small = song.instruments[1];
    EXPECT_EQ(small.headerSize, 29u);
    // The builder was given 5 here, but the field lies beyond the declared 29 bytes and must read
    // as 0 rather than be taken from the data that follows.
    EXPECT_EQ(small.sampleMap[0], 0);
    EXPECT_EQ(small.volumePointCount, 0);
    EXPECT_EQ(small.volumeFadeout, 0);
    const CModuleSong::Instrument& full = song.instruments[2];
    EXPECT_EQ(full.sampleMap[0], 5);
    EXPECT_EQ(full.volumePointCount, 2);
    EXPECT_EQ(full.volumeEnvelope[1].value, 20);
    EXPECT_EQ(full.volumeFadeout, 77);
}

TEST(CModuleSong, SamplesDecodeFromDifferences) {
    Module m = SingleNoteModule(49, SquareSample(8, 10, false));
    Sample eight;
    // The file holds differences, here 1, 1 and -2. Their running sum is 1, 2, 0, and scaled to 16
    // bits that is 256, 512, 0.
    eight.pcm = {1, 2, 0};
    Sample sixteen;
    sixteen.sixteenBit = true;
    sixteen.pcm.assign(100, 0);
    // The values climb from -15000 to 14700 in steps of 300, which does not fit in one byte, so
    // both bytes of a difference have to be used.
    for (int i = 0; i < 100; ++i)
        sixteen.pcm[i] = std::int16_t(i * 300 - 15000);
    sixteen.extraDataBytes = 1; // an odd stored length: 201 bytes
    // Comes last in the instrument, so that a wrong size for either earlier sample shows up in its
    // values.
    Sample after;
    after.pcm = {5, 6};
    Instrument ins;
    ins.samples = {eight, sixteen, after};
    m.instruments.push_back(ins);
    CModuleSong song;
    ASSERT_TRUE(LoadBytes(song, m.Build()));
    const auto& s = song.instruments[1].samples;
    // Just the first three values are compared, so the test does not depend on how long the buffer
    // is.
    EXPECT_EQ(std::vector<std::int16_t>(s[0].data.begin(), s[0].data.begin() + 3), (std::vector<std::int16_t>{256, 512, 0}));
    // 201 stored bytes make 100 whole 16-bit samples.
    EXPECT_EQ(s[1].length, 100u);
    EXPECT_EQ(s[1].data[99], 99 * 300 - 15000);
    // The odd byte is skipped, so the next sample is read from the right place.
    EXPECT_EQ(s[2].data[0], 5 * 256);
    EXPECT_EQ(s[2].data[1], 6 * 256);
}

TEST(CModuleSong, PitchFactorFollowsRelativeNoteAndFinetune) {
    // 4096 stands for a factor of 1. Twelve semitones double it to 8192. A finetune of 64 is half
    // a semitone, 4096 * 2^(0.5 / 12), which is 4216 after rounding down.
    const struct { int relativeNote, finetune, factor; } cases[] = {
        {12, 0, 8192}, {0, 64, 4216}, {0, 0, 4096}, {-12, 0, 2048}, {24, 0, 16384},
    };
    for (const auto& c : cases) {
        Sample s = SquareSample(8, 10, false);
        s.relativeNote = std::int8_t(c.relativeNote);
        s.finetune = std::int8_t(c.finetune);
        CModuleSong song;
        ASSERT_TRUE(LoadBytes(song, SingleNoteModule(49, s).Build()));
        EXPECT_EQ(song.instruments[0].samples[0].pitchFactor, c.factor) << c.relativeNote << " " << c.finetune;
    }
}

TEST(CModuleSong, LoopsAreClampedIntoTheirSample) {
    // The sample has 100 values. A loop of 500 from 10 is cut to 90 so that it ends at 100; a
    // start of 200 is pulled back to 100, which leaves a length of 0 and therefore no loop.
    const struct { std::uint32_t start, length, type; bool loops; std::uint32_t keptStart, keptLength; } cases[] = {
        {10, 20, 1, true, 10, 20},   // inside
        {10, 500, 1, true, 10, 90},  // past the end: clamped
        {200, 10, 1, false, 100, 0}, // starts beyond the sample
        {10, 0, 1, false, 10, 0},    // empty loop: none
        {10, 20, 0, false, 10, 20},  // no loop kind
        {10, 20, 2, true, 10, 20},   // ping-pong plays forward
    };
    for (const auto& c : cases) {
        Sample s = SquareSample(100, 10, true);
        s.loopStart = c.start;
        s.loopLength = c.length;
        s.loopType = std::uint8_t(c.type);
        CModuleSong song;
        ASSERT_TRUE(LoadBytes(song, SingleNoteModule(49, s).Build()));
        const CModuleSong::Sample& loaded = song.instruments[0].samples[0];
        EXPECT_EQ(loaded.HasLoop(), c.loops) << c.start << "+" << c.length;
        // Start and length are checked for unlooped samples too: with type 0 they stay at 10 and
        // 20, so code has to ask HasLoop() and not test the length.
        EXPECT_EQ(loaded.loopStart, c.keptStart);
        EXPECT_EQ(loaded.loopLength, c.keptLength);
    }
}

TEST(CModuleSong, EmptyPatternsAndMissingTrailingInstrumentsAreAccepted) {
    Module m = SingleNoteModule(49, SquareSample(8, 10, false));
    m.AddPattern(32); // nothing in it: stored with no packed data
    m.orders = {0, 1};
    m.declaredInstruments = 4; // the file ends after the first
    CModuleSong song;
    ASSERT_TRUE(LoadBytes(song, m.Build()));
    EXPECT_EQ(song.patterns[1].packedSize, 0);
    EXPECT_EQ(song.patterns[1].rowCount, 32);
    // The list has the declared number of entries, not the number found in the file; those past
    // the end of the file are empty.
    ASSERT_EQ(song.instruments.size(), 4u);
    EXPECT_EQ(song.instruments[0].samples.size(), 1u);
    EXPECT_TRUE(song.instruments[3].samples.empty());
}

TEST(CModuleSong, DamagedModulesAreRefused) {
    using Edit = std::function<void(Module&)>;
    // Each edit damages one property of a module that otherwise loads. It starts with one pattern,
    // so adding 256 makes 257. For song length 257 the header grows along with the orders, so that
    // the length itself is at fault; a header size of 22 leaves room for 2 orders after the 20
    // bytes before the table, while the song claims 4. The channel cases drop the patterns, so no
    // pattern data is left to disagree with the new count.
    const struct { const char* what; Edit edit; } cases[] = {
        {"song length 0", [](Module& m) { m.orders.clear(); }},
        {"song length 257", [](Module& m) { m.orders.assign(257, 0); m.headerSize = 20 + 257; }},
        {"no channels", [](Module& m) { m.channels = 0; m.patterns.clear(); m.orders = {0}; }},
        {"129 channels", [](Module& m) { m.channels = 129; m.patterns.clear(); }},
        {"257 patterns", [](Module& m) { for (int i = 0; i < 256; ++i) m.AddPattern(1); }},
        {"256 instruments", [](Module& m) { m.declaredInstruments = 256; }},
        {"speed 0", [](Module& m) { m.speed = 0; }},
        {"speed 32", [](Module& m) { m.speed = 32; }},
        {"tempo 31", [](Module& m) { m.tempo = 31; }},
        {"tempo 256", [](Module& m) { m.tempo = 256; }},
        {"order table shorter than the song", [](Module& m) { m.orders = {0, 0, 0, 0}; m.headerSize = 22; }},
        {"header size beyond the file", [](Module& m) { m.headerSize = 0xFFFFFFF0u; }},
        {"257 rows", [](Module& m) { m.AddPattern(257); }},
        {"pattern data short of its rows", [](Module& m) { m.patterns[0].cutPackedBytes = 2; }},
        {"pattern header beyond the file", [](Module& m) { m.patterns[0].headerLength = 0x7FFFFFFF; }},
        {"17 samples", [](Module& m) { m.instruments[0].samples.assign(17, SquareSample(4, 1, false)); }},
        {"instrument header beyond the file", [](Module& m) { m.instruments[0].headerSize = 0x10000000; }},
        {"sample header size beyond the file", [](Module& m) { m.instruments[0].sampleHeaderSize = 0x40000000; }},
    };
    for (const auto& c : cases) {
        Module m = SingleNoteModule(49, SquareSample(8, 10, false));
        c.edit(m);
        std::vector<std::uint8_t> bytes = m.Build();
        // Created anew for each case, so that a message from an earlier case cannot count for this
        // one.
        ConsoleCatcher console;
        CModuleSong song;
        EXPECT_FALSE(LoadBytes(song, bytes)) << c.what;
        EXPECT_FALSE(console.lines.empty()) << c.what;
        // A load that fails late may have filled some lists already; a refused module must leave
        // none of it behind.
        EXPECT_TRUE(song.patterns.empty() && song.instruments.empty()) << c.what;
    }
}

TEST(CModuleSong, EveryCutShortFileIsRefusedUnlessItEndsBetweenInstruments) {
    Module m = RichModule();
    const std::vector<std::uint8_t> bytes = m.Build();
    // Where each instrument starts: a file cut exactly there is a module with trailing empty instruments.
    Module noInstruments = m;
    noInstruments.instruments.clear();
    // Without instruments the file ends where the first one would start, so its size is the first
    // boundary.
    std::vector<std::size_t> boundaries = {noInstruments.Build().size()};
    // The first i instruments end where instrument i starts. The loop stops before the full count,
    // since that would be the complete file and not a cut.
    for (std::size_t i = 1; i < m.instruments.size(); ++i) {
        Module part = m;
        part.instruments.resize(i);
        part.declaredInstruments = int(m.instruments.size());
        boundaries.push_back(part.Build().size());
    }
    ConsoleCatcher console;
    // Covers sizes from 0 to one byte less than the whole file. The buffer stays complete, so a
    // loader that reads past the given size finds valid data and gives itself away by succeeding.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CModuleSong song;
        const bool loaded = song.LoadFromMemory(bytes.data(), size, "cut");
        const bool boundary = std::find(boundaries.begin(), boundaries.end(), size) != boundaries.end();
        // Checks both directions: a cut inside a record must fail, and a cut at a boundary must
        // load.
        ASSERT_EQ(loaded, boundary) << "cut at " << size;
    }
}
