#pragma once
// Achievements: the achievement banner, drawn over every menu and level. The constructor makes it the global
// instance. Only what the shell calls exists yet; the banner and the achievement data come with the progression
// work. Made on the start-up loader thread; used on the main thread.

#include "engine/base/RefCounter.h"

namespace Vorn {
class Surface;
}

class Achievements : public Vorn::RefCounter {
public:
    Achievements() { s_instance = this; }
    ~Achievements() override {
        if (s_instance == this)
            s_instance = nullptr;
    }

    static Achievements* GetInstance() { return s_instance; }
    void Update(float dt) {}
    void Render(Vorn::Surface* target) {}

private:
    static Achievements* s_instance;
};
