/*
 * Wraps one libxmp context so that a test can load module bytes, inspect what the library parsed,
 * and play the song. Load has to succeed first, because it sets the pointer that Module and Event
 * dereference without a check, and Start needs a loaded module.
 */
#pragma once
// libxmp as an independent reader and player of the modules the tests write (tests only).

#include <xmp.h>

#include <cstdint>
#include <vector>

namespace XmTest {

class Libxmp {
public:
    Libxmp() : context(xmp_create_context()) {}
    ~Libxmp() {
        // Teardown reverses the setup: the player ends before its module is released, and the
        // context goes last, even when nothing was loaded.
        if (loaded) {
            if (started)
                xmp_end_player(context);
            xmp_release_module(context);
        }
        xmp_free_context(context);
    }
    Libxmp(const Libxmp&) = delete;
    Libxmp& operator=(const Libxmp&) = delete;

    bool Load(const std::vector<std::uint8_t>& bytes) {
        loaded = xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) == 0;
        if (loaded) {
            xmp_module_info info;
            xmp_get_module_info(context, &info);
            module = info.mod;
        }
        return loaded;
    }
    // Mono 22050 Hz with linear interpolation, as the engine's player renders.
    bool Start(int rate = 22050) {
        started = xmp_start_player(context, rate, XMP_FORMAT_MONO) == 0;
        if (started)
            xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
        return started;
    }

    const xmp_module& Module() const { return *module; }
    const xmp_event& Event(int pattern, int channel, int row) const {
        // A libxmp pattern holds track numbers instead of events, so a cell is reached through its
        // channel's track.
        const int track = module->xxp[pattern]->index[channel];
        return module->xxt[track]->event[row];
    }

    xmp_context context;
    const xmp_module* module = nullptr;
    bool loaded = false;
    bool started = false;
};

} // namespace XmTest
