#pragma once
/// Helpers on scene objects: set the layer of a subtree, list the direct children, and remove or
/// enable components in bulk. Main thread only. Destroying goes through engine::Destroy
/// (deferred free, references null at once); an object's transform is never destroyed.

#include <span>
#include <vector>

namespace engine {
class Behaviour;
class Component;
class GameObject;
} // namespace engine

namespace TorvaneFramework::Runtime::Extensions {

/// Sets the object's layer and, with isRecursion, the layer of its whole subtree (children in
/// child order). Without recursion the children keep their layers.
void SetLayer(engine::GameObject& obj, int layer, bool isRecursion);

/// The objects of the direct children, in child order.
std::vector<engine::GameObject*> Children(const engine::GameObject& obj);

/// Destroys every component whose class differs from componentToKeep's class.
void DestroyComponentsExceptProvided(engine::GameObject& obj, const engine::Component& componentToKeep);
/// Destroys every component not in componentsToKeep (null entries are ignored).
void DestroyComponentsExceptProvided(engine::GameObject& obj, std::span<engine::Component* const> componentsToKeep);
/// Destroys each given component; null and already destroyed entries are skipped.
void DestroyComponents(engine::GameObject& obj, std::span<engine::Component* const> componentsToDestroy);
/// Destroys every component of the object except its transform.
void DestroyAllComponents(engine::GameObject& obj);

/// Enables or disables each given behaviour; null and destroyed entries are skipped.
void EnableBehaviours(engine::GameObject& obj, bool enable, std::span<engine::Behaviour* const> behaviours);

} // namespace TorvaneFramework::Runtime::Extensions
