// The sprite scene in a window: n rotated, alpha-blended 32 x 32 sprites over a 1024 x 600 frame (n = 2,000 and
// 10,000), drawn with Surface::BlitRotated on the engine's main surface in the sdl backend's window and shown as
// the program shows its frames, unpaced, on Mesa's llvmpipe. Beside it, in alternating rounds of the same run and
// in a window on the same X server (an Xvfb of the benchmark's own), LÖVE 11.4 (Debian's `love`, a reference for
// this benchmark only) draws the same scene from bench/love/main.lua. For each side:
//   fps             wall-clock frames a second (ratio_*: ours over LÖVE's)
//   server_ms       the X server's CPU time per frame (what taking the frames into the window cost it)
//   program_ms      the drawing process's CPU time per frame, all its threads (llvmpipe's included)
// Where Xvfb or `love` is not installed, or LÖVE's scene is not beside this source, the benchmark says so and
// measures only what it can. Every program it starts has a deadline and is killed when it overruns it.
// Pin it (taskset) to measure: both sides and the server share the cores it is given.

#include "bench/BenchRun.h"
#include "bench/ChildProcess.h"
#include "bench/PairedRounds.h"

#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/playbook/PlaybookSurface.h"
#include "engine/graphics/surface/Rect.h"
#include "platform/Device.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using VornBench::ChildProcess;

// SDL's D-Bus library keeps a block to the end of the process; that is not ours to free. (Read by the leak
// checker of a sanitizer build only.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;
constexpr int kWarmUpFrames = 10; // as LÖVE's side does
constexpr std::chrono::seconds kRoundLimit{180};

using Clock = std::chrono::steady_clock;

SmartPtr<PixelDataGL> Sprite() {
    SmartPtr<MemPixelData> image = new MemPixelData(32, 32, PF_RGBA8888);
    for (int i = 0; i < 32 * 32 * 4; ++i)
        image->GetData()[i] = uint8_t(i % 4 == 3 ? 200 : i * 7);
    return new PixelDataGL(image.Get());
}

// An X server of the benchmark's own, the size of the scene, reached only through its local socket.
struct VirtualDisplay {
    ChildProcess server;
    std::string name; // ":N", empty when the server did not start
    std::string failure;

    VirtualDisplay() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) {
            failure = "Xvfb is not installed";
            return;
        }
        // -displayfd: the server picks a free display and writes its number to descriptor 3 once it listens.
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        std::string number;
        if (!server.Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                          std::chrono::hours(4), 3) ||
            !server.ReadLine(number) || number.empty()) {
            failure = "Xvfb did not start";
            return;
        }
        name = ":" + number;
    }
    double CpuSeconds() const { return VornBench::ProcessCpuSeconds(server.Pid()); }
};

// What one side measured over one round of frames.
struct Round {
    double fps = 0;
    double serverMs = 0;  // the X server's CPU per frame
    double programMs = 0; // the drawing process's CPU per frame
};

// Where LÖVE's scene is (beside this source), or empty when it is not there.
std::string LoveScene() {
    const std::string scene = VORN_LOVE_SCENE_DIR;
    return access((scene + "/main.lua").c_str(), R_OK) == 0 ? scene : std::string();
}

bool LoveInstalled() { return std::system("command -v love >/dev/null 2>&1") == 0; }

// One round of LÖVE's side on the display; fps 0 when it printed no result before its deadline. Its own lines
// mark the timed frames: "love start" after the warm-up, then the result line.
Round RunLove(const std::string& scene, const VirtualDisplay& x, int sprites, int frames) {
    Round round;
    ChildProcess love;
    if (!love.Start({"love", scene, std::to_string(sprites), std::to_string(frames)}, {"DISPLAY=" + x.name},
                    kRoundLimit))
        return round;
    double server0 = -1, program0 = -1;
    std::string line;
    while (love.ReadLine(line)) {
        if (line.rfind("love start", 0) == 0) {
            server0 = x.CpuSeconds();
            program0 = VornBench::ProcessCpuSeconds(love.Pid());
        } else if (const char* at = std::strstr(line.c_str(), "fps="); at && server0 >= 0) {
            const double server1 = x.CpuSeconds(), program1 = VornBench::ProcessCpuSeconds(love.Pid());
            if (std::sscanf(at, "fps=%lf", &round.fps) == 1) {
                round.serverMs = (server1 - server0) * 1000.0 / frames;
                round.programMs = (program1 - program0) * 1000.0 / frames;
            }
        }
    }
    love.Wait();
    return round;
}

