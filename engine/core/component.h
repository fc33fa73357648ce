#pragma once
/// `Component`: a part of a game object (its transform, a collider, a renderer, a behaviour).

#include <cstdint>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;

/// Bits of the per-frame and physics hooks a behaviour class overrides (found at compile time).
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookCollisionStay = 1u << 7,
    kHookCollisionExit = 1u << 8,
};

class Component : public Object, public Serializable {
public:
    /// The object this component is part of (never null while the component lives).
    GameObject* gameObject() const { return gameObject_; }
    /// The transform of the owning object.
    Transform* transform() const;
    /// Shortcuts through the owning object.
    template <class T> T* GetComponent() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Whether the component takes part (transforms are always enabled).
    bool Enabled() const { return enabled_; }
    /// Enables or disables the component, calling OnEnable / OnDisable when it is active in the scene.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// The registered class name (the name prefab files use).
    virtual const char* TypeName() const = 0;
    /// Serialised fields; override and call the base first (see fields.h).
    void VisitFields(FieldVisitor& v) override;

    /// Lifecycle, called by the world for components of live (scene) objects only:
    /// Awake once when the object is first active; OnEnable / OnDisable when the component starts or
    /// stops taking part; Start once before the first frame update; OnDestroy when destroyed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void OnDestroy() {}

    /// The hooks this class overrides (HookBits).
    std::uint32_t HookMask() const { return hookMask_; }
    /// The world the component lives in, or null for templates.
    World* GetWorld() const;

private:
    friend class GameObject;
    friend class World;
    friend class Scene;
    friend void Destroy(Object*);
    GameObject* gameObject_ = nullptr;
    std::uint32_t hookMask_ = 0;
    bool enabled_ = true;
    // Lifecycle bookkeeping kept by the world.
    bool awoken_ = false;
    bool started_ = false;
    bool enabledInScene_ = false; // OnEnable has run without a matching OnDisable
    bool destroyed_ = false;
    int pendingStartIndex_ = -1;
};

} // namespace engine
