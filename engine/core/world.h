#pragma once
/// `World`: the one loaded scene and its frame loop. `Frame(dt)` runs, in order:
///  1. input (systems' OnInput);
///  2. fixed steps while the fixed clock is at least 0.02 s behind the scaled clock:
///     FixedUpdate, then systems' OnFixedStep (physics steps and raises its contact hooks);
///  3. Update (Start first where due);
///  4. timing: systems' OnTiming (tasks resume, tweens advance) and due delayed calls;
///  5. LateUpdate;
///  6. destroyed objects are freed;
///  7. systems' OnRender.
/// Delta time = min(frame time, 1/3 s) x time scale. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace engine {

class Behaviour;

/// Every kind of world system, in the order the systems run within each phase of the frame and
/// shut down. This list is the one place that order is set: each system names its own entry, and a
/// world holds at most one system per entry.
enum class SystemSlot {
    Input,      ///< InputSystem: polls the pointer (or advances the scripted source)
    UI,         ///< UISystem: routes this frame's pointer to the canvases; builds their draw list before rendering
    Physics,    ///< PhysicsWorld: the physics step and its contact hooks
    AssetLoads, ///< the asset packages: finishes asynchronous loads, so tasks awaiting them resume this frame
    Ads,        ///< AdMediation: delivers the simulated ad SDK's events
    Tweens,     ///< TweenSystem: advances tweens, so tasks awaiting a tween resume this frame
    Tasks,      ///< TaskScheduler: resumes tasks whose waits are over
    Animation,  ///< AnimatorSystem: advances animators after the game code of the frame
    Audio,      ///< AudioSystem: follows sources and the listener
    Render,     ///< RenderSystem: draws the frame, last
};

/// A module that takes part in the frame (physics, tasks, tweens, input, renderer, audio).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// The system's entry in the list above, which sets when it runs within a phase.
    virtual SystemSlot Slot() const = 0;
    virtual void OnInput(World&) {}
    virtual void OnFixedStep(World&, float /*dt*/) {}
    virtual void OnTiming(World&) {}
    virtual void OnRender(World&) {}
    /// Called when the world is about to be destroyed, before any object is freed.
    virtual void OnShutdown(World&) {}
};

