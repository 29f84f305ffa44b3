#pragma once
// The mission catalogue: the 101 mission types under their script names (the table "MissionType"), and the fixed
// order of 93 in which they are offered. Constant data; any thread.

namespace KrellixAI {

namespace MissionCatalogue {

constexpr int kTypeCount = 101;
constexpr int kEmptySlot = 101;   // no type: an empty slot
constexpr int kOrderLength = 93;

// The script name of a type ("CollectMonsterCash" for 0), null outside 0..100.
const char* TypeName(int type);
// The type at position index of the order (0-based), kEmptySlot outside it.
int OrderEntry(int index);

} // namespace MissionCatalogue

} // namespace KrellixAI
