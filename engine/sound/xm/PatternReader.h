#pragma once
// Reads the packed events of one XM pattern in order: row by row, channel by channel. The first byte of an
// event either is the note (bit 7 clear; four bytes follow) or says with bits 0-4 which of note, instrument,
// volume column, effect and parameter follow. Reading past the data gives empty events and reports it, so a
// caller can never run off the stored bytes.
//
// Threads: a reader is a small value used by one thread.

#include <cstdint>

namespace Vorn {
namespace ModulePlayer {

struct ModuleEvent {
    static constexpr std::uint8_t kNote = 1;
    static constexpr std::uint8_t kInstrument = 2;
    static constexpr std::uint8_t kVolume = 4;
    static constexpr std::uint8_t kEffect = 8;
    static constexpr std::uint8_t kParameter = 16;

    std::uint8_t present = 0; // which fields the data held
    std::uint8_t note = 0;
    std::uint8_t instrument = 0;
    std::uint8_t volume = 0;
    std::uint8_t effect = 0;
    std::uint8_t parameter = 0;
};

class PatternReader {
public:
    PatternReader(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset = 0)
        : data(data), size(size), offset(offset) {}

    // The next event; false when the data ended before it was complete (the event is then empty).
    bool Read(ModuleEvent& event) {
        event = ModuleEvent{};
        if (offset >= size)
            return false;
        const std::uint8_t first = data[offset++];
        std::uint8_t mask;
        if (first & 0x80) {
            mask = first & 0x1F;
        } else {
            mask = 0x1F;
            event.note = first;
            event.present = ModuleEvent::kNote;
            mask &= ~ModuleEvent::kNote;
        }
        std::uint8_t* fields[5] = {&event.note, &event.instrument, &event.volume, &event.effect, &event.parameter};
        for (int bit = 0; bit < 5; ++bit) {
            if (!(mask & (1 << bit)))
                continue;
            if (offset >= size) {
                event = ModuleEvent{};
                return false;
            }
            *fields[bit] = data[offset++];
            event.present |= std::uint8_t(1 << bit);
        }
        return true;
    }

    std::uint32_t Offset() const { return offset; }

private:
    const std::uint8_t* data;
    std::uint32_t size;
    std::uint32_t offset;
};

} // namespace ModulePlayer
} // namespace Vorn
