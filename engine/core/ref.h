#pragma once
/// `Ref<T>`: a non-owning reference to a scene object, component or asset that reads as null as
/// soon as its target is destroyed. Hold everything you do not own through one.

#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

/// Untyped part of a `Ref`, used by the field system to remap references on instantiate.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Reset(o); }

    /// The target, or null when empty or destroyed.
    Object* GetObject() const { return (object_ && life_ && life_->alive) ? object_ : nullptr; }
    void Reset(Object* o = nullptr) {
        object_ = o;
        life_ = o ? o->Life() : nullptr;
    }
    explicit operator bool() const { return GetObject() != nullptr; }

protected:
    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(ToObject(target)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : RefBase(ToObject(static_cast<T*>(other.Get()))) {}

    /// The target, or null when empty or destroyed.
    T* Get() const {
        Object* o = GetObject();
        return o ? static_cast<T*>(DownCast(o)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    /// Explicit, so a Ref never silently turns into a bare pointer that outlives its target.
    explicit operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    Ref& operator=(T* target) {
        Reset(ToObject(target));
        return *this;
    }
    template <class U> bool operator==(const Ref<U>& o) const { return GetObject() == o.GetObject(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    static Object* ToObject(T* t) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<Object*>(t);
        } else {
            return t ? dynamic_cast<Object*>(t) : nullptr;
        }
    }
    static void* DownCast(Object* o) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
};

} // namespace engine
