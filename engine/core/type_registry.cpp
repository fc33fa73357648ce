#include "engine/core/type_registry.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
Registry& Get() {
    static Registry r;
    return r;
}
} // namespace

void TypeRegistry::Register(ComponentType type) {
    Registry& r = Get();
    auto it = r.byType.find(type.type);
    if (it != r.byType.end()) {
        *it->second = std::move(type);
        r.byName[it->second->name] = it->second;
        return;
    }
    r.types.push_back(std::make_unique<ComponentType>(std::move(type)));
    ComponentType* t = r.types.back().get();
    r.byName[t->name] = t;
    r.byType[t->type] = t;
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
    for (auto& t : Get().types) {
        out.push_back(t->name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
