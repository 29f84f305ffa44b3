// A movie played in real time by its decoding and sound threads on the monotonic clock, its pictures taken by a
// loop that polls every 4 ms as the frame loop would, its sound paced by the headless device as a sound card
// would: the colour movie of the movie tests (2 s, 20 pictures a second, a 440 Hz tone). Counters:
//   median_late_ms, worst_late_ms  how long after its time each picture was taken (a few polls when idle)
//   sound_pct                      the share of the tone that reached the device (sound that falls too far
//                                  behind the clock is dropped rather than played late)
//   release_ms                     how long releasing the movie half-way through takes (its threads stopped)
// The tests check the pictures' order and colours and the whole sound on a clock of their own; how well this
// keeps to real time on a given machine is measured here.
#include "bench/BenchRun.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/movie/MoviePlayback.h"
#include "tests/platform/movie/TestMovies.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Platform::HeadlessAudioSink;
using Platform::MoviePlayback;
using Platform::MovieVideoFrame;

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

void PlayColourMovie(benchmark::State& state) {
    setenv("VORN_PLATFORM", "headless", 1);
    HeadlessAudioSink::SetRealTimePacing(true);
    MovieTest::TestMovies movies;
    const std::string movie = movies.ColourMovie("colours.mp4");
    if (movie.empty()) {
        state.SkipWithError("the ffmpeg tool could not make the test movie");
        return;
    }
    const double wholeTone = MovieTest::kColourMovieSeconds * 44100 * 4;
    std::vector<double> late;
    double sound = 0, release = 0;
    for (auto _ : state) {
        HeadlessAudioSink::Clear();
        {
            MoviePlayback playback(movie, 100);
            playback.Start();
            MovieVideoFrame frame;
            while (playback.GetStatus() == MoviePlayback::Status::Running) {
                if (playback.TakeDueFrame(frame))
                    late.push_back((playback.Position() - frame.time) * 1000);
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        }
        sound += 100.0 * double(HeadlessAudioSink::TotalBytes()) / wholeTone;

        auto half = std::make_unique<MoviePlayback>(movie, 100);
        half->Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const Clock::time_point start = Clock::now();
        half.reset();
        release += Ms(Clock::now() - start);
    }
    std::sort(late.begin(), late.end());
    const double runs = double(state.iterations());
    state.counters["median_late_ms"] = late.empty() ? 0 : late[late.size() / 2];
    state.counters["worst_late_ms"] = late.empty() ? 0 : late.back();
    state.counters["sound_pct"] = sound / runs;
    state.counters["release_ms"] = release / runs;
}

BENCHMARK(PlayColourMovie)->Unit(benchmark::kMillisecond)->Iterations(VornBench::SmokeOr(3, 1))->UseRealTime();

} // namespace