// The engine's side: the sdl backend's window on the virtual display, the main surface on it, as the program
// makes them.
struct EngineWindow {
    std::unique_ptr<Platform::Window> window;
    SmartPtr<PlaybookSurface> surface;

    explicit EngineWindow(const VirtualDisplay& x) {
        setenv("DISPLAY", x.name.c_str(), 1);
        setenv("VORN_PLATFORM", "sdl", 1);
        setenv("VORN_PACING", "0", 1);
        setenv("VORN_SCREEN", "1024x600", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!Platform::Initialize())
            return;
        window = Platform::CreateWindow("VornApplication", "sprite bench");
        if (window)
            surface = PlaybookSurface::Create(window.get());
    }
    ~EngineWindow() {
        surface = nullptr;
        window.reset();
        Platform::Shutdown();
    }
};

void BM_SpriteSceneInWindow(benchmark::State& state) {
    const int sprites = int(state.range(0));
    // A smoke run draws two frames a round after one of warm-up.
    const int frames = VornBench::SmokeOr(sprites >= 10000 ? 20 : 60, 2);
    const int warmUpFrames = VornBench::SmokeOr(kWarmUpFrames, 1);
    VirtualDisplay x;
    if (x.name.empty()) {
        state.SkipWithError(x.failure.c_str());
        return;
    }
    const std::string scene = LoveScene();
    const bool love = !scene.empty() && LoveInstalled();
    EngineWindow engine(x);
    if (!engine.surface) {
        state.SkipWithError("no window and main surface on the virtual display");
        return;
    }
    {
        Surface* screen = engine.surface.Get();
        SmartPtr<PixelDataGL> texture = Sprite();
        SmartPtr<Surface> sprite = new Surface(texture.Get());
        const Rect all{0, 0, 32, 32};
        const Vector<float> unit(1.0f, 1.0f), pivot(16.0f, 16.0f);
        int frame = 0;
        auto drawFrame = [&] {
            Platform::PumpEvents();
            screen->Clear(0);
            const float t = float(frame) * 0.01f;
            for (int i = 0; i < sprites; ++i)
                screen->BlitRotated(sprite, float((i * 37) % 992 + 16), float((i * 53) % 568 + 16),
                                    t + float(i) * 0.001f, unit, pivot, 0, all);
            engine.surface->Present();
            ++frame;
        };
        for (int i = 0; i < warmUpFrames; ++i)
            drawFrame();
        VornBench::PairedRounds fps, server, program;
        for (auto _ : state) {
            const double server0 = x.CpuSeconds(), program0 = VornBench::ProcessCpuSeconds(getpid());
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < frames; ++i)
                drawFrame();
            const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
            fps.first.push_back(double(frames) / wall);
            server.first.push_back((x.CpuSeconds() - server0) * 1000.0 / frames);
            program.first.push_back((VornBench::ProcessCpuSeconds(getpid()) - program0) * 1000.0 / frames);
            if (love) {
                state.PauseTiming();
                const Round other = RunLove(scene, x, sprites, frames);
                fps.second.push_back(other.fps);
                server.second.push_back(other.serverMs);
                program.second.push_back(other.programMs);
                state.ResumeTiming();
            }
        }
        if (!love) {
            state.SetLabel(scene.empty() ? "LOVE's scene not found beside the benchmark: engine only"
                                         : "love not installed: engine only");
            state.counters["fps_median"] = VornBench::PairedRounds::Median(fps.first);
            state.counters["server_ms_median"] = VornBench::PairedRounds::Median(server.first);
            state.counters["program_ms_median"] = VornBench::PairedRounds::Median(program.first);
        } else {
            state.SetLabel("engine against LOVE, one X server (ratio: engine fps / LOVE fps)");
            fps.Report(state, "fps", "love_fps", true);
            state.counters["server_ms_median"] = VornBench::PairedRounds::Median(server.first);
            state.counters["love_server_ms_median"] = VornBench::PairedRounds::Median(server.second);
            state.counters["program_ms_median"] = VornBench::PairedRounds::Median(program.first);
            state.counters["love_program_ms_median"] = VornBench::PairedRounds::Median(program.second);
        }
    }
}
// Each iteration is one round of frames on each side; real time, since llvmpipe rasterises on its own threads
// and the X server works in another process.
BENCHMARK(BM_SpriteSceneInWindow)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(VornBench::SmokeOr(5, 1))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
