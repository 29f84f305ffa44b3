#pragma once
// Mission: the three active mission slots. The constructor makes it the global s_instance. Only what the shell
// calls exists yet; the slots, their refill and the Lua class come with the progression work.
// Load runs on the start-up loader thread; everything else on the main thread.

#include "engine/base/RefCounter.h"

namespace Vorn {
class Lua;
}

class Mission : public Vorn::RefCounter {
public:
    Mission() { s_instance = this; }
    ~Mission() override {
        if (s_instance == this)
            s_instance = nullptr;
    }

    // Reads and refills the mission slots.
    void Load() {}
    static void RegisterLua(Mission* missions, Vorn::Lua* lua) {}
    // Whether the mission type sits in an active slot that is not done; marks its slot done.
    bool IsTypeActive(int missionType) const { return false; }
    void Accomplish(int missionType) {}

    static Mission* s_instance;
};
