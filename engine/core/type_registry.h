#pragma once
/// Component classes by name, so files and copies can create them. A class is registered with one
/// line in its .cpp: ENGINE_REGISTER_COMPONENT(Player); and names itself with ENGINE_COMPONENT(Player)
/// in its class body. `AddComponent<T>` registers `T` on first use too.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::uint32_t hooks = 0;
    std::type_index type = typeid(void);
};

class TypeRegistry {
public:
    /// Registers (or re-registers) a component class.
    static void Register(ComponentType type);
    /// The class registered under `name`, or null.
    static const ComponentType* Find(std::string_view name);
    /// The class of `type`, or null when it was never registered.
    static const ComponentType* Find(std::type_index type);
    static std::vector<std::string> Names();

    template <class T>
    static bool Register() {
        if (Find(std::type_index(typeid(T)))) {
            return true;
        }
        Register(ComponentType{T::kTypeName, [] { return std::unique_ptr<Component>(new T()); }, HookMaskOf<T>(),
                               std::type_index(typeid(T))});
        return true;
    }
};

} // namespace engine

/// Names a component class; put it first in the class body (leaves the access at public).
#define ENGINE_COMPONENT(T)                                                                                            \
public:                                                                                                                \
    static constexpr const char* kTypeName = #T;                                                                       \
    const char* TypeName() const override { return kTypeName; }

#define ENGINE_CAT_INNER(a, b) a##b
#define ENGINE_CAT(a, b) ENGINE_CAT_INNER(a, b)
/// Registers a component class under its name; put it in the class's .cpp at namespace scope.
#define ENGINE_REGISTER_COMPONENT(T)                                                                                   \
    [[maybe_unused]] static const bool ENGINE_CAT(kEngineRegistered_, __COUNTER__) = ::engine::TypeRegistry::Register<T>()
