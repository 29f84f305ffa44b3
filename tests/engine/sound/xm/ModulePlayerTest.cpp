/*
 * Drives the player tick by tick or by rendering, and checks its channel state and output against
 * hand-computed values, independent formulas and libxmp's row sequence. Most tests build a small
 * module, wrap it in Playing and advance it with Ticks, Render or ProcessRow before looking at the
 * channels. Timing is the thread through all of them: a row is read when the tick count reaches
 * the speed, so with speed 6 the first row comes on the sixth tick. Tests that set the speed to 1
 * do so to have a row on every tick. The last test pins the complete output by checksum.
 */
#include "XmOracle.h"
#include "XmTestModules.h"

#include "engine/sound/xm/ModulePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace XmTest;
using Vorn::ModulePlayer::CModuleSong;
using Vorn::ModulePlayer::ModulePlayer;

namespace {

// A loaded song and a player over it, playing every order.
struct Playing {
    explicit Playing(const Module& module) : bytes(module.Build()) {
        loaded = song.LoadFromMemory(bytes.data(), bytes.size(), "test");
        player.Play(&song);
        // Without an order range the player renders nothing, so this has to follow Play before a
        // test can advance.
        player.SetOrderRange(-1, -1);
    }
    // Dereferences without a check, so i has to be a channel of the song.
    const ModulePlayer::Channel& Channel(int i) const { return *player.GetChannel(i); }
    std::vector<std::int16_t> Render(int n) {
        // The result of the player's Render is dropped; out starts as zeros, so the buffer has
        // defined contents in any case.
        std::vector<std::int16_t> out(static_cast<std::size_t>(n));
        player.Render(out.data(), n);
        return out;
    }
    // Advances the song without mixing output, for tests that look at channel state between two
    // ticks.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            player.Tick();
    }

    std::vector<std::uint8_t> bytes;
    // Declared before the player, which works on it by pointer, so that the song is destroyed
    // after the player.
    CModuleSong song;
    ModulePlayer player;
    // A constructor cannot use ASSERT, so the result is kept for the test to check.
    bool loaded = false;
};

// A held, constant sample: a note on it is audible from its first output sample.
Sample ConstantSample(int value = 100) {
    Sample s;
    s.pcm.assign(64, std::int16_t(value));
    // The loop covers the whole sample, so the note sounds until something else ends it, and its
    // level does not vary with the position.
    s.loopLength = 64;
    s.loopType = 1;
    return s;
}

// Pitch table entry of the player's formula, evaluated independently.
std::int32_t PitchEntry(int note) { return std::int32_t(std::exp2f((float(note) - 66.15f) / 12.0f) * 4096.0f); }

// What is known at the moment a row is read. The tick is part of the comparison, so a timing drift
// shows even when the sequence of rows is right.
struct RowRecord {
    int order, row, speed, tempo, tick;
    bool operator==(const RowRecord& o) const {
        return order == o.order && row == o.row && speed == o.speed && tempo == o.tempo && tick == o.tick;
    }
};

// Lets a failed comparison print its values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const RowRecord& r) {
    return os << "{order " << r.order << " row " << r.row << " speed " << r.speed << " tempo " << r.tempo
              << " tick " << r.tick << "}";
}

} // namespace

