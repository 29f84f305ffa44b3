/*
 * Turns touches into a move and an aim vector through two on-screen pads, and into uses of the
 * four items whose buttons surround them. A touch claims a pad by storing its contact id there and
 * records the finger's offset; Update then turns the offsets into the two vectors. Pads stand
 * fixed in the lower corners or float to where the finger lands, as a registry key says, and a
 * callback follows changes of that key during play. Contacts from a separate touch surface take
 * their own path but drive the same two pads.
 */
#include "game/interface/TouchControls.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "game/services/Shell.h"
#include "game/world/Renderable.h"
#include "game/progression/Mission.h"
#include "game/store/Shop.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

constexpr int kPlayWithBothVPad = 2;   // the mission type of playing with both pad modes

// Indexed by the picture constants, so the order must follow them: the background, the two knobs,
// then each button's normal picture followed by its pushed one.
const char* const kPictureNames[TouchControls::PictureCount] = {
    "gfx/hud/controller_bg.png@linear",      "gfx/hud/controller_move.png@linear",
    "gfx/hud/controller_shot.png@linear",    "gfx/hud/health_button.png@linear",
    "gfx/hud/health_button_push.png@linear", "gfx/hud/grenade_button.png@linear",
    "gfx/hud/grenade_button_push.png@linear", "gfx/hud/mine_button.png@linear",
    "gfx/hud/mine_button_push.png@linear",   "gfx/hud/shield_button.png@linear",
    "gfx/hud/shield_button_push.png@linear",
};
constexpr const char* kAutoAimKnob = "gfx/hud/controller_autoaim.png@linear";
constexpr const char* kCountFont = "gfx/font/font_small.xml@linear";

// A picture that did not load counts as 0 wide, so the button geometry still works without it.
int Width(const Vorn::SmartPtr<Vorn::Surface>& picture) { return picture ? picture->width : 0; }
int Height(const Vorn::SmartPtr<Vorn::Surface>& picture) { return picture ? picture->height : 0; }

} // namespace

TouchControls::TouchControls(int width, int height, Shell* shell, PlayLevel* level)
    : shell(shell), level(level), viewWidth(width), viewHeight(height) {
    // Every distance is derived from the scale, so it is read first. With a scale of 2, travel is
    // 50, edgeInset 110, topMargin 400 and the capture radius 250. The radii are kept squared so
    // that distance tests need no square root.
    scale = Renderable::s_gameScale;
    travel = 25.0f * scale;
    topMargin = 200.0f * scale;
    edgeInset = 30.0f * scale + 25.0f * scale;
    travelSquared = travel * travel;
    captureRadiusSquared = (125.0f * scale) * (125.0f * scale);
    // Read once, before the pictures load, because it picks the aim knob's picture. Update goes on
    // using this copy.
    autoAim = level && level->IsAutoAimOn();
    if (Vorn::AssetDict* assets = Vorn::g_assetDict.Get()) {
        for (int i = 0; i < PictureCount; ++i)
            pictures[i] = assets->Get<Vorn::Surface>(i == AimKnob && autoAim ? kAutoAimKnob : kPictureNames[i]);
        countFont = assets->Get<Vorn::FontEx>(kCountFont);
    }
    // Only the pads' own pictures are made translucent; the button pictures keep the alpha they
    // were loaded with.
    for (int i : {Background, MoveKnob, AimKnob})
        if (pictures[i])
            pictures[i]->alpha = 128;
    Mission* missions = Missions();
    missionTracked = missions && missions->IsTypeActive(kPlayWithBothVPad);
    if (level)
        level->EnableTouchInput();
    // The callback makes a change of the pad setting during play take effect at once. It carries
    // this object's address, so the destructor must take it back.
    if (Vorn::g_registry) {
        Vorn::g_registry->RegisterCallback(kFixedPadPath, &FixedVPadSwitchCallback, this, "TouchControls",
                                           __FILE__, __LINE__);
        Vorn::g_registry->TryGetBool(kFixedPadPath, &fixed);
    }
    // Needs the setting read above and edgeInset, so it comes after both.
    ApplyPadMode();
    // Takes up the pad modes already noted in the settings, so the two modes need not be used in
    // the same level.
    if (missionTracked) {
        fixedUsed = Settings::Get(RegistryKeys::kMissionFixedPadUsed);
        floatingUsed = Settings::Get(RegistryKeys::kMissionFloatingPadUsed);
    }
}

