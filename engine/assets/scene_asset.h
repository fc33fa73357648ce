#pragma once
/// `SceneAsset`: a scene file, a list of root objects (usually prefab instances with overrides).
/// Loading a scene into the world instantiates each root (see ResourcePackage::LoadSceneAsync).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {

class SceneAsset : public Asset {
public:
    /// An empty scene with its own template scene (the reader fills it).
    SceneAsset() : scene_(std::make_unique<Scene>()) {}
    /// The template roots in file order.
    const std::vector<GameObject*>& Roots() const { return roots_; }
    /// The scene that owns the template objects.
    Scene& Templates() { return *scene_; }
    /// Appends a root (an object of Templates()).
    void AddRoot(GameObject* root) { roots_.push_back(root); }

private:
    std::unique_ptr<Scene> scene_;
    std::vector<GameObject*> roots_;
};

/// A scene loaded into the world: its name and the root objects made from it. Default-constructed
/// (no name) for a load that was cancelled or failed.
struct LoadedScene {
    std::string name;
    std::string location;
    std::vector<Ref<GameObject>> roots;
    bool IsValid() const { return !name.empty(); }
};

} // namespace engine
