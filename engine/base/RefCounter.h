#pragma once
// Intrusive reference counting: the base of almost every engine and game object.
//
// A new object has a count of 0 and belongs to nobody; the first SmartPtr that takes it makes it live, and the
// release that leaves the count at 0 or below destroys it. Counts are atomic because objects cross threads
// (pak files, the mixer and its channels, the network object).

#include <atomic>

namespace Vorn {

class RefCounter {
public:
    RefCounter() noexcept : count(0) {}
    // A copy is a new object: it starts unowned, whatever the source's count.
    RefCounter(const RefCounter&) noexcept : count(0) {}
    RefCounter& operator=(const RefCounter&) noexcept { return *this; }
    virtual ~RefCounter() = default;

    void AddRef() const noexcept { count.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference; destroys the object and returns false when none is left.
    bool Release() const noexcept {
        if (count.fetch_sub(1, std::memory_order_acq_rel) > 1)
            return true;
        delete this;
        return false;
    }

    // Takes a reference only while the object is still alive (count at least 1); used by weak pointers, which
    // must never revive an object another thread is destroying.
    bool TryAddRef() const noexcept {
        int seen = count.load(std::memory_order_relaxed);
        while (seen > 0) {
            if (count.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    int GetRefCount() const noexcept { return count.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> count;
};

} // namespace Vorn
