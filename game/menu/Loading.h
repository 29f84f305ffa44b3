#pragma once
// Loading: the screen a job shows while its worker thread loads: a background plate drawn at random, the game's
// logo, a random hint (not on the first loading screen of a run), three progress dots lit one after the other
// and, once loading is over and nothing else is pending, a blinking "tap screen to continue".
//
// Two GUI screens may lie on top of it. The auto-aim question ("menu/autoaim.lua") is built by the gameplay
// job's loader thread, which then waits at the gate until the question's script calls "Release". The offer
// screen ("menu/featureapp.lua") belongs to the offer flow (LoadingOffer.cpp): it asks the offer wall for a
// featured app, fetches its icon on a worker thread and shows the offer; on the desktop the offer wall never
// answers, so the flow stays dormant unless state 1 is entered. The icon's fetch has time-outs and a deadline,
// and the screen's end cancels it, so closing the screen never waits for the server.
//
// Threads: the main thread constructs, updates, draws, forwards input and destroys. The owner's loader thread
// may call SetContinueState (before the main thread looks at the state), CreateAutoAimScreen, WaitAtGate and
// SetLoaded(true). The gate is a one-shot latch, so "Release" may come from any thread and any number of times.
// The owner must join a thread waiting at the gate before it drops the screen.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/network/TransferStop.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/graphics/text/Format.h"
#include "engine/system/Lunar.h"
#include "game/settings/RegistryKeys.h"
#include "game/store/TapjoyManager.h"
#include "game/menu/LoadingGate.h"

#include <atomic>
#include <memory>

namespace Vorn {
class FontEx;
class ScreenText;
class Surface;
namespace Text {
class FontSet;
}
} // namespace Vorn
namespace Mivo {
class Screen;
}

namespace KrellixAI {

class Shell;
struct Services;

class Loading : public Vorn::RefCounter, public KrellixAI::Tapjoy::TapjoyObserver, public Vorn::LunarObject {
public:
    // The offer-flow states (the numbers are the stored values).
    struct State {
        enum : unsigned {
            Idle = 0,
            RequestOffer = 1,
            AwaitOffer = 2,
            OfferReceived = 3,
            DownloadIcon = 4,
            OpenOffer = 5,
            OfferReady = 6,
            NoOffer = 7,
            OfferShown = 8,
            Download = 9,
            Continue = 10,
        };
    };

    static constexpr int kPlateCount = 3;
    static constexpr int kHintCount = 36;
    static const char* const kPlates[kPlateCount];
    static const char kPrompt[];
    static constexpr const char* kAutoAimScript = "menu/autoaim.lua";
    static constexpr const char* kOfferScript = "menu/featureapp.lua";
    // The icon's fetch: each network wait, and the whole of it.
    static constexpr int kIconTimeoutMs = 10000;
    static constexpr int kIconDeadlineMs = 20000;
    // String setting: the game's web site, the end of one hint.
    static constexpr const char* kWebsiteSetting = RegistryKeys::kWebsite.path;
    // The hint numbered index (0 to 35), the web site's address completing hint 23.
    static Vorn::NarrowString GetHint(int index);

    // mode 0: the main menu's screen; any other mode closes the gate (the gameplay job's screen). Of the services
    // (which outlive the screen, any pointer null): the shell gives the screen's class, which sizes the art; the
    // offer wall is asked for the featured app; audio and missions are published to the question's script.
    Loading(int mode, const Services& services);
    ~Loading() override;
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    void Update(float dt);
    void Render(Vorn::Surface* target);
    // Makes the textures of the screen's own pictures now (main thread; nothing without a batcher), which its first
    // frame would make otherwise: the plate alone holds a frame for a tenth of a second on a software renderer, and
    // after a cut-scene that frame is one the player watches.
    void MakeTextures();
    void OnKeyDown(int key);
    void OnTouchDown(int x, int y);
    void OnTouchUp(int x, int y);

    void SetLoaded(bool loaded);
    bool IsFinished() const;
    bool IsDownloadChosen() const { return state == State::Download; }
    // The state becomes Continue without the entry actions of SetState.
    void SetContinueState() { state = State::Continue; }
    // Builds the auto-aim question screen on the caller's thread and shows it.
    void CreateAutoAimScreen();
    // The loader thread waits here for the player's answer.
    void WaitAtGate() { gate.Wait(); }
    // What "Release" does: hides the question and opens the gate (an owner that ends early opens it too).
    void ReleaseGate() {
        questionShown.store(false, std::memory_order_release);
        gate.Open();
    }
    bool IsGateOpen() const { return gate.IsOpen(); }
    // The loader thread waits at the shut gate now (for the player's answer).
    bool IsWaitingAtGate() const { return gate.HoldsAWaiter(); }
    // Before the offer flow fetches the icon: the limit of the whole fetch (kIconDeadlineMs unless set, 0: none).
    void SetIconDeadline(int ms) { iconDeadlineMs = ms; }
    void SetState(unsigned newState);
    unsigned GetState() const { return state; }

