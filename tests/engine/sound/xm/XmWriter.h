/*
 * Turns plain structs into the bytes of an XM file. A test fills a Module, adds patterns and
 * instruments, and calls Build, which writes little-endian fields in file order: song header and
 * order table, then the patterns, then each instrument with its sample headers and sample data.
 * Build does not validate the structs, so a test can declare sizes and counts that the data does
 * not match. The helpers at the end make a looped sample and an instrument around it.
 */
#pragma once
// A small writer of FastTracker 2 XM modules for the tests, the benchmark and the fuzz seeds: patterns packed
// as the tracker packs them, instruments with envelopes and sample maps, delta-coded 8- and 16-bit samples, and
// knobs for the header sizes so tests can write what odd real files contain.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace XmTest {

// One pattern cell. A field of 0 counts as absent and is left out when the cell is packed.
struct Event {
    std::uint8_t note = 0, instrument = 0, volume = 0, effect = 0, parameter = 0;
};

// Keep events at rows x channels cells: Build stores rows as a number and packs whatever events
// holds, without comparing the two.
struct Pattern {
    int rows = 64;
    int channels = 0;                // set by Module::AddPattern
    std::vector<Event> events;       // rows x channels
    std::uint32_t headerLength = 9;  // bytes of the pattern header (extra ones are zero)
    bool forceUnpacked = false;      // every event as five plain bytes
    int cutPackedBytes = 0;          // drop this many bytes from the end of the packed data

    // Cells lie row by row and there is no bounds check: with 4 channels, row 2 channel 1 is
    // events[9].
    Event& At(int row, int channel) { return events[std::size_t(row) * std::size_t(channels) + std::size_t(channel)]; }
};

struct Sample {
    std::vector<std::int16_t> pcm;   // 8-bit samples use -128..127
    bool sixteenBit = false;
    std::uint32_t loopStart = 0;     // in samples
    std::uint32_t loopLength = 0;    // in samples
    std::uint8_t loopType = 0;       // 0 none, 1 forward, 2 ping-pong
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::int8_t relativeNote = 0;
    std::uint8_t panning = 128;
    std::string name = "sample";
    int extraDataBytes = 0;          // bytes after the data counted in the stored length (odd 16-bit lengths)
};

struct Instrument {
    std::string name = "instrument";
    std::uint8_t sampleMap[96] = {};
    std::vector<std::pair<std::uint16_t, std::uint16_t>> volumeEnvelope; // (tick, value)
    std::vector<std::pair<std::uint16_t, std::uint16_t>> panningEnvelope;
    std::uint8_t volumeSustain = 0, volumeLoopStart = 0, volumeLoopEnd = 0, volumeType = 0;
    std::uint8_t panningSustain = 0, panningLoopStart = 0, panningLoopEnd = 0, panningType = 0;
    std::uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    std::uint16_t fadeout = 0;
    std::vector<Sample> samples;
    std::uint32_t headerSize = 263;      // 0: 263 with samples, 29 without (as the tracker writes)
    std::uint32_t sampleHeaderSize = 40;
    int pointCountOverride = -1;         // stored volume point count instead of the envelope's size
};

struct Module {
    std::string name = "test module";
    std::string tracker = "Vorn XM test writer";
    int channels = 4;
    int speed = 6;
    int tempo = 125;
    std::uint16_t flags = 1;
    std::uint16_t restart = 0;
    std::uint32_t headerSize = 276;
    std::vector<std::uint8_t> orders = {0};
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    int declaredInstruments = -1;        // instrument count stored in the header (-1: the real count)

