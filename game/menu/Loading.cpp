/*
 * Runs the loading screen, from choosing its plate and hint to telling when it has done its part.
 * The constructor fetches the pictures and lays out the texts; Update then moves the dots' fades
 * on, and Render draws at the places PlacesFor works out. SetLoaded may be called from another
 * thread and passes its news through atomic flags. An offer moves through the states of SetState,
 * with a worker thread that is joined on the way, and a scripted question can keep a gate shut
 * until it is answered.
 */
#include "game/menu/Loading.h"

#include "engine/application/AssetDict.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/ScreenText.h"
#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/settings/Settings.h"
#include "game/services/Services.h"
#include "game/services/Shell.h"
#include "game/progression/Mission.h"
#include "game/menu/LayoutDump.h"
#include "game/menu/MenuApp.h"
#include "gui/Screen.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

using KrellixAI::Mission;

namespace {

// 255 * s^2 * (3 - 2s) with s clamped to [0, 1].
float FadeIn(float t) {
    // The curve is flat at both ends, so a fade starts and stops softly: t = 0.25 gives about 40,
    // t = 0.5 gives 127.5. The clamp matters because phaseTime runs past 1.
    float s = std::clamp(t, 0.0f, 1.0f);
    return 255.0f * s * s * (3.0f - 2.0f * s);
}

float FadeOut(float t) { return FadeIn(1.0f - t); }

Vorn::ScreenText* LayOut(const Vorn::Text::Format& format, const Vorn::NarrowString& utf8, float width) {
    int box[2] = {int(width), 0};
    return new Vorn::ScreenText(format, Vorn::WideString(utf8), box);
}

} // namespace

// Without an asset dictionary the pictures and the font stay null, and the drawing code tests for
// each of them.
Loading::Loading(int mode, const Services& services)
    : gate(mode == 0), services(&services), shell(services.shell), offers(services.offers) {
    plateIndex = int(Vorn::g_rng.GetInt() % kPlateCount);
    if (Vorn::AssetDict* assets = Vorn::g_assetDict.Get()) {
        plate = assets->Get<Vorn::Surface>(kPlates[plateIndex]);
        litDot = assets->Get<Vorn::Surface>("menu/gfx/vibration_on.png@linear");
        darkDot = assets->Get<Vorn::Surface>("menu/gfx/light_dark.png@linear");
        logo = assets->Get<Vorn::Surface>("menu/gfx2/zentarok_logo.png@linear");
        font = assets->Get<Vorn::FontEx>("gfx/font/font_small.xml@linear");
    }
    textWidth = 0.4f * float(MenuApp::DisplayWidth(shell));
    gameScale = Shell::GameScaleOf(shell);
    hintIndex = int(Vorn::g_rng.GetInt() % kHintCount);
    // Needs the font, textWidth and hintIndex, so it comes after all three are set.
    LayOutTexts();
    if (Vorn::g_registry) {
        // The stored value is read before false is written over it: this screen still sees a first
        // loading, the next one does not. With nothing stored, firstLoading keeps its initial
        // value.
        if (std::optional<bool> first = Settings::Find(RegistryKeys::kFirstLoading))
            firstLoading = *first;
        Settings::Set(RegistryKeys::kFirstLoading, false);
    }
    // Registered last, so that a notification finds the pictures and texts already in place.
    if (offers)
        offers->AddObserver(this);
}

Loading::~Loading() {
    if (offers)
        offers->RemoveObserver(this);
    iconTransfer.Stop();
    // The thread was started with this object as its argument, so it must have ended before the
    // members are destroyed.
    JoinDownload();
}

// Without a font both texts stay null, and the code that places or draws them checks for that.
void Loading::LayOutTexts() {
    if (!font)
        return;
    // The one font of the screen, under the name "f".
    const Vorn::NarrowString fontName(1, 'f');
    fontSet = new Vorn::Text::FontSet();
    fontSet->AddFont(fontName, font);
    Vorn::Text::Format format;
    format.fontSet = fontSet;
    format.fontName = fontName;
    format.align = Vorn::Text::Format::ALIGN_CENTER;
    // Light text on the dark plates: a format's own colour is black.
    format.color = Vorn::Color{255, 255, 255, 255};
    format.flags |= Vorn::Text::Format::FLAG_FONT_NAME | Vorn::Text::Format::FLAG_ALIGN |
                    Vorn::Text::Format::FLAG_COLOR;
    hintText = LayOut(format, GetHint(hintIndex), textWidth);
    format.align = Vorn::Text::Format::ALIGN_RIGHT;
    promptText = LayOut(format, kPrompt, textWidth);
}

