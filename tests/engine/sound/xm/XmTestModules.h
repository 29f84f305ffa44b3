#pragma once
// The modules the tracker tests, the benchmark and the fuzz seeds share: each exercises a part of the format
// or of the player (several instruments and sample kinds, envelopes, loops, every supported effect, speed and
// tempo changes, pattern breaks).

#include "XmWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace XmTest {

inline Sample SineSample(int length, int amplitude, bool sixteenBit, int period) {
    Sample s;
    s.sixteenBit = sixteenBit;
    for (int i = 0; i < length; ++i)
        s.pcm.push_back(std::int16_t(std::lround(amplitude * std::sin(6.283185307179586 * i / period))));
    return s;
}

// Three instruments (8-bit looped, two 16-bit samples with a sustained envelope, one empty), three patterns of
// different lengths in a repeating order list, and events in every column.
inline Module RichModule() {
    Module m;
    m.name = "rich";
    m.channels = 4;
    m.orders = {0, 1, 2, 1, 0};

    Instrument lead = SingleSampleInstrument(SquareSample(32, 100, false));
    lead.name = "lead";
    lead.samples[0].volume = 48;
    lead.samples[0].finetune = -16;
    lead.samples[0].relativeNote = 12;
    m.instruments.push_back(lead);

    Instrument pad;
    pad.name = "pad";
    Sample low = SineSample(4000, 20000, true, 50);
    low.relativeNote = -3;
    Sample high = SineSample(3000, 12000, true, 25);
    high.loopStart = 1000;
    high.loopLength = 1500;
    high.loopType = 2;
    high.volume = 40;
    high.finetune = 37;
    pad.samples = {low, high};
    for (int n = 48; n < 96; ++n)
        pad.sampleMap[n] = 1;
    pad.volumeEnvelope = {{0, 0}, {4, 64}, {12, 40}, {30, 40}, {60, 0}};
    pad.volumeType = 3;
    pad.volumeSustain = 2;
    pad.volumeLoopStart = 1;
    pad.volumeLoopEnd = 3;
    pad.panningEnvelope = {{0, 32}, {20, 48}};
    pad.panningType = 1;
    pad.fadeout = 512;
    pad.vibratoType = 1;
    pad.vibratoDepth = 4;
    pad.vibratoRate = 8;
    m.instruments.push_back(pad);

    Instrument silent;
    silent.name = "empty";
    silent.headerSize = 29;
    m.instruments.push_back(silent);

    Pattern& p0 = m.AddPattern(64);
    for (int r = 0; r < 64; r += 4) {
        p0.At(r, 0) = {std::uint8_t(37 + (r / 4) % 12), 1, 0, 0, 0};
        p0.At(r + 2, 1) = {std::uint8_t(49 + (r / 8)), 2, std::uint8_t(0x10 + r), 0, 0};
    }
    p0.At(1, 0) = {0, 0, 0, 1, 8};     // portamento up
    p0.At(5, 0) = {0, 0, 0, 2, 8};     // portamento down
    p0.At(9, 0) = {40, 0, 0, 3, 16};   // tone portamento
    p0.At(13, 0) = {0, 0, 0, 10, 0x04}; // volume slide down
    p0.At(17, 0) = {0, 0, 0, 10, 0x20}; // volume slide up
    p0.At(21, 0) = {0, 0, 0, 12, 32};  // set volume
    p0.At(25, 0) = {0, 0, 0, 14, 0xA2}; // fine volume up
    p0.At(29, 0) = {0, 0, 0, 14, 0xB3}; // fine volume down
    p0.At(33, 1) = {97, 0, 0, 0, 0};   // key off
    p0.At(37, 1) = {0, 0, 0, 20, 0};   // key off effect
    p0.At(40, 2) = {61, 2, 0x65, 0, 0};     // volume column slide down
    p0.At(44, 2) = {0, 0, 0x72, 0, 0};      // slide up
    p0.At(48, 2) = {0, 0, 0x83, 0, 0};      // fine down
    p0.At(52, 2) = {0, 0, 0x94, 0, 0};      // fine up
    p0.At(56, 3) = {25, 1, 0x40, 15, 0x05}; // speed 5
    p0.At(60, 3) = {26, 0, 0, 15, 140};     // tempo 140

    Pattern& p1 = m.AddPattern(32);
    for (int r = 0; r < 32; r += 2)
        p1.At(r, r % 4) = {std::uint8_t(30 + r), std::uint8_t(1 + (r / 2) % 2), 0, 0, 0};
    p1.At(31, 0) = {0, 0, 0, 15, 6};

    Pattern& p2 = m.AddPattern(16);
    p2.At(0, 0) = {96, 2, 0, 0, 0};
    p2.At(0, 1) = {1, 1, 0, 0, 0};
    p2.At(3, 2) = {50, 3, 0, 0, 0}; // the empty instrument
    p2.At(4, 3) = {55, 9, 0, 0, 0}; // an instrument the module does not have
    p2.At(8, 0) = {0, 0, 0, 13, 0}; // pattern break
    p2.At(8, 1) = {48, 1, 0, 0, 0}; // never read
    p2.forceUnpacked = true;
    return m;
}

