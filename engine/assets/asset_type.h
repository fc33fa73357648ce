#pragma once
/// What a caller asks the package or the resource loader for: an asset class (a texture, a data
/// asset, ...), the scene-object class (`GameObject`: the template root of a prefab), or a
/// component class (that component on a prefab's template root).

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"

namespace engine {

/// The demangled C++ name of a class ("engine::Texture").
std::string ClassNameOf(const std::type_info& type);
std::string ClassNameOf(std::type_index type);

struct AssetType {
    enum class Kind { Asset, GameObject, Component };
    Kind kind = Kind::Asset;
    /// The requested class.
    std::type_index type = typeid(Asset);
    /// True when `asset` is of the requested class (Asset kind only).
    bool (*isA)(const Asset& asset) = nullptr;
    /// The requested component on a node, or null (Component kind only).
    Component* (*findOn)(GameObject& node) = nullptr;

    /// The descriptor of class T (an Asset subclass, GameObject, or a Component subclass).
    template <class T> static const AssetType& Of();

    /// The demangled name of the requested class, for messages.
    std::string Name() const { return ClassNameOf(type); }
    /// Whether assets of this request come from prefabs (GameObject or component requests).
    bool FromPrefab() const { return kind != Kind::Asset; }

    /// The object this request takes from a loaded asset: the asset itself when it is of the
    /// class, a prefab's template root for GameObject, the component on that root for a component
    /// class; null when the asset offers nothing of the class.
    Object* Select(Asset* asset) const;
};

/// What loads of T answer: a shared asset for asset classes, a plain pointer for scene objects and
/// components (owned by the scene or by the prefab that holds the template).
template <class T> using AssetResult = std::conditional_t<std::is_base_of_v<Asset, T>, std::shared_ptr<T>, T*>;

template <class T> const AssetType& AssetType::Of() {
    static const AssetType info = [] {
        AssetType t;
        t.type = std::type_index(typeid(T));
        if constexpr (std::is_same_v<T, GameObject>) {
            t.kind = Kind::GameObject;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            t.kind = Kind::Component;
            t.findOn = [](GameObject& node) -> Component* { return node.GetComponent<T>(); };
        } else {
            static_assert(std::is_base_of_v<Asset, T>, "loads answer assets, game objects or components");
            t.kind = Kind::Asset;
            t.isA = [](const Asset& a) {
                const Asset* p = &a;
                return dynamic_cast<const T*>(p) != nullptr;
            };
        }
        return t;
    }();
    return info;
}

/// Converts what a load selected (see AssetType::Select) into the result type of T; `owner` is the
/// loaded asset that holds it.
template <class T> AssetResult<T> CastAssetResult(Object* selected, const std::shared_ptr<Asset>& owner) {
    if constexpr (std::is_base_of_v<Asset, T>) {
        if (!selected || selected != owner.get()) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(owner);
    } else {
        return dynamic_cast<T*>(selected);
    }
}

} // namespace engine
