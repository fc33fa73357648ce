/*
 * Keeps one map from name to generator, which registration fills and lookups read without building
 * a string.
 */
#include "engine/render/mesh_generators.h"

#include <map>

namespace engine {

namespace {
// Being a function-local static, the map is constructed on first use, even by another file's
// static initialiser.
std::map<std::string, MeshGenerator, std::less<>>& Table() {
    static std::map<std::string, MeshGenerator, std::less<>> table;
    return table;
}
} // namespace

bool MeshGenerators::Register(std::string name, MeshGenerator generator) {
    Table()[std::move(name)] = std::move(generator);
    return true;
}

const MeshGenerator* MeshGenerators::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> MeshGenerators::Names() {
    std::vector<std::string> names;
    for (const auto& [name, generator] : Table()) {
        names.push_back(name);
    }
    return names;
}

} // namespace engine
