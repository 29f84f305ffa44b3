#pragma once
// What the headless loudspeaker played, kept in files for a test that runs the whole program (the run setting
// VORN_SOUND): each sound stream (PcmParams::stream: the engine's mix, a movie's sound) goes to a file of its own,
// "<VORN_SOUND>.<stream>.pcm", exactly the bytes played, in order: 16-bit little-endian samples, interleaved, at
// the stream's rate and channels. The file is started afresh by the first write of the run and written through,
// so what was played is there even when the run ends abruptly. A stream played by several outputs in turn (the
// mixer's output is reopened after every suspension) goes on in the same file. A path that cannot be written (a FIFO
// nobody reads, a full disk) never holds the thread that plays: it is said once and the run goes on without it
// (SoundTarget.h).
//
// Thread-safe: outputs on different threads write at once.

#include <cstddef>
#include <cstdint>

namespace Platform {

class HeadlessSoundCapture {
public:
    // Appends to the stream's file when VORN_SOUND asks for one; nothing otherwise.
    static void Write(const char* stream, const std::uint8_t* bytes, std::size_t count);
};

} // namespace Platform
