#pragma once
// PCM from a RIFF WAVE file, read straight from the open file as it plays. Integer PCM of 1 or 2 channels is
// accepted at 16 bits (as stored) and at 8, 24 and 32 bits (converted to 16 on the way); floating point,
// compressed formats and more channels are refused, never played as noise. Chunks may come in any order and
// number before the data; odd-sized chunks carry the pad byte RIFF requires. A data chunk that runs past the
// end of the file is refused. A source is not safe for concurrent use (see AudioSource).

#include "engine/sound/AudioSource.h"

#include <cstdint>

namespace Vorn {

class SeekableStream;

class AudioWave : public AudioSource {
public:
    struct Header {
        std::uint32_t channels = 0;
        std::uint32_t rate = 0;
        std::uint32_t bitsPerSample = 0;
        std::uint32_t dataStart = 0;   // file offset of the data chunk's body
        std::uint32_t dataSize = 0;    // bytes of whole frames in the data chunk
    };

    // Opens a file through the virtual file system; null (with a console line) when it is missing or refused.
    static SmartPtr<AudioWave> Load(const char* path);
    // The same over a stream the caller opened; the source keeps a reference to it.
    static SmartPtr<AudioWave> FromStream(SeekableStream* stream);
    // Walks the chunks from the start of the stream and leaves it at the data; false (with a console line) when
    // the file is not a WAVE the engine plays.
    static bool ParseHeader(SeekableStream* stream, Header* header);

    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override { SetPosition(0); }
    // Bytes of 16-bit PCM the data gives.
    std::uint32_t GetLength() override { return length; }
    // Held to whole frames inside the data.
    void SetPosition(std::uint32_t bytes) override;
    std::uint32_t GetPosition() override { return position; }

private:
    AudioWave(SeekableStream* stream, const Header& header);
    int ReadConverted(std::uint8_t* buffer, std::uint32_t count);

    SmartPtr<SeekableStream> file;
    Header header;
    std::uint32_t bytesPerSample;
    std::uint32_t length;          // output bytes
    std::uint32_t position = 0;    // output bytes delivered
};

} // namespace Vorn
