#pragma once
// The rotating save files: the registry subtree "/krellix" written, encrypted, into save/config_0.xml,
// save/config_1.xml and save/config_2.xml in turn, so every save leaves the two previous states on disk.
//
// Each file carries "/krellix/savecount" (one more than the newest save it was loaded over; it stops at the
// largest int) and "/krellix/timestamp" (wall-clock seconds). The newest file is the one with the greatest count:
// the count only grows, while the clock may be set back. The time orders only files of equal count, which means
// files of older versions, written without one. A file is never chosen when it has neither a count nor a time
// above 0 (it is still merged).
//
// The plain text of a file ends in a checksum line (SaveFilesChecksum.h); a file whose checksum does not match,
// that does not open or decrypt, does not parse, or is larger than kMaxBytes is refused with a console line and
// the next newest wins. Files of older versions, without the line, still load. Files always load into
// "/krellix", whatever their node is named. With no numbered file the older single save/config.xml is read (never
// written).
// The registry is used by one thread at a time (the caller's).

#include "engine/base/NarrowString.h"
#include "game/settings/RegistryKeys.h"

namespace Vorn {
class Registry;
}

namespace KrellixAI {

namespace SaveFiles {

constexpr int kSlots = 3;
constexpr const char* kSubtree = RegistryKeys::kSaveSubtree;
constexpr const char* kTimestampPath = RegistryKeys::kTimestamp.path;
constexpr const char* kSaveCountPath = RegistryKeys::kSaveCount.path;
constexpr const char* kLegacyPath = "save/config.xml";
// Saves are a few kilobytes; a file far beyond that is not one and is not read into memory.
constexpr int kMaxBytes = 1 << 20;

// "save/config_<slot>.xml".
Vorn::NarrowString SlotPath(int slot);

// Stamps the subtree with the time and the next save count and writes it, with its checksum line, into the
// slot's file. False when the file could not be written, or would be too large to be read back (the old file is
// then kept whole).
bool Write(Vorn::Registry& registry, int slot, const Vorn::NarrowString& key, int timestamp);

struct LoadResult {
    int nextSlot = 0;   // the slot the next save writes: the one after the newest, 0 without one
    int loaded = 0;     // files merged (the legacy file included)
    int refused = 0;    // files that exist but were refused (damaged, another key, too large)
};

// Merges the readable files into the registry, the newest last so its values win; the legacy file when no
// numbered file has a time or count.
LoadResult LoadNewest(Vorn::Registry& registry, const Vorn::NarrowString& key);

} // namespace SaveFiles

} // namespace KrellixAI
