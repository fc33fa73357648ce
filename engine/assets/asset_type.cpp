/*
 * Turns a requested class into a readable name and picks the matching object out of a loaded
 * asset.
 */
#include "engine/assets/asset_type.h"

#include <cstdlib>
#include <cxxabi.h>

#include "engine/assets/prefab.h"

namespace engine {

std::string ClassNameOf(const std::type_info& type) {
    return ClassNameOf(std::type_index(type));
}

std::string ClassNameOf(std::type_index type) {
    int status = 0;
    // With a null buffer the demangler allocates its result with malloc, so it is copied into name
    // before being freed. On failure the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

Object* AssetType::Select(Asset* asset) const {
    if (!asset) {
        return nullptr;
    }
    switch (kind) {
    case Kind::Asset:
        return isA(*asset) ? asset : nullptr;
    case Kind::GameObject:
        if (auto* p = dynamic_cast<Prefab*>(asset)) {
            return p->Root();
        }
        return nullptr;
    case Kind::Component:
        // findOn takes a reference, so a prefab without a root must stop here.
        if (auto* p = dynamic_cast<Prefab*>(asset); p && p->Root()) {
            return findOn(*p->Root());
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace engine