// The path, function and user pointer must equal those registered, or the registry would go on
// calling a destroyed object.
TouchControls::~TouchControls() {
    if (Vorn::g_registry)
        Vorn::g_registry->UnregisterCallback(kFixedPadPath, &FixedVPadSwitchCallback, this);
}

// The registry takes a plain function, so the object comes back through the user pointer given at
// registration.
void TouchControls::FixedVPadSwitchCallback(void* user, const Vorn::NarrowString&, Vorn::RegistryKey*) {
    static_cast<TouchControls*>(user)->OnFixedVPadChanged();
}

void TouchControls::OnFixedVPadChanged() {
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetBool(kFixedPadPath, &fixed);
    ApplyPadMode();
}

// Fixed pads sit edgeInset away from the lower corners: on an 800 x 480 view at scale 1 the
// centres are (55, 425) and (745, 425). Floating pads are hidden until a touch places them.
void TouchControls::ApplyPadMode() {
    if (fixed) {
        movePad.centre = Vector<float>(edgeInset, float(viewHeight) - edgeInset);
        aimPad.centre = Vector<float>(float(viewWidth) - edgeInset, float(viewHeight) - edgeInset);
        for (Pad* pad : {&movePad, &aimPad}) {
            pad->visible = true;
            pad->alpha = 1.0f;
        }
    } else {
        movePad.visible = aimPad.visible = false;
    }
}

void TouchControls::SetViewSize(int width, int height) {
    viewWidth = width;
    viewHeight = height;
}

// Frees both pads and zeroes their output. A finger still down is not lost: its next move has no
// pad, so OnTouchMove treats it as a new touch.
void TouchControls::Reset() {
    for (Pad* pad : {&movePad, &aimPad}) {
        pad->output = Vector<float>();
        pad->touchId = kFreePad;
    }
}

// Shortens an offset to the knob's travel and keeps its direction. With a travel of 25, (30, 40)
// is 50 long and becomes (15, 20). A zero offset never reaches the division.
Vector<float> TouchControls::Clamp(Vector<float> offset) const {
    float lengthSquared = offset.x * offset.x + offset.y * offset.y;
    if (lengthSquared > travelSquared)
        offset *= travel / std::sqrt(lengthSquared);
    return offset;
}

// Without a level or a shop the stock is 0, so HandleTouchDown's stock tests fail.
int TouchControls::Stock(int item) const {
    Shop* shop = level ? level->GetServices().shop : nullptr;
    return shop ? shop->GetItemCount(item) : 0;
}

Mission* TouchControls::Missions() const { return level ? level->GetServices().missions : nullptr; }

bool TouchControls::IsPlayerHurt() const { return level && level->IsPlayerHurt(); }

bool TouchControls::IsShieldInactive() const { return !level || !level->IsShieldUp(); }

// The range of ids tells contacts on the separate touch surface from those on the screen; the two
// use different coordinates.
void TouchControls::OnTouchDown(int x, int y, int id) {
    if (id >= kSurfaceFirstId && id <= kSurfaceLastId)
        OnTouchpadDown(x, y, id);
    else
        HandleTouchDown(float(x), float(y), id);
}

void TouchControls::OnTouchMove(int x, int y, int id) {
    if (id >= kSurfaceFirstId && id <= kSurfaceLastId) {
        OnTouchpadMove(x, y, id);
        return;
    }
    // Dropped here because a move without a pad would otherwise count as a touch below and claim
    // one.
    if (id == kPointerMove)
        return;
    for (Pad* pad : {&movePad, &aimPad}) {
        if (pad->touchId == id) {
            // Only the offset is stored; Update copies it to the output.
            pad->current = Clamp(Vector<float>(float(x), float(y)) - pad->centre);
            return;
        }
    }
    // A finger that slides onto a pad or button without owning a pad acts as if it had just landed
    // there. Its repeated moves over a button are held back by the cooldown in Press.
    HandleTouchDown(float(x), float(y), id);
}

// Finds the pad by id alone, so it serves screen and surface contacts alike. The output is zeroed
// here because Update leaves the output of a free pad as it is.
void TouchControls::OnTouchUp(int, int, int id) {
    for (Pad* pad : {&movePad, &aimPad}) {
        if (pad->touchId == id) {
            pad->output = Vector<float>();
            pad->touchId = kFreePad;
            return;
        }
    }
}

