#pragma once
// The game as the app runs it: the game's only scene (the scene-level services with their
// references, the main camera and the light) loaded into the world, after which the game
// controller starts itself in the first frame.
//
// The scene lives in the package's Scenes/ bundle ("Game"), next to the templates it refers to
// (the runner). The app reads it the way an engine reads the scene it ships with: through a
// package reader of its own, in the mode the game controller will use (the folder on a desktop,
// the packed bundles on the phone build), dropped again before the first frame, so that the
// controller's start-up creates and initialises "DefaultPackage" itself.

#include <memory>
#include <optional>

namespace engine {
class World;
}

namespace app {

class GameScene {
public:
    /// Loads the game scene into `world`. Null (after an error line) when it does not load.
    /// `level`: the level row to play once start-up has finished (instead of the progress level).
    static std::unique_ptr<GameScene> Load(engine::World& world, std::optional<int> level);

    /// The app is ending (window closed, Escape, a signal, the last frame): keeps what must be kept.
    void OnQuit();
};

} // namespace app
