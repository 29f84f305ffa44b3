/*
 * Samples a value at intervals and draws its recent history as a graph with a range that adjusts
 * smoothly. Update advances the two range trackers, takes a sample when the interval has passed,
 * and then sets new targets for the trackers and a new average. Render only reads that state and
 * maps it to pixels. Both ends of the range start at extreme values that mean "no sample yet", and
 * Reset puts them back. Changing the interval or the window also resets, because the stored
 * samples carry no times of their own.
 */
#include "engine/application/console/DebugPlot.h"

#include "engine/application/console/DebugOverlay.h"
#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace Vorn {
namespace {

const Color kWhite{255, 255, 255, 255};
const Color kBlue{64, 64, 255, 255};
const Color kRed{255, 64, 64, 255};
const Color kGreen{64, 255, 64, 255};

// Float to int without undefined behaviour for huge or non-finite values.
int ToInt(double v) {
    // NaN is the only value that differs from itself.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

} // namespace

// Closes a fixed share of the gap per step, so the easing doesn't depend on the frame rate. With a
// rate of 0.5 and a step of 0.033, a dt of 0.1 makes three steps and a gap of 8 shrinks to 1; the
// remaining 0.001 s is kept for the next call.
void DebugPlot::RangeTracker::Update(float dt) {
    time += dt;
    while (time > step && target != current) {
        time -= step;
        current += (target - current) * rate;
    }
    // Time spent at rest is dropped. Otherwise it would pile up and the next change of target
    // would be jumped to instead of eased.
    if (current == target)
        time = 0.0f;
}

DebugPlot::DebugPlot(SampleSource source_) : source(source_) {
    // The initial values are target, current, rate and step, in that order. The minimum starts at
    // the top and the maximum at the bottom, so the first sample replaces both.
    minRange = RangeTracker{FLT_MAX, FLT_MAX, 0.5f, 0.033f};
    maxRange = RangeTracker{-FLT_MAX, -FLT_MAX, 0.5f, 0.033f};
}

bool DebugPlot::HasRange() const { return minRange.current != FLT_MAX && maxRange.current != -FLT_MAX; }

void DebugPlot::ResetRange() {
    minRange.Set(FLT_MAX);
    maxRange.Set(-FLT_MAX);
}

void DebugPlot::Reset() {
    samples.clear();
    ResetRange();
    average = 0.0f;
}

void DebugPlot::SetInterval(float seconds) {
    interval = seconds;
    Reset();
}

void DebugPlot::SetWindow(float seconds) {
    window = seconds;
    Reset();
}

void DebugPlot::Update(float dt) {
    minRange.Update(dt);
    maxRange.Update(dt);
    time += dt;
    // At most one sample is taken per call, and the time beyond the interval is dropped, so a long
    // frame adds one sample and not several.
    if (!(time > interval))
        return;
    float v = source ? source() : 0.0f;
    samples.push_back(v);
    time = 0.0f;

    // A sample outside the displayed range becomes the new target. One inside it sets the target
    // to the end as displayed, which halts easing under way.
    minRange.target = std::min(v, minRange.current);
    // The first sample is taken over at once, as easing from FLT_MAX would take far too long. The
    // maximum does the same.
    if (minRange.current == FLT_MAX)
        minRange.current = minRange.target;
    maxRange.target = std::max(v, maxRange.current);
    if (maxRange.current == -FLT_MAX)
        maxRange.current = maxRange.target;

    // A zero or negative interval would make an endless window: keep at least one sample.
    float ratio = interval > 0.0f ? window / interval : 1.0f;
    // The number of samples kept: 10 s at 0.1 s gives 100. The upper limit keeps the conversion
    // defined and the memory bounded.
    std::size_t n = ratio >= 1.0f ? std::size_t(std::min(ratio, 1e6f)) : 1;
    std::size_t count = samples.size();
    if (count <= n) {
        // A running mean while the window fills: after 2 and 4 the average is 3, and a 9 makes it
        // (9 + 2 * 3) / 3 = 5.
        average = (v + float(count - 1) * average) / float(count);
        return;
    }
    // Estimates the new mean by adding the new sample and taking out the one that leaves the
    // window, so it must run before the erase. It serves only the test below; the stored average
    // is summed afresh, so rounding errors don't build up.
    float m = (v + float(n) * average - samples[count - n - 1]) / float(n);
    float span = maxRange.current - minRange.current;
    samples.erase(samples.begin(), samples.end() - long(n));
    // The mean should lie in the middle 40% of the range. With 0 to 100 displayed, a mean below 30
    // or above 70 starts a refit, which is how the range can shrink again.
    if (m < minRange.current + 0.3f * span || m > maxRange.current - 0.3f * span) {
        // Refit: the targets follow the kept samples, the displayed range eases over from where it is.
        auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
        minRange.target = *lo;
        maxRange.target = *hi;
    }
    double sum = 0.0;
    for (float s : samples)
        sum += s;
    average = float(sum / double(n));
}

void DebugPlot::Render(Surface* target, const Rect& area, DebugOverlay* overlay) {
    if (!target)
        return;
    const float x = float(area.x), y = float(area.y), w = float(area.w), h = float(area.h);
    target->DrawLine(x + w - 5, y + h - 5, x + w - 5, y + 5, kWhite);
    target->DrawLine(x + 5, y + h - 5, x + w - 5, y + h - 5, kWhite);
    target->DrawLine(x + w - 6, y + 6, x + w - 3, y + 6, kWhite);
    target->DrawLine(x + 10, y + h - 10, x + w - 10, y + h - 10, kBlue);
    target->DrawLine(x + 10, y + 10, x + w - 10, y + 10, kRed);

    // Before the first sample the range is undefined: draw and label it as 0..0.
    double lo = HasRange() ? minRange.current : 0.0, hi = HasRange() ? maxRange.current : 0.0;
    double bottom = y + h - 10;
    // Pixels per unit: a height of 80 leaves 60 pixels, so a range of 0 to 30 gives 2, and the
    // value 10 lies 20 pixels above the blue line. An empty range gives 0 and puts every value on
    // that line.
    double k = hi != lo ? (h - 20) / (hi - lo) : 0.0;
    if (!std::isfinite(k))
        k = 0.0;
    auto row = [&](double u) { return ToInt(bottom + k * (lo - u)); };

    int averageRow = 0;
    if (samples.size() >= 2) {
        averageRow = row(average);
        target->DrawLine(x + 10, float(averageRow), x + w - 10, float(averageRow), kGreen);
        // Pixels between samples: a width of 246 with the default times gives 226 * 0.1 / 10 =
        // 2.26.
        double dx = (w - 20) * interval / window;
        if (!std::isfinite(dx))
            dx = 0.0;
        double offset = 0.0;
        double startX = x + w - 10;
        // Runs from the newest sample at the right edge to older ones, and stops once it has
        // passed the left margin.
        for (std::size_t i = samples.size() - 1; i > 0; --i) {
            double x1 = startX - offset, x2 = startX - (offset + dx);
            int r1 = row(samples[i]), r2 = row(samples[i - 1]);
            // Skips segments with an end above the plot, which occur while the range is still
            // easing towards a new peak.
            if (r1 > y + 7 && r2 > y + 7)
                target->DrawLine(float(ToInt(x1)), float(r1), float(ToInt(x2)), float(r2), kWhite);
            offset += dx;
            if (offset > w - 20)
                break;
        }
    }
    if (!overlay)
        return;
    char text[32];
    // The lower label is rounded down and the upper one up, so together they enclose the range:
    // 0.4 to 59.2 reads 0 and 60.
    std::snprintf(text, sizeof text, "%i", ToInt(std::floor(lo)));
    overlay->DrawText(target, area.x + 12, area.y + area.h - 13, text);
    std::snprintf(text, sizeof text, "%i", ToInt(std::ceil(hi)));
    overlay->DrawText(target, area.x + 12, area.y + 7, text);
    std::snprintf(text, sizeof text, "%i", ToInt(double(average) + 0.5));
    // Without a graph the average label sits above the target, out of sight.
    overlay->DrawText(target, area.x + 12, samples.size() >= 2 ? averageRow - 3 : -13, text);
    // The time axis counts back from 0 at the right, so its middle is half the window: 5 for 10 s.
    std::snprintf(text, sizeof text, "%i", ToInt(double(window) * 0.5));
    overlay->DrawText(target, area.x + 3 + (area.w - 20) / 2, area.y + area.h - 8, text);
    overlay->DrawText(target, area.x + area.w - 8, area.y + area.h - 8, "0");
}

} // namespace Vorn
