#pragma once
// LiveList<T>: the owned, insertion-ordered list behind a manager whose objects scripts can reach (obstacles,
// triggers). Removal during a walk only marks the object; the walk's owner frees it once no walk runs, so a
// script called from inside the walk may add or remove objects safely. Objects appended during a walk are
// visited by that walk. Cursors (the Lua iterators) stay valid across removals and outlive the list: once it is
// gone they report the end. Removing an object finds it through an index, so many removals at once cost each
// no more than a constant (amortised: see Compact).
//
// The items sit in one array, so a pass over a crowd reads them in a run instead of following a node to each.
// Freeing an object leaves a hole; the holes are closed only when no walk runs and they make up a quarter of the
// array, so a walk can go by position even while appends move the array, and the index is rewritten rarely.
// Main thread only.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KrellixAI {

template <class T>
class LiveList {
    // A removed item still owns its object until the sweep after the walk; a hole owns nothing.
    struct Item {
        std::unique_ptr<T> object;
        bool removed = false;
    };

public:
    // A cursor stands on an item the list still owns (live, or removed and not yet freed), or at the end for good:
    // an object appended after a cursor has reached the end is not among what it reports.
    class Cursor {
    public:
        explicit Cursor(LiveList* owner) : list(owner) {
            if (list) {
                position = list->Owned(0);
                list->cursors.push_back(this);
            }
        }
        ~Cursor() {
            if (list)
                list->cursors.erase(std::find(list->cursors.begin(), list->cursors.end(), this));
        }
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        // The object under the cursor, moving on; null at the end (and for good once the list is gone).
        T* Next() {
            if (!list)
                return nullptr;
            const std::vector<Item>& items = list->items;
            while (position != kEnd && items[position].removed)
                position = list->Owned(position + 1);
            if (position == kEnd)
                return nullptr;
            T* object = items[position].object.get();
            position = list->Owned(position + 1);
            return object;
        }

    private:
        friend class LiveList;
        LiveList* list;
        std::size_t position = kEnd;
    };

    LiveList() = default;
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;
    ~LiveList() {
        for (Cursor* cursor : cursors)
            cursor->list = nullptr;
    }

    T* Append(std::unique_ptr<T> object) {
        T* added = object.get();
        index[added] = items.size();
        items.push_back(Item{std::move(object), false});
        return added;
    }

    // Takes the object out; it is freed at once, or after the running walk. An object not in the list (or already
    // taken out) is left alone.
    void Remove(T* object) {
        const auto found = index.find(object);
        if (found == index.end() || items[found->second].removed)
            return;
        const std::size_t at = found->second;
        if (walking != 0) {
            items[at].removed = true;
            ++marked;
            return;
        }
        index.erase(found);
        Free(at);
        Compact();
    }

    // Calls visit(object) for each live object in order, including those appended meanwhile; visit returns false
    // to remove its object. It goes by position: a visit may append, and so move the array.
    template <class Visit>
    void Walk(Visit&& visit) {
        Pass(visit, [](const T*) {}, kLookAhead);
    }
    // As Walk, and calls ahead(object) on the object a few places on from the one visited, once it has been
    // fetched (so not on the first few): for a pass whose visits follow pointers out of the objects, ahead can
    // start those loads. It must change nothing.
    template <class Visit, class Ahead>
    void Walk(Visit&& visit, Ahead&& ahead) {
        Pass(visit, ahead, 2 * kLookAhead);
    }

    // Runs f with removals held as during a walk: for passes that reach the objects through other structures
    // (a grid) while scripts they call may remove some.
    template <class F>
    void Hold(F&& f) {
        ++walking;
        f();
        if (--walking == 0)
            Sweep();
    }
    // Live objects in order, for callers that do not change the list.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const Item& item : items) {
            if (!item.removed)
                visit(item.object.get());
        }
    }

    // The objects the list holds: the live ones and those removed during the running walk, not yet freed.
    std::size_t Size() const { return items.size() - holes; }

private:
    static constexpr std::size_t kLookAhead = 2;
    static constexpr std::size_t kEnd = std::size_t(-1);   // a cursor's place once it has passed the last item

    // The first item from `from` on that still owns its object; kEnd if none.
    std::size_t Owned(std::size_t from) const {
        while (from < items.size() && !items[from].object)
            ++from;
        return from < items.size() ? from : kEnd;
    }

    static void Prefetch(const T* object) {
        // A hole's null is as good as any address: a prefetch never faults.
        __builtin_prefetch(object);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 128);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 192);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 256);
    }

    template <class Visit, class Ahead>
    void Pass(Visit&& visit, Ahead&& ahead, std::size_t fetchAt) {
        ++walking;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The objects a few places on are fetched while this one is visited: a walk over a crowd would
            // otherwise wait for each object's first lines in turn.
            if (i + fetchAt < items.size())
                Prefetch(items[i + fetchAt].object.get());
            if (i + kLookAhead < items.size()) {
                if (const T* near = items[i + kLookAhead].object.get())
                    ahead(near);
            }
            if (!items[i].removed && !visit(items[i].object.get())) {
                items[i].removed = true;
                ++marked;
            }
        }
        if (--walking == 0)
            Sweep();
    }

    // The object is taken from its item before it is destroyed, so that nothing its destructor does can reach a
    // half-freed item.
    // Cursors on the item move on to the next owned one.
    void Free(std::size_t at) {
        items[at].removed = true;
        ++holes;
        const std::unique_ptr<T> dying = std::move(items[at].object);
        for (Cursor* cursor : cursors) {
            if (cursor->position == at)
                cursor->position = Owned(at + 1);
        }
    }
    // Frees what the walks marked, in order.
    void Sweep() {
        if (marked == 0)
            return;
        marked = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].removed && items[i].object) {
                index.erase(items[i].object.get());
                Free(i);
            }
        }
        Compact();
    }
    // Closes the holes once they are a quarter of the array: each move rewrites an index entry, and at least a
    // quarter of the array has been freed since the last time, so each removal pays for at most three moves.
    // Cursors stand on owned items only, which all survive, so each keeps its item.
    void Compact() {
        if (holes == 0 || holes * 4 < items.size())
            return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (Cursor* cursor : cursors) {
                if (cursor->position == i)
                    cursor->position = kept;
            }
            if (items[i].removed)
                continue;
            if (kept != i) {
                index[items[i].object.get()] = kept;
                items[kept] = std::move(items[i]);
            }
            ++kept;
        }
        items.resize(kept);
        holes = 0;
    }

    std::vector<Item> items;
    std::unordered_map<const T*, std::size_t> index;   // every object the list owns, to its place in items
    std::vector<Cursor*> cursors;
    int walking = 0;
    std::size_t marked = 0;   // items removed during a walk and not yet freed
    std::size_t holes = 0;    // items freed and not yet closed up
};

} // namespace KrellixAI
