#pragma once
// EndGameJob: the end-of-story plate after the last story level. The plate fades in from black (0.25 s to
// 1.25 s) showing its lower part, pans up to its top between 4 s and 8 s, and after 9 s (or a touch after 8 s)
// the bonus level starts through an intermediate job, in the shell the job was handed (nothing without one). Main
// thread only.

#include "engine/base/SmartPtr.h"
#include "game/job/Job.h"

namespace KrellixAI {

class Shell;

class EndGameJob : public Job {
public:
    static constexpr const char* kBonusMap = "maps/04_01.xml";
    static constexpr int kBonusStoryLevel = 61;

    // The shell outlives the job.
    explicit EndGameJob(Shell* shell);

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnTouchDown(int x, int y, int id) override;

    // The plate's vertical offset at a time, for a plate overflowing the screen by overflow pixels once scaled.
    static float PanOffset(float elapsed, float overflow);
    // Alpha of the black fade over the plate at a time (0 once faded in).
    static int FadeAlpha(float elapsed);

    float GetElapsed() const { return elapsed; }

private:
    void StartBonusLevel();

    Shell* shell;
    Vorn::SmartPtr<Vorn::Surface> plate;
    float elapsed = 0;
};

} // namespace KrellixAI
