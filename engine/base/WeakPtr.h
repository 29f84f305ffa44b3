#pragma once
// Weak references: an object that derives WeakRefCounter (after its RefCounter base) hands out a shared cell;
// WeakPtr holds the cell and not the object. Destroying the object clears the cell's target, so every later
// Lock yields null; dropping the last handle on the cell clears the object's link to it, and the object makes
// a fresh cell on the next demand.
//
// Thread safety: handles on one object may be made, copied, locked and dropped on several threads at once
// (the audio thread locks its weak pointer to the mixer on every pass). The links between an object and its
// cell change only under one process-wide lock, held for a few instructions.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"

#include <cstddef>

namespace Vorn {

class WeakRefCounter {
public:
    class WeakReference : public RefCounter {
    public:
        explicit WeakReference(WeakRefCounter* t) noexcept : target(t) {}
        ~WeakReference() override;

        WeakRefCounter* GetTarget() const noexcept { return target; }

    private:
        friend class WeakRefCounter;
        WeakRefCounter* target;
    };

    WeakRefCounter() noexcept : cell(nullptr) {}
    WeakRefCounter(const WeakRefCounter&) noexcept : cell(nullptr) {}
    WeakRefCounter& operator=(const WeakRefCounter&) noexcept { return *this; }
    virtual ~WeakRefCounter();

    // The object's cell, created on first demand with a count of 0.
    WeakReference* GetWeakReference();

    // Used by WeakPtr: the cell with one more handle on it, and the release of such a handle. Both run under
    // the cell lock, so a cell is never handed out while its last handle is going away.
    static WeakReference* AcquireCell(WeakRefCounter* object);
    static void AddCellRef(WeakReference* cell);
    static void ReleaseCell(WeakReference* cell);
    // A strong reference on the cell's object, taken under the cell lock; null once the object is gone.
    static RefCounter* LockCell(WeakReference* cell, RefCounter* (*toObject)(WeakRefCounter*));

private:
    WeakReference* cell;
};

template <class T>
class WeakPtr {
public:
    WeakPtr() noexcept = default;
    WeakPtr(std::nullptr_t) noexcept {}
    WeakPtr(T* object) : cell(object ? WeakRefCounter::AcquireCell(static_cast<WeakRefCounter*>(object)) : nullptr) {}
    WeakPtr(const SmartPtr<T>& object) : WeakPtr(object.Get()) {}
    WeakPtr(const WeakPtr& other) : cell(other.cell) { if (cell) WeakRefCounter::AddCellRef(cell); }
    WeakPtr(WeakPtr&& other) noexcept : cell(other.cell) { other.cell = nullptr; }
    ~WeakPtr() { Reset(); }

    WeakPtr& operator=(const WeakPtr& other) {
        if (other.cell) WeakRefCounter::AddCellRef(other.cell);
        WeakRefCounter::WeakReference* old = cell;
        cell = other.cell;
        if (old) WeakRefCounter::ReleaseCell(old);
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            cell = other.cell;
            other.cell = nullptr;
        }
        return *this;
    }
    WeakPtr& operator=(T* object) { return *this = WeakPtr(object); }
    WeakPtr& operator=(const SmartPtr<T>& object) { return *this = WeakPtr(object.Get()); }

    // A strong handle on the object, or null once it is gone (or while another thread destroys it).
    SmartPtr<T> Lock() const {
        if (!cell)
            return SmartPtr<T>();
        RefCounter* locked = WeakRefCounter::LockCell(cell, &ToObject);
        SmartPtr<T> strong(static_cast<T*>(locked));
        if (locked)
            locked->Release();   // the handle holds its own reference now
        return strong;
    }

    bool IsEmpty() const noexcept { return cell == nullptr; }
    void Reset() {
        if (cell) {
            WeakRefCounter::ReleaseCell(cell);
            cell = nullptr;
        }
    }
    WeakRefCounter::WeakReference* GetCell() const noexcept { return cell; }

private:
    static RefCounter* ToObject(WeakRefCounter* target) { return static_cast<T*>(target); }

    WeakRefCounter::WeakReference* cell = nullptr;
};

} // namespace Vorn