TEST(ModulePlayer, NothingPlaysWithoutASongOrAnOrderRange) {
    ModulePlayer player;
    std::int16_t out[16] = {};
    EXPECT_EQ(player.Render(out, 16), 0);
    // The values before a song is played: tempo 120 gives 120 * 2 / 5 = 48 ticks a second, and
    // 22050 / 48 is 459.
    EXPECT_EQ(player.GetSamplesPerTick(), 459);
    EXPECT_EQ(player.GetSpeed(), 8);
    EXPECT_EQ(player.GetTempo(), 120);
    EXPECT_EQ(player.GetRowPosition(), 0);
    EXPECT_EQ(player.GetChannelLevel(0), 0);
    // Setting a range, ticking and processing a row must all do nothing without a song, rather
    // than touch a missing one.
    player.SetOrderRange(0, 0); // no song: nothing
    player.Tick();
    player.ProcessRow();
    EXPECT_EQ(player.Render(out, 16), 0);

    const std::vector<std::uint8_t> bytes = RichModule().Build();
    CModuleSong song;
    ASSERT_TRUE(song.LoadFromMemory(bytes.data(), bytes.size()));
    player.Play(&song);
    EXPECT_EQ(player.Render(out, 16), 0); // no order range yet
    // The end may lie beyond the song; playback starts at the requested order 3.
    player.SetOrderRange(3, 99);
    EXPECT_EQ(player.GetOrderPosition(), 3);
    EXPECT_EQ(player.Render(out, 16), 1);
    // A channel number outside the song gives level 0 instead of an access out of bounds.
    EXPECT_EQ(player.GetChannelLevel(-1), 0);
    EXPECT_EQ(player.GetChannelLevel(4), 0);
}

TEST(ModulePlayer, FirstRowIsReadOnTheSpeedthTickThenOneRowPerSpeedTicks) {
    Module m = SingleNoteModule(49, ConstantSample());
    m.speed = 6;
    m.tempo = 125;
    Playing p(m);
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(p.player.GetSamplesPerTick(), 441);
    // Five full ticks of 441 samples pass before the sixth reads row 0, so the output up to there
    // is silent.
    std::vector<std::int16_t> silence = p.Render(5 * 441);
    for (std::int16_t s : silence)
        ASSERT_EQ(s, 0);
    EXPECT_EQ(p.player.GetRow(), 0);
    // This sample opens the sixth tick: the note starts at once, and GetRow already names the next
    // row to read.
    EXPECT_NE(p.Render(1)[0], 0);
    EXPECT_EQ(p.player.GetRow(), 1);
    // A row lasts 6 * 441 = 2646 samples. One was rendered above, so 2645 more complete the row
    // without starting the next.
    p.Render(2645);
    EXPECT_EQ(p.player.GetRow(), 1);
    p.Render(1);
    EXPECT_EQ(p.player.GetRow(), 2);
    // Half way through the row.
    p.Render(3 * 441);
    // The position has 16 fraction bits: row 2 plus 3 of 6 ticks is 131072 + 32768 = 163840.
    EXPECT_EQ(p.player.GetRowPosition(), (2 << 16) + (3 << 16) / 6);
}

TEST(ModulePlayer, SamplesPerTickFollowTheTempo) {
    // Ticks a second are rounded down before the division: tempo 32 gives 12.8, taken as 12, and
    // 22050 / 12 is 1837, where an exact division would give 1722.
    const struct { int tempo, samples; } cases[] = {{125, 441}, {120, 459}, {32, 1837}, {255, 216}, {150, 367}};
    for (const auto& c : cases) {
        Module m = SingleNoteModule(49, ConstantSample());
        m.tempo = c.tempo;
        Playing p(m);
        EXPECT_EQ(p.player.GetSamplesPerTick(), c.samples) << c.tempo;
    }
}

TEST(ModulePlayer, RowSequenceSpeedAndTempoMatchLibxmp) {
    for (const Module& m : {SequenceModule(), RichModule()}) {
        SCOPED_TRACE(m.name);
        Playing ours(m);
        ASSERT_TRUE(ours.loaded);
        Libxmp theirs;
        ASSERT_TRUE(theirs.Load(ours.bytes));
        ASSERT_TRUE(theirs.Start());

        const int rows = 400;
        std::vector<RowRecord> expected, actual;
        // The upper bound on frames ends the loop if a module stops producing rows, instead of
        // letting the test hang.
        for (int frame = 0; int(expected.size()) < rows && frame < 100000; ++frame) {
            ASSERT_EQ(xmp_play_frame(theirs.context), 0);
            xmp_frame_info info;
            xmp_get_frame_info(theirs.context, &info);
            // Our first row comes on the tick numbered by the starting speed; libxmp's on its frame 0.
            if (info.frame == 0)
                expected.push_back({info.pos, info.row, info.speed, info.bpm, frame + m.speed});
        }
        for (int tick = 1; int(actual.size()) < rows && tick < 100000; ++tick) {
            // Read before the tick, since processing a row moves the position on to the next one.
            const int order = ours.player.GetOrderPosition(), row = ours.player.GetRow();
            ours.player.Tick();
            // The counter returns to 0 on the tick that reads a row, which is how a new row is
            // recognized from outside.
            if (ours.player.GetTickCounter() == 0)
                actual.push_back({order, row, ours.player.GetSpeed(), ours.player.GetTempo(), tick});
        }
        // If either side gave up early the lists differ in length, and the loop below could not
        // index both.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "row " << i;
    }
}

