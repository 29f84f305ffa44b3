#pragma once
// A type-erased value: registry values and asset-dictionary entries. The holder is owned by the Any alone and
// copied with it, so copying an Any holding a handle takes one more reference.

#include <type_traits>
#include <utility>

namespace Vorn {

class Any {
public:
    class Placeholder {
    public:
        virtual ~Placeholder() = default;
        virtual Placeholder* Clone() const = 0;
    };

    template <class T>
    class Holder : public Placeholder {
    public:
        explicit Holder(const T& value) : held(value) {}
        Placeholder* Clone() const override { return new Holder(held); }
        T held;
    };

    Any() noexcept : content(nullptr) {}
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Any>>>
    Any(const T& value) : content(new Holder<T>(value)) {}
    Any(const Any& other) : content(other.content ? other.content->Clone() : nullptr) {}
    Any(Any&& other) noexcept : content(other.content) { other.content = nullptr; }
    ~Any() { delete content; }

    Any& operator=(const Any& other) {
        if (this != &other) {
            Placeholder* copy = other.content ? other.content->Clone() : nullptr;
            delete content;
            content = copy;
        }
        return *this;
    }
    Any& operator=(Any&& other) noexcept {
        std::swap(content, other.content);
        return *this;
    }

    bool IsEmpty() const noexcept { return content == nullptr; }

    // The held value in place, or null when the Any is empty or holds another type.
    template <class T>
    T* Get() noexcept {
        Holder<T>* holder = dynamic_cast<Holder<T>*>(content);
        return holder ? &holder->held : nullptr;
    }
    template <class T>
    const T* Get() const noexcept {
        const Holder<T>* holder = dynamic_cast<const Holder<T>*>(content);
        return holder ? &holder->held : nullptr;
    }

private:
    Placeholder* content;
};

} // namespace Vorn
