#pragma once
// Ogg Vorbis decoded with Tremor (integer decoder) while it plays, either streaming from an open file or from
// a cached file whose compressed bytes are held in memory (no file-system access after construction).
// Streams of 1 or 2 channels are accepted. A chained stream (several links one after the other) plays from its
// first link and is refused when a later link has another channel count or rate. A damaged page or a hole in
// the data ends the sound with a console line. A source is not safe for concurrent use (see AudioSource).

#include "engine/sound/AudioSource.h"

#include <tremor/ivorbisfile.h>

namespace Vorn {

class SeekableStream;

class AudioOgg : public AudioSource {
public:
    // Streams from a file of the virtual file system; null (with a console line) when missing or refused.
    static SmartPtr<AudioOgg> Load(const char* path);
    // Decodes from the whole file cached in memory.
    static SmartPtr<AudioOgg> LoadCached(const char* path);
    // Over a stream the caller opened; the source keeps a reference to it.
    static SmartPtr<AudioOgg> FromStream(SeekableStream* stream);

    ~AudioOgg() override;

    // Whole frames only: a request is rounded down to the frame size.
    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override;
    std::uint32_t GetLength() override;
    void SetPosition(std::uint32_t bytes) override;
    std::uint32_t GetPosition() override;

private:
    explicit AudioOgg(SeekableStream* stream);
    bool Open();
    bool IsChainUniform();    // every link has the first link's channels and rate (console line if not)
    bool StartAtFirstLink();

    static size_t ReadCallback(void* buffer, size_t elementSize, size_t count, void* stream);
    static int SeekCallback(void* stream, ogg_int64_t offset, int whence);
    static int CloseCallback(void* stream);
    static long TellCallback(void* stream);

    SmartPtr<SeekableStream> file;
    OggVorbis_File state;
    bool opened = false;
    bool failed = false;   // the decoder reported damage: the sound has ended
};

} // namespace Vorn