TEST(ModulePlayer, VolumeColumnActsOnceOnItsRow) {
    // The player counts 1024 for one unit of the file's volume, so 32 becomes 32768. Plain slides
    // move by 1024 a unit, fine ones by 4: 0x72 gives 32768 + 2048 = 34816, while 0x95 adds just
    // 20.
    const struct { std::uint8_t column; int rowVolume, tickVolume; } cases[] = {
        {0x50, 65536, 65535},          // set 64: clamped by the next tick
        {0x30, 32 * 1024, 32 * 1024},  // set 32
        {0x85, 32768 - 20, 32768 - 20},  // fine down 5 * 4
        {0x95, 32768 + 20, 32768 + 20},  // fine up
        {0x65, 32768 - 5120, 32768 - 5120}, // slide down, once
        {0x72, 32768 + 2048, 32768 + 2048},
        {0xA3, 32768, 32768},          // other columns leave the volume
    };
    for (const auto& c : cases) {
        Sample s = ConstantSample();
        s.volume = 32;
        Module m = SingleNoteModule(49, s);
        m.speed = 2;
        m.patterns[0].At(1, 0).volume = c.column;
        Playing p(m);
        p.Ticks(2); // row 0: the note at its default volume
        ASSERT_EQ(p.Channel(0).volume, 32768);
        // Processes row 1 directly instead of waiting for its tick, so the volume is seen before
        // the tick's own clamping: 0x50 shows 65536 here and 65535 after the tick.
        p.player.ProcessRow();
        EXPECT_EQ(p.Channel(0).volume, c.rowVolume) << int(c.column);
        p.player.Tick();
        EXPECT_EQ(p.Channel(0).volume, c.tickVolume) << int(c.column);
        // With speed 2 this is the second tick since the last counted row, so row 2 is read. A
        // command that carried over would change the volume again.
        p.player.Tick(); // the next row is empty: no change
        EXPECT_EQ(p.Channel(0).volume, c.tickVolume) << int(c.column);
    }
}

TEST(ModulePlayer, SpeedAndTempoEffect) {
    // Parameters from 1 to 31 set the speed and those from 32 up the tempo, with 31 and 32 as the
    // two sides of the limit. 0 changes neither, so speed 6 remains.
    const struct { int parameter, speed, tempo, samplesPerTick; } cases[] = {
        {31, 31, 125, 441}, {32, 6, 32, 1837}, {1, 1, 125, 441}, {0, 6, 125, 441}, {255, 6, 255, 216},
    };
    for (const auto& c : cases) {
        Module m = SingleNoteModule(49, ConstantSample());
        m.patterns[0].At(0, 0).effect = 15;
        m.patterns[0].At(0, 0).parameter = std::uint8_t(c.parameter);
        Playing p(m);
        // The module starts with speed 6, so the sixth tick reads row 0 and its effect.
        p.Ticks(6);
        EXPECT_EQ(p.player.GetSpeed(), c.speed) << c.parameter;
        EXPECT_EQ(p.player.GetTicksPerRow(), c.speed) << c.parameter;
        EXPECT_EQ(p.player.GetTempo(), c.tempo) << c.parameter;
        EXPECT_EQ(p.player.GetSamplesPerTick(), c.samplesPerTick) << c.parameter;
    }
}

