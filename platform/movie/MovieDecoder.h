#pragma once
// One movie file read and decoded with FFmpeg's libraries: its pictures come out as RGBA frames scaled to fit
// within kMaxOutputWidth x kMaxOutputHeight (aspect kept), its sound as interleaved signed 16-bit stereo at
// kAudioRate. A file without a video stream, or whose pictures are larger than kMaxSourceSide on a side, is
// refused with an error text.
//
// Used by one thread at a time (the movie's decoding thread); the interrupt check may read another thread's flag.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

struct MovieVideoFrame {
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, top row first
    int width = 0;
    int height = 0;
    double time = 0; // seconds from the start of the movie
};

struct MovieAudioChunk {
    std::vector<std::int16_t> samples; // interleaved stereo frames
    double time = 0;                   // seconds from the start of the movie
};

class MovieDecoder {
public:
    static constexpr int kMaxSourceSide = 8192;
    static constexpr int kMaxOutputWidth = 1920;
    static constexpr int kMaxOutputHeight = 1080;
    static constexpr int kAudioRate = 44100;
    static constexpr int kAudioChannels = 2;

    enum class Step { Video, Audio, End, Error };

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the file and its decoders; false with the reason in error. While reading, interrupt is asked now and
    // then whether to give up (true aborts the read).
    bool Open(const std::string& path, std::function<bool()> interrupt, std::string& error);
    bool HasAudio() const;
    // Seconds one picture stays on screen (from the stream's frame rate; 1/25 when it gives none).
    double FrameDuration() const;

    // True once the end came early: the file stops in the middle of its data.
    bool WasCutShort() const;

    // Decodes until one picture or one piece of sound is ready, the file has ended, or it cannot go on (error).
    Step Next(MovieVideoFrame& video, MovieAudioChunk& audio, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Platform
