// The display's orientation rules and the main surface's EGL life.

#include "TestApp.h"

#include "engine/graphics/Display.h"

#include <gtest/gtest.h>

namespace VornTest {
namespace {

using Vorn::PlaybookSurface;

// Checks how a screen angle is chosen from the device angle and a mask of allowed angles, how the
// buffer size follows that angle, and how window displays share one main surface. The first tests
// pass plain numbers to static functions; the later ones create displays on a headless window and
// look at the surface, the window and EGL. Changing the mask or creating another display rebuilds
// the buffers of the shared surface, which a build counter makes visible. The last tests make EGL
// setup fail and expect no surface, no display and no call to Initialize.
TEST(Display, AngleMaskBits) {
    EXPECT_EQ(PlaybookSurface::AngleMaskBit(90), 1);
    EXPECT_EQ(PlaybookSurface::AngleMaskBit(0), 2);
    EXPECT_EQ(PlaybookSurface::AngleMaskBit(270), 4);
    EXPECT_EQ(PlaybookSurface::AngleMaskBit(180), 8);
    // An angle that is not a quarter turn gets the bit of angle 0.
    EXPECT_EQ(PlaybookSurface::AngleMaskBit(45), 2);
}

TEST(Display, ChosenAngleTable) {
    struct Case {
        int device, mask, chosen;
    };
    // The device angle is kept when its bit is in the mask or when the mask is 0. Otherwise an
    // allowed angle replaces it: device 180 with mask 6 (bits 2 and 4, angles 0 and 270) gives 0.
    // In each row where two other angles are allowed, 270 is one of them and loses.
    const Case cases[] = {
        {270, 15, 270}, {270, 2, 0},   {0, 15, 0},     {90, 15, 90},  {180, 15, 180},
        {0, 1, 90},     {0, 8, 180},   {0, 4, 270},    {90, 12, 180}, {180, 5, 90},
        {270, 0, 270},  {90, 0, 90},   {180, 6, 0},    {0, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaybookSurface::ChooseAngle(c.device, c.mask), c.chosen) << c.device << " mask " << c.mask;
}

TEST(Display, BufferSizeFollowsTheAngle) {
    struct Case {
        int angle, width, height, wantWidth, wantHeight;
    };
    // Angles 0 and 180 need the longer side as width, 90 and 270 the longer side as height. The
    // sides are swapped only if they do not fit yet: at angle 0, 600x1024 becomes 1024x600 but
    // 1024x600 stays. A square is unchanged.
    const Case cases[] = {
        {0, 600, 1024, 1024, 600},  {180, 600, 1024, 1024, 600}, {0, 1024, 600, 1024, 600},
        {90, 600, 1024, 600, 1024}, {270, 1024, 600, 600, 1024}, {90, 500, 500, 500, 500},
    };
    for (const Case& c : cases) {
        // OrientSize changes its arguments in place, so it works on copies and the table row stays
        // intact.
        int w = c.width, h = c.height;
        PlaybookSurface::OrientSize(c.angle, w, h);
        EXPECT_EQ(w, c.wantWidth) << c.angle;
        EXPECT_EQ(h, c.wantHeight) << c.angle;
    }
}

TEST(Display, TheBaseDisplayKnowsOnlyOrientation1) {
    Vorn::SmartPtr<Vorn::Display> display = new Vorn::Display();
    EXPECT_EQ(display->GetSupportedOrientations(), 1);
    EXPECT_EQ(display->GetOrientationMask(), 1);
    EXPECT_TRUE(display->SetOrientationMask(1));
    EXPECT_FALSE(display->SetOrientationMask(2));
    EXPECT_EQ(display->GetSurface(), nullptr);
}

TEST(Display, TheWindowDisplayAcceptsAnyMaskAndRebuildsItsBuffers) {
    HeadlessScreen screen;
    ASSERT_TRUE(screen.window);
    Vorn::SmartPtr<Vorn::PlaybookDisplay> display = Vorn::PlaybookDisplay::Create(screen.window.get(), nullptr);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->GetSupportedOrientations(), 15);
    EXPECT_EQ(display->GetOrientationMask(), 15);
    auto* surface = static_cast<PlaybookSurface*>(display->GetSurface());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface, PlaybookSurface::GetMainSurface());
    // Creating the display may already have built buffers, so the count is compared with this
    // starting value and not with a fixed number.
    int builds = surface->GetBufferBuilds();
    // Mask 2 allows only angle 0, so the rebuilt surface must end at 0 whatever angle the device
    // reports.
    EXPECT_TRUE(display->SetOrientationMask(2));
    EXPECT_EQ(display->GetOrientationMask(), 2);
    EXPECT_EQ(surface->GetBufferBuilds(), builds + 1);
    EXPECT_EQ(surface->GetAngle(), 0);
}

TEST(Display, APortraitWindowIsRebuiltLandscapeAtAngle0) {
    HeadlessScreen screen;
    ASSERT_TRUE(screen.window);
    ASSERT_TRUE(screen.window->SetBufferSize(600, 1024));
    Vorn::SmartPtr<Vorn::PlaybookDisplay> display = Vorn::PlaybookDisplay::Create(screen.window.get(), nullptr);
    ASSERT_TRUE(display);
    Vorn::Surface* surface = display->GetSurface();
    // At angle 0 the 600x1024 window is turned to 1024x600. The surface, its clip, its pixel data,
    // the window buffer and the EGL surface must all follow; one left at the old size would
    // disagree with the others when drawing.
    EXPECT_EQ(surface->width, 1024);
    EXPECT_EQ(surface->height, 600);
    EXPECT_EQ(surface->clip.w, 1024);
    EXPECT_EQ(surface->clip.h, 600);
    EXPECT_EQ(surface->GetPixelData()->width, 1024);
    int width = 0, height = 0;
    screen.window->GetBufferSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 600);
    EGLint surfaceWidth = 0;
    eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_WIDTH, &surfaceWidth);
    EXPECT_EQ(surfaceWidth, 1024);
}

