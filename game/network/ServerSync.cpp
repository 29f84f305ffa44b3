#include "game/network/ServerSync.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/Uri.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/RawCrypto.h"
#include "engine/vfs/Vfs.h"
#include "game/settings/Settings.h"
#include "game/network/SyncScriptRegistry.h"
#include "game/network/SyncScriptSandbox.h"
#include "game/script/ScriptCatalogue.h"
#include "platform/EngineClock.h"

#include <cstring>

namespace KrellixAI {

namespace {

ServerSync* g_serverSync = nullptr;

constexpr int kPieceBytes = 8192;

bool IsPrecompiled(const std::uint8_t* text, std::size_t size) { return size > 0 && text[0] == LUA_SIGNATURE[0]; }

} // namespace

ServerSync* ServerSync::GetInstance() {
    if (!g_serverSync)
        g_serverSync = new ServerSync();
    return g_serverSync;
}

void ServerSync::Destroy() {
    delete g_serverSync;
    g_serverSync = nullptr;
}

ServerSync::~ServerSync() {
    transfer.Stop();
    WaitForDownload();
}

void ServerSync::WaitForDownload() {
    if (thread) {
        thread->Join();
        thread.reset();
    }
}

void ServerSync::Init(const char* localScriptPath, const Vorn::NarrowString& downloadUrl,
                      const Vorn::NarrowString& scriptKey) {
    if (initialised || !localScriptPath)
        return;
    localPath = localScriptPath;
    backupPath = localPath + ".bkp";
    url = downloadUrl;
    key = scriptKey;
    initialised = true;
}

void ServerSync::Init(const char* localScriptPath, const Vorn::NarrowString& downloadUrl) {
    const char* saveKey = Settings::Get(RegistryKeys::kSaveKey);
    Init(localScriptPath, downloadUrl, saveKey ? saveKey : "");
}

void ServerSync::Sync() {
    ++syncRequests;
    if (!IsConfigured() || IsDownloadRunning() || !Vorn::g_registry)
        return;
    int last = 0;
    Vorn::g_registry->TryGetInt(kLastSyncTimePath, &last);
    int now = Vorn::GetTime();
    // A signed 32-bit difference, so a stored time in the future postpones the download.
    auto since = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(last));
    if (since <= kSyncInterval)
        return;
    Vorn::g_registry->SetInt(kLastSyncTimePath, now);
    WaitForDownload();
    transfer.Reset();
    downloadRunning.store(true, std::memory_order_release);
    thread = std::make_unique<Vorn::Thread>();
    if (!thread->Start(&ServerSync::DownloadEntry, this)) {
        Vorn::ConsolePrint("server sync: no thread for the download");
        thread.reset();
        downloadRunning.store(false, std::memory_order_release);
    }
}

void ServerSync::DownloadEntry(void* sync) {
    ServerSync* self = static_cast<ServerSync*>(sync);
    self->Download();
    self->downloadRunning.store(false, std::memory_order_release);
}

void ServerSync::Download() {
    std::vector<std::uint8_t> body;
    if (!Fetch(body))
        return;
    if (!IsUsableScript(body)) {
        Vorn::ConsolePrint("server sync: the download is not a data script under our key; the old copy stays");
        return;
    }
    Store(body);
}

bool ServerSync::Fetch(std::vector<std::uint8_t>& body) {
    Vorn::SmartPtr<Vorn::HttpRequest> request = new Vorn::HttpRequest(Vorn::Uri(url));
    request->SetTimeouts(networkTimeoutMs, networkTimeoutMs);
    request->SetDeadline(transferDeadlineMs);
    request->SetMaxContentLength(kMaxScriptBytes);
    bool whole = transfer.Begin(request) && FetchBody(*request, body);
    transfer.End();
    return whole;
}

bool ServerSync::FetchBody(Vorn::HttpRequest& request, std::vector<std::uint8_t>& body) {
    if (!request.Connect())
        return false;
    int length = request.GetContentLength();
    body.resize(static_cast<std::size_t>(length));
    int got = 0;
    while (got < length) {
        int want = std::min(kPieceBytes, length - got);
        int n = request.Read(body.data() + got, want);
        if (n > 0)
            got += n;
        if (n < want)
            break;
    }
    if (got != length || request.IsFailed()) {
        Vorn::ConsolePrint("server sync: the download ended after %d of %d bytes", got, length);
        return false;
    }
    return true;
}

bool ServerSync::IsUsableScript(const std::vector<std::uint8_t>& body) const {
    Vorn::SmartPtr<Vorn::RawCrypto> cipher = new Vorn::RawCrypto();
    cipher->SetKey(key);
    std::vector<unsigned char> plain;
    Vorn::EncryptedFormat::Result result =
        Vorn::EncryptedFormat::Decode(*cipher, body.data(), static_cast<int>(body.size()), plain);
    return result == Vorn::EncryptedFormat::Result::Ok && !IsPrecompiled(plain.data(), plain.size());
}