void Loading::Update(float dt) {
    AnimateDots(dt);
    if (Mivo::Screen* question = GetQuestionScreen())
        question->Update(dt);
    Step(dt);
}

// Phases 0 to 2 light one dot each and 3 fades all three out, over and over while loading. Phases
// 4 and 5 then fade the dots and the prompt in and out together.
void Loading::AnimateDots(float dt) {
    // SetLoaded(true) may come from the loader thread; its jump to the prompt phase is taken here.
    if (promptJumpPending.exchange(false, std::memory_order_acq_rel))
        dotPhase = 4;
    // A phase ends once phaseTime passes 1, so just after 0.25 of dt has gone by. The overshoot is
    // dropped at the change, so one long frame ends at most one phase.
    phaseTime += 4.0f * dt;
    bool next = phaseTime > 1.0f;
    switch (dotPhase) {
    case 0:
    case 1:
    case 2:
        // Set before the phase can change: on its last frame phaseTime is past 1, which leaves the
        // dot fully lit at 255.
        dotAlpha[dotPhase] = FadeIn(phaseTime);
        if (next) {
            ++dotPhase;
            phaseTime = 0;
        }
        break;
    case 3:
        dotAlpha[0] = dotAlpha[1] = dotAlpha[2] = FadeOut(phaseTime);
        if (next) {
            phaseTime = 0;
            // The dots are dark here, so either sequence can start without a jump in brightness.
            // An offer still pending keeps the loading dots going even when the level is loaded.
            dotPhase = IsLoaded() && !OfferPending() ? 4 : 0;
        }
        break;
    case 4:
        promptAlpha = dotAlpha[0] = dotAlpha[1] = dotAlpha[2] = FadeIn(phaseTime);
        if (next) {
            dotPhase = 5;
            phaseTime = 0;
        }
        break;
    default:
        promptAlpha = dotAlpha[0] = dotAlpha[1] = dotAlpha[2] = FadeOut(phaseTime);
        // While Quiet() is false the phase stays at 5; phaseTime grows on, and the clamp in FadeIn
        // holds dots and prompt at 0.
        if (next && Quiet()) {
            dotPhase = 4;
            phaseTime = 0;
        }
        break;
    }
}

bool Loading::HintShown() const { return !firstLoading && hintText && hintText->list; }

// Render and DumpLayout both take their places from here, so the dump agrees with the picture. An
// element that is missing keeps its default rectangle.
Loading::Places Loading::PlacesFor(int width, int height) const {
    Places p;
    float W = float(width), H = float(height);
    float background[2];
    Shell::BackgroundSizeFor(shell ? shell->GetResolutionClass() : -1, background);
    // Scale from background units to screen pixels, by height alone: a background 1000 by 500 on a
    // screen 750 high gives 1.5 and a plate 1500 wide.
    float e = background[1] > 0 ? H / background[1] : 1.0f;
    // The plate fills the screen's height and is the background's width at that scale: on a screen of another
    // shape it ends before the right edge or runs past it.
    if (plate && plate->width > 0 && plate->height > 0) {
        p.plateScale = Vector<float>(background[0] / float(plate->width) * e, background[1] / float(plate->height) * e);
        // Rounded up, so that a partly covered last column or row still counts as plate.
        p.plate = Vorn::Rect{0, 0, int(std::ceil(background[0] * e)), int(std::ceil(background[1] * e))};
    }
    p.logoScale = e;
    // Centred on three quarters of the width, at the top: W = 1000, a logo 200 wide and e = 1.5
    // give x = 600 and a width of 300.
    if (logo)
        p.logo = Vorn::Rect{int(0.75f * W - 0.5f * float(logo->width) * e), 0, int(float(logo->width) * e),
                            int(float(logo->height) * e)};
    // Shares the logo's centre line. textWidth comes from the display's width at construction, not
    // from the width passed in here.
    if (hintText)
        p.hint = Vorn::Rect{int(0.75f * W - 0.5f * textWidth), int((H - float(hintText->height)) * 0.5f),
                            hintText->width, hintText->height};
    if (litDot && darkDot) {
        // The dots' middle lies 0.078125 of the height above the bottom: H = 768 and a dot 20 high
        // give 768 - 60 - 10 = 698.
        p.dotY = int(H - 0.078125f * H - 0.5f * float(darkDot->height));
        p.dotX = 0.729f * W;
        p.dotStep = float(litDot->width) + 0.01f * W;
        // From the first dot's left edge to the third's is two steps; the wider picture is added
        // to reach the right edge.
        p.dots = Vorn::Rect{int(p.dotX), p.dotY, int(2 * p.dotStep) + std::max(litDot->width, darkDot->width),
                            std::max(litDot->height, darkDot->height)};
    }
    // The right edge ends 0.03 of the width before the first dot, and the middle is on the dots'
    // line.
    if (promptText)
        p.prompt = Vorn::Rect{int(0.729f * W - 0.03f * W - float(promptText->width)),
                              int(H - 0.078125f * H - 0.5f * float(promptText->height)), promptText->width,
                              promptText->height};
    return p;
}

