/*
 * Owns the scene's game objects and controls when their memory goes. Creation gives each object
 * its transform before linking it to a parent. Destroyed objects stay in the list, marked, until
 * FreeDestroyed removes them together, while Clear drops everything at once.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

Scene::~Scene() {
    Clear();
}

GameObject* Scene::Create(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->SetName(std::move(name));
    raw->scene_ = this;
    raw->building_ = building_;
    objects_.push_back(std::move(go));
    // Must be read before the next line moves the pointer away.
    raw->transform_ = transform.get();
    raw->AttachComponent(std::move(transform), 0);
    if (parent) {
        raw->transform_->SetParent(parent, false);
    }
    return raw;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    return Create(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* Scene::CreateGameObjectWithTransform(std::string name, const ComponentType& transformType,
                                                 Transform* parent) {
    std::unique_ptr<Component> c = transformType.create();
    auto* t = dynamic_cast<Transform*>(c.get());
    if (!t) {
        return CreateGameObject(std::move(name), parent);
    }
    // Ownership passes to the new unique_ptr; without the release both would delete the same
    // transform.
    c.release();
    return Create(std::move(name), parent, std::unique_ptr<Transform>(t));
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_) {
        if (go->IsAlive() && !go->transform()->Parent()) {
            out.push_back(go.get());
        }
    }
    return out;
}

void Scene::FreeDestroyed() {
    if (!anyDestroyed_) {
        return;
    }
    anyDestroyed_ = false;
    // Unlink dead subtrees from live parents first, then cut every link inside them, so no
    // transform touches a freed neighbour while the objects go.
    for (auto& go : objects_) {
        if (go->destroyed_) {
            Transform* t = go->transform_;
            // Only the top of a dead subtree has a live parent to be removed from; links further
            // down are cut in the next loop.
            if (t->parent_ && !t->parent_->gameObject()->destroyed_) {
                t->parent_->RemoveChild(t);
            }
        }
    }
    for (auto& go : objects_) {
        if (go->destroyed_) {
            go->transform_->parent_ = nullptr;
            go->transform_->children_.clear();
        } else {
            auto& comps = go->components_;
            if (std::any_of(comps.begin(), comps.end(), [](auto& c) { return c->destroyed_; })) {
                std::erase_if(comps, [](auto& c) { return c->destroyed_; });
            }
        }
    }
    std::erase_if(objects_, [](auto& go) { return go->destroyed_; });
}

void Scene::Clear() {
    for (auto& go : objects_) {
        // References held elsewhere share the life token, so they read null once the objects are
        // freed.
        go->MarkDead();
        for (auto& c : go->components_) {
            c->MarkDead();
        }
        // All links are cut before anything is freed, so no transform is left pointing at a
        // deleted one.
        go->transform_->parent_ = nullptr;
        go->transform_->children_.clear();
    }
    objects_.clear();
}

} // namespace engine
