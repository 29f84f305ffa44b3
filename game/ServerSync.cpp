/*
 * Creates the single ServerSync on first request and stores its configuration; after Destroy, the
 * next GetInstance builds a new, unconfigured one.
 */
#include "game/ServerSync.h"

namespace {
ServerSync* g_serverSync = nullptr;
}

ServerSync* ServerSync::GetInstance() {
    if (!g_serverSync)
        g_serverSync = new ServerSync();
    return g_serverSync;
}

void ServerSync::Destroy() {
    delete g_serverSync;
    g_serverSync = nullptr;
}

void ServerSync::Init(const char* localScriptPath, const Vorn::NarrowString& downloadUrl) {
    localPath = localScriptPath;
    url = downloadUrl;
}