// Speed and tempo change over time, with pattern breaks and a repeating order list: the row sequence test.
inline Module SequenceModule() {
    Module m;
    m.name = "sequence";
    m.channels = 3;
    m.speed = 4;
    m.tempo = 150;
    m.orders = {0, 1, 0, 2, 1};
    m.instruments.push_back(SingleSampleInstrument(SquareSample(40, 80, false)));
    Pattern& p0 = m.AddPattern(20);
    p0.At(0, 0) = {49, 1, 0, 0, 0};
    p0.At(3, 1) = {0, 0, 0, 15, 3};
    p0.At(7, 2) = {0, 0, 0, 15, 200};
    p0.At(12, 0) = {0, 0, 0, 15, 9};
    p0.At(15, 1) = {0, 0, 0, 13, 0};
    Pattern& p1 = m.AddPattern(12);
    p1.At(2, 0) = {0, 0, 0, 15, 64};
    p1.At(5, 2) = {0, 0, 0, 15, 2};
    p1.At(11, 0) = {0, 0, 0, 15, 125};
    Pattern& p2 = m.AddPattern(40);
    p2.At(0, 0) = {0, 0, 0, 15, 6};
    p2.At(10, 1) = {0, 0, 0, 15, 255};
    p2.At(20, 2) = {0, 0, 0, 13, 0};
    return m;
}

// One looped note held for the whole song: pitch and loudness checks.
inline Module SingleNoteModule(int note, Sample sample, int channels = 1) {
    Module m;
    m.name = "single note";
    m.channels = channels;
    m.instruments.push_back(SingleSampleInstrument(std::move(sample)));
    Pattern& p = m.AddPattern(64);
    p.At(0, 0) = {std::uint8_t(note), 1, 0, 0, 0};
    return m;
}

// Many busy channels with envelopes and short loops: the benchmark's heavy case.
inline Module BusyModule(int channels) {
    Module m;
    m.name = "busy";
    m.channels = channels;
    m.speed = 3;
    m.tempo = 140;
    Instrument a = SingleSampleInstrument(SquareSample(64, 90, false));
    a.volumeEnvelope = {{0, 64}, {8, 48}, {40, 20}, {80, 0}};
    a.volumeType = 1;
    a.volumeSustain = 3;
    Instrument b = SingleSampleInstrument(SineSample(8000, 16000, true, 37));
    b.samples[0].loopStart = 100;
    b.samples[0].loopLength = 7000;
    b.samples[0].loopType = 1;
    m.instruments = {a, b};
    for (int p = 0; p < 4; ++p) {
        Pattern& pat = m.AddPattern(64);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < channels; ++c)
                if ((r + c) % 3 == 0)
                    pat.At(r, c) = {std::uint8_t(24 + (r * 7 + c * 5 + p * 3) % 60), std::uint8_t(1 + (c & 1)),
                                    std::uint8_t(0x30 + (r % 32)), std::uint8_t(r % 8 == 4 ? 10 : 0),
                                    std::uint8_t(r % 8 == 4 ? 0x02 : 0)};
    }
    m.orders = {0, 1, 2, 3};
    return m;
}

// What the fault fixes are about: an empty forward loop, a sample too long for a 32-bit Q12 position, a pattern
// of 0 rows, note 96, an order naming a pattern the file lacks, a runaway portamento.
inline Module EdgeModule() {
    Module m;
    m.name = "edges";
    m.channels = 5;
    m.speed = 2;
    Sample empty = SquareSample(64, 100, false);
    empty.loopLength = 0; // looped type with an empty loop
    Sample longSample;
    longSample.pcm.assign(600000, 0);
    for (std::size_t i = 0; i < longSample.pcm.size(); ++i)
        longSample.pcm[i] = std::int16_t((i / 16) % 2 ? 60 : -60);
    longSample.loopStart = 10;
    longSample.loopLength = 599990;
    longSample.loopType = 1;
    Instrument a = SingleSampleInstrument(empty);
    Instrument b = SingleSampleInstrument(longSample);
    Instrument c;
    c.samples = {SquareSample(16, 50, false), SquareSample(8, 70, true)};
    c.sampleMap[95] = 1;
    m.instruments = {a, b, c};
    Pattern& p0 = m.AddPattern(16);
    p0.At(0, 0) = {49, 1, 0, 0, 0};
    p0.At(0, 1) = {96, 2, 0, 0, 0};
    p0.At(0, 2) = {96, 3, 0, 0, 0};
    p0.At(0, 3) = {95, 3, 0, 0, 0};
    p0.At(0, 4) = {49, 3, 0, 1, 0xFF};
    for (int r = 1; r < 16; ++r)
        p0.At(r, 4) = {0, 0, 0, 1, 0xFF};
    m.AddPattern(0);
    m.orders = {0, 1, 7, 0};
    return m;
}

struct NamedModule {
    std::string name;
    Module module;
};

inline std::vector<NamedModule> AllModules() {
    Sample square = SquareSample(50, 120, false);
    return {
        {"rich", RichModule()},
        {"sequence", SequenceModule()},
        {"single", SingleNoteModule(49, square)},
        {"busy8", BusyModule(8)},
        {"edges", EdgeModule()},
    };
}

} // namespace XmTest
