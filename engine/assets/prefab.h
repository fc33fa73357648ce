#pragma once
/// `Prefab`: a loaded object template. Its objects live in a template scene of their own that
/// belongs to no world (they get no callbacks); `Instantiate(*prefab->Root(), parent)` copies the
/// tree into the live world. Loading the same location twice answers the same `Prefab`.
/// The file format is described in docs/assets.md.

#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/scene.h"

namespace engine {

class Prefab : public Asset {
public:
    /// An empty prefab with its own template scene (the reader fills it).
    Prefab() : scene_(std::make_unique<Scene>()) {}

    /// The template's root object, or null for an empty prefab.
    GameObject* Root() const { return root_; }
    /// The scene that owns the template objects.
    Scene& Templates() { return *scene_; }
    /// Names the template root (an object of Templates()).
    void SetRoot(GameObject* root) { root_ = root; }

private:
    std::unique_ptr<Scene> scene_;
    GameObject* root_ = nullptr;
};

} // namespace engine
