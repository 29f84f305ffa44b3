#pragma once
// The rotating save files: the registry subtree "/krellix" written, encrypted, into save/config_0.xml,
// save/config_1.xml and save/config_2.xml in turn, so every save leaves the two previous states on disk.
//
// Each file carries "/krellix/timestamp" (wall-clock seconds) and "/krellix/savecount" (one more than the
// newest save it was loaded over), so two saves within one second are still ordered: the newest file is the one
// with the greatest (timestamp, count), read from the file itself. A file that does not open, decrypt or parse is
// skipped with a console line and the next newest wins; a file with a timestamp of 0 or less is merged but never
// chosen. Files always load into "/krellix", whatever their node is named. With no numbered file the older single
// save/config.xml is read (never written).
// The registry is used by one thread at a time (the caller's).

#include "engine/base/NarrowString.h"

namespace Vorn {
class Registry;
}

namespace SaveFiles {

constexpr int kSlots = 3;
constexpr const char* kSubtree = "/krellix";
constexpr const char* kTimestampPath = "/krellix/timestamp";
constexpr const char* kSaveCountPath = "/krellix/savecount";
constexpr const char* kLegacyPath = "save/config.xml";

// "save/config_<slot>.xml".
Vorn::NarrowString SlotPath(int slot);

// Stamps the subtree with the time and the next save count and writes it into the slot's file. False when the
// file could not be written (the old file is then kept whole).
bool Write(Vorn::Registry& registry, int slot, const Vorn::NarrowString& key, int timestamp);

// Merges the readable files into the registry, the newest last so its values win; the legacy file when no
// numbered file has a timestamp. Returns the slot the next save writes: the one after the newest, 0 without one.
int LoadNewest(Vorn::Registry& registry, const Vorn::NarrowString& key);

} // namespace SaveFiles
