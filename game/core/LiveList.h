#pragma once
// LiveList<T>: the owned, insertion-ordered list behind a manager whose objects scripts can reach (obstacles,
// triggers). Removal during a walk only marks the object; the walk's owner frees it once no walk runs, so a
// script called from inside the walk may add or remove objects safely. Objects appended during a walk are
// visited by that walk. Cursors (the Lua iterators) stay valid across removals and outlive the list: once it is
// gone they report the end. Removing an object finds it through an index, so many removals at once cost each
// no more than a constant (the sweep after a walk reads the list once, and only when the walk removed some).
// Main thread only.

#include <algorithm>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KrellixAI {

template <class T>
class LiveList {
    struct Item {
        std::unique_ptr<T> object;
        bool removed = false;
    };
    using Items = std::list<Item>;

public:
    class Cursor {
    public:
        explicit Cursor(LiveList* owner) : list(owner) {
            if (list) {
                position = list->items.begin();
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
            while (position != list->items.end() && position->removed)
                ++position;
            if (position == list->items.end())
                return nullptr;
            T* object = position->object.get();
            ++position;
            return object;
        }

    private:
        friend class LiveList;
        LiveList* list;
        typename Items::iterator position;
    };

    LiveList() = default;
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;
    ~LiveList() {
        for (Cursor* cursor : cursors)
            cursor->list = nullptr;
    }

    T* Append(std::unique_ptr<T> object) {
        items.push_back(Item{std::move(object), false});
        T* added = items.back().object.get();
        index[added] = std::prev(items.end());
        return added;
    }

    // Takes the object out; it is freed at once, or after the running walk. An object not in the list (or already
    // taken out) is left alone.
    void Remove(T* object) {
        const auto found = index.find(object);
        if (found == index.end() || found->second->removed)
            return;
        if (walking != 0) {
            Mark(*found->second);
            return;
        }
        // Outside a walk nothing else waits to be swept, so this one item goes alone.
        const typename Items::iterator it = found->second;
        index.erase(found);
        Erase(it);
    }

    // Calls visit(object) for each live object in order, including those appended meanwhile; visit returns false
    // to remove its object.
    template <class Visit>
    void Walk(Visit&& visit) {
        ++walking;
        for (auto it = items.begin(); it != items.end(); ++it) {
            // The next object is fetched while this one is visited: a walk over a crowd would otherwise wait
            // for each object's first lines in turn.
            if (const auto next = std::next(it); next != items.end())
                Prefetch(next->object.get());
            if (!it->removed && !visit(it->object.get()))
                Mark(*it);
        }
        if (--walking == 0)
            Sweep();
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

    std::size_t Size() const { return items.size(); }

private:
    static void Prefetch(const T* object) {
        __builtin_prefetch(object);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 128);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 192);
        __builtin_prefetch(reinterpret_cast<const char*>(object) + 256);
    }

    void Mark(Item& item) {
        item.removed = true;
        ++marked;
    }
    // Frees the item, moving the cursors on it to the next; answers the next.
    typename Items::iterator Erase(typename Items::iterator it) {
        const auto next = std::next(it);
        for (Cursor* cursor : cursors) {
            if (cursor->position == it)
                cursor->position = next;
        }
        return items.erase(it);
    }
    void Sweep() {
        if (marked == 0)
            return;
        marked = 0;
        for (auto it = items.begin(); it != items.end();) {
            if (!it->removed) {
                ++it;
                continue;
            }
            index.erase(it->object.get());
            it = Erase(it);
        }
    }

    Items items;
    std::unordered_map<const T*, typename Items::iterator> index;   // every object in items, to its item
    std::vector<Cursor*> cursors;
    int walking = 0;
    std::size_t marked = 0;   // items marked removed and not yet swept
};

} // namespace KrellixAI
