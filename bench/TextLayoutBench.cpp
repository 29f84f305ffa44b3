// Text layout: a paragraph of 100, 1,000 and 5,000 characters typeset into a 320-pixel box (words, space
// handling, measuring, wrapping, alignment, the draw list), and the plain one-font path. Counters: microseconds
// and heap allocations per character (allocations are counted only in builds without the pool allocator, whose
// operators the engine replaces; there the counter reads -1). Target: 1,000 characters in under 1 ms.

#include "bench/CountingNew.h"
#include "engine/base/Console.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/Typesetter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using VornBench::g_allocations;
constexpr bool kCounting = VornBench::kCountingAllocations;

namespace {

using namespace Vorn;

bool NoImage(const NarrowString&, SmartPtr<Surface>& out) {
    out = nullptr;
    return true;
}

// A proportional font of printable ASCII (widths 3 to 9) with a few kerning pairs, 12 pixels high.
SmartPtr<FontEx> MakeFont() {
    // The stand-in names are not found (console lines, kept quiet); the glyphs are filled in below.
    SetConsoleSink([](const char*, void*) {}, nullptr);
    SetImageAssetGetter(&NoImage);
    SmartPtr<FontEx> font = new FontEx("bench-font-in-memory.xml", "bench-font-in-memory.@linear");
    SetImageAssetGetter(nullptr);
    SetConsoleSink(nullptr, nullptr);
    int x = 0;
    for (unsigned c = 32; c < 127; ++c) {
        int w = 3 + int(c * 7 % 7);
        font->glyphs[c] = Rect{x, 0, w, 12};
        x += w;
    }
    font->glyphs[10] = Rect{x, 0, 0, 12};
    for (unsigned l = 'A'; l <= 'Z'; ++l)
        font->kerning[{l, 'o'}] = 1;
    SmartPtr<MemPixelData> image = new MemPixelData(x + 1, 12, PF_A8);
    font->sheet = new Surface(image.Get());
    return font;
}

std::wstring MakeText(int length) {
    std::mt19937 rng(7);
    std::wstring text;
    while (int(text.size()) < length) {
        int word = 1 + int(rng() % 9);
        for (int i = 0; i < word && int(text.size()) < length; ++i)
            text += wchar_t((i == 0 && rng() % 5 == 0 ? 'A' : 'a') + rng() % 26);
        if (int(text.size()) < length)
            text += rng() % 40 == 0 ? L'\n' : L' ';
    }
    return text;
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, long allocations, int length, Clock::duration spent) {
    double perCharacter = double(state.iterations()) * double(length);
    state.counters["us_per_char"] = std::chrono::duration<double, std::micro>(spent).count() / perCharacter;
    state.counters["allocs_per_char"] = kCounting ? double(allocations) / perCharacter : -1.0;
    state.SetItemsProcessed(int64_t(perCharacter));
}

void BM_Typeset(benchmark::State& state) {
    SmartPtr<FontEx> font = MakeFont();
    int length = int(state.range(0));
    Text::Format format;
    format.fontSet = new Text::FontSet;
    format.fontSet->AddFont("bench", font);
    format.align = Text::Format::ALIGN_CENTER;
    format.flags |= Text::Format::FLAG_ALIGN;
    RichString text(MakeText(length), format);
    Text::Typesetter typesetter;
    long before = g_allocations.load();
    Clock::duration spent{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Text::DrawBit* list = typesetter.Typeset(text, Rect{0, 0, 320, 0});
        benchmark::DoNotOptimize(list);
        delete[] list;
        spent += Clock::now() - start;
    }
    Report(state, g_allocations.load() - before, length, spent);
}
BENCHMARK(BM_Typeset)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_TypesetPlain(benchmark::State& state) {
    SmartPtr<FontEx> font = MakeFont();
    int length = int(state.range(0));
    std::wstring text = MakeText(length);
    Text::Typesetter typesetter;
    long before = g_allocations.load();
    Clock::duration spent{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Text::DrawBit* list = typesetter.TypesetPlain(text, font);
        benchmark::DoNotOptimize(list);
        delete[] list;
        spent += Clock::now() - start;
    }
    Report(state, g_allocations.load() - before, length, spent);
}
BENCHMARK(BM_TypesetPlain)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
