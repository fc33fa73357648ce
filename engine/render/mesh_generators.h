#pragma once
/// Named mesh generators: meshes built in code when a mesh file asks for them
/// (`{"generator": "Name", "cellSize": 0.02}`). The engine knows no generator of its own; the game
/// and tools register theirs (from their modules' register functions) before they load content.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh;

/// What a mesh file passes to its generator.
struct MeshGeneratorParams {
    /// Detail of the generated surface in model units (smaller is finer); 0 when the file gives
    /// none, in which case the generator uses its own default.
    float cellSize = 0.0f;
};

/// Builds a mesh from the file's parameters. May throw std::invalid_argument for parameters it
/// cannot use; the loader reports that as a load error of the file.
using MeshGenerator = std::function<std::shared_ptr<Mesh>(const MeshGeneratorParams&)>;

/// The process-wide table of generators by name.
class MeshGenerators {
public:
    /// Adds (or replaces) the generator `name`. Returns true, so it can initialise a static.
    static bool Register(std::string name, MeshGenerator generator);
    /// The generator of that name, or null.
    static const MeshGenerator* Find(std::string_view name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
};

} // namespace engine
