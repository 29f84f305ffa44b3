#pragma once
// The strong handle on a RefCounter: one pointer wide, all inline.

#include "engine/base/RefCounter.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Vorn {

template <class T>
class SmartPtr {
public:
    SmartPtr() noexcept : ptr(nullptr) {}
    SmartPtr(std::nullptr_t) noexcept : ptr(nullptr) {}
    SmartPtr(T* p) noexcept : ptr(p) { if (ptr) ptr->AddRef(); }
    SmartPtr(const SmartPtr& other) noexcept : SmartPtr(other.ptr) {}
    SmartPtr(SmartPtr&& other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
    // A handle of a derived type converts implicitly; one of a base type only explicitly
    // (static_cast<SmartPtr<Derived>>(base)), where the caller vouches that the object is of that type.
    template <class U>
    explicit(!std::is_convertible_v<U*, T*>) SmartPtr(const SmartPtr<U>& other) noexcept
        : SmartPtr(static_cast<T*>(other.Get())) {}
    ~SmartPtr() { if (ptr) ptr->Release(); }

    // Takes the new reference before dropping the old one, so assigning a handle its own pointee is harmless.
    SmartPtr& operator=(T* p) noexcept {
        if (p) p->AddRef();
        T* old = ptr;
        ptr = p;
        if (old) old->Release();
        return *this;
    }
    SmartPtr& operator=(const SmartPtr& other) noexcept { return *this = other.ptr; }
    SmartPtr& operator=(SmartPtr&& other) noexcept {
        if (this != &other) {
            T* old = ptr;
            ptr = other.ptr;
            other.ptr = nullptr;
            if (old) old->Release();
        }
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t) noexcept { Reset(); return *this; }

    void Reset() noexcept {
        T* old = ptr;
        ptr = nullptr;
        if (old) old->Release();
    }

    // Hands the pointer over without releasing it; the caller owns that reference now.
    T* Detach() noexcept { T* p = ptr; ptr = nullptr; return p; }

    T* Get() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    T& operator*() const noexcept { return *ptr; }
    operator T*() const noexcept { return ptr; }

private:
    T* ptr;
};

} // namespace Vorn
