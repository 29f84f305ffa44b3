#include "engine/application/playbook/PlaybookMain.h"

#include "engine/application/console/DebugOverlay.h"
#include "engine/base/Console.h"
#include "engine/base/Leaving.h"
#include "engine/base/RNG.h"
#include "engine/graphics/playbook/PlaybookSurface.h"
#include "platform/Device.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/RunSettings.h"
#include "platform/Window.h"

#include <memory>

namespace Vorn {
namespace {

// The device layer includes nothing of the engine; its lines reach the developer console through this sink.
void PlatformLine(const char* line, void*) { ConsolePrint("%s", line); }

} // namespace

int PlaybookMain(ApplicationFactory create) {
    Platform::SetLogSink(&PlatformLine, nullptr);
    // A run given a seed draws the same numbers each time it is played with the same input.
    if (const long long seed = Platform::GetRunSettings().seed; seed >= 0)
        g_rng.Seed(static_cast<uint32_t>(seed));
    SmartPtr<PlaybookApplication> app = create ? create() : nullptr;
    if (!app) {
        ConsolePrint("main: no application");
        return 1;
    }
    // The folders take their default names from the application, and a program without its packages, or without
    // any data folder to name, stops here with one line, before any window opens (a data folder that cannot be
    // written only costs the saves, which the game tells the player).
    Platform::SetApplicationName(g_applicationName.c_str());
    if (!Platform::PrepareFolders())
        return 1;
    if (!Platform::Initialize()) {
        ConsolePrint("main: the device layer did not start");
        return 255;
    }
    std::unique_ptr<Platform::Window> window = Platform::CreateWindow("VornApplication", g_applicationName.c_str());
    if (!window) {
        app = nullptr;
        Platform::Shutdown();
        return 1;
    }
    app->SetWindow(window.get());

    int status = 0;
    if (app->Init()) {
        app->Run();
        app->ShutdownApp();
        if (app->HasFailed())
            status = 1;
    } else {
        ConsolePrint("main: no display; the application does not start");
        status = 1;
    }
    // From here the process ends, and never waits on a worker thread that does not finish (Leaving.h).
    Leaving::Begin(status);
    app = nullptr;
    // The GL layer and the EGL context go before the window and the window system they were made on.
    PlaybookSurface::ReleaseMainSurface();
    // The window goes while the window system is still up.
    if (!Platform::DestroyWindow(std::move(window)))
        status = 1;
    Platform::Shutdown();
    Leaving::End();
    return status;
}

} // namespace Vorn
