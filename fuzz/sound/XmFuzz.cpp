// Parses arbitrary bytes as an XM module and, when it loads, plays a few seconds of it with every order range.
#include "engine/base/Console.h"
#include "engine/sound/xm/CModuleSong.h"
#include "engine/sound/xm/ModulePlayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr); // refusals are expected; keep the output readable
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::ModulePlayer::CModuleSong song;
    if (!song.LoadFromMemory(data, size, "fuzz"))
        return 0;
    Vorn::ModulePlayer::ModulePlayer player;
    player.Play(&song);
    std::vector<std::int16_t> out(4099);
    for (int first : {-1, 0, int(song.songLength) - 1, 300}) {
        player.SetOrderRange(first, first < 0 ? -1 : first + 1);
        // Enough samples for several rows even at the slowest tempo and speed.
        for (int i = 0; i < 16; ++i)
            player.Render(out.data(), int(out.size()));
        for (int row = 0; row < 64; ++row)
            player.ProcessRow();
    }
    player.Play(nullptr);
    return 0;
}
