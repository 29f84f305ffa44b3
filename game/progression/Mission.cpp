/*
 * Keeps the mission slots filled from a fixed order. cursor is the index of the next entry to hand
 * out; Load restores it with the slot types and calls Generate, which refills empty or finished
 * slots and stores the result. Accomplishing a mission only sets its done flag, which is not
 * stored, so the type stays in its slot until Generate runs again.
 */
#include "game/progression/Mission.h"

#include "engine/system/Registry.h"
#include "game/progression/MissionCatalogue.h"
#include "game/settings/Settings.h"

#include <cstdio>

namespace KrellixAI {

Mission* Mission::s_instance = nullptr;

Mission::Mission() {
    for (int& type : types)
        type = MissionCatalogue::kEmptySlot;
    s_instance = this;
}

Mission::~Mission() {
    // A newer Mission may have replaced this one as the instance, and it must stay registered.
    if (s_instance == this)
        s_instance = nullptr;
}

void Mission::Load() {
    cursor = 0;
    if (Vorn::g_registry) {
        Vorn::g_registry->TryGetInt(kCursorPath, &cursor);
        for (int slot = 0; slot < kSlots; ++slot) {
            types[slot] = Settings::Get(RegistryKeys::MissionSlot(slot, MissionCatalogue::kEmptySlot));
            // A type no mission has (a damaged save) leaves the slot empty, to be refilled.
            if (types[slot] < 0 || types[slot] >= MissionCatalogue::kTypeCount)
                types[slot] = MissionCatalogue::kEmptySlot;
            done[slot] = false;
        }
    }
    if (cursor < 0)
        cursor = 0;
    // A cursor equal to kOrderLength is valid and means the order has been handed out to its end.
    if (cursor > MissionCatalogue::kOrderLength)
        cursor = MissionCatalogue::kOrderLength;
    Generate();
}

void Mission::Generate() {
    for (int slot = 0; slot < kSlots; ++slot) {
        // An open mission keeps its slot. With cursor at 5 and only slot 1 done, slot 1 gets entry
        // 5 and cursor becomes 6.
        if (types[slot] != MissionCatalogue::kEmptySlot && !done[slot])
            continue;
        // Past the last entry there is nothing to offer: the closing missions stay in their slots.
        if (cursor >= MissionCatalogue::kOrderLength)
            continue;
        done[slot] = false;
        types[slot] = MissionCatalogue::OrderEntry(cursor);
        ++cursor;
    }
    if (!Vorn::g_registry)
        return;
    Vorn::g_registry->SetInt(kCursorPath, cursor);
    for (int slot = 0; slot < kSlots; ++slot)
        Settings::Set(RegistryKeys::MissionSlot(slot, MissionCatalogue::kEmptySlot), types[slot]);
}

int Mission::FindSlot(int type) const {
    for (int slot = 0; slot < kSlots; ++slot)
        if (types[slot] == type)
            return slot;
    return -1;
}

bool Mission::IsTypeActive(int type) const {
    int slot = FindSlot(type);
    return slot >= 0 && !done[slot];
}

void Mission::MarkDone(int slot) {
    done[slot] = true;
    // In the menus no level has handed in a banner, and so there is none.
    if (banner)
        banner->ShowMissionAccomplished(slot + 1);
}

void Mission::Accomplish(int type) {
    // FindSlot would match an unfilled slot for this value, and MarkDone would then announce a
    // mission that is not there.
    if (type == MissionCatalogue::kEmptySlot)
        return;
    int slot = FindSlot(type);
    if (slot >= 0)
        MarkDone(slot);
}

void Mission::AccomplishNext() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!done[slot]) {
            MarkDone(slot);
            return;
        }
    }
}

// Only memory changes; the registry keeps the old values until Generate next runs.
void Mission::Reset() {
    for (int slot = 0; slot < kSlots; ++slot) {
        types[slot] = MissionCatalogue::kEmptySlot;
        done[slot] = false;
    }
    cursor = 0;
}

} // namespace KrellixAI
