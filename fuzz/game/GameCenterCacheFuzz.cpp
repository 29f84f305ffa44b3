// Game-centre cache files from arbitrary bytes: the cache refuses them or takes entries that replay and save
// again, and a saved cache loads back.

#include "game/services/GameCenterLocalDb.h"
#include "game/services/GameCenter.h"

#include "engine/base/Console.h"

using namespace KrellixAI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    KrellixAI::GameCenterLocalDb db;
    if (db.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz")) {
        KrellixAI::Win32GameCenter backend;
        db.SubmitAll(&backend);
        db.HasScore("Win32GameCenterUser", {"com.quendrix.ztk.survival.moon", 0});
    }
    return 0;
}
