/*
 * Plays a movie with a decoding thread that fills two bounded queues, a sound thread that empties
 * one, and a caller that takes due pictures from the other. One clock paces them: a base position
 * plus the time since an anchor, scaled by the speed. The mutex guards the queues and the clock,
 * and the condition variable announces changes to them. The clock starts with the first queued
 * picture, or earlier when a queue is full.
 */
#include "platform/movie/MoviePlayback.h"

#include "platform/Log.h"
#include "platform/PcmOutput.h"

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

// Sound is written this far ahead of the clock: the device plays what it is given after a couple of buffers.
constexpr double kSoundLeadSeconds = 0.04;
// Sound this far behind the clock is dropped rather than played late (after a hold or a slow start).
constexpr double kSoundLateSeconds = 0.25;
// How often a waiting sound thread looks at the clock again.
constexpr std::chrono::milliseconds kSoundPoll(5);

// Samples count both channels: 8820 of them are 4410 stereo frames, 0.1 s.
double Seconds(const MovieAudioChunk& chunk) {
    return double(chunk.samples.size() / MovieDecoder::kAudioChannels) / MovieDecoder::kAudioRate;
}

} // namespace

// A negative volume means no sound output at all, while 0 opens one that is silent and can be
// turned up later.
MoviePlayback::MoviePlayback(std::string p, int v, TimeSource& source)
    : path(std::move(p)), withSound(v >= 0), clock(source), volume(std::clamp(v, 0, 100)) {}

MoviePlayback::~MoviePlayback() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex so that a thread which has just tested the flag and is about to wait
        // cannot miss the wake-up.
        stopping.store(true, std::memory_order_release);
    }
    changed.notify_all();
    if (decodeThread.joinable())
        decodeThread.join();
    if (soundThread.joinable())
        soundThread.join();
    // Only after the joins, since the sound thread writes to it.
    pcm.reset();
}

// Call once. The output is opened before the threads start because both look at pcm without a
// lock.
void MoviePlayback::Start() {
    PcmParams params;
    params.channels = MovieDecoder::kAudioChannels;
    params.rate = MovieDecoder::kAudioRate;
    params.bufferBytes = 4096;
    params.stream = "movie";
    if (withSound)
        pcm = OpenPcmOutput(params);
    if (withSound && !pcm)
        Platform::Log("movie: no sound output; \"%s\" plays without sound", path.c_str());
    decodeThread = std::thread([this] { DecodeLoop(); });
    if (pcm)
        soundThread = std::thread([this] { SoundLoop(); });
}

// The speed is in thousandths, 1000 being normal and 0 a hold.
void MoviePlayback::SetSpeed(int value) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (clockStarted) {
            // Settles the time run so far at the old speed before the new one applies: base 2.0
            // and 3 s at 500 give a new base of 3.5. Without this the position would jump.
            base = PositionLocked();
            anchor = clock.Now();
        }
        speed = std::max(value, 0);
    }
    changed.notify_all();
}

void MoviePlayback::SetVolume(int value) { volume.store(std::clamp(value, 0, 100), std::memory_order_relaxed); }

bool MoviePlayback::TakeDueFrame(MovieVideoFrame& out) {
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        double now = PositionLocked();
        // Late pictures are skipped: with 1.00, 1.04 and 1.08 queued and the clock at 1.05, the
        // caller gets 1.04 and 1.08 stays.
        while (!frames.empty() && frames.front().time <= now) {
            out = std::move(frames.front());
            frames.pop_front();
            taken = true;
        }
    }
    if (taken)
        changed.notify_all();
    return taken;
}

MoviePlayback::Status MoviePlayback::GetStatus() {
    std::lock_guard<std::mutex> lock(mutex);
    if (failed)
        return Status::Failed;
    // An empty queue is not enough, as the last picture still has its time on screen and sound may
    // run on to endTime.
    if (decodingDone && frames.empty() && PositionLocked() >= endTime)
        return Status::Ended;
    return Status::Running;
}

double MoviePlayback::Position() const {
    std::lock_guard<std::mutex> lock(mutex);
    return PositionLocked();
}

void MoviePlayback::WaitUntilReadAhead(double seconds) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] {
        // A full sound queue is no end of reading: the sound thread drains it in real time while the frames stand.
        if (failed || decodingDone || Stopping() || frames.size() >= kMaxQueuedFrames)
            return true;
        return clockStarted && anyPicture && newestPicture > PositionLocked() + seconds;
    });
}

// The caller holds the mutex. Until the clock starts the position stands at base.
double MoviePlayback::PositionLocked() const {
    if (!clockStarted)
        return base;
    double elapsed = std::chrono::duration<double>(clock.Now() - anchor).count();
    return base + elapsed * speed / 1000.0;
}

