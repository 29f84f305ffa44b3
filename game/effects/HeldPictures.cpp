#include "game/effects/HeldPictures.h"

#include <utility>

namespace KrellixAI {

HeldPictures::HeldPictures(std::size_t distinct) {
    std::size_t size = 8;
    int bits = 3;
    while (size < 2 * distinct) {
        size *= 2;
        ++bits;
    }
    entries.resize(size);
    mask = size - 1;
    shift = 64 - bits;
}

void HeldPictures::Add(Vorn::Surface* picture) {
    if (2 * (used + 1) > entries.size())
        Grow();
    const std::size_t i = Find(picture);
    entries[i].key = picture;
    entries[i].users = 1;
    entries[i].reference = picture;
    ++used;
}

void HeldPictures::Remove(std::size_t at) {
    std::size_t hole = at;
    Entry& entry = entries[hole];
    entry.key = nullptr;
    --used;
    // Close the hole so that every later entry of the run stays reachable from its home; the reference goes last,
    // when the table is whole again.
    Vorn::SmartPtr<Vorn::Surface> last = std::move(entry.reference);
    for (std::size_t j = (hole + 1) & mask; entries[j].key; j = (j + 1) & mask) {
        const std::size_t home = Home(entries[j].key);
        // Entry j may fill the hole unless its home lies after the hole, up to j, going round.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            entries[hole] = std::move(entries[j]);
            entries[j].key = nullptr;
            hole = j;
        }
    }
}

void HeldPictures::Grow() {
    std::vector<Entry> old = std::move(entries);
    entries.clear();
    entries.resize(2 * old.size());
    mask = entries.size() - 1;
    --shift;
    for (Entry& entry : old) {
        if (entry.key)
            entries[Find(entry.key)] = std::move(entry);
    }
}

} // namespace KrellixAI