TEST(ModulePlayer, InstrumentByteZeroKeepsInstrumentAndVolume) {
    Module m = SingleNoteModule(49, ConstantSample());
    Instrument second = SingleSampleInstrument(ConstantSample(50));
    m.instruments.push_back(second);
    m.speed = 1;
    Pattern& pat = m.patterns[0];
    // The fields of an event are note, instrument, volume column, effect and parameter.
    // Instruments count from 1 in the file but from 0 in the song, so 2 selects instruments[1].
    pat.At(0, 0) = {49, 2, 0x20, 0, 0}; // instrument 2 at volume 16
    pat.At(1, 0) = {52, 0, 0, 0, 0};    // no instrument byte
    pat.At(2, 0) = {53, 1, 0, 0, 0};    // instrument 1: its default volume
    Playing p(m);
    p.Ticks(1);
    EXPECT_EQ(p.Channel(0).instrument, &p.song.instruments[1]);
    EXPECT_EQ(p.Channel(0).volume, 16 * 1024);
    p.Ticks(1);
    // The note changes while instrument and volume stay, which shows that the note was taken and
    // not the whole row ignored.
    EXPECT_EQ(p.Channel(0).note, 52);
    EXPECT_EQ(p.Channel(0).instrument, &p.song.instruments[1]);
    EXPECT_EQ(p.Channel(0).instrumentNumber, 1);
    EXPECT_EQ(p.Channel(0).volume, 16 * 1024);
    p.Ticks(1);
    EXPECT_EQ(p.Channel(0).instrument, &p.song.instruments[0]);
    // The instrument byte brings back the sample's default volume of 64, that is 65536, limited to
    // 65535 by the tick.
    EXPECT_EQ(p.Channel(0).volume, 65535);
}

TEST(ModulePlayer, VolumeEnvelopeRunsAndItsSustainHoldsUntilKeyOff) {
    // Sustain point 1 is the last point, where reaching the end finishes the note before any hold.
    // Point 0 holds the envelope at its very start.
    for (int sustain : {1, 0}) {
        SCOPED_TRACE(sustain);
        Module m = SingleNoteModule(49, ConstantSample());
        m.speed = 1;
        Instrument& ins = m.instruments[0];
        ins.volumeEnvelope = {{0, 64}, {10, 0}};
        ins.volumeType = 1;
        ins.volumeSustain = std::uint8_t(sustain);
        m.patterns[0].At(30, 0).note = 97; // key off
        Playing p(m);
        p.Ticks(1); // note start; envelope tick 0
        EXPECT_EQ(p.Channel(0).envelopeVolume, 64);
        if (sustain == 1) {
            for (int t = 1; t < 9; ++t) {
                p.Ticks(1);
                // The envelope falls from 64 to 0 in 10 ticks with integer rounding: at t = 3 it
                // is 64 - 19 = 45.
                EXPECT_EQ(p.Channel(0).envelopeVolume, 64 - 64 * t / 10) << t;
                ASSERT_NE(p.Channel(0).sample, nullptr) << t;
            }
            p.Ticks(1); // the envelope tick reaches 10, the last point: the note ends
            EXPECT_EQ(p.Channel(0).sample, nullptr);
        } else {
            // Far longer than the 10 ticks of the envelope, so just the sustain can keep the note
            // at full volume.
            for (int t = 1; t < 30; ++t) {
                p.Ticks(1);
                ASSERT_EQ(p.Channel(0).envelopeVolume, 64) << t;
                ASSERT_NE(p.Channel(0).sample, nullptr);
            }
            p.Ticks(1); // row 30: key off releases the hold
            EXPECT_TRUE(p.Channel(0).keyOff);
            p.Ticks(5);
            EXPECT_LT(p.Channel(0).envelopeVolume, 64);
            // 15 ticks have passed since the key-off, more than the 10 the released envelope needs
            // to run out.
            p.Ticks(10);
            EXPECT_EQ(p.Channel(0).sample, nullptr);
        }
    }
}

