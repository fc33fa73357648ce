#pragma once
/// Fields declared once. Every component (and data asset or serialisable struct) lists its
/// serialised fields in one `VisitFields(FieldVisitor&)` override with `Field(v, "name", member)`
/// lines; the same declaration drives the instantiate copy, loading from files and writing back.
///
///     void VisitFields(FieldVisitor& v) override {
///         Behaviour::VisitFields(v);
///         Field(v, "speed", speed);
///         Field(v, "target", target);   // Ref<GameObject>: remapped on instantiate
///     }

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"

namespace engine {

class GameObject;
class Component;
class FieldVisitor;

/// Names of an enumeration's values, for files that spell enums by name. Specialise
/// `EnumNames<E>::Get()` (see ENGINE_ENUM_NAMES) to give them; without it enums are numbers.
struct EnumValueName {
    const char* name;
    int value;
};
template <class E> struct EnumNames {
    static std::span<const EnumValueName> Get() { return {}; }
};

/// Declares the names of an enumeration's values, at global namespace scope right after the enum
/// (every use of the enum as a field must see it): ENGINE_ENUM_NAMES(ns::UIType, {"Defalut", 0}, {"Popup", 1}).
#define ENGINE_ENUM_NAMES(E, ...)                                                                                      \
    template <> struct engine::EnumNames<E> {                                                                          \
        static std::span<const engine::EnumValueName> Get() {                                                          \
            static const engine::EnumValueName names[] = {__VA_ARGS__};                                                \
            return names;                                                                                              \
        }                                                                                                              \
    }

/// An enum field seen as an int.
class EnumAccess {
public:
    virtual ~EnumAccess() = default;
    virtual int Get() const = 0;
    virtual void Set(int value) = 0;
    virtual std::span<const EnumValueName> Names() const = 0;
};

/// What a reference field points at: a game object, or a component of `type` found on a node.
struct RefTypeInfo {
    const std::type_info* type;
    bool isGameObject;
    /// For component references: the component of the field's type on a node, or null.
    Component* (*findOn)(GameObject& node);
};

/// A field holding a shared asset.
class AssetAccess {
public:
    virtual ~AssetAccess() = default;
    virtual std::shared_ptr<Asset> Get() const = 0;
    /// Stores `asset` when it has the field's type; returns false (and stores nothing) otherwise.
    virtual bool Set(std::shared_ptr<Asset> asset) = 0;
    virtual const std::type_info& Type() const = 0;
};

/// A list or array field.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    /// Visits element i with an empty name.
    virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

/// A nested serialisable struct (a row of a table, say).
class StructAccess {
public:
    virtual ~StructAccess() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

/// Receives every serialised field of an object, one call per field, in declaration order.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, int& v) = 0;
    virtual void Visit(const char* name, long long& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, double& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, Vec2& v) = 0;
    virtual void Visit(const char* name, Vec3& v) = 0;
    virtual void Visit(const char* name, Vec4& v) = 0;
    virtual void Visit(const char* name, Quat& v) = 0;
    virtual void Visit(const char* name, Color& v) = 0;
    virtual void Visit(const char* name, Rect& v) = 0;
    virtual void VisitEnum(const char* name, EnumAccess& e) = 0;
    virtual void VisitRef(const char* name, RefBase& ref, const RefTypeInfo& type) = 0;
    virtual void VisitAsset(const char* name, AssetAccess& asset) = 0;
    virtual void VisitList(const char* name, ListAccess& list) = 0;
    virtual void VisitStruct(const char* name, StructAccess& s) = 0;
};

/// Implemented by plain structs that have serialised fields.
struct Serializable {
    virtual ~Serializable() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

namespace detail {

template <class E> class EnumAdapter final : public EnumAccess {
public:
    explicit EnumAdapter(E& e) : e_(e) {}
    int Get() const override { return static_cast<int>(e_); }
    void Set(int value) override { e_ = static_cast<E>(value); }
    std::span<const EnumValueName> Names() const override { return EnumNames<E>::Get(); }

private:
    E& e_;
};

template <class T> class AssetAdapter final : public AssetAccess {
public:
    explicit AssetAdapter(std::shared_ptr<T>& p) : p_(p) {}
    std::shared_ptr<Asset> Get() const override { return p_; }
    bool Set(std::shared_ptr<Asset> asset) override {
        if (!asset) {
            p_.reset();
            return true;
        }
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) {
            return false;
        }
        p_ = std::move(typed);
        return true;
    }
    const std::type_info& Type() const override { return typeid(T); }

private:
    std::shared_ptr<T>& p_;
};

template <class T> class ListAdapter final : public ListAccess {
public:
    explicit ListAdapter(std::vector<T>& v) : v_(v) {}
    size_t Size() const override { return v_.size(); }
    void Resize(size_t n) override { v_.resize(n); }
    void VisitElement(size_t i, FieldVisitor& v) override;

private:
    std::vector<T>& v_;
};

template <class T> class StructAdapter final : public StructAccess {
public:
    explicit StructAdapter(T& s) : s_(s) {}
    void VisitFields(FieldVisitor& v) override { s_.VisitFields(v); }

private:
    T& s_;
};

template <class T> Component* FindComponentOn(GameObject& node);

template <class T> const RefTypeInfo& RefTypeOf() {
    if constexpr (std::is_same_v<T, GameObject>) {
        static const RefTypeInfo info{&typeid(T), true, nullptr}; // T is GameObject (kept dependent)
        return info;
    } else {
        static const RefTypeInfo info{&typeid(T), false, &FindComponentOn<T>};
        return info;
    }
}

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};

} // namespace detail

/// Declares one serialised field. Supported: bool, int, long long, float, double, std::string,
/// vectors, quaternions, colours, rectangles, enums, Ref<GameObject>, Ref<SomeComponent>,
/// std::shared_ptr<SomeAsset>, structs with VisitFields, and std::vector of any of these.
template <class T> void Field(FieldVisitor& v, const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        detail::EnumAdapter<T> a(value);
        v.VisitEnum(name, a);
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = std::remove_cvref_t<decltype(*value.Get())>;
        v.VisitRef(name, value, detail::RefTypeOf<Target>());
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        detail::AssetAdapter<typename T::element_type> a(value);
        v.VisitAsset(name, a);
    } else if constexpr (detail::IsVector<T>::value) {
        detail::ListAdapter<typename T::value_type> a(value);
        v.VisitList(name, a);
    } else if constexpr (std::is_base_of_v<Serializable, T>) {
        detail::StructAdapter<T> a(value);
        v.VisitStruct(name, a);
    } else if constexpr (std::is_same_v<T, unsigned> || std::is_same_v<T, short>) {
        int tmp = static_cast<int>(value);
        v.Visit(name, tmp);
        value = static_cast<T>(tmp);
    } else {
        v.Visit(name, value);
    }
}

template <class T> void detail::ListAdapter<T>::VisitElement(size_t i, FieldVisitor& v) {
    if constexpr (std::is_same_v<T, bool>) {
        // std::vector<bool> has no element references.
        bool b = v_[i];
        Field(v, "", b);
        v_[i] = b;
    } else {
        Field(v, "", v_[i]);
    }
}

/// Copies every serialised field of `from` into `to` (same class), remapping object references
/// through `remap` (references whose target is not in the map stay as they are).
class ObjectRemap;
void CopyFields(Serializable& from, Serializable& to, const ObjectRemap* remap);

} // namespace engine
