/*
 * Keeps a fixed table of decoders and picks one by the ending of a path. Registration and lookup
 * both scan the table in registration order under one mutex, and lookup hands back a copy, so the
 * caller can use the result after the lock is released.
 */
#include "engine/sound/AudioDecoderRegistry.h"

#include <cstring>
#include <mutex>

namespace Vorn {

namespace {

constexpr int kMaxDecoders = 16;

struct DecoderTable {
    std::mutex mutex;
    AudioDecoder entries[kMaxDecoders] = {};
    int count = 0;
};

// Built on first use, so registrations from other files' static initialisers find it ready.
DecoderTable& Table() {
    static DecoderTable table;
    return table;
}

bool EndsWith(const char* text, std::size_t length, const char* suffix) {
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

} // namespace

void RegisterAudioDecoder(const AudioDecoder& decoder) {
    if (!decoder.extension || !decoder.load)
        return;
    DecoderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (int i = 0; i < table.count; ++i) {
        if (std::strcmp(table.entries[i].extension, decoder.extension) == 0) {
            // The entry holds the extension as a pointer, so the string must live as long as the
            // table; a literal does.
            table.entries[i] = decoder;
            return;
        }
    }
    if (table.count < kMaxDecoders)
        table.entries[table.count++] = decoder;
}

AudioDecoder FindAudioDecoder(const char* path) {
    if (!path)
        return AudioDecoder{};
    const std::size_t length = std::strlen(path);
    DecoderTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (int i = 0; i < table.count; ++i) {
        // The first match wins: where one registered extension is the end of another, the earlier
        // registration takes the path.
        if (EndsWith(path, length, table.entries[i].extension))
            return table.entries[i];
    }
    return AudioDecoder{};
}

} // namespace Vorn
