#include "game/menu/MenuApp.h"

#include "engine/application/playbook/PlaybookApplication.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lunar.h"
#include "engine/system/Registry.h"
#include "game/services/Shell.h"
#include "platform/UrlOpener.h"

namespace KrellixAI {

namespace MenuApp {
namespace {

// The running game application, or null. Only these helpers look it up: the menu screens that call them are made
// in many places, while the jobs, the level and the pads are handed the application (Services::shell).
Shell* Get() { return dynamic_cast<Shell*>(Vorn::PlaybookApplication::s_instance); }

} // namespace

int DisplayWidth() {
    Vorn::PlaybookApplication* app = Vorn::PlaybookApplication::s_instance;
    if (app && app->GetDisplay() && app->GetDisplay()->GetSurface())
        return app->GetDisplay()->GetSurface()->width;
    if (Shell* game = Get())
        return game->GetScreenSize()[0];
    return 0;
}

int DisplayHeight() {
    Vorn::PlaybookApplication* app = Vorn::PlaybookApplication::s_instance;
    if (app && app->GetDisplay() && app->GetDisplay()->GetSurface())
        return app->GetDisplay()->GetSurface()->height;
    if (Shell* game = Get())
        return game->GetScreenSize()[1];
    return 0;
}

void RegisterGlobals(Vorn::Lua* lua) {
    if (Shell* app = Get())
        app->RegisterLuaGlobals(lua);
}

void PublishRegistry(Vorn::Lua* lua) {
    if (!Vorn::g_registry)
        return;
    Vorn::Lunar<Vorn::Registry>::Register(lua);
    Vorn::Lunar<Vorn::Registry>::Push(lua->GetState(), Vorn::g_registry.Get());
    lua->SetGlobal("registry");
}

bool OpenUrl(const Vorn::NarrowString& utf8) {
    // The application's opener when there is one (it converts as the platform wants); the same rules apply.
    if (Vorn::PlaybookApplication* app = Vorn::PlaybookApplication::s_instance)
        return app->OpenUrl(Vorn::WideString(utf8));
    return Platform::OpenUrl(utf8);
}

void SetPlacement(const Vorn::NarrowString& text) {
    if (Shell* app = Get())
        app->SetPlacement(text);
}

} // namespace MenuApp

} // namespace KrellixAI