void MoviePlayback::StartClock() {
    if (clockStarted)
        return;
    clockStarted = true;
    anchor = clock.Now();
}

// Takes the mutex itself, so it must be called without holding it.
void MoviePlayback::Fail(const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        failed = true;
    }
    changed.notify_all();
    Platform::Log("movie: \"%s\" cannot be played: %s", path.c_str(), reason.c_str());
}

void MoviePlayback::DecodeLoop() {
    MovieDecoder decoder;
    std::string error;
    if (!decoder.Open(path, [this] { return Stopping(); }, error)) {
        // A stop makes Open fail as well, through the interrupt check; that is no fault of the
        // movie.
        if (!Stopping())
            Fail(error);
        return;
    }
    MovieVideoFrame picture;
    MovieAudioChunk chunk;
    for (;;) {
        // Decoding runs without the mutex, so the other threads can go on using the queues
        // meanwhile.
        MovieDecoder::Step step = decoder.Next(picture, chunk, error);
        if (Stopping())
            return;
        if (step == MovieDecoder::Step::Error) {
            Fail(error);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (step == MovieDecoder::Step::End) {
            decodingDone = true;
            bool empty = !anyPicture;
            lock.unlock();
            changed.notify_all();
            if (empty)
                Fail("no picture could be decoded");
            else if (decoder.WasCutShort())
                Platform::Log("movie: \"%s\" is cut short; it ends early", path.c_str());
            return;
        }
        bool isPicture = step == MovieDecoder::Step::Video;
        if (!isPicture && !pcm)
            continue; // nobody would play it
        auto full = [&] {
            return isPicture ? frames.size() >= kMaxQueuedFrames : queuedSoundSeconds >= kMaxQueuedSoundSeconds;
        };
        while (full() && !Stopping()) {
            StartClock(); // a clock that never ran would leave this wait for ever
            changed.wait(lock);
        }
        if (Stopping())
            return;
        if (isPicture) {
            endTime = std::max(endTime, picture.time + decoder.FrameDuration());
            // If a full sound queue has already started the clock, base stays, since changing it
            // would make the position jump.
            if (!anyPicture && !clockStarted)
                base = picture.time; // the movie starts with its first picture
            anyPicture = true;
            newestPicture = picture.time;
            frames.push_back(std::move(picture));
            StartClock();
        } else {
            double seconds = Seconds(chunk);
            endTime = std::max(endTime, chunk.time + seconds);
            queuedSoundSeconds += seconds;
            sound.push_back(std::move(chunk));
        }
        lock.unlock();
        changed.notify_all();
    }
}

// Takes each piece of sound when the clock reaches it, applies the volume and writes it to the
// device.
void MoviePlayback::SoundLoop() {
    std::vector<std::uint8_t> bytes;
    const std::size_t pieceBytes = std::size_t(pcm->GetParams().bufferBytes);
    for (;;) {
        MovieAudioChunk chunk;
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;) {
                if (Stopping() || failed || (decodingDone && sound.empty()))
                    return;
                if (!sound.empty() && clockStarted && speed > 0 &&
                    PositionLocked() >= sound.front().time - kSoundLeadSeconds)
                    break;
                // A timed wait, because the mere passing of time notifies nobody.
                changed.wait_for(lock, kSoundPoll);
            }
            chunk = std::move(sound.front());
            sound.pop_front();
            queuedSoundSeconds = std::max(0.0, queuedSoundSeconds - Seconds(chunk));
            // A piece for 2.00 s is taken from 1.96 on and still played at 2.25; later than that
            // it is emptied, so nothing is written and the loop catches up.
            if (PositionLocked() - chunk.time > kSoundLateSeconds)
                chunk.samples.clear();
        }
        changed.notify_all();

        int level = volume.load(std::memory_order_relaxed);
        bytes.resize(chunk.samples.size() * 2);
        for (std::size_t i = 0; i < chunk.samples.size(); ++i) {
            // The level is at most 100, so the result still fits 16 bits: -1000 at 50 gives -500,
            // stored as bytes 0x0c, 0xfe.
            int value = chunk.samples[i] * level / 100;
            bytes[2 * i] = std::uint8_t(value & 0xff); // little-endian, as the device takes it
            bytes[2 * i + 1] = std::uint8_t((value >> 8) & 0xff);
        }
        // Written in pieces so that a stop is noticed between them.
        for (std::size_t offset = 0; offset < bytes.size() && !Stopping(); offset += pieceBytes) {
            int count = int(std::min(pieceBytes, bytes.size() - offset));
            if (pcm->Write(bytes.data() + offset, count) < 0) {
                Platform::Log("movie: the sound output failed; \"%s\" goes on without sound", path.c_str());
                return;
            }
        }
    }
}

} // namespace Platform
