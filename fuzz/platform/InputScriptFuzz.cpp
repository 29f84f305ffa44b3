// The input script parser (VORN_INPUT) on arbitrary text: it must refuse or accept, never crash or read past
// the text, and an accepted script must come out ordered by frame.

#include "platform/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::InputScript script;
    std::string error;
    if (script.Parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        long previous = 0;
        for (const Platform::ScriptEvent& event : script.Events()) {
            if (event.frame < previous)
                std::abort();
            previous = event.frame;
        }
        script.TakeDue(previous, [](const Platform::ScriptEvent&) {});
    }
    return 0;
}