TEST(ModulePlayer, PatternBreakSkipsTheRestOfItsRow) {
    Module m = SingleNoteModule(49, ConstantSample(), 2);
    m.speed = 1;
    m.AddPattern(8);
    m.orders = {0, 1};
    m.patterns[0].At(2, 0) = {0, 0, 0, 13, 5}; // the parameter is ignored
    m.patterns[0].At(2, 1) = {49, 1, 0, 0, 0};
    Playing p(m);
    // Speed 1 reads rows 0, 1 and 2. Channel 0 breaks on row 2 before channel 1 is processed, so
    // the note there must not start, and play continues at row 0 of the next order and not at row
    // 5.
    p.Ticks(3);
    EXPECT_EQ(p.player.GetOrderPosition(), 1);
    EXPECT_EQ(p.player.GetRow(), 0);
    EXPECT_EQ(p.Channel(1).sample, nullptr);
}

TEST(ModulePlayer, EffectsActOnEveryTick) {
    // Row 0 starts the note (speed 3), row 1 carries the effect; checked after the 3 ticks of row 1.
    struct Case {
        const char* what;
        Event row1;
        // Models one tick of the effect on the test's own step and volume, which are then compared
        // with the channel.
        std::function<void(std::int32_t& step, std::int32_t& volume, std::int32_t target)> tick;
        bool keyOff;
    };
    // Volume effects act on all three ticks of the row, the fine ones too: 0x04 takes 4 * 1024
    // each time, so 40960 ends at 28672, and 0xA3 adds 3 * 256 = 768 three times, giving 43264.
    const Case cases[] = {
        {"portamento up", {0, 0, 0, 1, 8}, [](auto& s, auto&, auto) { s += (s * 8) >> 9; }, false},
        {"portamento down", {0, 0, 0, 2, 8}, [](auto& s, auto&, auto) { s -= (s * 8) >> 9; }, false},
        {"tone portamento", {61, 0, 0, 3, 16},
         [](auto& s, auto&, auto t) {
             // The distance is taken from the current step, so it changes from tick to tick. A
             // move that would overshoot lands exactly on the target.
             const std::int32_t d = (s * 16) >> 8;
             s = std::abs(t - s) >= d ? s + (t > s ? d : -d) : t;
         },
         false},
        {"volume slide down", {0, 0, 0, 10, 0x04}, [](auto&, auto& v, auto) { v = std::max(0, v - 4096); }, false},
        {"vibrato with volume slide", {0, 0, 0, 6, 0x30}, [](auto&, auto& v, auto) { v = std::min(65535, v + 3072); }, false},
        {"fine volume up", {0, 0, 0, 14, 0xA3}, [](auto&, auto& v, auto) { v = std::min(65535, v + 768); }, false},
        {"fine volume down", {0, 0, 0, 14, 0xB3}, [](auto&, auto& v, auto) { v = std::max(0, v - 768); }, false},
        {"set volume", {0, 0, 0, 12, 20}, [](auto&, auto& v, auto) { v = 20 * 1024; }, false},
        {"key off", {0, 0, 0, 20, 0}, [](auto&, auto&, auto) {}, true},
        {"ignored effect", {0, 0, 0, 4, 0x44}, [](auto&, auto&, auto) {}, false},
    };
    for (const Case& c : cases) {
        Sample s = ConstantSample();
        s.volume = 40;
        Module m = SingleNoteModule(49, s);
        m.speed = 3;
        m.patterns[0].At(1, 0) = c.row1;
        Playing p(m);
        p.Ticks(5); // row 0 on tick 3; row 1 comes with tick 6
        std::int32_t step = p.Channel(0).step, volume = p.Channel(0).volume;
        ASSERT_EQ(volume, 40 * 1024);
        // A note on the effect's row gives the new target; without one the target stays the pitch
        // the channel already has.
        const std::int32_t target =
            c.row1.note ? (p.song.instruments[0].samples[0].pitchFactor * PitchEntry(c.row1.note)) >> 12 : step;
        // The first of these ticks reads row 1 and applies its effect at once, so the effect acts
        // three times and not twice.
        for (int t = 0; t < 3; ++t) {
            p.Ticks(1);
            c.tick(step, volume, target);
        }
        EXPECT_EQ(p.Channel(0).step, step) << c.what;
        EXPECT_EQ(p.Channel(0).volume, volume) << c.what;
        EXPECT_EQ(p.Channel(0).keyOff, c.keyOff) << c.what;
        EXPECT_EQ(p.Channel(0).targetStep, target) << c.what;
    }
}