/// The world's clocks.
struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world: the one whose frame is running, else the newest world still alive. Game
    /// code reaches time, objects and systems through it. Throws std::logic_error when no world
    /// exists.
    static World& Current();
    /// The current world, or null when no world exists.
    static World* CurrentOrNull();

    /// Runs one frame of `dt` real seconds (see the order above).
    void Frame(float dt);
    /// Runs `frames` frames of `dt` each.
    void Step(int frames, float dt = 1.0f / 60.0f);

    Scene& GetScene() { return scene_; }
    TimeState& Clock() { return time_; }
    const TimeState& Clock() const { return time_; }

    /// Creates a live object (under `parent`, or at the root).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr) {
        return scene_.CreateGameObject(std::move(name), parent);
    }

    /// The system of class T, created on first use.
    template <class T> T& GetOrAddSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) {
            return *static_cast<T*>(it->second.get());
        }
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        AddSystem(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T> T* GetSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    /// Installs a system under the key of class Key (replacing one already there). Installing a
    /// second system of another key in a slot already taken throws std::logic_error.
    template <class Key> void SetSystem(std::unique_ptr<WorldSystem> sys) {
        AddSystem(std::type_index(typeid(Key)), std::move(sys));
    }

    /// Transforms marked watched whose world pose changed since the last call.
    std::vector<Ref<Transform>> TakeChangedTransforms();

    /// Delayed calls by name (Behaviour::Invoke).
    void AddInvoke(Behaviour* target, std::string name, float delay, float repeatRate);
    void CancelInvoke(const Behaviour* target, const std::string& name);
    bool IsInvoking(const Behaviour* target, const std::string& name) const;

    /// Destroys `object` after `seconds` of scaled time.
    void DestroyLater(Object* object, float seconds);

    /// Number of behaviours registered for a hook (for diagnostics and tests).
    size_t HookListSize(std::uint32_t hook) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend void Destroy(Object*);
    friend GameObject* Instantiate(const GameObject&, Transform*);
    friend GameObject* Instantiate(const GameObject&, Vec3, Quat, Transform*);

    void AddSystem(std::type_index key, std::unique_ptr<WorldSystem> sys);
    void RunStarts();
    void RunHook(const std::vector<Behaviour*>& list, void (Behaviour::*hook)());
    void RunTiming();
    void FreeDestroyed();

    // Lifecycle plumbing used by GameObject and Component.
    void OnComponentAdded(Component* c);
    void ActivateTree(GameObject* root);
    void ComponentEnabledChanged(Component* c);
    void RefreshComponentState(Component* c);
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    void RemoveFromHooks(Component* c);
    void QueueChanged(Transform* t);

    Scene scene_{this};
    TimeState time_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> orderedSystems_;
    std::vector<WorldSystem*> frameSystems_;

    std::vector<Component*> pendingStart_;
    std::vector<Behaviour*> updateList_;
    std::vector<Behaviour*> lateUpdateList_;
    std::vector<Behaviour*> fixedUpdateList_;
    bool hookListsDirty_ = false;
    std::vector<Transform*> changedTransforms_;

    struct InvokeEntry {
        Ref<Behaviour> target;
        std::string name;
        double due;
        float repeat;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;
    struct DelayedDestroy {
        RefBase target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    bool shuttingDown_ = false;
};

/// Marks a game object (with its subtree) or a component destroyed: it gets no more callbacks,
/// `Ref`s to it read null at once, and it is freed at the end of the frame. Transforms are
/// destroyed only with their object. Null is ignored.
void Destroy(Object* object);
/// Destroys after `seconds` of scaled game time.
void Destroy(Object* object, float seconds);

/// Deep-copies `original` (a template or a live object) into the current world: every serialised
/// field is copied, references into the copied tree are remapped to the copy, references outside
/// it stay. The copy is parented under `parent` keeping its local pose. Awake and OnEnable run
/// for the copy's components once the whole tree exists.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
/// The copy Instantiate makes, into any scene (a prefab's template scene, say) and without the
/// lifecycle calls: the caller activates a live copy. Engine internal; game code uses Instantiate.
GameObject* CopyTree(const GameObject& original, Scene& scene, Transform* parent);
/// Instantiate at a world pose.
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// Copies a component's object and returns the copy's component of the same place.
template <class T> T* Instantiate(const T& componentOfTemplate, Transform* parent = nullptr);

/// The first component of class T on an active object of the current world, or null.
template <class T> T* FindFirstObjectOfType() {
    World* w = World::CurrentOrNull();
    if (!w) {
        return nullptr;
    }
    for (auto& go : w->GetScene().Objects()) {
        if (go->IsAlive() && go->ActiveInHierarchy()) {
            if (T* c = go->GetComponent<T>()) {
                return c;
            }
        }
    }
    return nullptr;
}
template <class T> std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    World* w = World::CurrentOrNull();
    if (!w) {
        return out;
    }
    for (auto& go : w->GetScene().Objects()) {
        if (go->IsAlive() && go->ActiveInHierarchy()) {
            for (T* c : go->GetComponents<T>()) {
                out.push_back(c);
            }
        }
    }
    return out;
}
/// The first active object with this name, or null.
GameObject* FindGameObject(std::string_view name);
/// The first active object with this tag, or null.
GameObject* FindGameObjectWithTag(std::string_view tag);

namespace detail {
int IndexOfComponent(const GameObject& go, const Component& c);
}

template <class T> T* Instantiate(const T& componentOfTemplate, Transform* parent) {
    GameObject* copy = Instantiate(*componentOfTemplate.gameObject(), parent);
    if (!copy) {
        return nullptr;
    }
    int index = detail::IndexOfComponent(*componentOfTemplate.gameObject(), componentOfTemplate);
    return index < 0 ? nullptr : dynamic_cast<T*>(copy->Components()[static_cast<size_t>(index)].get());
}

} // namespace engine