    Pattern& AddPattern(int rows) {
        Pattern p;
        p.rows = rows;
        // The channel count is copied here, so set it before adding patterns; a later change would
        // leave the cell layout and the song header disagreeing.
        p.channels = channels;
        p.events.resize(std::size_t(rows) * std::size_t(channels));
        patterns.push_back(std::move(p));
        // The reference points into the vector and the next AddPattern may invalidate it, so
        // finish filling one pattern before adding another.
        return patterns.back();
    }

    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> out;
        auto u8 = [&](unsigned v) { out.push_back(std::uint8_t(v)); };
        auto u16 = [&](unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); };
        auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
        // Fixed-width field: longer text is cut, shorter text is filled with zeros, and text of
        // exactly n bytes gets no terminator.
        auto text = [&](const std::string& s, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                u8(i < s.size() ? std::uint8_t(s[i]) : 0);
        };
        text("Extended Module: ", 17);
        text(name, 20);
        u8(0x1A);
        text(tracker, 20);
        u16(0x0104);
        u32(headerSize);
        u16(unsigned(orders.size()));
        u16(restart);
        u16(unsigned(channels));
        u16(unsigned(patterns.size()));
        u16(unsigned(declaredInstruments >= 0 ? declaredInstruments : int(instruments.size())));
        u16(flags);
        u16(unsigned(speed));
        u16(unsigned(tempo));
        // Sizes far beyond anything real are written as declared but not padded: the file then lies about them.
        const auto padded = [](std::uint64_t size, std::uint64_t instead) { return size > (1u << 20) ? instead : size; };
        // The header size counts from its own field, which takes 20 bytes together with the eight
        // 16-bit values after it. The default 276 leaves 256 order bytes; 30 would leave 10,
        // cutting a longer order list while its stored count stays whole.
        const std::size_t orderBytes = headerSize >= 20 ? std::size_t(padded(headerSize - 20, 256)) : 0;
        for (std::size_t i = 0; i < orderBytes; ++i)
            u8(i < orders.size() ? orders[i] : 0);

        for (const Pattern& p : patterns) {
            std::vector<std::uint8_t> packed;
            for (const Event& e : p.events) {
                const std::uint8_t fields[5] = {e.note, e.instrument, e.volume, e.effect, e.parameter};
                std::uint8_t mask = 0;
                for (int b = 0; b < 5; ++b)
                    if (fields[b])
                        mask |= std::uint8_t(1 << b);
                // A packed cell starts with a byte whose top bit is set and whose low five bits
                // tell which fields follow: note 49 with instrument 1 becomes 83 31 01 in hex.
                // With all five fields set that would take six bytes, so the cell is written
                // plain. Readers recognise a plain cell by its clear top bit, so its note must
                // stay below 128.
                if (p.forceUnpacked || mask == 0x1F) {
                    packed.insert(packed.end(), fields, fields + 5);
                } else {
                    packed.push_back(std::uint8_t(0x80 | mask));
                    for (int b = 0; b < 5; ++b)
                        if (mask & (1 << b))
                            packed.push_back(fields[b]);
                }
            }
            // An all-empty pattern is stored without data, as the tracker does.
            bool empty = true;
            // A cell with any field set has a mask byte other than 0x80, so only a pattern made
            // entirely of empty cells passes.
            for (std::uint8_t b : packed)
                if (b != 0x80)
                    empty = false;
            if (empty && !p.forceUnpacked)
                packed.clear();
            if (p.cutPackedBytes > 0) {
                // The cut comes before the size is stored, so the stored size matches the
                // shortened data and the cells simply run out early.
                const std::size_t cut = std::min(packed.size(), std::size_t(p.cutPackedBytes));
                packed.erase(packed.end() - std::ptrdiff_t(cut), packed.end());
            }
            u32(p.headerLength);
            u8(0);
            u16(unsigned(p.rows));
            u16(unsigned(packed.size()));
            // Nine header bytes are already out: a length of 12 adds three zeros, while one below
            // 9 or above 1 MiB adds none.
            for (std::uint64_t i = 9; i < padded(p.headerLength, 9); ++i)
                u8(0);
            out.insert(out.end(), packed.begin(), packed.end());
        }

        for (const Instrument& ins : instruments) {
            std::vector<std::uint8_t> h;
            auto hu8 = [&](unsigned v) { h.push_back(std::uint8_t(v)); };
            auto hu16 = [&](unsigned v) { hu8(v & 0xFF); hu8((v >> 8) & 0xFF); };
            auto hu32 = [&](std::uint32_t v) { hu16(v & 0xFFFF); hu16(v >> 16); };
            const std::uint32_t size = ins.headerSize ? ins.headerSize : (ins.samples.empty() ? 29 : 263);
            hu32(size);
            for (std::size_t i = 0; i < 22; ++i)
                hu8(i < ins.name.size() ? std::uint8_t(ins.name[i]) : 0);
            hu8(0);
            hu16(unsigned(ins.samples.size()));
            hu32(ins.sampleHeaderSize);
            for (int i = 0; i < 96; ++i)
                hu8(ins.sampleMap[i]);
            // Twelve slots are written whatever the envelope's size. Further points are dropped,
            // though the count stored below is not reduced to match.
            for (int i = 0; i < 12; ++i) {
                const bool has = std::size_t(i) < ins.volumeEnvelope.size();
                hu16(has ? ins.volumeEnvelope[i].first : 0);
                hu16(has ? ins.volumeEnvelope[i].second : 0);
            }
            for (int i = 0; i < 12; ++i) {
                const bool has = std::size_t(i) < ins.panningEnvelope.size();
                hu16(has ? ins.panningEnvelope[i].first : 0);
                hu16(has ? ins.panningEnvelope[i].second : 0);
            }
            hu8(ins.pointCountOverride >= 0 ? unsigned(ins.pointCountOverride) : unsigned(ins.volumeEnvelope.size()));
            hu8(unsigned(ins.panningEnvelope.size()));
            hu8(ins.volumeSustain);
            hu8(ins.volumeLoopStart);
            hu8(ins.volumeLoopEnd);
            hu8(ins.panningSustain);
            hu8(ins.panningLoopStart);
            hu8(ins.panningLoopEnd);
            hu8(ins.volumeType);
            hu8(ins.panningType);
            hu8(ins.vibratoType);
            hu8(ins.vibratoSweep);
            hu8(ins.vibratoDepth);
            hu8(ins.vibratoRate);
            hu16(ins.fadeout);
            h.resize(263, 0);
            // At 29 the header ends right after the sample count, dropping the sample header size,
            // map and envelopes filled in above. A smaller size is declared as given, but 29 bytes
            // are still written.
            h.resize(size < 29 ? 29 : std::size_t(padded(size, 263)), 0);
            out.insert(out.end(), h.begin(), h.end());

            for (const Sample& s : ins.samples) {
                // XM stores sample lengths and loop bounds in bytes, so 16-bit values double: a
                // loop of 1500 samples is written as 3000.
                const std::uint32_t unit = s.sixteenBit ? 2 : 1;
                std::vector<std::uint8_t> sh;
                auto su8 = [&](unsigned v) { sh.push_back(std::uint8_t(v)); };
                auto su32 = [&](std::uint32_t v) {
                    for (int k = 0; k < 4; ++k)
                        su8((v >> (8 * k)) & 0xFF);
                };
                su32(std::uint32_t(s.pcm.size()) * unit + std::uint32_t(s.extraDataBytes));
                su32(s.loopStart * unit);
                su32(s.loopLength * unit);
                su8(s.volume);
                su8(std::uint8_t(s.finetune));
                su8(unsigned(s.loopType) | (s.sixteenBit ? 0x10u : 0u));
                su8(s.panning);
                su8(std::uint8_t(s.relativeNote));
                su8(0);
                for (std::size_t i = 0; i < 22; ++i)
                    su8(i < s.name.size() ? std::uint8_t(s.name[i]) : 0);
                // The 40 bytes filled in above are never cut, even when a smaller size is
                // declared.
                sh.resize(std::size_t(std::max<std::uint64_t>(padded(ins.sampleHeaderSize, 40), 40)), 0);
                out.insert(out.end(), sh.begin(), sh.end());
            }
            // Sample data starts only after all of the instrument's sample headers, hence a second
            // pass in the same order.
            for (const Sample& s : ins.samples) {
                std::int16_t previous = 0;
                for (std::int16_t v : s.pcm) {
                    // Differences wrap, and the reader's running sum wraps back: going from 100 to
                    // -100 in 8 bits stores the low byte of -200, which is 56, and 100 + 56 = 156
                    // reads as -100.
                    const std::uint16_t delta = std::uint16_t(v - previous);
                    previous = v;
                    if (s.sixteenBit)
                        u16(delta);
                    else
                        u8(delta & 0xFF);
                }
                for (int k = 0; k < s.extraDataBytes; ++k)
                    u8(0);
            }
        }
        return out;
    }
};

// A looped single-cycle square wave of `period` samples at the given amplitude.
inline Sample SquareSample(int period, int amplitude, bool sixteenBit) {
    Sample s;
    s.sixteenBit = sixteenBit;
    // An odd period gives its extra sample to the negative half: 5 yields 2 high and 3 low. For
    // 8-bit samples keep the amplitude within 127, because Build stores just the low byte of each
    // difference.
    for (int i = 0; i < period; ++i)
        s.pcm.push_back(std::int16_t(i < period / 2 ? amplitude : -amplitude));
    s.loopStart = 0;
    s.loopLength = std::uint32_t(period);
    s.loopType = 1;
    return s;
}

// An instrument whose every note plays sample 0.
inline Instrument SingleSampleInstrument(Sample sample) {
    Instrument ins;
    ins.samples.push_back(std::move(sample));
    return ins;
}

} // namespace XmTest