TEST(ModulePlayer, PitchOfASingleNoteFollowsThePitchTable) {
    const struct { int note, relativeNote, finetune; } cases[] = {
        {1, 0, 0}, {13, 0, 0}, {49, 0, 0}, {49, 12, 0}, {49, -5, 100}, {73, 0, -64}, {95, 0, 0}, {96, 0, 0},
    };
    const int period = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "note " << c.note << " " << c.relativeNote << " " << c.finetune);
        Sample s = SquareSample(period, 120, false);
        s.relativeNote = std::int8_t(c.relativeNote);
        s.finetune = std::int8_t(c.finetune);
        Module m = SingleNoteModule(c.note, s);
        m.speed = 1;
        Playing p(m);
        const std::int32_t factor = p.song.instruments[0].samples[0].pitchFactor;
        EXPECT_EQ(p.player.GetPitch(c.note), PitchEntry(c.note));
        // Both factors have 12 fraction bits, so their product is shifted back by 12; 64 bits keep
        // the product from overflowing.
        const std::int32_t step = std::int32_t((std::int64_t(factor) * PitchEntry(c.note)) >> 12);
        p.Ticks(1);
        ASSERT_EQ(p.Channel(0).step, step);

        // The rendered square wave has the frequency that step gives.
        const std::vector<std::int16_t> out = p.Render(4 * 22050);
        int first = -1, last = -1, crossings = 0;
        for (std::size_t i = 1; i < out.size(); ++i) {
            // A square wave changes sign twice a period, and counting the changes does not depend
            // on its height.
            if ((out[i - 1] < 0) != (out[i] < 0)) {
                if (first < 0)
                    first = int(i);
                last = int(i);
                ++crossings;
            }
        }
        // Also makes sure that first and last differ before their distance is used as a divisor.
        ASSERT_GT(crossings, 10);
        // Between the first and last of n crossings lie n - 1 half periods, hence the division by
        // 2. Measuring from crossing to crossing leaves out the incomplete periods at both ends.
        const double measured = (crossings - 1) / 2.0 / (last - first) * 22050.0;
        // At a step of 4096 a period of 16 samples gives 22050 / 16 = 1378.125 Hz.
        const double expected = step / 4096.0 * 22050.0 / period;
        EXPECT_NEAR(measured, expected, expected * 0.005);
    }
}

TEST(ModulePlayer, EmptyLoopPlaysOnceAndEnds) {
    Sample s = SquareSample(64, 100, false);
    s.loopLength = 0;
    Module m = SingleNoteModule(49, s);
    m.speed = 1;
    Playing p(m);
    p.Ticks(1);
    ASSERT_NE(p.Channel(0).sample, nullptr);
    EXPECT_FALSE(p.Channel(0).sample->HasLoop());
    const std::vector<std::int16_t> out = p.Render(22050);
    EXPECT_EQ(p.Channel(0).sample, nullptr);
    // Both ends are checked: silence at the end proves that the note stopped, and sound at the
    // start that it played at all.
    EXPECT_NE(out[10], 0);
    EXPECT_EQ(out.back(), 0);
}

TEST(ModulePlayer, LongSamplesPlayPastTheRangeOfA32BitPosition) {
    Module m = EdgeModule();
    m.speed = 31; // rows long enough for note 96 to reach the end of its 600000 samples
    Playing p(m);
    ASSERT_TRUE(p.loaded);
    std::int64_t furthest = 0;
    // 880 blocks of 1000 samples are about 40 seconds at 22050 samples a second.
    for (int block = 0; block < 40 * 22; ++block) {
        p.Render(1000);
        if (p.Channel(1).sample)
            furthest = std::max(furthest, p.Channel(1).position);
    }
    // With 12 fraction bits 2^31 is sample 524288, which lies inside the 600000 samples, so a
    // position kept in 32 bits would turn negative before the end.
    EXPECT_GT(furthest, std::int64_t(1) << 31);
    ASSERT_NE(p.Channel(1).sample, nullptr); // looping all the while
}

