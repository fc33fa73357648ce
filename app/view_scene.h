#pragma once
// The content previewer behind `--view LOCATION`: one prefab of the asset package, shown with a
// light and a camera that orbits it.

#include <string>

namespace engine {
class World;
}

namespace app {

/// Starts the asset package `packageName` (read from its folder under the assets root),
/// instantiates the prefab at `location` and sets up the light and the orbiting camera. False
/// (after the package's error line and one of its own) when the package or the prefab cannot be
/// loaded.
bool BuildViewScene(engine::World& world, const std::string& packageName, const std::string& location);

} // namespace app
