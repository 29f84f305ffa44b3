// The world's draw list per frame: visibility, the sort by y then x and one sprite blit per renderable, with a
// GL that does nothing (the CPU side alone), for 1,000, 4,000 and 8,000 renderables spread over a 1024 x 600
// view in random order; draw:0 measures the list alone (renderables that draw nothing). The counter
// ns_per_renderable is the frame's CPU time divided by the count.
// Needs krellix (and vorn_graphics through it).

#include "game/world/RenderableManager.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace KrellixAI;

namespace {

// A sprite at a world point, drawn the way entities and pickups draw (one blit at the mapped position).
class Sprite : public Renderable {
public:
    Sprite(Vorn::Surface* image, float px, float py) : image(image) {
        x = px;
        y = py;
    }
    void Render(Vorn::Surface* target, const int* camera, float scale) override {
        if (!image)
            return;
        target->Blit(x * scale - float(camera[0]) - 16.0f, y * scale - float(camera[1]) - 16.0f, image, image->clip);
    }
    Vorn::Surface* image;
};

void BM_DrawListFrame(benchmark::State& state) {
    Vorn::SetNullGL();
    Vorn::OpenGL::Init();
    {
        const int count = int(state.range(0));
        const bool draw = state.range(1) != 0; // 0: the list's own work, renderables that draw nothing
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(32, 32, Vorn::PF_RGBA8888);
        Vorn::SmartPtr<Vorn::Surface> image = new Vorn::Surface(pixels.Get());
        Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, 1024.0f), down(0.0f, 600.0f);
        std::vector<std::unique_ptr<Sprite>> sprites;
        for (int i = 0; i < count; ++i)
            sprites.push_back(std::make_unique<Sprite>(draw ? image.Get() : nullptr, across(random), down(random)));
        RenderableManager list;
        int camera[2] = {0, 0};
        for (auto _ : state) {
            for (const auto& s : sprites)
                list.Add(s.get());
            list.Render(screen, camera);
        }
        Vorn::g_batcher->Flush();
        state.SetItemsProcessed(int64_t(state.iterations()) * count);
        state.counters["ns_per_renderable"] = benchmark::Counter(
            double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    Vorn::OpenGL::Shutdown();
    Vorn::SetRealGL();
}
BENCHMARK(BM_DrawListFrame)
    ->ArgsProduct({{1000, 4000, 8000}, {1, 0}})
    ->ArgNames({"count", "draw"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
