// The application's saving: asks gathered per event, held back while a loader owns the registry, and the notices
// that tell the player when progress could not be read or written.

#include "game/shell/KrellixAIApplication.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "game/progression/SaveFiles.h"
#include "platform/EngineClock.h"

namespace KrellixAI {
namespace {

constexpr const char* kNotSaved = "your progress could not be saved: the game's data folder cannot be written "
                                  "(the disk may be full or the folder read-only). what you do now may be lost.";

} // namespace

KrellixAIApplication::SaveEvent::~SaveEvent() {
    if (--app->saveEventDepth > 0)
        return;
    app->FlushSave();
    app->DeliverNotices();
}

void KrellixAIApplication::Save() {
    saveWanted.store(true, std::memory_order_relaxed);
    // Asked by a loader's script: the loader owns the registry, so the main thread writes it after the join.
    if (std::this_thread::get_id() != mainThread)
        return;
    if (saveEventDepth == 0)
        FlushSave();
}

void KrellixAIApplication::FlushSave() {
    // A loader's scripts may be half-way through changing the progress: the save waits for the join.
    if (!saveWanted.load(std::memory_order_relaxed) || LoaderOwnsRegistry())
        return;
    saveWanted.store(false, std::memory_order_relaxed);
    WriteSave();
}

void KrellixAIApplication::WriteSave() {
    if (!Vorn::g_registry || !Settings::Get(RegistryKeys::kDataLoaded))
        return;
    const char* key = Settings::Get(RegistryKeys::kSaveKey);
    if (!key || !*key) {
        Vorn::ConsolePrint("save: no save key is set (%s); nothing written", RegistryKeys::kSaveKey.path);
        return;
    }
    if (!SaveFiles::Write(*Vorn::g_registry, nextSaveSlot, key, Vorn::GetTime()))
        ReportProgressProblem(ProgressProblem::NotSaved, kNotSaved);
    nextSaveSlot = (nextSaveSlot + 1) % BACKUP_SAVE_NUM;
}

void KrellixAIApplication::KeepProgress() {
    // The job that went has joined its loader and the next one has not started its own: the registry is this
    // thread's. One small document per job, read back only if the end must leave that job's loader behind.
    keptProgress.clear();
    const char* key = Vorn::g_registry ? Settings::Get(RegistryKeys::kSaveKey) : nullptr;
    if (!key || !*key || !Settings::Get(RegistryKeys::kDataLoaded))
        return;
    keptProgress = Vorn::g_registry->Serialize(SaveFiles::kSubtree);
    keptSaveKey = key;
}

void KrellixAIApplication::SaveWithoutWaiting() {
    if (!saveWanted.exchange(false, std::memory_order_relaxed))
        return;
    // A loader left behind may be part-way through changing the registry: the save holds the progress as it was
    // before that loader took it, and reads nothing the loader may write.
    if (endedWhileLoading)
        WriteKeptProgress();
    else
        WriteSave();
}

void KrellixAIApplication::WriteKeptProgress() {
    Vorn::SmartPtr<Vorn::Registry> kept = new Vorn::Registry();
    if (keptProgress.empty() || !kept->LoadFromString(keptProgress, false, SaveFiles::kSubtree))
        return;
    if (!SaveFiles::Write(*kept, nextSaveSlot, keptSaveKey, Vorn::GetTime()))
        ReportProgressProblem(ProgressProblem::NotSaved, kNotSaved);
    nextSaveSlot = (nextSaveSlot + 1) % BACKUP_SAVE_NUM;
}

void KrellixAIApplication::ReportProgressProblem(ProgressProblem problem, const char* text) {
    Notice& notice = notices[int(problem)];
    if (notice.given || notice.due)
        return;
    notice.due = true;
    notice.text = text;
}

void KrellixAIApplication::DeliverNotices() {
    // Notices due together share one popup, so one does not hide the other.
    Vorn::NarrowString text;
    for (const Notice& notice : notices) {
        if (!notice.due)
            continue;
        if (!text.empty())
            text += " ";
        text += notice.text;
    }
    if (text.empty() || pendingJob || !currentJob || !currentJob->ShowNotice(text))
        return;
    for (Notice& notice : notices) {
        if (notice.due) {
            notice.due = false;
            notice.given = true;
        }
    }
    Vorn::ConsolePrint("progress notice shown: %s", text.c_str());
}

} // namespace KrellixAI