// Centre of a button's touch area, measured from its pad, with y growing downwards. For a 100 x
// 100 background, 40 x 40 buttons and the move pad at (55, 425), the health kit is at (35, 355),
// above the pad, and the shield at (125, 445), to its right. The grenade and mine mirror them
// around the aim pad.
Vector<float> TouchControls::GetButtonCentre(int button) const {
    const Vorn::SmartPtr<Vorn::Surface>& bg = pictures[Background];
    const Vorn::SmartPtr<Vorn::Surface>& picture = pictures[kButtonPictures[button]];
    float halfBgW = float(Width(bg) / 2), halfBgH = float(Height(bg) / 2);
    float halfW = float(Width(picture) / 2), halfH = float(Height(picture) / 2);
    const Vector<float>& m = movePad.centre;
    const Vector<float>& a = aimPad.centre;
    switch (button) {
    case HealthKitButton: return Vector<float>(m.x - halfW, m.y - halfBgH - halfH);
    case ShieldButton: return Vector<float>(m.x + halfBgW + halfW, m.y + halfH);
    case GrenadeButton: return Vector<float>(a.x + halfW, a.y - halfBgH - halfH);
    default: return Vector<float>(a.x - halfBgW - halfW, a.y + halfH);
    }
}

// Top left corner for drawing. In the example of GetButtonCentre the health kit's corner is (15,
// 335), its centre less half the picture. The vertical offset uses the background's half width, so
// the two functions agree for a square background.
Vector<float> TouchControls::GetButtonCorner(int button) const {
    float halfBgW = float(Width(pictures[Background]) / 2);
    const Vorn::SmartPtr<Vorn::Surface>& picture = pictures[kButtonPictures[button]];
    float w = float(Width(picture)), h = float(Height(picture));
    const Vector<float>& m = movePad.centre;
    const Vector<float>& a = aimPad.centre;
    switch (button) {
    case HealthKitButton: return Vector<float>(m.x - w, m.y - halfBgW - h);
    case ShieldButton: return Vector<float>(m.x + halfBgW, m.y);
    case GrenadeButton: return Vector<float>(a.x, a.y - halfBgW - h);
    default: return Vector<float>(a.x - halfBgW - w, a.y);
    }
}

Vorn::Rect TouchControls::GetButtonBox(int button) const {
    const Vorn::SmartPtr<Vorn::Surface>& picture = pictures[kButtonPictures[button]];
    Vector<float> corner = GetButtonCorner(button);
    // Floor instead of a plain cast, which would round towards zero and shift a corner left of the
    // screen: -0.5 must give -1, not 0.
    return Vorn::Rect{int(std::floor(corner.x)), int(std::floor(corner.y)), Width(picture), Height(picture)};
}

// The touch area is a circle with the knob's travel as radius, whatever the size of the picture.
bool TouchControls::IsOnButton(int button, float x, float y) const {
    Vector<float> d = Vector<float>(x, y) - GetButtonCentre(button);
    return d.x * d.x + d.y * d.y < travelSquared;
}

// Asks without pressing, so it starts no cooldown and uses no item.
bool TouchControls::IsOnShownItemButton(int x, int y) const {
    if (level && level->IsMenuPageOpen())
        return false;   // not drawn under a page of the in-game menu
    for (int button = 0; button < ButtonCount; ++button)
        if (IsButtonShown(button) && IsOnButton(button, float(x), float(y)))
            return true;
    return false;
}

// True means the touch is used up, even when Press ignores it because of a running cooldown.
bool TouchControls::TryButton(int button, float x, float y) {
    if (!IsOnButton(button, x, y))
        return false;
    Press(button);
    return true;
}

bool TouchControls::TryShownButton(float x, float y) {
    // The first hit wins, so this order decides where the areas of two buttons overlap.
    for (int button : {HealthKitButton, ShieldButton, GrenadeButton, MineButton}) {
        if (!IsButtonShown(button) || !IsOnButton(button, x, y))
            continue;
        if (button == HealthKitButton && !IsPlayerHurt())
            continue;   // a kit that cannot heal leaves the touch to the pads
        Press(button);
        return true;
    }
    return false;
}

void TouchControls::Press(int button) {
    if (cooldowns[button] > 0)
        return;   // used up by the running cooldown
    // The cooldown starts before the level is asked, and so runs even without one. The health kit
    // has its own length; the other three share one.
    cooldowns[button] = button == HealthKitButton ? kHealthKitCooldown : kItemCooldown;
    (button == HealthKitButton || button == ShieldButton ? movePad : aimPad).alpha = 1.0f;
    // The maximum only lengthens the countdown: 0.2 left becomes 0.75, while 2 left stays 2.
    idleCountdown = std::max(idleCountdown, 0.75f);
    if (!level)
        return;
    switch (button) {
    case HealthKitButton: level->UseItem(LevelCommands::Item::HealthKit); break;
    case ShieldButton: level->UseItem(LevelCommands::Item::Shield); break;
    case GrenadeButton: level->UseItem(LevelCommands::Item::Grenade); break;
    default: level->UseItem(LevelCommands::Item::Mine); break;
    }
}

