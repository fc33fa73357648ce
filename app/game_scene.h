#pragma once
// The game as the app runs it: the game's only scene (the scene-level services with their
// references, the main camera and the light) loaded into the world, after which the game
// controller starts itself. The app also applies --level once start-up has finished, and tells
// the game when it ends.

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

    /// Called after every frame.
    void AfterFrame();
    /// The app is ending (window closed, Escape, a signal, the last frame): keeps what must be kept.
    void OnQuit();

private:
    std::optional<int> level_;
};

} // namespace app
