#pragma once
// One movie being played: a decoding thread reads the file ahead into a few pictures and a little sound, a sound
// thread writes the sound to the device's PCM output in step with the movie's clock, and the main thread takes
// the picture that is due whenever it draws a frame. The clock starts with the first picture, runs at the speed
// set (1000 is normal speed, 0 holds the picture and the sound) and ends after the last picture's time.
//
// A file that cannot be played (missing, damaged, no pictures, pictures too large) fails: Status says so and a
// console line says why. Nothing waits on a failed or ended movie.
//
// Threads: construct, Start, SetSpeed, SetVolume, TakeDueFrame, GetStatus and destroy on the main thread; the
// destructor stops and joins both threads.

#include "platform/TimeSource.h"
#include "platform/movie/MovieDecoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Platform {

class PcmOutput;

class MoviePlayback {
public:
    enum class Status { Running, Ended, Failed };

    // Pictures and seconds of sound read ahead at most.
    static constexpr std::size_t kMaxQueuedFrames = 6;
    static constexpr double kMaxQueuedSoundSeconds = 1.0;

    // volume: 0 to 100; negative plays the movie without sound (no sound output is opened). The movie's clock
    // runs on the clock given (only its time is read, from every thread of the movie), which outlives the movie.
    MoviePlayback(std::string path, int volume, TimeSource& clock = TimeSource::Device());
    ~MoviePlayback();
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    // Opens the sound output and starts the threads.
    void Start();
    void SetSpeed(int speed);
    void SetVolume(int volume);

    // The newest picture whose time has come, moved into out; false when there is no new one since the last call.
    bool TakeDueFrame(MovieVideoFrame& out);
    Status GetStatus();
    // The movie's clock in seconds.
    double Position() const;
    // Waits until the pictures up to `seconds` past the clock's position are read, or reading ahead cannot go
    // further (the pictures' queue full, the file's end, a failure, the stop); first for the clock to start. A run driven by its
    // frames waits here before each frame, so the frame takes the same picture however slowly the machine decodes.
    void WaitUntilReadAhead(double seconds);

private:
    using Clock = TimeSource::Clock;

    void DecodeLoop();
    void SoundLoop();
    void Fail(const std::string& reason);
    // The clock starts once: with the first picture, or when reading ahead would otherwise wait for ever.
    void StartClock();
    double PositionLocked() const;
    bool Stopping() const { return stopping.load(std::memory_order_acquire); }

    const std::string path;
    const bool withSound;
    TimeSource& clock;
    std::atomic<int> volume;
    std::unique_ptr<PcmOutput> pcm;
    std::thread decodeThread;
    std::thread soundThread;
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex; // guards everything below
    std::condition_variable changed;
    std::deque<MovieVideoFrame> frames;
    std::deque<MovieAudioChunk> sound;
    double queuedSoundSeconds = 0;
    bool decodingDone = false;
    bool failed = false;
    bool anyPicture = false;
    double newestPicture = 0; // the time of the last picture read so far
    double endTime = 0; // the time after the last picture and the last sound read so far
    // Clock: position = base + speed * (now - anchor) while running.
    bool clockStarted = false;
    int speed = 1000;
    double base = 0;
    Clock::time_point anchor;
};

} // namespace Platform