TEST(ModulePlayer, EdgesOfTheSongAreSound) {
    Module m = EdgeModule();
    Playing p(m);
    ASSERT_TRUE(p.loaded);
    p.Ticks(2); // row 0
    // Note 96 uses its own map entry (sample 1) and the pitch one semitone above note 95.
    ASSERT_EQ(p.Channel(2).sample, &p.song.instruments[2].samples[1]);
    EXPECT_EQ(p.Channel(3).sample, &p.song.instruments[2].samples[0]);
    EXPECT_EQ(p.Channel(2).targetStep, (p.song.instruments[2].samples[1].pitchFactor * PitchEntry(96)) >> 12);
    EXPECT_GT(PitchEntry(96), PitchEntry(95));
    // A runaway portamento stops at the highest step.
    p.Ticks(30);
    EXPECT_EQ(p.Channel(4).step, ModulePlayer::kMaxStep);

    // Orders: 0 (16 rows), 1 (0 rows: over at once), 7 (no such pattern: 64 empty rows), then 0 again.
    Playing q(m);
    std::vector<std::pair<int, int>> rows;
    // 162 rows are enough to pass the end of the song and see it start again.
    for (int i = 0; i < 2 * (16 + 64) + 2; ++i) {
        const int order = q.player.GetOrderPosition(), row = q.player.GetRow();
        q.player.ProcessRow();
        // The player may still report order 1 before the row is processed. Having no rows, that
        // order yields to order 2, whose first row is the one played, so it is recorded as 2.
        rows.push_back({order == 1 ? 2 : order, row});
    }
    EXPECT_EQ(rows[15], std::make_pair(0, 15));
    EXPECT_EQ(rows[16], std::make_pair(2, 0));
    EXPECT_EQ(rows[16 + 63], std::make_pair(2, 63));
    EXPECT_EQ(rows[16 + 64], std::make_pair(3, 0));
    // Orders 0 and 2 take 16 + 64 = 80 rows and order 3 another 16, so entry 96 is the first of
    // the second round.
    EXPECT_EQ(rows[16 + 64 + 16], std::make_pair(0, 0)); // the song loops
}

TEST(ModulePlayer, NotesOnMissingInstrumentsAndSamplesStartNothing) {
    Module m = SingleNoteModule(49, ConstantSample(), 3);
    m.instruments.push_back(Instrument{}); // no samples
    m.instruments[0].sampleMap[60] = 7;    // note 61 maps to a sample the instrument lacks
    m.speed = 1;
    // Three ways for a note to have no sample: instrument 9 does not exist, instrument 2 has no
    // samples, and note 61 of instrument 1 maps to a missing one.
    m.patterns[0].At(0, 0) = {49, 9, 0, 0, 0};
    m.patterns[0].At(0, 1) = {49, 2, 0, 0, 0};
    m.patterns[0].At(0, 2) = {61, 1, 0, 0, 0};
    Playing p(m);
    p.Ticks(1);
    EXPECT_EQ(p.Channel(0).sample, nullptr);
    EXPECT_EQ(p.Channel(0).instrument, nullptr);
    EXPECT_EQ(p.Channel(1).sample, nullptr);
    EXPECT_EQ(p.Channel(2).sample, nullptr);
    // The instrument is taken over even though the note finds no sample, unlike on channel 0,
    // where there is no instrument to take.
    EXPECT_EQ(p.Channel(2).instrument, &p.song.instruments[0]);
    std::vector<std::int16_t> out = p.Render(1000);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
}