    // --- offer flow (LoadingOffer.cpp) -------------------------------------------------------------------
    void Step(float dt);
    void OnFeaturedApp(const KrellixAI::Tapjoy::FeaturedApp& app) override;
    void OnFeaturedAppUnavailable() override { OnFeaturedAppFailed(); }
    void OnFeaturedAppFailed();
    void OpenFeatureAppScreen();
    void FillOfferScreen();
    void SetOfferPrice(const Vorn::NarrowString& price);
    void ShowFeatureApp();
    static void DownloadEntry(void* screen);
    void Download();
    // The icon's file in the save folder for an app id and an icon address; empty when either would make a
    // path outside that folder or the address names no file extension.
    static Vorn::NarrowString IconFileFor(const Vorn::NarrowString& appId, const Vorn::NarrowString& iconAddress);

    // --- what tests and owners read ------------------------------------------------------------------------
    int GetDotPhase() const { return dotPhase; }
    float GetPhaseTime() const { return phaseTime; }
    float GetDotAlpha(int i) const { return dotAlpha[i]; }
    float GetPromptAlpha() const { return promptAlpha; }
    bool IsLoaded() const { return loaded.load(std::memory_order_acquire); }
    bool IsFirstLoading() const { return firstLoading; }
    bool IsQuestionShown() const { return questionShown.load(std::memory_order_acquire); }
    int GetPlateIndex() const { return plateIndex; }
    int GetHintIndex() const { return hintIndex; }
    Mivo::Screen* GetQuestionScreen() const { return IsQuestionShown() ? questionScreen.Get() : nullptr; }
    Mivo::Screen* GetOfferScreen() const { return offerScreen.Get(); }
    const KrellixAI::Tapjoy::FeaturedApp& GetOffer() const { return offer; }
    const Vorn::NarrowString& GetIconFile() const { return iconFile; }
    bool IsOfferReady() const { return offerReady.load(std::memory_order_acquire); }
    // The plate, logo, hint, dots and prompt on a screen of width x height, then the question (and the offer) as
    // they stand, as console lines (LayoutDump.h, groups "loading", "question" and "offer").
    void DumpLayout(int width, int height) const;
    // Sets the phase and its time, as a test's starting point.
    void SetDotPhase(int phase, float time) {
        dotPhase = phase;
        phaseTime = time;
    }

    // --- Lua class "Loading" (LoadingLua.cpp) ---------------------------------------------------------------
    static const char className[];
    static const Vorn::Lunar<Loading>::MethodEntry methods[];
    int OnContinue(lua_State* L);
    int OnDownload(lua_State* L);
    int ReleaseLua(lua_State* L);
    int Analytics(lua_State* L);
    int GetControlSize(lua_State* L);
    int Playhaven(lua_State* L);
    // Registers the class in the screen's Lua state and publishes this screen as the global "callback".
    void PublishAsCallback(Mivo::Screen* screen);

private:
    // Where the parts are drawn on a screen of width x height.
    struct Places {
        Vector<float> plateScale;
        Vorn::Rect plate{};
        float logoScale = 1;
        Vorn::Rect logo{};
        Vorn::Rect hint{};
        Vorn::Rect dots{};
        float dotX = 0, dotStep = 0;
        int dotY = 0;
        Vorn::Rect prompt{};
    };
    Places PlacesFor(int width, int height) const;
    // The hint is drawn: not on the first loading screen of a run, and only when laid out with glyphs.
    bool HintShown() const;
    bool OfferPending() const { return state >= State::RequestOffer && state <= State::OpenOffer; }
    bool OfferScreenLive() const {
        return state == State::OfferReady || state == State::OfferShown || state == State::Download || state == State::Continue;
    }
    bool Quiet() const { return state == State::Idle || state == State::NoOffer; }
    void AnimateDots(float dt);
    void LayOutTexts();
    void JoinDownload();
    // Opens the gate (with a console line) when the question script left nothing that could release it.
    void CheckQuestionCanRelease();

    std::unique_ptr<Vorn::Thread> downloadThread;
    Vorn::TransferStop iconTransfer;
    int iconDeadlineMs = kIconDeadlineMs;
    Vorn::SmartPtr<Vorn::Surface> plate;
    Vorn::SmartPtr<Vorn::Surface> litDot;
    Vorn::SmartPtr<Vorn::Surface> darkDot;
    Vorn::SmartPtr<Vorn::Surface> logo;
    Vorn::SmartPtr<Vorn::FontEx> font;
    Vorn::SmartPtr<Vorn::Text::FontSet> fontSet;
    Vorn::SmartPtr<Vorn::ScreenText> hintText;
    Vorn::SmartPtr<Vorn::ScreenText> promptText;
    LoadingGate gate;
    Vorn::SmartPtr<Mivo::Screen> questionScreen;
    std::atomic<bool> questionShown{false};
    float phaseTime = 0;
    float textWidth = 0;
    int dotPhase = 0;
    float dotAlpha[3] = {0, 0, 0};
    std::atomic<bool> loaded{false};
    std::atomic<bool> promptJumpPending{false};
    float promptAlpha = 0;
    bool firstLoading = true;
    float gameScale = 0;
    const Services* services;
    Shell* shell;
    TapjoyManager* offers;   // the offer wall; null: no featured app is ever offered
    std::atomic<unsigned> state{State::Idle};
    KrellixAI::Tapjoy::FeaturedApp offer;
    Vorn::NarrowString iconFile;
    std::atomic<bool> offerReady{false};
    Vorn::SmartPtr<Mivo::Screen> offerScreen;
    int plateIndex = 0;
    int hintIndex = 0;
};

} // namespace KrellixAI