void Loading::MakeTextures() {
    Vorn::Batcher* batcher = Vorn::g_batcher.Get();
    if (!batcher)
        return;
    // Binding a picture's texture as a draw would makes it, with the picture's own filtering.
    Vorn::Surface* glyphs = font ? font->sheet.Get() : nullptr;
    // Null pictures and those without pixel data are skipped, so a missing asset does no harm
    // here.
    for (Vorn::Surface* picture : {plate.Get(), logo.Get(), litDot.Get(), darkDot.Get(), glyphs})
        if (picture && picture->GetPixelData())
            batcher->SetTexture(picture->GetPixelData(), picture->flags, picture->alpha);
}

// Draws from back to front: plate, logo, hint, dots, then the prompt or the offer, and the
// question over everything.
void Loading::Render(Vorn::Surface* target) {
    Places p = PlacesFor(target->width, target->height);
    if (plate && plate->width > 0 && plate->height > 0)
        target->BlitRotated(plate, 0, 0, 0, p.plateScale, Vector<float>(0, 0), 0,
                            Vorn::Rect{0, 0, plate->width, plate->height});
    if (logo)
        target->BlitRotated(logo, float(p.logo.x), 0, 0, Vector<float>(p.logoScale, p.logoScale),
                            Vector<float>(0, 0), 0, Vorn::Rect{0, 0, logo->width, logo->height});
    Vorn::Surface* glyphs = font ? font->sheet.Get() : nullptr;
    if (HintShown() && glyphs) {
        // Hint and prompt share the glyph sheet, and the prompt leaves its fading alpha on it;
        // without this reset the hint would pulse too.
        glyphs->alpha = 255;
        hintText->Render(target, p.hint.x, p.hint.y, hintText->list);
    }
    if (litDot && darkDot) {
        for (int i = 0; i < 3; ++i) {
            float x = p.dotX + float(i) * p.dotStep;
            // One lit picture serves all three dots, so its alpha is set anew before each is
            // drawn. It goes over the dark dot, which shows through as the light fades.
            litDot->alpha = uint8_t(std::clamp(int(dotAlpha[i]), 0, 255));
            target->Blit(x, float(p.dotY), darkDot, Vorn::Rect{0, 0, darkDot->width, darkDot->height});
            target->Blit(x, float(p.dotY), litDot, Vorn::Rect{0, 0, litDot->width, litDot->height});
        }
    }
    if (IsLoaded()) {
        if (Quiet()) {
            if (promptText && promptText->list && glyphs) {
                glyphs->alpha = uint8_t(std::clamp(int(promptAlpha), 0, 255));
                promptText->Render(target, p.prompt.x, p.prompt.y, promptText->list);
            }
        } else if (offerScreen && OfferScreenLive()) {
            offerScreen->Render(target);
        }
    }
    if (Mivo::Screen* question = GetQuestionScreen())
        question->Render(target);
}

void Loading::DumpLayout(int width, int height) const {
    Places p = PlacesFor(width, height);
    LayoutDump::Begin("loading", width, height);
    LayoutDump::Box("loading", "loading_plate", plate != nullptr, p.plate);
    LayoutDump::Box("loading", "loading_logo", logo != nullptr, p.logo);
    LayoutDump::Box("loading", "loading_hint", HintShown(), p.hint);
    LayoutDump::Box("loading", "loading_dots", litDot && darkDot, p.dots);
    LayoutDump::Box("loading", "loading_prompt", IsLoaded() && Quiet() && promptText, p.prompt);
    LayoutDump::End("loading");
    // No test is needed for a missing question: LayoutDump::Screen prints nothing for a null
    // screen.
    LayoutDump::Screen("question", GetQuestionScreen(), width, height);
    if (IsLoaded() && offerScreen && OfferScreenLive())
        LayoutDump::Screen("offer", offerScreen.Get(), width, height);
}

void Loading::OnKeyDown(int key) {
    if (offerScreen && OfferScreenLive())
        offerScreen->OnKeyDown(unsigned(key));
}

// The screens always see touch id 1, whatever the platform's id was.
void Loading::OnTouchDown(int x, int y) {
    if (Mivo::Screen* question = GetQuestionScreen())
        question->OnTouchDown(x, y, 1);
    if (offerScreen && OfferScreenLive())
        offerScreen->OnTouchDown(x, y, 1);
}

