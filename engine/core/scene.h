#pragma once
/// `Scene`: owns a set of game objects (flat; the hierarchy lives in the transforms). The world
/// has one live scene; each prefab keeps its template objects in a scene of its own that belongs
/// to no world, so templates get no callbacks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class World;

class Scene {
public:
    explicit Scene(World* world = nullptr) : world_(world) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The world this scene is live in, or null for a template scene.
    World* GetWorld() const { return world_; }

    /// Creates an object with a plain transform, under `parent` (null: at the root).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    /// Creates an object whose first component is a transform of class TTransform (a UI rect, say).
    template <class TTransform> GameObject* CreateGameObjectWith(std::string name, Transform* parent = nullptr) {
        TypeRegistry::Know<TTransform>();
        return Create(std::move(name), parent, std::make_unique<TTransform>());
    }
    /// Creates an object whose transform is made by the registered class `transformType`.
    GameObject* CreateGameObjectWithTransform(std::string name, const ComponentType& transformType,
                                              Transform* parent = nullptr);

    /// Every object not yet freed, in creation order (destroyed ones until the end of the frame).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    /// Root objects in creation order.
    std::vector<GameObject*> RootObjects() const;
    /// Frees destroyed objects (the world calls it at the end of each frame).
    void FreeDestroyed();
    /// Frees everything now, without callbacks (template scenes, shutdown).
    void Clear();

private:
    GameObject* Create(std::string name, Transform* parent, std::unique_ptr<Transform> transform);

    World* world_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool anyDestroyed_ = false;
    bool building_ = false; // objects created now belong to a tree Instantiate is filling
    friend class World;
    friend GameObject* CloneForInstantiate(const GameObject&, Scene&, Transform*, class ObjectRemap&);
    friend GameObject* Instantiate(const GameObject&, Transform*);
    friend GameObject* Instantiate(const GameObject&, Vec3, Quat, Transform*);
};

} // namespace engine
