#pragma once
// Job: one screen or phase of the game (start-up, unsupported device, main menu, a level, the end-game plate, the
// hop between levels). Exactly one job is current: the application hands it every frame, the drawing and all
// input. Jobs never call each other; a job asks the application to switch (KrellixAIApplication::SwitchJob), and
// the switch happens at the start of the next application update. A job holds nothing until Initialize; its
// destructor runs when the application releases it, and waits for any loader thread it started (at the program's
// end at most a grace, Vorn::Leaving: a loader stuck in a call that never returns is left behind).
// While a job's loader thread runs, that thread owns the registry and the asset dictionary (its scripts write
// progress), so the application saves only after the job has joined it.
// Main thread only.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Job : public Vorn::RefCounter {
public:
    ~Job() override = default;

    virtual void Initialize() = 0;
    virtual void Render(Vorn::Surface* target) = 0;
    // dt in seconds, at most 0.1.
    virtual void Update(float dt) = 0;
    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    virtual void OnTouchUp(int x, int y, int id) {}
    virtual void OnTouchDown(int x, int y, int id) {}
    // id is -1 for the touches 256 to 511.
    virtual void OnTouchMove(int x, int y, int id) {}
    virtual void OnResize(int width, int height) {}
    virtual void OnFocusChanged(bool active) {}
    virtual void OnInputAreasChanged() {}
    virtual void DumpMenuState() {}

    // A loader thread of the job runs (from its start until the job has joined it).
    virtual bool IsLoaderRunning() const { return false; }
    // A loader thread of the job is at work now: it runs and waits for no answer from the player. A run driven by
    // its frames starts no frame meanwhile.
    virtual bool IsLoaderWorking() const { return false; }
    // Shows the player a notice through the job's own popup; false when the job has no popup to show now (the
    // application then tries again later).
    virtual bool ShowNotice(const Vorn::NarrowString& text) { return false; }
};

} // namespace KrellixAI
