#pragma once
// The engine demo the app shows until the game is assembled: a stretch of track, a runner figure
// walking along it, a follow camera, a light, a few props and a small canvas overlay.

namespace engine {
class World;
}

namespace app {

void BuildDemoScene(engine::World& world);

} // namespace app
