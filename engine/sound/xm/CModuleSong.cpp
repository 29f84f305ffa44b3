#include "engine/sound/xm/CModuleSong.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/sound/xm/PatternReader.h"
#include "engine/vfs/Vfs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorn {
namespace ModulePlayer {

namespace {

// A cursor over the whole file in memory; every read checks what is left, so no count from the file can move
// it past the end.
class ByteReader {
public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}

    std::size_t Position() const { return position; }
    std::size_t Remaining() const { return size - position; }
    bool Has(std::uint64_t count) const { return count <= Remaining(); }

    bool Bytes(void* target, std::size_t count) {
        if (!Has(count))
            return false;
        if (count)
            std::memcpy(target, bytes + position, count);
        position += count;
        return true;
    }
    bool U8(std::uint8_t& value) { return Bytes(&value, 1); }
    bool U16(std::uint16_t& value) {
        std::uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        value = std::uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(std::uint32_t& value) {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        value = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                (std::uint32_t(b[3]) << 24);
        return true;
    }
    // Moves to an absolute offset; false beyond the end.
    bool Seek(std::uint64_t offset) {
        if (offset > size)
            return false;
        position = std::size_t(offset);
        return true;
    }
    const std::uint8_t* Here() const { return bytes + position; }

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position = 0;
};

std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Offsets and sizes of the instrument header's fields; a field is read when the declared header size is
// greater than its offset.
struct Field {
    int offset;
    int size;
};
constexpr Field kInstrumentFields[] = {
    {0, 4},   {4, 22},  {26, 1},  {27, 2},  {29, 4},  {33, 96}, {129, 48}, {177, 48}, {225, 1}, {226, 1},
    {227, 1}, {228, 1}, {229, 1}, {230, 1}, {231, 1}, {232, 1}, {233, 1},  {234, 1},  {235, 1}, {236, 1},
    {237, 1}, {238, 1}, {239, 2}, {241, 22},
};
constexpr int kAlwaysReadBytes = 29; // size, name, type, sample count

// Bytes of the header that the field rule reads for a declared size.
int InstrumentFieldBytes(std::uint32_t declared) {
    int end = kAlwaysReadBytes;
    for (const Field& f : kInstrumentFields) {
        if (std::uint32_t(f.offset) < declared && f.offset + f.size > end)
            end = f.offset + f.size;
    }
    return end;
}

// Pitch factor of a sample, Q12: 2 to the power of its semitone offset / 12, in single precision as the
// player's pitch table (exp2 keeps whole octaves exact).
std::int32_t PitchFactor(std::int8_t relativeNote, std::int8_t finetune) {
    const float semitones = float(relativeNote) + float(finetune) / 128.0f;
    return std::int32_t(std::exp2(semitones / 12.0f) * 4096.0f);
}

// Every row of every channel must be in the data (trailing bytes are allowed).
bool PatternDataComplete(const CModuleSong::Pattern& pattern, int channels, int& badRow) {
    PatternReader reader(pattern.packedData.data(), std::uint32_t(pattern.packedData.size()));
    ModuleEvent event;
    for (int row = 0; row < pattern.rowCount; ++row) {
        for (int c = 0; c < channels; ++c) {
            if (!reader.Read(event)) {
                badRow = row;
                return false;
            }
        }
    }
    return true;
}

} // namespace

CModuleSong::CModuleSong() = default;

CModuleSong::~CModuleSong() { Free(); }

void CModuleSong::Free() {
    patterns.clear();
    patterns.shrink_to_fit();
    instruments.clear();
    instruments.shrink_to_fit();
    patternCount = 0;
    instrumentCount = 0;
    songLength = 0;
    channelCount = 0;
}

bool CModuleSong::Load(const char* path) {
    Free();
    SmartPtr<File> file = OpenFile(path);
    if (!file) {
        ConsolePrint("XM module %s: cannot be opened", path ? path : "(null)");
        return false;
    }
    // Read the whole file first: the parser then checks every count against what is really there.
    std::vector<std::uint8_t> bytes;
    const int length = file->Length();
    if (length > 0)
        bytes.reserve(std::size_t(length));
    std::uint8_t chunk[16384];
    for (;;) {
        const int got = file->Read(chunk, int(sizeof(chunk)));
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return LoadFromMemory(bytes.data(), bytes.size(), path);
}

bool CModuleSong::LoadFromMemory(const std::uint8_t* bytes, std::size_t size, const char* name) {
    Free();
    if (!name)
        name = "module";
    if (!bytes && size)
        size = 0;
    if (Parse(bytes, size, name))
        return true;
    Free();
    return false;
}

bool CModuleSong::Parse(const std::uint8_t* bytes, std::size_t size, const char* name) {
    ByteReader in(bytes, size);
    auto refuse = [name](const char* why) {
        ConsolePrint("XM module %s: %s", name, why);
        return false;
    };

    // Module header: 16 fields, then the order table.
    if (!in.Bytes(idText, sizeof(idText)) || !in.Bytes(moduleName, sizeof(moduleName)) || !in.U8(marker) ||
        !in.Bytes(trackerName, sizeof(trackerName)) || !in.U16(version) || !in.U32(headerSize) ||
        !in.U16(songLength) || !in.U16(restartPosition) || !in.U16(channelCount) || !in.U16(patternCount) ||
        !in.U16(instrumentCount) || !in.U16(flags) || !in.U16(defaultSpeed) || !in.U16(defaultTempo))
        return refuse("file too short for the module header");
    if (songLength < 1 || songLength > kMaxOrders)
        return refuse("song length outside 1 to 256");
    if (channelCount < 1 || channelCount > kMaxChannels)
        return refuse("channel count outside 1 to 128");
    if (patternCount > kMaxPatterns)
        return refuse("more than 256 patterns");
    if (instrumentCount > kMaxInstruments)
        return refuse("more than 255 instruments");
    if (defaultSpeed < 1 || defaultSpeed > 31 || defaultTempo < 32 || defaultTempo > 255)
        return refuse("default speed or tempo outside the format's range");
    // The header size counts from offset 60 and includes the order table from offset 80; some writers store
    // fewer order entries than 256, none fewer than the song uses.
    if (std::uint64_t(headerSize) < 20u + songLength)
        return refuse("header too small for the order table");
    const std::uint64_t orderBytes = std::min<std::uint64_t>(kMaxOrders, std::uint64_t(headerSize) - 20);
    std::memset(orderTable, 0, sizeof(orderTable));
    if (!in.Bytes(orderTable, std::size_t(orderBytes)) || !in.Seek(60 + std::uint64_t(headerSize)))
        return refuse("file ends inside the module header");

    // Patterns: a 9-byte header (longer ones are skipped to their declared end), then the packed data.
    patterns.resize(patternCount);
    for (int p = 0; p < patternCount; ++p) {
        Pattern& pattern = patterns[p];
        const std::size_t start = in.Position();
        if (!in.U32(pattern.headerLength) || !in.U8(pattern.packingType) || !in.U16(pattern.rowCount) ||
            !in.U16(pattern.packedSize))
            return refuse("file ends inside a pattern header");
        if (pattern.rowCount > kMaxRows)
            return refuse("pattern with more than 256 rows");
        if (!in.Seek(start + std::max<std::uint64_t>(9, pattern.headerLength)))
            return refuse("file ends inside a pattern header");
        pattern.packedData.resize(pattern.packedSize);
        if (!in.Bytes(pattern.packedData.data(), pattern.packedSize))
            return refuse("file ends inside pattern data");
        int badRow = 0;
        if (pattern.packedSize > 0 && !PatternDataComplete(pattern, channelCount, badRow)) {
            ConsolePrint("XM module %s: pattern %d data ends in row %d", name, p, badRow);
            return false;
        }
    }

    // Instruments, each with its sample headers and then its sample data.
    instruments.resize(instrumentCount);
    for (int i = 0; i < instrumentCount; ++i) {
        // Converters that declare more instruments than they write end the file at an instrument boundary;
        // the missing ones are empty.
        if (in.Remaining() == 0)
            break;
        Instrument& ins = instruments[i];
        const std::size_t start = in.Position();
        if (!in.Has(kAlwaysReadBytes))
            return refuse("file ends inside an instrument header");
        ins.headerSize = Le32(in.Here());
        // Fields up to the declared size (whole fields, as the format's readers do), from a zeroed record.
        std::uint8_t record[kInstrumentHeaderBytes] = {};
        const std::size_t fieldBytes = std::min<std::size_t>(InstrumentFieldBytes(ins.headerSize), in.Remaining());
        std::memcpy(record, in.Here(), fieldBytes);
        // The next data starts where the header says it ends, even when that is beyond the known fields.
        if (!in.Seek(start + std::max<std::uint64_t>(kAlwaysReadBytes, ins.headerSize)))
            return refuse("file ends inside an instrument header");

        std::memcpy(ins.name, record + 4, sizeof(ins.name));
        ins.type = record[26];
        ins.sampleCount = Le16(record + 27);
        ins.sampleHeaderSize = Le32(record + 29);
        std::memcpy(ins.sampleMap, record + 33, sizeof(ins.sampleMap));
        for (int k = 0; k < kEnvelopePoints; ++k) {
            ins.volumeEnvelope[k] = {Le16(record + 129 + 4 * k), Le16(record + 131 + 4 * k)};
            ins.panningEnvelope[k] = {Le16(record + 177 + 4 * k), Le16(record + 179 + 4 * k)};
        }
        ins.volumePointCount = record[225];
        ins.panningPointCount = record[226];
        ins.volumeSustainPoint = record[227];
        ins.volumeLoopStartPoint = record[228];
        ins.volumeLoopEndPoint = record[229];
        ins.panningSustainPoint = record[230];
        ins.panningLoopStartPoint = record[231];
        ins.panningLoopEndPoint = record[232];
        ins.volumeType = record[233];
        ins.panningType = record[234];
        ins.vibratoType = record[235];
        ins.vibratoSweep = record[236];
        ins.vibratoDepth = record[237];
        ins.vibratoRate = record[238];
        ins.volumeFadeout = Le16(record + 239);
        std::memcpy(ins.reserved, record + 241, sizeof(ins.reserved));

        if (ins.sampleCount > kMaxSamplesPerInstrument)
            return refuse("instrument with more than 16 samples");
        if (ins.sampleCount == 0)
            continue;
        // Headers shorter than the 40-byte record are laid out as 40 bytes anyway; longer ones are skipped.
        const std::uint64_t sampleHeaderBytes = std::max<std::uint64_t>(kSampleHeaderBytes, ins.sampleHeaderSize);
        if (!in.Has(sampleHeaderBytes * ins.sampleCount))
            return refuse("file ends inside the sample headers");
        ins.samples.resize(ins.sampleCount);
        std::uint64_t dataBytes = 0;
        std::vector<std::uint32_t> byteLengths(ins.sampleCount);
        for (Sample& s : ins.samples) {
            const std::uint8_t* h = in.Here();
            byteLengths[&s - ins.samples.data()] = Le32(h);
            s.length = Le32(h);
            s.loopStart = Le32(h + 4);
            s.loopLength = Le32(h + 8);
            s.volume = h[12];
            s.finetune = std::int8_t(h[13]);
            s.type = h[14];
            s.panning = h[15];
            s.relativeNote = std::int8_t(h[16]);
            s.reserved = h[17];
            std::memcpy(s.name, h + 18, sizeof(s.name));
            dataBytes += s.length;
            in.Seek(in.Position() + sampleHeaderBytes);
        }
        if (!in.Has(dataBytes))
            return refuse("file ends inside sample data");

        for (Sample& s : ins.samples) {
            const std::uint32_t bytesInFile = byteLengths[&s - ins.samples.data()];
            s.pitchFactor = PitchFactor(s.relativeNote, s.finetune);
            if (s.Is16Bit()) {
                s.length /= 2;
                s.loopStart /= 2;
                s.loopLength /= 2;
            }
            // A loop reaching outside the sample is clamped into it; one that starts beyond it is none.
            if (s.loopStart > s.length)
                s.loopStart = s.length;
            if (s.loopLength > s.length - s.loopStart)
                s.loopLength = s.length - s.loopStart;
            const std::uint8_t* d = in.Here();
            if (s.length > 0) {
                s.data.resize(std::size_t(s.length) + 1);
                std::uint16_t sum = 0; // differences add up with 16-bit wrap-around
                if (s.Is16Bit()) {
                    for (std::uint32_t k = 0; k < s.length; ++k) {
                        sum = std::uint16_t(sum + Le16(d + 2 * std::size_t(k)));
                        s.data[k] = std::int16_t(sum);
                    }
                } else {
                    for (std::uint32_t k = 0; k < s.length; ++k) {
                        sum = std::uint16_t(sum + (std::uint16_t(d[k]) << 8));
                        s.data[k] = std::int16_t(sum);
                    }
                }
                s.data[s.length] = s.data[s.length - 1];
            }
            // The stored byte count, so an odd 16-bit length cannot shift the following data.
            in.Seek(in.Position() + bytesInFile);
        }
    }
    return true;
}

} // namespace ModulePlayer
} // namespace Vorn
