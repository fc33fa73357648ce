#pragma once
/// `GameObject`: a node of the scene. It owns its components; its transform is always the first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    /// The scene that owns the object (the world's live scene, or a template scene of a prefab).
    Scene* GetScene() const { return scene_; }
    /// The world when the object is live, null for templates.
    World* GetWorld() const;
    bool IsLive() const { return GetWorld() != nullptr; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// The object's own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object (and so its subtree), with the OnEnable / OnDisable calls.
    void SetActive(bool active);

    /// Adds a component of class T (default-constructed).
    template <class T> T* AddComponent() {
        TypeRegistry::Know<T>();
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c), HookMaskOf<T>());
        return raw;
    }
    /// Adds a component by registered class name; null (with an error line) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    /// The first live component that is a T (by dynamic type), or null.
    template <class T> T* GetComponent() const {
        for (auto& c : components_) {
            if (c->IsAlive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->IsAlive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }
    /// Searches this object and then its descendants depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    /// Every component, the transform first (destroyed ones included until they are freed).
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Calls the method `name` (registered with Behaviour::RegisterMethod) on every behaviour of
    /// this object that has one; returns how many were called.
    int SendMessage(const std::string& name, const MethodArg& arg = {});

private:
    friend class Scene;
    friend class World;
    friend class Transform;
    friend void Destroy(Object*);
    friend GameObject* CloneForInstantiate(const GameObject&, Scene&, Transform*, class ObjectRemap&);
    GameObject() = default;
    void AttachComponent(std::unique_ptr<Component> c, std::uint32_t hooks);
    void RefreshActiveInHierarchy(bool parentActive);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool building_ = false; // being filled by Instantiate: no lifecycle calls yet
};

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : transform_->Children()) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) {
        return out;
    }
    for (T* t : GetComponents<T>()) {
        out.push_back(t);
    }
    for (Transform* child : transform_->Children()) {
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->Parent()) {
        if (T* c = t->gameObject()->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

namespace detail {
template <class T> Component* FindComponentOn(GameObject& node) {
    return node.GetComponent<T>();
}
} // namespace detail

} // namespace engine
