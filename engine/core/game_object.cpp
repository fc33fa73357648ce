/*
 * Manages a node's components and keeps its cached active state in step with its ancestors. Both
 * ways of adding a component meet in AttachComponent, while SetActive starts a walk down the
 * subtree in which the world refreshes a node's components before its children are visited.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

GameObject::~GameObject() {
    // Components go in reverse order so the transform (first) is freed last.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

World* GameObject::GetWorld() const {
    return scene_ ? scene_->GetWorld() : nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, std::uint32_t hooks) {
    // Owner and hook mask must be set before the world is told of the component; objects without a
    // world skip that step.
    c->gameObject_ = this;
    c->hookMask_ = hooks;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (World* w = GetWorld(); w && !destroyed_) {
        w->OnComponentAdded(raw);
    }
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = TypeRegistry::Find(typeName);
    if (!type) {
        Log::Error("AddComponent: {0} on {1}", TypeRegistry::UnknownTypeMessage(typeName), Name());
        return nullptr;
    }
    auto c = type->create();
    Component* raw = c.get();
    AttachComponent(std::move(c), type->hooks);
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) {
        return;
    }
    activeSelf_ = active;
    // A root counts as having an active parent.
    bool parentActive = !transform_->Parent() || transform_->Parent()->gameObject()->ActiveInHierarchy();
    RefreshActiveInHierarchy(parentActive);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // An unchanged result ends the walk: activating a child under an inactive parent gives true &&
    // false, so its subtree stays as it is.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    World* w = GetWorld();
    if (w && !destroyed_) {
        // Indexing stays valid if a callback adds a component and the vector reallocates.
        for (size_t i = 0; i < components_.size(); ++i) {
            w->RefreshComponentState(components_[i].get());
            if (activeInHierarchy_ != now) {
                return; // a callback changed the state again; that change has done the rest
            }
        }
    }
    auto children = transform_->Children();
    for (Transform* c : children) {
        c->gameObject()->RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

int GameObject::SendMessage(const std::string& name, const MethodArg& arg) {
    int n = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        // Neither the enabled flag nor the active state is checked, so disabled behaviours receive
        // the message too.
        if (b && b->IsAlive() && b->CallMethod(name, arg)) {
            ++n;
        }
    }
    return n;
}

} // namespace engine
