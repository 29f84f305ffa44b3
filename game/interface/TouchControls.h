#pragma once
// TouchControls: the two virtual pads of play (move on the left, aim and fire on the right) and the four item
// buttons around them (health kit and shield by the move pad, grenade and mine by the aim pad). Fingers become
// the move and aim vectors the game manager reads after every update; a button press asks the level handed in to
// use the item (PlayLevel.h), whose view also says whether the player is hurt, the shield up and a menu page open,
// and gives the services whose shop holds the items and whose missions count playing with both pad modes.
// Pads float (a pad appears where the thumb lands and fades after release) or sit fixed near the bottom
// corners, as "/krellix/settings/fixedvpad" says; a registry watch applies a change at once.
//
// A button takes a touch closer to its centre than the pads' travel (the circle inside its picture). A shown
// button takes it before either pad does, wherever it lies (a floating pad's buttons may reach across the middle
// of the view), and the game manager leaves a touch on one to the pads rather than pausing
// (GameplayPads::IsOnShownItemButton): a button that shows is always pressed where it shows.
//
// Touch ids: 512 to 767 are contacts of a secondary touch surface (its own coordinates); -1 is a pointer move
// without contact (ignored); -2 marks a free pad and is never a touch id; everything else is a screen contact.
// A mouse is one contact (id 0) to the platform layer, so both pads work with it one at a time.
//
// Constructed on the gameplay job's loader thread (or the main thread on a resize); everything else, the
// registry watch included, runs on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/RegistryKey.h"
#include "game/interface/GameplayInterface.h"
#include "game/interface/PlayLevel.h"
#include "game/settings/RegistryKeys.h"

namespace Vorn {
class FontEx;
class NarrowString;
class ScreenText;
class Surface;
} // namespace Vorn

namespace KrellixAI {

class Mission;
class Shell;

class TouchControls : public Vorn::RefCounter, public GameplayPads {
public:
    static constexpr int kFreePad = -2;
    static constexpr int kPointerMove = -1;
    static constexpr int kSurfaceFirstId = 512;
    static constexpr int kSurfaceLastId = 767;
    static constexpr float kHealthKitCooldown = 2.25f;
    static constexpr float kItemCooldown = 0.5f;
    static constexpr float kIdleSeconds = 5.0f;
    static constexpr const char* kFixedPadPath = RegistryKeys::kFixedPad.path;

    struct Pad {
        Vector<float> output;    // offset turned into input and drawn; zero while free
        Vector<float> current;   // offset of the latest touch
        Vector<float> centre;
        Vector<float> surfaceCentre;
        int touchId = kFreePad;
        bool visible = false;
        float alpha = 0;
        bool IsHeld() const { return touchId != kFreePad; }
    };

    enum Picture {
        Background, MoveKnob, AimKnob, HealthKit, HealthKitPushed, Grenade, GrenadePushed, Mine, MinePushed,
        Shield, ShieldPushed, PictureCount
    };
    enum CountText { HealthKitCount, GrenadeCount, MineCount, CountTextCount };
    // The item buttons, in the order of their cooldowns.
    enum Button { HealthKitButton, GrenadeButton, MineButton, ShieldButton, ButtonCount };
    // The normal picture of each button.
    static constexpr int kButtonPictures[ButtonCount] = {HealthKit, Grenade, Mine, Shield};

    // The shell (null without an application; it outlives the pads) gives the screen a floating pad stays within
    // and the touch pad's surface. The level (null: none) outlives the pads; they switch its touch input on.
    TouchControls(int viewWidth, int viewHeight, Shell* shell = nullptr, PlayLevel* level = nullptr);
    ~TouchControls() override;
    TouchControls(const TouchControls&) = delete;
    TouchControls& operator=(const TouchControls&) = delete;

    void OnTouchDown(int x, int y, int id);
    void OnTouchMove(int x, int y, int id);
    void OnTouchUp(int x, int y, int id);
    // The game manager's routing hands over unsigned contact ids.
    void OnTouchDown(int x, int y, unsigned id) override { OnTouchDown(x, y, int(id)); }
    void OnTouchMove(int x, int y, unsigned id) override { OnTouchMove(x, y, int(id)); }
    void OnTouchUp(int x, int y, unsigned id) override { OnTouchUp(x, y, int(id)); }
    // Cooldowns and the idle countdown, fading, the move and aim vectors; then the count texts.
    void Update(float dt) override;
    bool GetMoveAndAim(Vector<float>& move, Vector<float>& aim) const override {
        move = moveVector;
        aim = aimVector;
        return true;
    }
    // The pads and buttons (nothing while the game is paused in its menu).
    void Render(Vorn::Surface* target) override;
    // Both pads released at once.
    void Reset() override;

