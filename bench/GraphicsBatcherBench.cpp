// The batcher's cost per quad with a GL that does nothing (the CPU side alone: state checks, copying vertices,
// flushing full batches), a whole Surface::Blit likewise, and how many alpha-blended 32 x 32 sprites llvmpipe
// draws per 60 Hz frame at 1024 x 600.
// Needs vorn_graphics (and EGL for the second benchmark).

#include "bench/BenchGL.h"
#include "bench/BenchRun.h"
#include "bench/PairedRounds.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Vorn;

namespace {

Vertex V(float x, float y, float u, float v) { return Vertex{x, y, u, v, 255, 255, 255, 255}; }

SmartPtr<PixelDataGL> Sprite() {
    SmartPtr<MemPixelData> image = new MemPixelData(32, 32, PF_RGBA8888);
    for (int i = 0; i < 32 * 32 * 4; ++i)
        image->GetData()[i] = uint8_t(i % 4 == 3 ? 200 : i * 7);
    return new PixelDataGL(image.Get());
}

// What every blit asks of the batcher before its quad; with unchanged state each call is a compare.
void BlitSetUp(OpenGLBatcher* b, PixelData* target, PixelData* texture, const Rect& clip) {
    b->SetShader(nullptr);
    b->SetTextured(true);
    b->SetTarget(target, 0);
    b->SetTexture(texture, 0, 255);
    b->SetClipRect(&clip);
    b->SetBlendMode(0);
    b->SetColorKey(false, 0, 0, 0);
    b->SetLineMode(false);
}

void BM_QuadNullGL(benchmark::State& state) {
    SetNullGL();
    OpenGL::Init();
    OpenGLBatcher* b = static_cast<OpenGLBatcher*>(g_batcher.Get());
    SmartPtr<PixelDataGL> target = new PixelDataGL(1024, 600, PF_RGBA8888);
    SmartPtr<PixelDataGL> texture = Sprite();
    Rect clip{0, 0, 1024, 600};
    bool setUp = state.range(0) != 0;
    float x = 0;
    BlitSetUp(b, target, texture, clip);
    for (auto _ : state) {
        if (setUp)
            BlitSetUp(b, target, texture, clip);
        b->AddQuad(V(x, 0, 0, 0), V(x + 32, 0, 1, 0), V(x + 32, 32, 1, 1), V(x, 32, 0, 1));
        x = x < 900 ? x + 1 : 0;
    }
    b->Flush();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(setUp ? "blit set-up + AddQuad" : "AddQuad");
    target = nullptr;
    texture = nullptr;
    OpenGL::Shutdown();
    SetRealGL();
}
BENCHMARK(BM_QuadNullGL)->Arg(0)->Arg(1);

// The whole primitive as the game calls it: Surface::Blit (set-up, clamping, texture coordinates, AddQuad).
void BM_SurfaceBlitNullGL(benchmark::State& state) {
    SetNullGL();
    OpenGL::Init();
    {
        SmartPtr<Surface> screen = new Surface(1024, 600, PF_RGBA8888);
        SmartPtr<PixelDataGL> texture = Sprite();
        SmartPtr<Surface> sprite = new Surface(texture.Get());
        Rect all{0, 0, 32, 32};
        float x = 0;
        for (auto _ : state) {
            screen->Blit(x, 10, sprite, all);
            x = x < 900 ? x + 1 : 0;
        }
        g_batcher->Flush();
        state.SetItemsProcessed(state.iterations());
    }
    OpenGL::Shutdown();
    SetRealGL();
}
BENCHMARK(BM_SurfaceBlitNullGL);

// Surface::Blit of a 32 x 32 sprite against the plain AddQuad it ends in, in alternating rounds of 4,096 calls
// each (null GL): ns per call, median and minimum over the rounds, and Blit's ratio to AddQuad.
void BM_BlitAgainstAddQuad(benchmark::State& state) {
    SetNullGL();
    OpenGL::Init();
    {
        OpenGLBatcher* b = static_cast<OpenGLBatcher*>(g_batcher.Get());
        SmartPtr<Surface> screen = new Surface(1024, 600, PF_RGBA8888);
        SmartPtr<PixelDataGL> texture = Sprite();
        SmartPtr<Surface> sprite = new Surface(texture.Get());
        const Rect all{0, 0, 32, 32};
        constexpr int kCalls = 4096;
        using Clock = std::chrono::steady_clock;
        VornBench::PairedRounds rounds;
        screen->Blit(0, 0, sprite, all); // the set-up both cases start from
        for (auto _ : state) {
            float x = 0;
            Clock::time_point t0 = Clock::now();
            for (int i = 0; i < kCalls; ++i) {
                screen->Blit(x, 10, sprite, all);
                x = x < 900 ? x + 1 : 0;
            }
            Clock::time_point t1 = Clock::now();
            x = 0;
            for (int i = 0; i < kCalls; ++i) {
                b->AddQuad(V(x, 10, 0, 0), V(x + 32, 10, 1, 0), V(x + 32, 42, 1, 1), V(x, 42, 0, 1));
                x = x < 900 ? x + 1 : 0;
            }
            Clock::time_point t2 = Clock::now();
            benchmark::DoNotOptimize(b->GetPendingVertices());
            rounds.first.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls);
            rounds.second.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kCalls);
        }
        g_batcher->Flush();
        state.SetItemsProcessed(state.iterations() * 2 * kCalls);
        rounds.Report(state, "blit_ns", "addquad_ns");
    }
    OpenGL::Shutdown();
    SetRealGL();
}
BENCHMARK(BM_BlitAgainstAddQuad)->MinTime(VornBench::SmokeOr(1.0, 0.001));

// One frame of n alpha-blended 32 x 32 sprites spread over a 1024 x 600 display, finished on the GPU.
void BM_SpritesLlvmpipe(benchmark::State& state) {
    VornBench::Pbuffer pbuffer(1024, 600);
    if (!pbuffer.ok) {
        state.SkipWithError("no EGL pbuffer");
        return;
    }
    SetRealGL();
    OpenGL::Init();
    {
        SmartPtr<Surface> display = new Surface(PixelDataGL::CreateWindowTarget(1024, 600));
        SmartPtr<PixelDataGL> texture = Sprite();
        SmartPtr<Surface> sprite = new Surface(texture.Get());
        Rect all{0, 0, 32, 32};
        int n = int(state.range(0));
        for (auto _ : state) {
            display->Clear(0);
            for (int i = 0; i < n; ++i)
                display->Blit(float((i * 37) % 992), float((i * 53) % 568), sprite, all);
            g_batcher->Flush();
            glFinish();
        }
        state.SetItemsProcessed(state.iterations() * n);
        state.counters["sprites_per_60Hz_frame"] =
            benchmark::Counter(double(n) / 60.0, benchmark::Counter::kIsIterationInvariantRate);
    }
    OpenGL::Shutdown();
}
// Real time: llvmpipe rasterises on its own threads.
BENCHMARK(BM_SpritesLlvmpipe)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