TEST(Display, LaterDisplaysShareTheSurfaceAndKeepTheCurrentMask) {
    HeadlessScreen screen;
    Vorn::SmartPtr<Vorn::PlaybookDisplay> first = Vorn::PlaybookDisplay::Create(screen.window.get(), nullptr);
    ASSERT_TRUE(first);
    // The starting mask is 15, so reading 2 from the second display proves that the mask was
    // carried over and not reset.
    first->SetOrientationMask(2);
    EGLSurface before = eglGetCurrentSurface(EGL_DRAW);
    auto* surface = static_cast<PlaybookSurface*>(first->GetSurface());
    int builds = surface->GetBufferBuilds();
    Vorn::SmartPtr<Vorn::PlaybookDisplay> second = Vorn::PlaybookDisplay::Create(screen.window.get(), first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetSurface(), first->GetSurface());
    EXPECT_EQ(second->GetOrientationMask(), 2);
    // The rebuild made a new EGL surface, current now; the old one was destroyed first.
    EXPECT_EQ(surface->GetBufferBuilds(), builds + 1);
    EGLSurface after = eglGetCurrentSurface(EGL_DRAW);
    EXPECT_NE(after, EGL_NO_SURFACE);
    EGLint width = 0;
    // EGL may hand out the same handle value again for the new surface, and then the query rightly
    // succeeds. Only when the handles differ must the old one be invalid.
    EXPECT_FALSE(eglQuerySurface(eglGetCurrentDisplay(), before, EGL_WIDTH, &width) && before != after);
}

// A window whose EGL answers fail at a chosen step; the rest is the real headless window.
class FailingWindow : public Platform::Window {
public:
    enum Step { NoDisplay, NoConfig, NoSurface };
    // Takes ownership of the real window, so the caller's pointer is empty afterwards.
    FailingWindow(std::unique_ptr<Platform::Window> real, Step step) : real(std::move(real)), step(step) {}

    void GetBufferSize(int& w, int& h) const override { real->GetBufferSize(w, h); }
    bool SetBufferSize(int w, int h) override { return real->SetBufferSize(w, h); }
    EGLDisplay GetEglDisplay() override { return step == NoDisplay ? EGL_NO_DISPLAY : real->GetEglDisplay(); }
    EGLConfig ChooseEglConfig(EGLDisplay d, const EGLint* a) override {
        return step == NoConfig ? nullptr : real->ChooseEglConfig(d, a);
    }
    EGLSurface CreateEglSurface(EGLDisplay d, EGLConfig c) override {
        return step == NoSurface ? EGL_NO_SURFACE : real->CreateEglSurface(d, c);
    }
    bool SwapBuffers(EGLDisplay d, EGLSurface s) override { return real->SwapBuffers(d, s); }
    EGLNativeWindowType GetNativeHandle() const override { return 0; }

private:
    std::unique_ptr<Platform::Window> real;
    Step step;
};

TEST(Display, AnEglFailureGivesNoSurfaceAndNoDisplay) {
    for (FailingWindow::Step step : {FailingWindow::NoDisplay, FailingWindow::NoConfig, FailingWindow::NoSurface}) {
        // A new screen is needed in each round because its window is moved into the failing one.
        HeadlessScreen screen;
        FailingWindow window(std::move(screen.window), step);
        EXPECT_EQ(PlaybookSurface::Create(&window), nullptr) << step;
        EXPECT_EQ(Vorn::PlaybookDisplay::Create(&window, nullptr), nullptr) << step;
        // A failed creation must not leave a half-made surface registered as the main one, where
        // later displays would find it.
        EXPECT_EQ(PlaybookSurface::GetMainSurface(), nullptr) << step;
    }
    EXPECT_EQ(PlaybookSurface::Create(nullptr), nullptr);
}

TEST(Display, InitWithoutADisplayDoesNotInitialize) {
    HeadlessScreen screen;
    FailingWindow window(std::move(screen.window), FailingWindow::NoConfig);
    // Overrides Initialize only to record the call, so the flag shows whether Init got that far.
    struct App : Vorn::PlaybookApplication {
        App() : PlaybookApplication(0) {}
        void Initialize() override { initialized = true; }
        bool initialized = false;
    };
    // The app is declared after the window it points to, so it is destroyed first.
    App app;
    app.SetWindow(&window);
    EXPECT_FALSE(app.Init());
    EXPECT_FALSE(app.initialized);
    EXPECT_EQ(app.GetDisplay(), nullptr);
}

} // namespace
} // namespace VornTest