void ServerSync::Store(const std::vector<std::uint8_t>& body) {
    std::lock_guard<std::mutex> lock(fileMutex);
    BackupFile();
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFileForWrite(localPath.c_str());
    if (!file) {
        Vorn::ConsolePrint("server sync: cannot write %s", localPath.c_str());
        return;
    }
    int written = body.empty() ? 0 : file->Write(body.data(), static_cast<int>(body.size()));
    // The save folder writes aside and renames on a good close; a short write leaves the stream in error, so the
    // close fails and the old copy stays.
    bool closed = file->Close();
    if (written != static_cast<int>(body.size()) || !closed)
        Vorn::ConsolePrint("server sync: writing %s failed; the old copy stays", localPath.c_str());
}

void ServerSync::BackupFile() {
    Vorn::SmartPtr<Vorn::File> check = OpenCopy(localPath);
    if (!check)
        return;   // no copy, or one that is not ours: the backup stays as it is
    check = nullptr;
    Vorn::SmartPtr<Vorn::File> source = Vorn::OpenFile(localPath.c_str());
    if (!source)
        return;
    Vorn::SmartPtr<Vorn::File> backup = Vorn::OpenFileForWrite(backupPath.c_str());
    if (!backup)
        return;
    char buffer[1024];
    bool ok = true;
    int n;
    while ((n = source->Read(buffer, sizeof buffer)) > 0)
        ok = ok && backup->Write(buffer, n) == n;
    if (!backup->Close() || !ok)
        Vorn::ConsolePrint("server sync: the backup %s could not be written", backupPath.c_str());
}

Vorn::SmartPtr<Vorn::File> ServerSync::OpenCopy(const Vorn::NarrowString& path) const {
    // A copy set aside is an empty file: no copy, and nothing to report about its format.
    Vorn::SmartPtr<Vorn::File> plain = Vorn::OpenFile(path.c_str());
    if (!plain || plain->Length() <= 0)
        return nullptr;
    plain = nullptr;
    return Vorn::OpenEncryptedFile(path.c_str(), key);
}

bool ServerSync::RunThenCall(Vorn::Lua* lua, const char* function, bool mustExist) {
    if (!IsConfigured() || !lua || !lua->IsValid())
        return false;
    std::lock_guard<std::mutex> lock(fileMutex);
    const Vorn::NarrowString* path = &localPath;
    Vorn::SmartPtr<Vorn::File> file = OpenCopy(localPath);
    if (!file) {
        path = &backupPath;
        file = OpenCopy(backupPath);
    }
    if (!file)
        return false;
    int length = file->Length();
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) : 0);
    int got = text.empty() ? 0 : file->Read(text.data(), length);
    file = nullptr;

    // The chunk is named after the local copy, also when the backup runs.
    SyncScriptSandbox::Outcome outcome = SyncScriptSandbox::RunAndCall(
        text.data(), static_cast<std::size_t>(got > 0 ? got : 0), localPath.c_str(), function);
    if (!outcome.started)
        return false;
    bool good = !outcome.Failed();
    // Without the function, or from a copy that failed, there is no version to check.
    bool result = !mustExist || (good && outcome.hasFunction);
    if (!good)
        SetAside(*path);
    return result;
}

void ServerSync::SetAside(const Vorn::NarrowString& path) {
    SyncScriptRegistry::Clear();
    // An empty file fails the format check, so neither a run nor the next backup takes it; a new download
    // replaces it. It is set aside at once, on disk, so that a copy that holds the game is not run at every start.
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFileForWrite(path.c_str());
    if (file && file->Close())
        Vorn::ConsolePrint("server sync: %s failed; it is not run again until a new copy arrives", path.c_str());
    else
        Vorn::ConsolePrint("server sync: %s failed and could not be set aside", path.c_str());
}

namespace {

// The synced script's functions are named in the catalogue; the sandbox makes the call itself.
const char* SyncedName(KrellixAI::ScriptFunction function) { return KrellixAI::GetScriptFunctionInfo(function).name; }

} // namespace

bool ServerSync::UpdateVersion(Vorn::Lua* lua) {
    return RunThenCall(lua, SyncedName(KrellixAI::ScriptFunction::UpdateVersion), true);
}

bool ServerSync::UpdateMenuDB(Vorn::Lua* lua) {
    return RunThenCall(lua, SyncedName(KrellixAI::ScriptFunction::UpdateMenuDB), false);
}

bool ServerSync::UpdateIngameDB(Vorn::Lua* lua) {
    return RunThenCall(lua, SyncedName(KrellixAI::ScriptFunction::UpdadateIngameDB), false);
}

bool ServerSync::UpdateItemDB(Vorn::Lua* lua) {
    return RunThenCall(lua, SyncedName(KrellixAI::ScriptFunction::UpdateItemDB), false);
}

} // namespace KrellixAI
