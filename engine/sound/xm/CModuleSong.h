#pragma once
// One FastTracker 2 extended module (XM) as loaded: the header with its order table, the packed patterns as
// stored, the instruments with their envelopes and sample maps, and the samples decoded to signed 16-bit PCM
// with a precomputed pitch factor. ModulePlayer plays it; AudioXM wraps both as an AudioSource.
//
// Everything from the file is checked before use: counts, header sizes (a header longer than its record is
// skipped to its declared end), pattern data (every row of every channel must be present), sample lengths
// and loops (a loop is clamped into its sample; a loop of length 0 is no loop). A damaged module is refused
// with a line on the developer console.
//
// Threads: loaded once on a loading thread, then only read (by one player on the playback thread).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vorn {
namespace ModulePlayer {

class CModuleSong {
public:
    // Limits of the format as trackers write it; larger counts are refused as damage.
    static constexpr int kMaxOrders = 256;
    static constexpr int kMaxChannels = 128;
    static constexpr int kMaxPatterns = 256;
    static constexpr int kMaxRows = 256;
    static constexpr int kMaxInstruments = 255;
    static constexpr int kMaxSamplesPerInstrument = 16;
    static constexpr int kEnvelopePoints = 12;
    static constexpr int kNotes = 96;
    static constexpr int kSampleHeaderBytes = 40;
    static constexpr int kInstrumentHeaderBytes = 263;

    struct Pattern {
        std::uint32_t headerLength = 0;
        std::uint8_t packingType = 0;
        std::uint16_t rowCount = 0; // 0: the pattern ends at once
        std::uint16_t packedSize = 0;
        std::vector<std::uint8_t> packedData; // as stored; empty: every row is empty
    };

    struct EnvelopePoint {
        std::uint16_t tick = 0;
        std::uint16_t value = 0;
    };

    struct Sample {
        std::uint32_t length = 0;     // in samples (16-bit data halved at load)
        std::uint32_t loopStart = 0;  // in samples, inside the sample
        std::uint32_t loopLength = 0; // in samples; loopStart + loopLength <= length
        std::uint8_t volume = 0;      // 0 to 64
        std::int8_t finetune = 0;     // 1/128 semitone
        std::uint8_t type = 0;        // bits 0-1 loop kind, bit 4 16-bit data
        std::uint8_t panning = 0;
        std::int8_t relativeNote = 0;
        std::uint8_t reserved = 0;
        char name[22] = {};
        // length + 1 samples: the last one repeated, so interpolation never reads past the end. Empty for
        // length 0.
        std::vector<std::int16_t> data;
        std::int32_t pitchFactor = 4096; // Q12

        bool Is16Bit() const { return (type & 0x10) != 0; }
        // Every loop kind plays forward; an empty loop is no loop.
        bool HasLoop() const { return (type & 3) != 0 && loopLength > 0; }
    };

    struct Instrument {
        std::uint32_t headerSize = 0;
        char name[22] = {};
        std::uint8_t type = 0;
        std::uint16_t sampleCount = 0;
        std::uint32_t sampleHeaderSize = 0;
        std::uint8_t sampleMap[kNotes] = {}; // sample number for each of the notes 1 to 96
        EnvelopePoint volumeEnvelope[kEnvelopePoints] = {};
        EnvelopePoint panningEnvelope[kEnvelopePoints] = {};
        std::uint8_t volumePointCount = 0;
        std::uint8_t panningPointCount = 0;
        std::uint8_t volumeSustainPoint = 0;
        std::uint8_t volumeLoopStartPoint = 0;
        std::uint8_t volumeLoopEndPoint = 0;
        std::uint8_t panningSustainPoint = 0;
        std::uint8_t panningLoopStartPoint = 0;
        std::uint8_t panningLoopEndPoint = 0;
        std::uint8_t volumeType = 0; // bit 0: envelope on
        std::uint8_t panningType = 0;
        std::uint8_t vibratoType = 0;
        std::uint8_t vibratoSweep = 0;
        std::uint8_t vibratoDepth = 0;
        std::uint8_t vibratoRate = 0;
        std::uint16_t volumeFadeout = 0;
        std::uint8_t reserved[22] = {};
        std::vector<Sample> samples; // sampleCount entries

        // On, with 2 to 12 points; an envelope outside that range is not played.
        bool VolumeEnvelopeOn() const {
            return (volumeType & 1) != 0 && volumePointCount >= 2 && volumePointCount <= kEnvelopePoints;
        }
    };

    CModuleSong();
    virtual ~CModuleSong();
    CModuleSong(const CModuleSong&) = delete;
    CModuleSong& operator=(const CModuleSong&) = delete;

    // Frees any previous content and reads the module at path (virtual file system). False, with the song
    // empty, when the file cannot be opened or is damaged.
    bool Load(const char* path);
    // The same over bytes in memory; name only labels console lines.
    bool LoadFromMemory(const std::uint8_t* bytes, std::size_t size, const char* name = "module");
    // Drops every pattern, instrument and sample.
    void Free();

    // Module header, in file order.
    char idText[17] = {};
    char moduleName[20] = {};
    std::uint8_t marker = 0;
    char trackerName[20] = {};
    std::uint16_t version = 0;
    std::uint32_t headerSize = 0;
    std::uint16_t songLength = 0;
    std::uint16_t restartPosition = 0;
    std::uint16_t channelCount = 0;
    std::uint16_t patternCount = 0;
    std::uint16_t instrumentCount = 0;
    std::uint16_t flags = 0;
    std::uint16_t defaultSpeed = 0;
    std::uint16_t defaultTempo = 0;
    std::uint8_t orderTable[kMaxOrders] = {};

    std::vector<Pattern> patterns;       // patternCount entries
    std::vector<Instrument> instruments; // instrumentCount entries

private:
    bool Parse(const std::uint8_t* bytes, std::size_t size, const char* name);
};

} // namespace ModulePlayer
} // namespace Vorn
