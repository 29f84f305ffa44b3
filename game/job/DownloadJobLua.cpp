// The Lua class "DownloadJob": the download screen's global "callback".

#include "game/job/DownloadJob.h"
#include "game/job/MainMenuJob.h"
#include "game/services/Shell.h"

namespace KrellixAI {

const char DownloadJob::className[] = "DownloadJob";

const Vorn::Lunar<DownloadJob>::MethodEntry DownloadJob::methods[] = {
    {"PerformDownload", &DownloadJob::PerformDownload},
    {"ProceedToGame", &DownloadJob::ProceedToGame},
    {nullptr, nullptr},
};

// Only an answer to the prompt starts a download: while a pass runs a second call is ignored.
int DownloadJob::PerformDownload(lua_State*) {
    if (passRunning || phase != 1)
        return 0;
    phase = 2;
    fileCount = int(missing.size());
    currentIndex.store(0, std::memory_order_release);
    StartThread(&DownloadJob::DownloadEntry);
    return 0;
}

int DownloadJob::ProceedToGame(lua_State*) {
    if (app)
        app->SwitchJob(new MainMenuJob(app));
    return 0;
}

} // namespace KrellixAI
