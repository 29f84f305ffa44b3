// The frame counter and the debug plot: rates, sampling, the eased range and the average.

#include "engine/application/console/DebugPlot.h"
#include "engine/application/console/FpsCounter.h"
#include "engine/base/SmartPtr.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace Vorn;

namespace {

float g_value = 0.0f;
float Source() { return g_value; }

} // namespace

TEST(FpsCounter, ReportsZeroUntilTheFirstInterval) {
    SmartPtr<FpsCounter> counter = new FpsCounter();
    for (int i = 0; i < 12; ++i)
        counter->Update(0.02f);   // 0.24 s
    EXPECT_EQ(counter->fps, 0.0f);
    counter->Update(0.02f);       // 0.26 s, 13 frames
    EXPECT_NEAR(counter->fps, 13.0f / 0.26f, 0.01f);
    EXPECT_EQ(counter->frames, 0);
    counter->SetInterval(1.0f);
    counter->Update(0.5f);
    EXPECT_NEAR(counter->fps, 50.0f, 0.01f);
}

TEST(DebugPlot, SamplesEveryIntervalAndAverages) {
    g_value = 3.0f;
    SmartPtr<DebugPlot> plot = new DebugPlot(&Source);
    plot->Update(0.1f);
    EXPECT_TRUE(plot->samples.empty());   // the interval must be exceeded
    plot->Update(0.01f);
    ASSERT_EQ(plot->samples.size(), 1u);
    EXPECT_EQ(plot->minRange.current, 3.0f);   // the first sample sets both ends at once
    EXPECT_EQ(plot->maxRange.current, 3.0f);
    g_value = 5.0f;
    plot->Update(0.11f);
    EXPECT_FLOAT_EQ(plot->average, 4.0f);
    EXPECT_EQ(plot->maxRange.target, 5.0f);
}

TEST(DebugPlot, RangeEasesHalfTheGapPerStep) {
    DebugPlot::RangeTracker t{0.0f, 0.0f, 0.5f, 0.033f};
    t.target = 8.0f;
    t.Update(0.1f);   // three whole steps at once: 4, 6, 7
    EXPECT_FLOAT_EQ(t.current, 7.0f);
    EXPECT_NEAR(t.time, 0.001f, 1e-5f);
    t.Set(2.0f);
    EXPECT_EQ(t.current, 2.0f);
    t.Update(0.5f);
    EXPECT_EQ(t.time, 0.0f);   // nothing to ease: the time does not pile up
}

TEST(DebugPlot, KeepsTheWindowAndRefitsAfterAJump) {
    g_value = 1.0f;
    SmartPtr<DebugPlot> plot = new DebugPlot(&Source);
    for (int i = 0; i < 150; ++i)
        plot->Update(0.101f);
    EXPECT_EQ(plot->samples.size(), 100u);
    EXPECT_FLOAT_EQ(plot->average, 1.0f);
    EXPECT_EQ(plot->minRange.current, 1.0f);   // constant: zero-height range, no refit
    EXPECT_EQ(plot->maxRange.current, 1.0f);

    g_value = 9.0f;
    for (int i = 0; i < 10; ++i)
        plot->Update(0.101f);
    EXPECT_GT(plot->maxRange.current, 8.9f);   // the top eases up at once
    EXPECT_EQ(plot->minRange.target, 1.0f);    // old samples keep the bottom
    for (int i = 0; i < 100; ++i)
        plot->Update(0.101f);
    EXPECT_FLOAT_EQ(plot->average, 9.0f);
    EXPECT_EQ(plot->minRange.target, 9.0f);    // no old sample left: the refit found the new minimum
    EXPECT_GT(plot->minRange.current, 8.9f);
}

TEST(DebugPlot, ResetsAndNewSettingsDropTheSamples) {
    g_value = 2.0f;
    SmartPtr<DebugPlot> plot = new DebugPlot(&Source);
    for (int i = 0; i < 5; ++i)
        plot->Update(0.2f);
    plot->SetWindow(2.0f);
    EXPECT_TRUE(plot->samples.empty());
    EXPECT_EQ(plot->average, 0.0f);
    EXPECT_EQ(plot->minRange.current, FLT_MAX);
    EXPECT_EQ(plot->maxRange.current, -FLT_MAX);
    for (int i = 0; i < 50; ++i)
        plot->Update(0.11f);
    EXPECT_EQ(plot->samples.size(), 20u);   // 2 s of 0.1 s samples
    plot->SetInterval(0.0f);                // a zero interval keeps one sample rather than dividing by zero
    for (int i = 0; i < 5; ++i)
        plot->Update(0.01f);
    EXPECT_EQ(plot->samples.size(), 1u);
}
