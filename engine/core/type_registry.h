#pragma once
/// Component classes by name, so files and copies can create them.
///
/// A class names itself with ENGINE_COMPONENT(Player) first in its class body, and its module
/// registers it with one line in the module's `register_types.cpp`:
///     engine::TypeRegistry::Register<Player>();
/// Only registered classes can be named by files (prefabs, scenes) and by `AddComponent(name)`, so
/// a class its module forgot to register fails every load that names it, whatever ran before.
/// `AddComponent<T>` makes `T` known by type (copies of code-built objects need that) but does
/// not give it a name. docs/architecture.md describes the register functions and who calls them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

/// One component class: its name, a factory, the hooks it overrides and its C++ type.
struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::uint32_t hooks = 0;
    std::type_index type = typeid(void);
};

class TypeRegistry {
public:
    /// Registers (or re-registers) a component class under its name and its type.
    static void Register(ComponentType type);
    /// Makes a class known by its type only (copies find it; files cannot name it). A class that
    /// is already known keeps its entry.
    static void Know(ComponentType type);
    /// The class registered under `name`, or null. Classes only known by type are not found.
    static const ComponentType* Find(std::string_view name);
    /// The class of `type` (registered or known), or null.
    static const ComponentType* Find(std::type_index type);
    /// The names of the registered classes, sorted.
    static std::vector<std::string> Names();
    /// The error text for a file that names `name` when no class is registered under it.
    static std::string UnknownTypeMessage(std::string_view name);

    /// Registers T under `T::kTypeName` (see ENGINE_COMPONENT).
    template <class T> static void Register() { Register(Describe<T>()); }
    /// Makes T known by type, once; `AddComponent<T>` calls it.
    template <class T> static void Know() {
        if (!Find(std::type_index(typeid(T)))) {
            Know(Describe<T>());
        }
    }

private:
    template <class T> static ComponentType Describe() {
        return ComponentType{T::kTypeName, [] { return std::unique_ptr<Component>(new T()); }, HookMaskOf<T>(),
                             std::type_index(typeid(T))};
    }
};

/// Registers the types of every module the program links, each module's register function in
/// layer order (engine first). The build writes this function for each program; mains call it
/// once at start-up, before anything loads a file.
void RegisterModuleTypes();

} // namespace engine

/// Names a component class; put it first in the class body (leaves the access at public).
#define ENGINE_COMPONENT(T)                                                                                            \
public:                                                                                                                \
    static constexpr const char* kTypeName = #T;                                                                       \
    const char* TypeName() const override {                                                                            \
        return kTypeName;                                                                                              \
    }
