/*
 * Keeps the registry subtree in rotating encrypted files and picks the most recent one when
 * loading. LoadNewest probes each slot through ReadStamp, merges the readable files into the
 * caller's registry and ranks the stamped ones with Newer. The slot it returns is meant for the
 * next Write, which raises the save count already in the registry, so loading comes before
 * writing.
 */
#include "game/SaveFiles.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"

namespace SaveFiles {
namespace {

struct Stamp {
    bool loaded = false;
    bool stamped = false;
    int timestamp = 0;
    int count = 0;
};

bool Exists(const Vorn::NarrowString& path) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path.c_str());
    return file.Get() != nullptr;
}

// Reads one file on its own (into a scratch registry), so its stamp is its own and not one merged from an
// earlier file.
Stamp ReadStamp(const Vorn::NarrowString& path, const Vorn::NarrowString& key) {
    Stamp stamp;
    Vorn::SmartPtr<Vorn::Registry> scratch = new Vorn::Registry();
    if (!scratch->LoadEncrypted(path, key, false, kSubtree)) {
        if (Exists(path))
            Vorn::ConsolePrint("save: %s is damaged or not ours; skipped", path.c_str());
        return stamp;
    }
    stamp.loaded = true;
    stamp.stamped = scratch->TryGetInt(kTimestampPath, &stamp.timestamp);
    scratch->TryGetInt(kSaveCountPath, &stamp.count);
    return stamp;
}

bool Newer(const Stamp& a, const Stamp& b) {
    // Equal stamps are not newer, so on a tie the lower slot stays chosen. (100, 7) beats (100,
    // 6), and (101, 1) beats both.
    return a.timestamp > b.timestamp || (a.timestamp == b.timestamp && a.count > b.count);
}

} // namespace

Vorn::NarrowString SlotPath(int slot) {
    Vorn::NarrowString path = "save/config_";
    path.AppendInt(slot);
    path += ".xml";
    return path;
}

bool Write(Vorn::Registry& registry, int slot, const Vorn::NarrowString& key, int timestamp) {
    registry.SetInt(kTimestampPath, timestamp);
    registry.SetInt(kSaveCountPath, registry.GetInt(kSaveCountPath) + 1);
    return registry.SaveEncrypted(SlotPath(slot), key, kSubtree);
}

int LoadNewest(Vorn::Registry& registry, const Vorn::NarrowString& key) {
    int newest = -1;
    int lastRead = -1;
    Stamp best;
    for (int slot = 0; slot < kSlots; ++slot) {
        Vorn::NarrowString path = SlotPath(slot);
        Stamp stamp = ReadStamp(path, key);
        if (!stamp.loaded)
            continue;
        registry.LoadEncrypted(path, key, true, kSubtree);
        if (!stamp.stamped)
            continue;
        lastRead = slot;
        // The first candidate is taken without a comparison, because best holds no real stamp
        // until then.
        if (stamp.timestamp > 0 && (newest < 0 || Newer(stamp, best))) {
            newest = slot;
            best = stamp;
        }
    }
    // Slots merge in number order, so an older file in a higher slot overwrites newer values. With
    // timestamps 300, 100, 200, slot 0 is read again after slot 2.
    if (newest >= 0 && newest != lastRead)
        registry.LoadEncrypted(SlotPath(newest), key, true, kSubtree);
    if (lastRead < 0)
        registry.LoadEncrypted(kLegacyPath, key, true, kSubtree);
    // Newest 2 wraps to 0, and -1 also gives 0.
    return (newest + 1) % kSlots;
}

} // namespace SaveFiles
