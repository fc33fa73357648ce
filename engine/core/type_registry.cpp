/*
 * Keeps one entry per component class, found by C++ type and, for registered classes, by name.
 * Register fills both indexes, while Know fills only the type index, which is why a merely known
 * class cannot be found by name. Both go through Store, which creates or overwrites the entry.
 */
#include "engine/core/type_registry.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
    // Entries are held by pointer so that the addresses in both maps, and those returned by Find,
    // survive growth of the vector.
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
Registry& Get() {
    // Built on first use, so registration works even during static initialization.
    static Registry r;
    return r;
}

// The entry of `type.type`, created or overwritten with `type`.
ComponentType* Store(Registry& r, ComponentType type) {
    auto it = r.byType.find(type.type);
    if (it != r.byType.end()) {
        // A re-registration under another name drops the old name.
        if (auto old = r.byName.find(it->second->name); old != r.byName.end() && old->second == it->second) {
            r.byName.erase(old);
        }
        *it->second = std::move(type);
        // The entry was overwritten in place, so pointers handed out earlier now show the new
        // description.
        return it->second;
    }
    r.types.push_back(std::make_unique<ComponentType>(std::move(type)));
    ComponentType* t = r.types.back().get();
    r.byType[t->type] = t;
    return t;
}
} // namespace

void TypeRegistry::Register(ComponentType type) {
    Registry& r = Get();
    ComponentType* t = Store(r, std::move(type));
    // When two classes share a name, the one registered last owns it.
    r.byName[t->name] = t;
}

void TypeRegistry::Know(ComponentType type) {
    Registry& r = Get();
    if (r.byType.find(type.type) == r.byType.end()) {
        Store(r, std::move(type));
    }
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    Registry& r = Get();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
    Registry& r = Get();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, type] : Get().byName) {
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string TypeRegistry::UnknownTypeMessage(std::string_view name) {
    std::string message = "unknown component type \"" + std::string(name) + "\"";
    Registry& r = Get();
    // Searches the entries themselves, since byName lacks classes that are only known.
    bool knownByType = std::any_of(r.types.begin(), r.types.end(), [&](const auto& t) { return t->name == name; });
    if (knownByType) {
        // The class exists in the program but its module never registered it.
        message += " (not registered: its module's register function needs engine::TypeRegistry::Register<" +
                   std::string(name) + ">())";
    }
    return message;
}

} // namespace engine