    static void FixedVPadSwitchCallback(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key);
    void ApplyPadMode();
    void OnFixedVPadChanged();
    // Stores the size only; a new view size gets a new instance.
    void SetViewSize(int width, int height);

    const Pad& GetMovePad() const { return movePad; }
    const Pad& GetAimPad() const { return aimPad; }
    float GetIdleCountdown() const override { return idleCountdown; }
    void SetIdleCountdown(float seconds) override { idleCountdown = seconds; }
    bool IsFixed() const { return fixed; }
    // The centre of the circle a button is hit in, from the pad centres and the picture sizes.
    Vector<float> GetButtonCentre(int button) const;
    // Where a button is drawn: its top left corner, from the pad centres and the picture sizes.
    Vector<float> GetButtonCorner(int button) const;
    // The whole picture of a button where it is drawn, in screen pixels.
    Vorn::Rect GetButtonBox(int button) const;
    bool IsOnShownItemButton(int x, int y) const override;
    // The pads, buttons and counts shown now, as console lines (LayoutDump.h, group "pads").
    void DumpLayout() const;

private:
    void HandleTouchDown(float x, float y, int id);
    void OnTouchpadDown(int x, int y, int id);
    void OnTouchpadMove(int x, int y, int id);
    // Presses the button when the touch hits it; true when the touch was used up by the button.
    bool TryButton(int button, float x, float y);
    // A shown button under the touch whose item can be used now (the health kit only for a hurt player) is
    // pressed; true then.
    bool TryShownButton(float x, float y);
    bool IsOnButton(int button, float x, float y) const;
    void Press(int button);
    void CaptureFixed(Pad& pad, float x, float y, int id);
    void CaptureFloating(Pad& pad, float x, float y, int id);
    Vector<float> Clamp(Vector<float> offset) const;
    bool IsPlayerHurt() const;
    bool IsShieldInactive() const;
    void UpdateMission();
    void RefreshCountTexts();
    void RenderMovePad(Vorn::Surface* target);
    void RenderAimPad(Vorn::Surface* target);
    // A pad's background (when asked) and its knob at the pad's offset, both at half the pad's opacity; answers
    // half the background's width, from which the buttons are placed.
    int DrawPad(Vorn::Surface* target, const Pad& pad, int knob, bool withBackground);
    void DrawButton(Vorn::Surface* target, int button, float cooldown, float x, float y, float alpha);
    void DrawCount(Vorn::Surface* target, int which, int x, int y, float alpha);
    // Where a count text is drawn (its top left corner), or false without the text.
    bool GetCountCorner(int which, Vector<float>& corner) const;
    // The box of a count text drawn now (its button shown); false otherwise.
    bool GetShownCountBox(int which, Vorn::Rect& box) const;
    // Whether a button is drawn now: its pad is shown and its item is in stock (the shield while it is off).
    bool IsButtonShown(int button) const;
    // The shop's stock of item and the missions, as the level's services hold them (none without a level).
    int Stock(int item) const;
    Mission* Missions() const;

    Shell* shell;
    PlayLevel* level;
    int viewWidth, viewHeight;
    Pad movePad;
    Pad aimPad;
    float scale;
    float cooldowns[ButtonCount] = {};
    float travel;
    float topMargin;
    float edgeInset;
    float travelSquared;
    float captureRadiusSquared;
    Vorn::SmartPtr<Vorn::Surface> pictures[PictureCount];
    Vorn::SmartPtr<Vorn::FontEx> countFont;
    Vorn::SmartPtr<Vorn::ScreenText> countTexts[CountTextCount];
    int lastCounts[CountTextCount] = {-1, -1, -1};
    bool fixed = false;
    bool missionTracked = false;
    bool fixedUsed = false;
    bool floatingUsed = false;
    bool autoAim = false;
    float idleCountdown = kIdleSeconds;
    Vector<float> moveVector;
    Vector<float> aimVector;
};

} // namespace KrellixAI
