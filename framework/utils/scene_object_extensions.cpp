/*
 * Sets layers, lists children, and destroys or enables components in bulk. The functions that
 * clear an object work from a copied list of its live components, while those given a span act on
 * that span directly. The transform is left out of every destroy path, and null or dead entries
 * are skipped.
 */
#include "framework/utils/scene_object_extensions.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace TorvaneFramework::Runtime::Extensions {

namespace {

bool IsTransform(const engine::Component& c) {
    // Also matches types derived from Transform.
    return dynamic_cast<const engine::Transform*>(&c) != nullptr;
}

// The live components of obj other than its transform, copied first so that destroying while
// walking cannot disturb the walk.
std::vector<engine::Component*> DestroyableComponents(const engine::GameObject& obj) {
    std::vector<engine::Component*> out;
    for (const auto& c : obj.Components()) {
        if (c && c->IsAlive() && !IsTransform(*c)) {
            out.push_back(c.get());
        }
    }
    return out;
}

} // namespace

void SetLayer(engine::GameObject& obj, int layer, bool isRecursion) {
    obj.SetLayer(layer);
    std::vector<engine::GameObject*> children = Children(obj);
    if (isRecursion) {
        // Each child repeats the call, so the layer reaches the whole subtree.
        for (engine::GameObject* child : children) {
            SetLayer(*child, layer, true);
        }
    }
}

std::vector<engine::GameObject*> Children(const engine::GameObject& obj) {
    std::vector<engine::GameObject*> out;
    // Direct children only; deeper levels need a call per child.
    for (engine::Transform* child : obj.transform()->Children()) {
        out.push_back(child->gameObject());
    }
    return out;
}

void DestroyComponentsExceptProvided(engine::GameObject& obj, const engine::Component& componentToKeep) {
    // This is the runtime type, compared exactly: every component of that type stays, while one of
    // a derived type is destroyed.
    const std::type_info& keep = typeid(componentToKeep);
    for (engine::Component* c : DestroyableComponents(obj)) {
        if (typeid(*c) != keep) {
            engine::Destroy(c);
        }
    }
}

void DestroyComponentsExceptProvided(engine::GameObject& obj, std::span<engine::Component* const> componentsToKeep) {
    for (engine::Component* c : DestroyableComponents(obj)) {
        // Compares pointers, not types, so a second component of a kept one's type is destroyed.
        // An empty span keeps only the transform.
        if (std::find(componentsToKeep.begin(), componentsToKeep.end(), c) == componentsToKeep.end()) {
            engine::Destroy(c);
        }
    }
}

void DestroyComponents(engine::GameObject& /*obj*/, std::span<engine::Component* const> componentsToDestroy) {
    // The object is not consulted, so components in the span are destroyed whichever object they
    // belong to.
    for (engine::Component* c : componentsToDestroy) {
        if (c && c->IsAlive() && !IsTransform(*c)) {
            engine::Destroy(c);
        }
    }
}

void DestroyAllComponents(engine::GameObject& obj) {
    for (engine::Component* c : DestroyableComponents(obj)) {
        engine::Destroy(c);
    }
}

void EnableBehaviours(engine::GameObject& /*obj*/, bool enable, std::span<engine::Behaviour* const> behaviours) {
    for (engine::Behaviour* b : behaviours) {
        // Entries may be null or already destroyed; these are passed over and the rest still get
        // the new state.
        if (b && b->IsAlive()) {
            b->SetEnabled(enable);
        }
    }
}

} // namespace TorvaneFramework::Runtime::Extensions
