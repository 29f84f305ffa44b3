#include "game/progression/SaveFiles.h"

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/RawCrypto.h"
#include "engine/vfs/Vfs.h"
#include "game/progression/SaveFilesChecksum.h"

#include <climits>
#include <string>
#include <vector>

namespace KrellixAI {

namespace SaveFiles {
namespace {

enum class Found { Missing, Refused, Read };

struct Stamp {
    bool stamped = false;   // carries a count or a time
    int timestamp = 0;
    int count = 0;          // 0 for files of versions that wrote none

    bool Eligible() const { return count > 0 || timestamp > 0; }
    bool NewerThan(const Stamp& other) const {
        if (count != other.count)
            return count > other.count;
        return timestamp > other.timestamp;
    }
};

// The document of one file: read with its size capped, deciphered, its checksum line checked and dropped.
Found ReadDocument(const Vorn::NarrowString& path, const Vorn::RawCrypto& cipher, Vorn::NarrowString& document) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path.c_str());
    if (!file)
        return Found::Missing;
    int length = file->Length();
    if (length < 0) {
        Vorn::ConsolePrint("save: %s cannot be measured; skipped", path.c_str());
        return Found::Refused;
    }
    if (length > kMaxBytes) {
        Vorn::ConsolePrint("save: %s holds %d bytes, more than a save can (%d); skipped", path.c_str(), length,
                           kMaxBytes);
        return Found::Refused;
    }
    std::vector<unsigned char> stored(std::size_t(length) + 1);
    if (!file->Seek(0, Vorn::File::kSeekSet) || file->Read(stored.data(), length) != length) {
        Vorn::ConsolePrint("save: %s could not be read; skipped", path.c_str());
        return Found::Refused;
    }
    file = nullptr;
    std::vector<unsigned char> plain;
    Vorn::EncryptedFormat::Result result = Vorn::EncryptedFormat::Decode(cipher, stored.data(), length, plain);
    if (result != Vorn::EncryptedFormat::Result::Ok) {
        Vorn::ConsolePrint("save: %s is damaged or not ours (%s); skipped", path.c_str(),
                           Vorn::EncryptedFormat::Describe(result));
        return Found::Refused;
    }
    std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
    std::size_t documentLength = 0;
    if (SaveFilesChecksum::Verify(text, &documentLength) == SaveFilesChecksum::Check::Damaged) {
        Vorn::ConsolePrint("save: %s is damaged (its checksum does not match); skipped", path.c_str());
        return Found::Refused;
    }
    document.assign(text.data(), documentLength);
    return Found::Read;
}

// The stamp of one document read on its own (into a scratch registry), so it is the file's and not one merged
// from an earlier file. False when the document is no registry.
bool ReadStamp(const Vorn::NarrowString& path, const Vorn::NarrowString& document, Stamp& stamp) {
    Vorn::SmartPtr<Vorn::Registry> scratch = new Vorn::Registry();
    if (!scratch->LoadFromString(document, false, kSubtree)) {
        Vorn::ConsolePrint("save: %s is not a registry document; skipped", path.c_str());
        return false;
    }
    bool timed = scratch->TryGetInt(kTimestampPath, &stamp.timestamp);
    bool counted = scratch->TryGetInt(kSaveCountPath, &stamp.count);
    stamp.stamped = timed || counted;
    return true;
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
    // The count orders the saves, so it never wraps to a small number: at the largest int it stays there.
    int count = registry.GetInt(kSaveCountPath);
    registry.SetInt(kSaveCountPath, count < 0 ? 1 : count < INT_MAX ? count + 1 : INT_MAX);
    Vorn::NarrowString document = registry.Serialize(kSubtree);
    if (document.empty())
        return false;
    std::string text = SaveFilesChecksum::Append(document);
    Vorn::NarrowString path = SlotPath(slot);
    // A file the next start would refuse for its size (the text, the version byte, up to 8 pad bytes) must not
    // take the place of a good older one.
    if (text.size() + 9 > std::size_t(kMaxBytes)) {
        Vorn::ConsolePrint("save: the progress takes %zu bytes, more than a save may hold (%d); %s not written",
                           text.size(), kMaxBytes, path.c_str());
        return false;
    }
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenEncryptedFileForWrite(path.c_str(), key);
    if (!file) {
        Vorn::ConsolePrint("save: cannot write %s", path.c_str());
        return false;
    }
    bool written = file->Write(text.data(), int(text.size())) == int(text.size());
    // Close enciphers and stores the content (written aside, then renamed over the old file), once.
    bool stored = file->Close();
    if (!written || !stored)
        Vorn::ConsolePrint("save: writing %s failed", path.c_str());
    return written && stored;
}

LoadResult LoadNewest(Vorn::Registry& registry, const Vorn::NarrowString& key) {
    LoadResult result;
    Vorn::SmartPtr<Vorn::RawCrypto> cipher = new Vorn::RawCrypto(key.c_str());
    Vorn::NarrowString documents[kSlots];
    int newest = -1;
    int lastRead = -1;
    Stamp best;
    for (int slot = 0; slot < kSlots; ++slot) {
        Vorn::NarrowString path = SlotPath(slot);
        Found found = ReadDocument(path, *cipher, documents[slot]);
        if (found == Found::Missing)
            continue;
        Stamp stamp;
        if (found == Found::Refused || !ReadStamp(path, documents[slot], stamp)) {
            ++result.refused;
            continue;
        }
        registry.LoadFromString(documents[slot], true, kSubtree);
        ++result.loaded;
        if (!stamp.stamped)
            continue;
        lastRead = slot;
        if (stamp.Eligible() && (newest < 0 || stamp.NewerThan(best))) {
            newest = slot;
            best = stamp;
        }
    }
    if (newest >= 0 && newest != lastRead)
        registry.LoadFromString(documents[newest], true, kSubtree);
    if (lastRead < 0) {
        Vorn::NarrowString legacy;
        Found found = ReadDocument(kLegacyPath, *cipher, legacy);
        if (found == Found::Read && registry.LoadFromString(legacy, true, kSubtree))
            ++result.loaded;
        else if (found != Found::Missing)
            ++result.refused;
    }
    result.nextSlot = (newest + 1) % kSlots;
    return result;
}

} // namespace SaveFiles

} // namespace KrellixAI
