// The GUI's per-frame cost on a 500-control menu tree (20 panels of 25 touchable buttons, each drawn as a filled
// rectangle with an outline child): one hit test, one render with a GL that does nothing (the tree walks,
// clipping and batching alone), and one render finished on llvmpipe. Results in microseconds per frame.
// Needs vorn_gui (linked by gui/CMakeLists.txt) and EGL for the last benchmark.

#include "bench/BenchGL.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Xml.h"
#include "gui/Control.h"
#include "gui/Graphic.h"
#include "gui/Screen.h"
#include "gui/TreeBuilder.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

using namespace Vorn;

namespace {

const char* kButton = "<r><item type='Rectangle'><width>36</width><height>20</height><filled>true</filled>"
                      "<color><r>40</r><g>120</g><b>200</b><a>255</a></color><c><item type='Rectangle'>"
                      "<relative/><width>36</width><height>20</height></item></c></item></r>";

// 20 panels (clipping, half of them at alpha 200) of 25 buttons each: 520 controls below the root.
SmartPtr<Mivo::Screen> MenuTree() {
    SmartPtr<Mivo::Screen> screen = new Mivo::Screen();
    SmartPtr<Xml> button = Xml::CreateFromString(kButton);
    Mivo::TreeBuilder builder(nullptr, "bench");
    Mivo::OverrideSet none;
    builder.overrides = &none;
    Mivo::Node<Mivo::Control>* root = screen->GetRoot();
    for (int p = 0; p < 20; ++p) {
        Mivo::Control* panel = new Mivo::Control();
        panel->x = float((p % 5) * 200);
        panel->y = float((p / 5) * 150);
        panel->clip = true;
        panel->alpha = p % 2 ? 200 : 255;
        panel->AddRepresentation("default", Mivo::LoadRepresentationFile(builder, button), true);
        auto* panelNode = new Mivo::Node<Mivo::Control>(("panel" + std::to_string(p)).c_str(), panel);
        Mivo::Node<Mivo::Control>::AppendChild(root, panelNode);
        for (int b = 0; b < 25; ++b) {
            Mivo::Control* c = new Mivo::Control();
            c->x = float((b % 5) * 38);
            c->y = float((b / 5) * 22);
            c->relative = true;
            c->touchable = true;
            c->AddRepresentation("default", Mivo::LoadRepresentationFile(builder, button), true);
            auto* node = new Mivo::Node<Mivo::Control>(nullptr, c);
            Mivo::Node<Mivo::Control>::AppendChild(panelNode, node);
        }
    }
    return screen;
}

void BM_HitTest500(benchmark::State& state) {
    SmartPtr<Mivo::Screen> screen = MenuTree();
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % 1000, y = (i * 53) % 600;
        benchmark::DoNotOptimize(screen->HitTest(x, y));
        ++i;
    }
    state.SetLabel("one hit test of 521 controls");
}
BENCHMARK(BM_HitTest500)->Unit(benchmark::kMicrosecond);

void BM_Render500NullGL(benchmark::State& state) {
    SetNullGL();
    OpenGL::Init();
    {
        SmartPtr<Mivo::Screen> screen = MenuTree();
        SmartPtr<Surface> target = new Surface(1024, 600, PF_RGBA8888);
        for (auto _ : state) {
            screen->Render(target);
            g_batcher->Flush();
        }
        state.SetLabel("CPU side of one frame");
    }
    OpenGL::Shutdown();
    SetRealGL();
}
BENCHMARK(BM_Render500NullGL)->Unit(benchmark::kMicrosecond);

void BM_Render500Llvmpipe(benchmark::State& state) {
    VornBench::Pbuffer pbuffer(1024, 600);
    if (!pbuffer.ok) {
        state.SkipWithError("no EGL pbuffer");
        return;
    }
    SetRealGL();
    OpenGL::Init();
    {
        SmartPtr<Mivo::Screen> screen = MenuTree();
        SmartPtr<Surface> display = new Surface(PixelDataGL::CreateWindowTarget(1024, 600));
        for (auto _ : state) {
            screen->Render(display);
            g_batcher->Flush();
            glFinish();
        }
        state.SetLabel("one frame drawn and finished");
    }
    OpenGL::Shutdown();
}
BENCHMARK(BM_Render500Llvmpipe)->Unit(benchmark::kMicrosecond);

} // namespace
