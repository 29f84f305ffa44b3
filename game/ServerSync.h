#pragma once
// ServerSync: the periodic download of the maker's data script. It is off unless a server is configured (the
// setting GameSettings::kSyncServerPath). Only what the shell calls exists yet: Init records the configuration and
// Sync counts the requests; the download thread and the restricted running of the script come with the online
// services work. Main thread, except Sync from the start-up loader thread before the main thread uses it.

#include "engine/base/NarrowString.h"

namespace Vorn {
class Lua;
}

class ServerSync {
public:
    static ServerSync* GetInstance();
    // Joins a running download and deletes the singleton.
    static void Destroy();

    // Configures the synchroniser; an empty URL leaves it off.
    void Init(const char* localScriptPath, const Vorn::NarrowString& downloadUrl);
    // Starts a download at most once per run when configured and due.
    void Sync() { ++syncRequests; }
    bool UpdateMenuDB(Vorn::Lua* lua) { return false; }
    bool UpdateVersion(Vorn::Lua* lua) { return false; }

    bool IsConfigured() const { return !url.empty(); }
    const Vorn::NarrowString& GetUrl() const { return url; }
    int GetSyncRequests() const { return syncRequests; }

private:
    Vorn::NarrowString localPath;
    Vorn::NarrowString url;
    int syncRequests = 0;
};
