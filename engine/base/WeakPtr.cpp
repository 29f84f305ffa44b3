/*
 * Links an object and its weak handles through a shared cell, made on first request, that points
 * back at the object. The object's destructor clears the cell's target, and the last handle's
 * release clears the object's cell, so whichever goes first leaves no dangling pointer. One mutex
 * serves every object.
 */
#include "engine/base/WeakPtr.h"

#include <mutex>

namespace Vorn {
namespace {

std::mutex& CellMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

WeakRefCounter::WeakReference::~WeakReference() {
    // Normally unlinked by ReleaseCell under the lock; this covers a cell released by hand.
    if (target && target->cell == this)
        target->cell = nullptr;
}

WeakRefCounter::~WeakRefCounter() {
    std::lock_guard<std::mutex> guard(CellMutex());
    if (cell) {
        cell->target = nullptr;   // the handles own the cell; it outlives the object
        cell = nullptr;
    }
}

// Adds no reference for the caller, unlike AcquireCell.
WeakRefCounter::WeakReference* WeakRefCounter::GetWeakReference() {
    std::lock_guard<std::mutex> guard(CellMutex());
    if (!cell)
        cell = new WeakReference(this);
    return cell;
}

WeakRefCounter::WeakReference* WeakRefCounter::AcquireCell(WeakRefCounter* object) {
    std::lock_guard<std::mutex> guard(CellMutex());
    if (!object->cell)
        object->cell = new WeakReference(object);
    object->cell->AddRef();
    return object->cell;
}

void WeakRefCounter::AddCellRef(WeakReference* cell) {
    std::lock_guard<std::mutex> guard(CellMutex());
    cell->AddRef();
}

void WeakRefCounter::ReleaseCell(WeakReference* cell) {
    std::unique_lock<std::mutex> guard(CellMutex());
    // Test and drop share one hold of the lock, so two handles releasing at count 2 cannot both
    // take this branch.
    if (cell->GetRefCount() > 1) {
        cell->Release();
        return;
    }
    if (cell->target && cell->target->cell == cell)
        cell->target->cell = nullptr;
    cell->target = nullptr;
    guard.unlock();
    cell->Release();   // the last handle: deletes the cell
}

RefCounter* WeakRefCounter::LockCell(WeakReference* cell, RefCounter* (*toObject)(WeakRefCounter*)) {
    std::lock_guard<std::mutex> guard(CellMutex());
    if (!cell->target)
        return nullptr;
    RefCounter* object = toObject(cell->target);
    // An object at count 0 can still be the target while its destructor waits for the mutex;
    // TryAddRef then refuses it.
    return object->TryAddRef() ? object : nullptr;
}

} // namespace Vorn
