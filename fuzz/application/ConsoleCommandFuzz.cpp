// Feeds arbitrary bytes to the developer console as remote command lines (what a peer of the remote console can
// send): every line is executed, then the console is drawn-free updated and its bounds checked.
#include "engine/application/console/DebugOverlay.h"
#include "engine/base/Console.h"
#include "engine/sound/Mixer.h"
#include "engine/system/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Echo(void*, const Vorn::NarrowString& arguments, Vorn::DebugOverlay::Connection* connection) {
    Vorn::g_debugOverlay->Print(arguments, connection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    static Vorn::DebugOverlay* console = [] {
        Vorn::g_registry = new Vorn::Registry();
        Vorn::DebugOverlay* c = Vorn::DebugOverlay::Create();
        c->AddCommand("echo", &Echo, nullptr, "");
        Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
        return c;
    }();
    Vorn::NarrowString text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        Vorn::NarrowString line(text.substr(start, end == Vorn::NarrowString::npos ? Vorn::NarrowString::npos : end - start));
        // "exit" has no application here; the remote-console switch stays off so no socket opens.
        if (line.find("remote") == Vorn::NarrowString::npos)
            console->Execute(line, nullptr);
        if (end == Vorn::NarrowString::npos)
            break;
        start = end + 1;
    }
    for (const char* key : {"\x10", "\x11", "\x03", "\x04", "\x06"})
        console->OnKeyDown(key[0]);
    console->Update(0.016f);
    if (console->GetLineCount() > Vorn::DebugOverlay::kMaxLines || console->GetHistory().size() > Vorn::DebugOverlay::kMaxHistory)
        std::abort();
    Vorn::g_timeSkew = 1.0f;
    return 0;
}
