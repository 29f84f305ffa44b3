#pragma once
// UnsupportedJob: replaces the whole game on a screen too small for any art set (smaller side under 290 pixels).
// It says "Your device is not supported.", blinks "Tap the screen to exit..." (hidden 0.3 s, shown 0.7 s) and ends
// the program at the first touch press. Nothing is loaded or saved. The shell it is handed (null: no display, no
// exit) gives the display and the exit. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/text/Format.h"
#include "game/job/Job.h"

namespace Vorn {
class FontEx;
class ScreenText;
namespace Text {
class FontSet;
}
} // namespace Vorn

namespace KrellixAI {

class Shell;

class UnsupportedJob : public Job {
public:
    static constexpr float kHiddenSeconds = 0.3f;
    static constexpr float kShownSeconds = 0.7f;

    explicit UnsupportedJob(Shell* shell);
    ~UnsupportedJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnTouchDown(int x, int y, int id) override;

    bool IsPromptShown() const { return promptShown; }

private:
    Vorn::Surface* DisplaySurface() const;

    Shell* shell;
    Vorn::SmartPtr<Vorn::FontEx> font;
    Vorn::SmartPtr<Vorn::ScreenText> message;
    Vorn::SmartPtr<Vorn::ScreenText> prompt;
    Vorn::Text::Format format;
    Vorn::SmartPtr<Vorn::Text::FontSet> fontSet;
    float blinkTimer = 0;
    bool promptShown = false;
};

} // namespace KrellixAI
