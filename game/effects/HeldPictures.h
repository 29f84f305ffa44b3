#pragma once
// HeldPictures: one reference on each distinct picture in use, with a count of its users, so that the users keep
// plain pointers. The decal ring's slots are such users: a bloody blast lays hundreds of splats, and a slot's own
// reference cost two atomic updates of the picture's count a splat, where a splat laid with the picture its slot
// showed already costs nothing here and another one a look-up at its home. Pictures are found by address in a
// small open table (a ring of marks shows a few dozen at most). Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KrellixAI {

class HeldPictures {
public:
    // Room for `distinct` pictures held at once without growing.
    explicit HeldPictures(std::size_t distinct);

    // One user more of picture (not null): the first takes a reference on it. Inline, as the ring's splats call
    // both for each mark and nearly always find the picture at its home.
    void Hold(Vorn::Surface* picture) {
        Entry& entry = entries[Find(picture)];
        if (entry.key)
            ++entry.users;
        else
            Add(picture);
    }
    // One user fewer of a held picture: the last lets the reference go, so the picture may be freed then.
    void Release(Vorn::Surface* picture) {
        const std::size_t at = Find(picture);
        Entry& entry = entries[at];
        if (entry.key && --entry.users == 0)
            Remove(at);
    }

private:
    struct Entry {
        Vorn::Surface* key = nullptr;   // null: free
        std::size_t users = 0;
        Vorn::SmartPtr<Vorn::Surface> reference;
    };
    std::size_t Home(const Vorn::Surface* picture) const {
        return std::size_t((uint64_t(reinterpret_cast<uintptr_t>(picture)) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    // The entry of picture, or the free one where it would go.
    std::size_t Find(const Vorn::Surface* picture) const {
        std::size_t i = Home(picture);
        while (entries[i].key && entries[i].key != picture)
            i = (i + 1) & mask;
        return i;
    }
    // A picture not held yet, with its first user.
    void Add(Vorn::Surface* picture);
    // Frees the entry at `at`, whose last user went, and lets its picture go.
    void Remove(std::size_t at);
    void Grow();

    std::vector<Entry> entries;   // a power of two, at most half used
    std::size_t mask = 0;
    int shift = 64;
    std::size_t used = 0;
};

} // namespace KrellixAI
