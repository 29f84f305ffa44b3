// The sprite scene: n rotated, alpha-blended 32 x 32 sprites over a 1024 x 600 frame (n = 2,000 and 10,000),
// drawn with Surface::BlitRotated and presented through the headless window's own swap, unpaced, on Mesa's
// llvmpipe. Wall-clock frames a second, and the share of each frame the drawing thread spent on its CPU (the
// rest it waited). Beside it, in alternating rounds of the same run, LÖVE 11.4 (Debian's `love`) draws the same
// scene from bench/love/main.lua under Xvfb (xvfb-run) or SDL's offscreen driver; the counters then give our
// frame rate over LÖVE's. Where `love` is not installed the benchmark says so and measures only the engine.
// Needs vorn_graphics and vorn_platform (EGL).

#include "bench/PairedRounds.h"

#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "platform/headless/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 600;

SmartPtr<PixelDataGL> Sprite() {
    SmartPtr<MemPixelData> image = new MemPixelData(32, 32, PF_RGBA8888);
    for (int i = 0; i < 32 * 32 * 4; ++i)
        image->GetData()[i] = uint8_t(i % 4 == 3 ? 200 : i * 7);
    return new PixelDataGL(image.Get());
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The headless window with its EGL context current, unpaced, as the program makes it.
struct HeadlessContext {
    std::unique_ptr<Platform::Window> window;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    bool ok = false;

    HeadlessContext() {
        setenv("VORN_PACING", "0", 1);
        setenv("VORN_SCREEN", "1024x600", 1);
        window = Platform::HeadlessWindow::Create("VornApplication");
        display = window->GetEglDisplay();
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
            return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_RED_SIZE,        8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = window->ChooseEglConfig(display, attributes);
        if (!config)
            return;
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        surface = window->CreateEglSurface(display, config);
        ok = context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE &&
             eglMakeCurrent(display, surface, surface, context);
    }
    ~HeadlessContext() {
        if (display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
    }
};

// The command that runs LÖVE's side, or empty when `love` is not installed.
std::string LoveCommand(int sprites, int frames) {
    if (std::system("command -v love >/dev/null 2>&1") != 0)
        return {};
    std::string runner = std::system("command -v xvfb-run >/dev/null 2>&1") == 0
                             ? "xvfb-run -a -s '-screen 0 1024x600x24' love "
                             : "SDL_VIDEODRIVER=offscreen love ";
    return runner + VORN_SOURCE_DIR "/bench/love " + std::to_string(sprites) + " " + std::to_string(frames) +
           " 2>/dev/null";
}

// LÖVE's frames a second for one run, or 0 when it printed none.
double RunLove(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0.0;
    char line[256];
    double fps = 0.0;
    while (std::fgets(line, sizeof line, pipe)) {
        double value = 0.0;
        if (const char* at = std::strstr(line, "fps="); at && std::sscanf(at, "fps=%lf", &value) == 1)
            fps = value;
    }
    pclose(pipe);
    return fps;
}

void BM_SpriteScene(benchmark::State& state) {
    const int sprites = int(state.range(0));
    const int frames = sprites >= 10000 ? 20 : 60;
    HeadlessContext gl;
    if (!gl.ok) {
        state.SkipWithError("no headless EGL context");
        return;
    }
    OpenGL::Init();
    const std::string love = LoveCommand(sprites, frames);
    {
        SmartPtr<Surface> screen = new Surface(PixelDataGL::CreateWindowTarget(kWidth, kHeight));
        SmartPtr<PixelDataGL> texture = Sprite();
        SmartPtr<Surface> sprite = new Surface(texture.Get());
        const Rect all{0, 0, 32, 32};
        const Vector<float> unit(1.0f, 1.0f), pivot(16.0f, 16.0f);
        int frame = 0;
        auto drawFrame = [&] {
            screen->Clear(0);
            const float t = float(frame) * 0.01f;
            for (int i = 0; i < sprites; ++i)
                screen->BlitRotated(sprite, float((i * 37) % 992 + 16), float((i * 53) % 568 + 16),
                                    t + float(i) * 0.001f, unit, pivot, 0, all);
            g_batcher->Flush();
            gl.window->SwapBuffers(gl.display, gl.surface);
            ++frame;
        };
        for (int i = 0; i < 10; ++i) // warm-up, as LÖVE's side does
            drawFrame();
        using Clock = std::chrono::steady_clock;
        VornBench::PairedRounds rounds;
        std::vector<double> busy;
        for (auto _ : state) {
            const double cpu0 = ThreadSeconds();
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < frames; ++i)
                drawFrame();
            const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
            busy.push_back((ThreadSeconds() - cpu0) / wall);
            rounds.first.push_back(double(frames) / wall);
            if (!love.empty()) {
                state.PauseTiming();
                rounds.second.push_back(RunLove(love));
                state.ResumeTiming();
            }
        }
        if (love.empty()) {
            state.SetLabel("love not installed: engine only");
            state.counters["fps_median"] = VornBench::PairedRounds::Median(rounds.first);
            state.counters["fps_max"] = VornBench::PairedRounds::Max(rounds.first);
        } else {
            state.SetLabel("engine against LOVE (ratio: engine fps / LOVE fps)");
            rounds.Report(state, "fps", "love_fps", true);
        }
        state.counters["drawing_thread_busy"] = VornBench::PairedRounds::Median(busy);
    }
    OpenGL::Shutdown();
}
// Each iteration is one round of frames on each side; real time, since llvmpipe rasterises on its own threads.
BENCHMARK(BM_SpriteScene)->Arg(2000)->Arg(10000)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