TEST(ModulePlayer, LevelFallsEveryTickAndKeyOffChannelReleasesTheSustain) {
    Module m = SingleNoteModule(49, ConstantSample());
    m.speed = 1;
    m.instruments[0].volumeEnvelope = {{0, 64}, {4, 64}, {8, 0}};
    m.instruments[0].volumeType = 1;
    m.instruments[0].volumeSustain = 1;
    Playing p(m);
    p.Ticks(1); // the note starts the level, then the tick lowers it
    // The level drops by 1512 a tick, starting on the very tick of the note: 65535 becomes 64023.
    EXPECT_EQ(p.player.GetChannelLevel(0), 65535 - 1512);
    p.Ticks(1);
    EXPECT_EQ(p.player.GetChannelLevel(0), 65535 - 2 * 1512);
    p.Ticks(45); // (the song would restart the note after 64 rows)
    // 47 ticks would take off 71064, more than the 65535 there was, so the level has to stop at 0.
    // The note itself still sounds, as the level is kept apart from it.
    EXPECT_EQ(p.player.GetChannelLevel(0), 0);
    ASSERT_NE(p.Channel(0).sample, nullptr); // held by the sustain
    p.player.KeyOffChannel(0);
    p.player.KeyOffChannel(5); // outside: nothing
    // From the sustain point at tick 4 the envelope needs 4 more ticks to its last point at 8, so
    // 10 are plenty.
    p.Ticks(10);
    EXPECT_EQ(p.Channel(0).sample, nullptr);
}

TEST(ModulePlayer, OrderRangeLoopsWithinItself) {
    Module m = SequenceModule();
    Playing p(m);
    // Both ends belong to the range, so orders 1 and 2 are played and repeated.
    p.player.SetOrderRange(1, 2);
    std::vector<int> orders;
    for (int i = 0; i < 200; ++i) {
        orders.push_back(p.player.GetOrderPosition());
        p.player.ProcessRow();
    }
    EXPECT_EQ(*std::min_element(orders.begin(), orders.end()), 1);
    EXPECT_EQ(*std::max_element(orders.begin(), orders.end()), 2);
    // Bounds outside the song are accepted, and a start of -1 means order 0.
    p.player.SetOrderRange(-1, 1000);
    EXPECT_EQ(p.player.GetOrderPosition(), 0);
}

// The rendered PCM of each test module, pinned as a checksum: the mixing loop may change how it computes (a
// vector kernel picked for the processor), never what it writes.
TEST(ModulePlayer, RenderedOutputIsPinned) {
    struct Case {
        std::string name;
        Module module;
    };
    // The checksums below are matched by position: the modules of AllModules in their order, then
    // the two busy ones. A module added or moved there needs its checksum moved along.
    std::vector<Case> cases;
    for (NamedModule& named : AllModules())
        cases.push_back({named.name, named.module});
    cases.push_back({"busy16", BusyModule(16)});
    cases.push_back({"busy32", BusyModule(32)});
    const std::uint64_t expected[] = {
        0x992d57c4f2975950ull, 0xbb4435666a0f9c45ull, 0x1442d970989b4bbdull, 0x16a136f9a6461b36ull,
        0x8126a2d7ac647376ull, 0x4eefc8998da63a6bull, 0xc36ae6586219820dull,
    };
    ASSERT_EQ(std::size(expected), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Playing p(cases[i].module);
        ASSERT_TRUE(p.loaded) << cases[i].name;
        // Starts afresh for each module, so one changed result does not alter the checksums of the
        // others.
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the samples' bytes
        for (int chunk = 0; chunk < 90; ++chunk) { // 90 x 977 samples: about four seconds, odd block edges
            for (std::int16_t sample : p.Render(977)) {
                // The bytes are taken from the value, low byte first, and not from memory, so the
                // checksum does not depend on the processor's byte order.
                const auto bits = std::uint16_t(sample);
                hash = (hash ^ (bits & 0xFF)) * 1099511628211ull;
                hash = (hash ^ (bits >> 8)) * 1099511628211ull;
            }
        }
        EXPECT_EQ(hash, expected[i]) << cases[i].name;
    }
}
