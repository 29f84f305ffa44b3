// The loading screen's offer flow: a featured app from the offer wall, its icon fetched into the save folder on a
// worker thread, and the offer screen built from "menu/featureapp.lua" once loading is over.

#include "engine/base/Console.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/Uri.h"
#include "engine/vfs/Vfs.h"
#include "game/audio/AudioManager.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"
#include "game/menu/PlainFileName.h"
#include "game/script/ScriptCatalogue.h"
#include "game/services/Services.h"
#include "gui/Screen.h"

namespace KrellixAI {

using KrellixAI::Tapjoy;

namespace {

// Where the extension of an address's last path segment starts, or npos when the segment has none.
std::size_t ExtensionStart(const Vorn::NarrowString& address) {
    std::size_t dot = address.rfind('.');
    std::size_t slash = address.rfind('/');
    if (dot == Vorn::NarrowString::npos || (slash != Vorn::NarrowString::npos && slash > dot))
        return Vorn::NarrowString::npos;
    return dot;
}

} // namespace

// Polled from the main thread. The switch looks at one reading of the state, so a call makes at
// most one transition. AwaitOffer has no case here: OnFeaturedApp or OnFeaturedAppFailed ends it.
void Loading::Step(float dt) {
    if (offerScreen && OfferScreenLive())
        offerScreen->Update(dt);
    switch (state.load()) {
    case State::RequestOffer:
        SetState(offers && offers->RequestFeaturedApp() ? State::AwaitOffer : State::NoOffer);
        break;
    case State::OfferReceived:
        if (IsLoaded())
            SetState(State::DownloadIcon);
        break;
    case State::DownloadIcon:
        // The flag is tested before iconFile is read, because the worker writes that string until
        // it raises the flag. An empty name means there is no icon to show, and the flow ends in
        // NoOffer.
        if (IsOfferReady() && IsLoaded())
            SetState(iconFile.empty() ? State::NoOffer : State::OpenOffer);
        break;
    case State::OpenOffer:
        if (IsOfferReady())
            SetState(State::OfferReady);
        break;
    case State::OfferReady:
        if (IsLoaded())
            SetState(State::OfferShown);
        break;
    default:
        break;
    }
}

void Loading::OnFeaturedApp(const Tapjoy::FeaturedApp& app) {
    // An answer that arrives in any other state, such as a second one, is dropped, so offer can't
    // change while the worker reads it.
    if (state != State::AwaitOffer)
        return;
    // The icon is stored under the app's id: an id that is no plain file name, or an address whose file has no
    // extension to replace, is refused rather than bent into some other name.
    std::size_t extension = ExtensionStart(app.iconAddress);
    if (extension == Vorn::NarrowString::npos || !IsPlainFileName(app.appId)) {
        Vorn::ConsolePrint("Loading: featured app refused: unusable app id or icon address");
        SetState(State::NoOffer);
        return;
    }
    offer = app;
    offer.iconAddress = app.iconAddress.substr(0, extension) + ".png";
    SetState(State::OfferReceived);
}

void Loading::OnFeaturedAppFailed() {
    if (state == State::AwaitOffer)
        SetState(State::NoOffer);
}

Vorn::NarrowString Loading::IconFileFor(const Vorn::NarrowString& appId, const Vorn::NarrowString& iconAddress) {
    std::size_t extension = ExtensionStart(iconAddress);
    if (extension == Vorn::NarrowString::npos || !IsPlainFileName(appId))
        return Vorn::NarrowString();
    Vorn::NarrowString name = appId + iconAddress.substr(extension);
    // The joined name is tested again because its extension is text from the address, which the
    // test of the id alone did not cover.
    return IsPlainFileName(name) ? "save/" + name : Vorn::NarrowString();
}

// The pointer handed to the thread must have been a Loading* when it became void*. Loading has
// several bases, and a pointer to one of the others could be off by an offset that this cast can't
// correct.
void Loading::DownloadEntry(void* screen) { static_cast<Loading*>(screen)->Download(); }

void Loading::Download() {
    // The state may have moved on before the thread got to run. The flag is raised even then, as
    // on every other way out of this method.
    if (state != State::DownloadIcon) {
        offerReady.store(true, std::memory_order_release);
        return;
    }
    iconFile = IconFileFor(offer.appId, offer.iconAddress);
    // An icon already in the save folder is used as it is, without a request.
    if (!iconFile.empty() && !Vorn::SmartPtr<Vorn::File>(Vorn::OpenFile(iconFile.c_str()))) {
        Vorn::SmartPtr<Vorn::HttpRequest> request = new Vorn::HttpRequest(Vorn::Uri(offer.iconAddress));
        request->SetTimeouts(kIconTimeoutMs, kIconTimeoutMs);
        // A server that sends a little every 9 seconds never trips the 10 second limit on a single
        // wait; with the default setting this deadline ends the fetch after 20.
        request->SetDeadline(iconDeadlineMs);
        bool fetched = iconTransfer.Begin(request) && request->Connect() && request->ReadAll();
        iconTransfer.End();
        Vorn::SmartPtr<Vorn::File> out;
        if (!fetched)
            iconFile.clear();
        else if (!(out = Vorn::OpenFileForWrite(iconFile.c_str())) ||
                 out->Write(request->GetData(), request->GetContentLength()) != request->GetContentLength())
            iconFile.clear();
    }
    // Must stay the last step: the release store pairs with the acquire load in IsOfferReady,
    // which makes the final iconFile visible to the main thread.
    offerReady.store(true, std::memory_order_release);
}

void Loading::OpenFeatureAppScreen() {
    offerScreen = new Mivo::Screen(0, nullptr);
    Vorn::Lua* lua = offerScreen->GetLua();
    lua->OpenLibs(Vorn::Lua::kLibMath);
    AudioManager::RegisterLua(services->audio, lua);
    MenuApp::RegisterGlobals(shell, lua);
    PublishAsCallback(offerScreen);
    // Run last, so that the math library, the globals and "callback" already exist when the
    // script's top-level code executes.
    lua->RunFile(kOfferScript);
}

// Each value is pushed on the screen's Lua stack right before the call that takes it as its
// argument, so a push and its call must stay together. The flag raised at the end lets Step go
// from OpenOffer to OfferReady.
void Loading::FillOfferScreen() {
    OpenFeatureAppScreen();
    if (offerScreen) {
        lua_pushnumber(offerScreen->GetLua()->GetState(), offer.cashAmount);
        KrellixAI::CallScriptFunction(offerScreen->GetLua(), KrellixAI::ScriptFunction::SetCash);
    }
    if (offerScreen) {
        lua_pushstring(offerScreen->GetLua()->GetState(), offer.title.c_str());
        KrellixAI::CallScriptFunction(offerScreen->GetLua(), KrellixAI::ScriptFunction::SetTitle);
    }
    SetOfferPrice(offer.price);
    if (offerScreen) {
        lua_pushstring(offerScreen->GetLua()->GetState(), iconFile.c_str());
        KrellixAI::CallScriptFunction(offerScreen->GetLua(), KrellixAI::ScriptFunction::SetIcon);
    }
    offerReady.store(true, std::memory_order_release);
}

void Loading::SetOfferPrice(const Vorn::NarrowString& price) {
    if (!offerScreen)
        return;
    Vorn::NarrowString label = "PRICE: " + price;
    lua_pushstring(offerScreen->GetLua()->GetState(), label.c_str());
    KrellixAI::CallScriptFunction(offerScreen->GetLua(), KrellixAI::ScriptFunction::SetPrice);
}

void Loading::ShowFeatureApp() {
    if (offerScreen && OfferScreenLive())
        KrellixAI::CallScriptFunction(offerScreen->GetLua(), KrellixAI::ScriptFunction::ShowFeatureApp);
}

} // namespace KrellixAI
