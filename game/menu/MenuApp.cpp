/*
 * Forwards menu requests to the shell or the application behind it. Where a link in that chain is
 * null, a fallback answers or nothing happens. Both size functions share one surface lookup, and
 * no state is kept here.
 */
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

Vorn::Surface* DisplaySurface(Shell* shell) {
    Vorn::PlaybookApplication* app = shell ? shell->GetEngineApplication() : nullptr;
    return app && app->GetDisplay() ? app->GetDisplay()->GetSurface() : nullptr;
}

} // namespace

int DisplayWidth(Shell* shell) {
    // Only a missing surface leads to the screen size; a surface of width 0 still gives 0.
    if (Vorn::Surface* surface = DisplaySurface(shell))
        return surface->width;
    return shell ? shell->GetScreenSize()[0] : 0;
}

int DisplayHeight(Shell* shell) {
    if (Vorn::Surface* surface = DisplaySurface(shell))
        return surface->height;
    return shell ? shell->GetScreenSize()[1] : 0;
}

void RegisterGlobals(const Shell* shell, Vorn::Lua* lua) {
    if (shell)
        shell->RegisterLuaGlobals(lua);
}

bool OpenUrl(Shell* shell, const Vorn::NarrowString& utf8) {
    // The application's opener when there is one (it converts as the platform wants); the same rules apply.
    if (Vorn::PlaybookApplication* app = shell ? shell->GetEngineApplication() : nullptr)
        return app->OpenUrl(Vorn::WideString(utf8));
    return Platform::OpenUrl(utf8);
}

void SetPlacement(Shell* shell, const Vorn::NarrowString& text) {
    if (shell)
        shell->SetPlacement(text);
}

void PublishRegistry(Vorn::Lua* lua) {
    // Without a registry the global keeps whatever value it had.
    if (!Vorn::g_registry)
        return;
    // Registered before Push, which needs the class's metatable; SetGlobal then takes the pushed
    // value off the stack.
    Vorn::Lunar<Vorn::Registry>::Register(lua);
    Vorn::Lunar<Vorn::Registry>::Push(lua->GetState(), Vorn::g_registry.Get());
    lua->SetGlobal("registry");
}

} // namespace MenuApp

} // namespace KrellixAI
