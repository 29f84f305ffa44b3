// Fuzz target for the GUI layout tree builder: the input is a layout document. Its items are built under a
// screen's root (controls with their common values, representations, children), the same text is built as a
// representation file (graphics), and the results are walked the way a frame does (sizes, bounds, hit tests,
// the state dump) before being removed again. Positions are plain numbers here: layouts come from the
// application's packages, and their Lua expressions are not parser input. No GL is needed: nothing is drawn.

#include "engine/base/Console.h"
#include "engine/system/Xml.h"
#include "gui/Control.h"
#include "gui/Graphic.h"
#include "gui/Screen.h"
#include "gui/TreeBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Quiet(const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Mivo::Screen* screen = [] {
        Vorn::SetConsoleSink(Quiet, nullptr);
        Mivo::Screen* s = new Mivo::Screen();
        s->AddRef();
        return s;
    }();

    Vorn::SmartPtr<Vorn::Xml> document =
        Vorn::Xml::CreateFromString(Vorn::NarrowString(reinterpret_cast<const char*>(data), size));
    if (!document)
        return 0;

    Mivo::TreeBuilder builder(nullptr, "fuzz");
    Mivo::Node<Mivo::Control>* root = screen->GetRoot();
    for (Vorn::XmlIt item(document->GetRoot(), "item"); item.IsValid(); item.Next())
        Mivo::LoadControlTree(builder, item, root);

    Mivo::OverrideSet none;
    builder.overrides = &none;
    Vorn::SmartPtr<Mivo::Node<Mivo::Graphic>> graphics = Mivo::LoadRepresentationFile(builder, document.Get());

    for (Mivo::Node<Mivo::Control>* child : root->children) {
        child->item->GetSize();
        child->item->GetBounds();
        child->item->SetRepresentation("default");
    }
    screen->HitTest(int(size % 640), int(size % 480));
    screen->DumpTree(root, 0, [](const Vorn::NarrowString&) {});

    while (!root->children.empty())
        screen->RemoveControl(root->children.back()->item);
    return 0;
}
