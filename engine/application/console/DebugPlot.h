#pragma once
// Vorn::DebugPlot: one sampled value of the debug overlay drawn as a labelled graph. It samples its source every
// interval (0.1 s), keeps the samples of a time window (10 s), tracks a displayed range that eases towards the
// samples' extremes (half the gap every 0.033 s) and the samples' average. Before the first sample the range is
// undefined and the labels read 0. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/graphics/surface/Rect.h"

#include <vector>

namespace Vorn {

class Surface;
class DebugOverlay;

class DebugPlot : public RefCounter {
public:
    using SampleSource = float (*)();

    // A value easing towards a target in fixed time steps.
    struct RangeTracker {
        float target;
        float current;
        float rate;
        float step;
        float time = 0.0f;

        void Update(float dt);
        void Set(float value) { target = current = value; }
    };

    explicit DebugPlot(SampleSource source);

    void Update(float dt);
    // Draws into area of target; labels go through overlay's text (none without an overlay).
    void Render(Surface* target, const Rect& area, DebugOverlay* overlay);

    void SetInterval(float seconds);
    void SetWindow(float seconds);
    void Reset();        // drops the samples, resets the range and the average
    void ResetRange();   // both ends back to the undefined extremes

    float time = 0.0f;
    float interval = 0.1f;
    float window = 10.0f;
    SampleSource source;
    std::vector<float> samples;   // oldest first
    RangeTracker minRange;
    RangeTracker maxRange;
    float average = 0.0f;

private:
    bool HasRange() const;
};

} // namespace Vorn
