// Merges arbitrary bytes into a registry as a registry document, then checks that what the registry writes loads
// back into a fresh registry unchanged.
#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Listen(void* user, const Vorn::NarrowString&, Vorn::RegistryKey* key) {
    ++*static_cast<int*>(user);
    if (key)
        key->GetRaw();
}

} // namespace

// Damaged input is reported on the console by design; the lines would only slow the fuzzer down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Vorn::NarrowString text(reinterpret_cast<const char*>(data), size);
    Vorn::SmartPtr<Vorn::Registry> registry(new Vorn::Registry());
    int heard = 0;
    registry->RegisterCallback("/", Listen, &heard, "Listen", "RegistryXmlFuzz.cpp", __LINE__);
    if (!registry->LoadFromString(text, true, nullptr))
        return 0;
    Vorn::NarrowString saved = registry->Serialize("/");
    Vorn::SmartPtr<Vorn::Registry> copy(new Vorn::Registry());
    if (!copy->LoadFromString(saved, false, nullptr) || copy->Serialize("/") != saved)
        std::abort();   // the writer produced a document that does not load back as it was
    return 0;
}
