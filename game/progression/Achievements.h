#pragma once
// Achievements: the achievement banner. When the player earns an achievement a dark strip slides down from the
// top edge, shows an icon (0 rank, 1-4 stars), the achievement's title and the caption "achievement unlocked!",
// holds for three seconds and slides back up. There is no queue: a new title replaces the shown one and the slide
// starts again. The main-menu and gameplay jobs update it first in their frame and draw it last, over everything
// else, in the menus and in play alike.
//
// The constructor makes the one banner of the run (GetInstance); it is made on the start-up loader thread, which
// loads its fonts and icons, and used on the main thread only afterwards. Its sound plays through the audio
// manager the application hands it (SetAudio) when it takes the banner; without one the banner is silent.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/text/Format.h"

namespace Vorn {
class FontEx;
class ScreenText;
class Surface;
namespace Text {
class FontSet;
}
} // namespace Vorn

namespace KrellixAI {

class AudioManager;

class Achievements : public Vorn::RefCounter {
public:
    enum State { Hidden, SlidingIn, Holding, SlidingOut };

    static constexpr int kIconCount = 5;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr int kSfxMenuRotate = 84;
    static constexpr const char* kCaption = "achievement unlocked!";

    // The layout of the strip: small below 800 pixels on both sides, large otherwise.
    struct Layout {
        int width, height, hiddenOffset, iconX, iconY, textX, titleY, captionY;
    };
    static Layout LayoutFor(int screenWidth, int screenHeight);

    // Drawn at the game scale of the screen's class (Shell::GameScaleFor; 1 without an application).
    explicit Achievements(float gameScale = 1.0f);
    ~Achievements() override;

    static Achievements* GetInstance();
    // Where the banner's sound plays (null: nowhere); the application's manager, which outlives the banner's use.
    void SetAudio(AudioManager* sounds) { audio = sounds; }
    // Shows title (UTF-8) with icon 0..4 (another index draws no icon) and plays the banner sound.
    void Show(const Vorn::NarrowString& title, int icon);
    void Update(float dt);
    // Once down, the strip's top edge is the screen's top edge.
    void Render(Vorn::Surface* screen);
    // The part of the strip on a screen of that size now (above the top edge is not drawn); empty while hidden.
    Vorn::Rect GetBox(int screenWidth, int screenHeight) const;

    State GetState() const { return state; }
    float GetSlide() const { return slide; }
    int GetIcon() const { return icon; }
    const Vorn::NarrowString& GetTitle() const { return title; }

private:
    // One centred run in font, 240 scale-1 pixels wide; format keeps the font set for later layouts.
    Vorn::SmartPtr<Vorn::ScreenText> LayOut(Vorn::FontEx* font, const Vorn::NarrowString& text,
                                            Vorn::Text::Format& format);

    float gameScale = 1.0f;
    AudioManager* audio = nullptr;
    Vorn::SmartPtr<Vorn::Surface> icons[kIconCount];
    Vorn::SmartPtr<Vorn::FontEx> captionFont;
    Vorn::SmartPtr<Vorn::FontEx> titleFont;
    Vorn::Text::Format captionFormat;
    Vorn::Text::Format titleFormat;
    Vorn::SmartPtr<Vorn::ScreenText> captionText;
    Vorn::SmartPtr<Vorn::ScreenText> titleText;
    float timer = 0.0f;
    State state = Hidden;
    float slide = 0.0f;
    int icon = 0;
    Vorn::NarrowString title;
};

} // namespace KrellixAI