// Takes the pad for a touch within the capture radius, which is wider than the travel. At scale 1
// a touch 60 to the right of the centre is caught and starts at the full offset of (25, 0); one
// 130 away is ignored.
void TouchControls::CaptureFixed(Pad& pad, float x, float y, int id) {
    Vector<float> d = Vector<float>(x, y) - pad.centre;
    if (!(d.x * d.x + d.y * d.y < captureRadiusSquared))
        return;
    pad.touchId = id;
    pad.current = Clamp(d);
    pad.alpha = 1.0f;
}

void TouchControls::CaptureFloating(Pad& pad, float x, float y, int id) {
    int longSide = std::max(viewWidth, viewHeight), shortSide = std::min(viewWidth, viewHeight);
    // The application's screen size, where there is one, replaces the sides taken from the view.
    if (shell) {
        longSide = shell->GetScreenSize()[0];
        shortSide = shell->GetScreenSize()[1];
    }
    auto clamp = [](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
    pad.touchId = id;
    pad.visible = true;
    // Keeps the pad off the edges and out of the top strip. On 800 x 480 at scale 1, x stays
    // within 55 to 745 and y within 200 to 425. If the limits cross on a very low screen, the
    // upper one wins.
    pad.centre = Vector<float>(float(clamp(int(x), int(edgeInset), int(float(longSide) - edgeInset))),
                               float(clamp(int(y), int(topMargin), int(float(shortSide) - edgeInset))));
    pad.alpha = 1.0f;
    // Measured from the limited centre, so a touch in the allowed area starts near zero, while one
    // at (20, 100) puts the centre at (55, 200) and starts fully pushed up and to the left.
    pad.current = pad.output = Clamp(Vector<float>(x, y) - pad.centre);
}

// Offers the touch to the shown buttons first, then to the move side, then to the aim side. The
// first taker ends the search, so one touch does not both use an item and claim a pad.
void TouchControls::HandleTouchDown(float x, float y, int id) {
    if (TryShownButton(x, y))
        return;
    // The gap leaves a strip in the middle that claims neither pad: at width 800 and scale 1, the
    // move side is below 380 and the aim side above 420.
    float half = float(viewWidth) / 2.0f, gap = 20.0f * scale;
    bool hurt = IsPlayerHurt();
    // With the move pad held, a second touch anywhere may still press that pad's buttons; if it
    // does not, it goes on to the aim side. With the pad free, a touch on the left ends here, even
    // if the fixed pad is too far away to catch it.
    if (movePad.IsHeld() || x < half - gap) {
        bool visible = movePad.IsHeld() || movePad.visible;
        if (visible && Stock(KrellixAI::HealthKit) > 0 && hurt && TryButton(HealthKitButton, x, y))
            return;
        if (visible && Stock(KrellixAI::Shield) > 0 && IsShieldInactive() && TryButton(ShieldButton, x, y))
            return;
        if (!movePad.IsHeld()) {
            if (fixed)
                CaptureFixed(movePad, x, y, id);
            else
                CaptureFloating(movePad, x, y, id);
            return;
        }
    }
    // A held aim pad is not taken over by another finger; the further touch can only press the
    // grenade or mine button.
    if (aimPad.IsHeld()) {
        if (aimPad.visible && !TryButton(GrenadeButton, x, y))
            TryButton(MineButton, x, y);
        return;
    }
    if (x > half + gap) {
        if (aimPad.visible && Stock(KrellixAI::Grenade) > 0 && TryButton(GrenadeButton, x, y))
            return;
        if (aimPad.visible && Stock(KrellixAI::Mine) > 0 && TryButton(MineButton, x, y))
            return;
        if (fixed)
            CaptureFixed(aimPad, x, y, id);
        else
            CaptureFloating(aimPad, x, y, id);
    }
}

void TouchControls::OnTouchpadDown(int x, int y, int id) {
    int surfaceWidth = 0, surfaceHeight = 0;
    // Without an application or a matching area both sizes stay 0, and the height test below ends
    // the call before k is used.
    if (Vorn::PlaybookApplication* app = shell ? shell->GetEngineApplication() : nullptr) {
        for (const Vorn::InputArea& area : app->GetInputAreas()) {
            if (area.id == kSurfaceFirstId) {
                surfaceWidth = area.width;
                surfaceHeight = area.height;
            }
        }
    }
    // The two pads are squares as wide as the surface is high, one at each end. The y axis is
    // turned round, and k maps three quarters of the half height to full travel: for a height of
    // 400 and a travel of 25, a finger 150 from the centre gives 25.
    float ws = float(surfaceWidth), hs = float(surfaceHeight), v = hs - float(y);
    float k = travel / (0.75f * hs / 2.0f);
    Pad* pad = nullptr;
    // Where the squares overlap on a short surface, the move pad comes first and the aim pad gets
    // the touch only if the move pad is held.
    if (!movePad.IsHeld() && float(x) < hs) {
        pad = &movePad;
        pad->surfaceCentre = Vector<float>(hs / 2.0f, hs / 2.0f);
    } else if (!aimPad.IsHeld() && float(x) > ws - hs) {
        pad = &aimPad;
        pad->surfaceCentre = Vector<float>(ws - hs / 2.0f, hs / 2.0f);
    }
    if (!pad || !(hs > 0))
        return;
    pad->touchId = id;
    pad->current = Clamp(Vector<float>((float(x) - pad->surfaceCentre.x) * k, (v - pad->surfaceCentre.y) * k));
    pad->alpha = 1.0f;
}

void TouchControls::OnTouchpadMove(int x, int y, int id) {
    Pad* pad = movePad.touchId == id ? &movePad : aimPad.touchId == id ? &aimPad : nullptr;
    if (!pad) {
        OnTouchpadDown(x, y, id);
        return;
    }
    // The stored centre height is half the surface's height; zero would divide by zero below.
    if (!(pad->surfaceCentre.y > 0))
        return;
    // The same factor as at touch down, rebuilt from the stored centre so that the areas need not
    // be searched on each move.
    float k = travel / (0.75f * pad->surfaceCentre.y);
    float hs = 2.0f * pad->surfaceCentre.y;
    pad->current = pad->output = Clamp(Vector<float>((float(x) - pad->surfaceCentre.x) * k,
                                                     ((hs - float(y)) - pad->surfaceCentre.y) * k));
}

void TouchControls::UpdateMission() {
    if (!missionTracked)
        return;
    // A reference, so that setting it below changes the member for the current mode.
    bool& mine = fixed ? fixedUsed : floatingUsed;
    bool other = fixed ? floatingUsed : fixedUsed;
    if (mine)
        return;
    // The second mode completes the mission: after a level begun with fixed pads has noted that
    // mode, switching to floating ones gets here. Tracking then ends, so the mission is reported
    // once.
    if (other) {
        if (Mission* missions = Missions())
            missions->Accomplish(kPlayWithBothVPad);
        missionTracked = false;
        return;
    }
    mine = true;
    Settings::Set(fixed ? RegistryKeys::kMissionFixedPadUsed : RegistryKeys::kMissionFloatingPadUsed, true);
}

void TouchControls::Update(float dt) {
    UpdateMission();
    // Cooldowns run on below zero, which is harmless because Press only tests for more than 0.
    for (float& cooldown : cooldowns)
        cooldown -= dt;
    idleCountdown -= dt;
    if (movePad.IsHeld() || aimPad.IsHeld())
        idleCountdown = std::max(idleCountdown, kIdleSeconds);
    for (Pad* pad : {&movePad, &aimPad}) {
        if (pad->IsHeld()) {
            pad->output = pad->current;
        } else if (pad->visible && !fixed) {
            // Only floating pads fade, from an alpha of 1 to hidden in about a second after
            // release. A new touch sets the alpha back to 1.
            pad->alpha -= dt;
            if (pad->alpha <= 0)
                pad->visible = false;
        }
    }
    // Dividing by the travel brings both vectors to a length of at most 1.
    moveVector = movePad.output / travel;
    aimVector = aimPad.output / travel;
    float moveSquared = moveVector.x * moveVector.x + moveVector.y * moveVector.y;
    // Beyond a tenth of the travel a push counts as full speed and only its direction matters: an
    // output of (3, 4) with a travel of 25 gives (0.12, 0.16), then (0.6, 0.8). Smaller pushes
    // stay small, and the zero vector is not divided. The aim vector keeps its length.
    if (moveSquared > 0.01f)
        moveVector /= std::sqrt(moveSquared);
    // With auto-aim the direction of the knob is ignored: (1, 1) stands for held and zero for
    // released.
    if (autoAim)
        aimVector = aimPad.IsHeld() ? Vector<float>(1, 1) : Vector<float>();
    RefreshCountTexts();
}

} // namespace KrellixAI