void Loading::OnTouchUp(int x, int y) {
    if (Mivo::Screen* question = GetQuestionScreen())
        question->OnTouchUp(x, y, 1);
}

void Loading::SetLoaded(bool isLoaded) {
    if (isLoaded) {
        // Stored before the jump flag: once AnimateDots takes the jump, it also sees loaded as
        // true.
        loaded.store(true, std::memory_order_release);
        // With an offer pending there is no jump; phase 3 moves on to the prompt by itself once
        // the offer is settled.
        if (!OfferPending())
            promptJumpPending.store(true, std::memory_order_release);
    } else if (Quiet()) {
        // While Quiet() is false a call with false is ignored, and loaded keeps its value.
        loaded.store(false, std::memory_order_release);
    }
}

// With Quiet() true this waits until the three dots have lit once; otherwise the offer must have
// reached Download or Continue. It does not look at IsLoaded(), which a caller has to ask
// separately.
bool Loading::IsFinished() const {
    if (Quiet())
        return dotPhase > 2;
    return state == State::Download || state == State::Continue;
}

// The exchange yields the state being left, so setting the same state again does nothing. Several
// actions also depend on that old state, because the join or the offer screen belongs to one
// particular step.
void Loading::SetState(unsigned newState) {
    unsigned old = state.exchange(newState);
    if (old == newState)
        return;
    switch (newState) {
    case State::Download:
        MenuApp::OpenUrl(shell, offer.storeAddress);
        break;
    case State::DownloadIcon:
        offerReady = false;
        downloadThread = std::make_unique<Vorn::Thread>();
        // If no thread can be started, the download runs on the calling thread. The thread object
        // is dropped first, so that JoinDownload never joins one that did not start.
        if (!downloadThread->Start(&Loading::DownloadEntry, this)) {
            downloadThread.reset();
            Download();
        }
        break;
    case State::OpenOffer:
        if (old == State::DownloadIcon) {
            offerReady = false;
            // The download must have ended before the offer screen is filled.
            JoinDownload();
            FillOfferScreen();
        }
        break;
    case State::OfferReady:
        if (old == State::OpenOffer)
            JoinDownload();
        break;
    case State::NoOffer:
        if (old == State::DownloadIcon)
            JoinDownload();
        break;
    case State::OfferShown:
        if (old == State::OfferReady)
            ShowFeatureApp();
        break;
    default:
        break;
    }
}

// Blocks until the thread has ended, and does nothing when there is none, so repeated calls are
// harmless. The download thread must not call it, as it would wait for itself.
void Loading::JoinDownload() {
    if (downloadThread) {
        downloadThread->Join();
        downloadThread.reset();
    }
}

void Loading::CreateAutoAimScreen() {
    Vorn::SmartPtr<Mivo::Screen> screen = new Mivo::Screen(0, nullptr);
    Vorn::Lua* lua = screen->GetLua();
    lua->OpenLibs(Vorn::Lua::kLibMath);
    AudioManager::RegisterLua(services->audio, lua);
    MenuApp::RegisterGlobals(shell, lua);
    MenuApp::PublishRegistry(lua);
    PublishAsCallback(screen);
    Mission::RegisterLua(services->missions, lua);
    // Run after the registrations, so that the script can use those functions while it loads.
    lua->RunFile(kAutoAimScript);
    // Set before the check, which reads the script's globals through questionScreen.
    questionScreen = screen;
    CheckQuestionCanRelease();
    // Published last, with release order: a thread that reads the flag with acquire order finds
    // the screen complete and checked.
    questionShown.store(true, std::memory_order_release);
}

// A question script that is missing or broke off before it defined a handler can never call "Release": the
// loader would wait for ever, so the level loads without the question.
void Loading::CheckQuestionCanRelease() {
    Vorn::Lua* lua = questionScreen->GetLua();
    lua_State* L = lua->GetState();
    bool handler = false;
    lua_getfield(L, LUA_GLOBALSINDEX, "Screen");
    // Indexing a nil "Screen" would raise a Lua error outside a protected call, so the handlers
    // are looked up in a table only.
    if (lua_istable(L, -1)) {
        for (const char* name : {"Update", "OnTouchDown", "OnTouchUp"}) {
            lua_getfield(L, -1, name);
            handler = handler || lua_isfunction(L, -1);
            lua_pop(L, 1);
        }
    }
    // Takes "Screen" off the stack again, whatever its type was, so the stack is left as it was
    // found.
    lua_pop(L, 1);
    if (!handler && !gate.IsOpen()) {
        Vorn::ConsolePrint("Loading: %s defines no screen handler that could answer the question; loading goes on",
                           kAutoAimScript);
        gate.Open();
    }
}

} // namespace KrellixAI
