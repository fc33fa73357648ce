/*
 * Runs a world: its clock, its scene, its systems and the callbacks of its components. Frame
 * advances the clock and then takes the phases in a fixed order, from input to rendering.
 * Components enter through OnComponentAdded, which files them in the hook lists, and
 * RefreshComponentState then issues Awake and OnEnable and queues Start. Callbacks may add,
 * destroy or re-parent objects at nearly any point, so the loops go by index or over copies.
 * Destroying only marks objects and nulls their list entries; FreeDestroyed releases them after
 * LateUpdate.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// The live worlds in creation order, and the worlds whose frames are running (innermost last).
// Current() is the innermost running world, else the newest live one; a world leaves both lists
// when it is destroyed, whatever the order worlds end in. Both lists are made together by the
// first world, so a world with static storage (made later) is destroyed before them.
struct WorldLists {
    std::vector<World*> live;
    std::vector<World*> running;
};
WorldLists& Lists() {
    static WorldLists lists;
    return lists;
}
std::vector<World*>& LiveWorlds() {
    return Lists().live;
}
std::vector<World*>& RunningWorlds() {
    return Lists().running;
}
} // namespace

World::World() {
    LiveWorlds().push_back(this);
}

World::~World() {
    // Components and systems that go now still reach this world through Current().
    RunningWorlds().push_back(this);
    shuttingDown_ = true;
    for (WorldSystem* s : orderedSystems_) {
        s->OnShutdown(*this);
    }
    // Free the scene before the systems: components may still talk to them while going.
    scene_.Clear();
    // These are raw pointers into systems_, so they go before their owners do.
    orderedSystems_.clear();
    systems_.clear();
    std::erase(LiveWorlds(), this);
    std::erase(RunningWorlds(), this);
}

World& World::Current() {
    World* w = CurrentOrNull();
    if (!w) {
        throw std::logic_error("World::Current: no world exists (create an engine::World first)");
    }
    return *w;
}

World* World::CurrentOrNull() {
    if (!RunningWorlds().empty()) {
        return RunningWorlds().back();
    }
    return LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

// Installs a system under its type key, replacing the one already there. The slot check comes
// before any change, so a throw leaves both lists as they were.
void World::AddSystem(std::type_index key, std::unique_ptr<WorldSystem> sys) {
    WorldSystem* raw = sys.get();
    auto it = systems_.find(key);
    for (WorldSystem* other : orderedSystems_) {
        // The system about to be replaced may hold the same slot; only a system under another key
        // is a conflict.
        if (other->Slot() == raw->Slot() && (it == systems_.end() || it->second.get() != other)) {
            // Two systems in one slot would run in whatever order they were created.
            throw std::logic_error("World: a second system for slot " + std::to_string(static_cast<int>(raw->Slot())) +
                                   " of the system list (engine/core/world.h)");
        }
    }
    if (it != systems_.end()) {
        // The raw pointer has to leave the ordered list before the assignment below destroys the
        // old system.
        std::erase(orderedSystems_, it->second.get());
        it->second = std::move(sys);
    } else {
        systems_.emplace(key, std::move(sys));
    }
    orderedSystems_.push_back(raw);
    std::sort(orderedSystems_.begin(), orderedSystems_.end(),
              [](WorldSystem* a, WorldSystem* b) { return a->Slot() < b->Slot(); });
}

void World::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        Frame(dt);
    }
}

void World::RunHook(const std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
    // By index: behaviours added meanwhile join the list (they start next frame); removed ones
    // are nulled out, not erased, until the end of the frame.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (b && b->enabledInScene_ && b->started_) {
            (b->*hook)();
        }
    }
}

void World::Frame(float dt) {
    // Code running inside this frame sees this world as current, even when a newer one exists.
    RunningWorlds().push_back(this);
    struct EndFrame {
        World* world;
        // As a destructor this also runs when a callback throws, so the world does not stay
        // current after a failed frame.
        ~EndFrame() {
            auto& running = RunningWorlds();
            // Searches from the back to remove the innermost entry, as frames of the same world
            // may nest. The erase needs a forward iterator, and next(it).base() points at the
            // element that it refers to.
            if (auto it = std::find(running.rbegin(), running.rend(), world); it != running.rend()) {
                running.erase(std::next(it).base());
            }
        }
    } endFrame{this};
    TimeState& t = time_;
    // Real time takes the full dt, while the other clocks take the capped one. With dt 0.5, a cap
    // of 1/3 and scale 0.5, realtime grows by 0.5, unscaledTime by 1/3 and time by 1/6.
    t.realtime += dt;
    t.unscaledDeltaTime = std::min(dt, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    ++t.frameCount;

    // Each phase walks a snapshot of the system list (a system may install another while
    // running); a system created during one phase takes part from the next phase on. The
    // snapshot vector is a member so the copies do not allocate once it has grown.
    auto snapshot = [this]() -> const std::vector<WorldSystem*>& {
        frameSystems_.assign(orderedSystems_.begin(), orderedSystems_.end());
        return frameSystems_;
    };

    // 1. Input.
    for (WorldSystem* s : snapshot()) {
        s->OnInput(*this);
    }

    // 2. Fixed steps.
    RunStarts();
    const double step = t.fixedDeltaTime;
    // Runs as many steps as fit into the scaled time and leaves the rest for later frames. With a
    // step of 0.02, a first frame of 0.05 runs two steps and leaves 0.01; a second such frame
    // reaches 0.10 and runs three. The 1e-9 keeps rounding from delaying a step that is just due.
    // At time scale 0 the clock stands still and no new steps come due.
    while (t.time - t.fixedTime >= step - 1e-9) {
        t.fixedTime += step;
        // Makes Time::DeltaTime and Time::GetTime report the fixed clock to the code called in
        // this step.
        t.inFixedStep = true;
        RunHook(fixedUpdateList_, &Behaviour::FixedUpdate);
        for (WorldSystem* s : snapshot()) {
            s->OnFixedStep(*this, t.fixedDeltaTime);
        }
        t.inFixedStep = false;
    }

    // 3. Update.
    RunStarts();
    RunHook(updateList_, &Behaviour::Update);

    // 4. Timing: tasks, tweens, delayed calls.
    for (WorldSystem* s : snapshot()) {
        s->OnTiming(*this);
    }
    RunTiming();

    // 5. LateUpdate.
    RunHook(lateUpdateList_, &Behaviour::LateUpdate);

    // 6. Free what was destroyed.
    FreeDestroyed();

    // 7. Render.
    for (WorldSystem* s : snapshot()) {
        s->OnRender(*this);
    }
}

void World::RunStarts() {
    // The size is read again each round, so components enabled by a Start below are started in
    // this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) {
            continue;
        }
        // Entry and index are cleared before Start runs, so a component destroyed inside its own
        // Start has no queue slot left to clean up.
        c->pendingStartIndex_ = -1;
        pendingStart_[i] = nullptr;
        // A component disabled since it was queued is dropped here without being started. Enabling
        // it later queues it again, because started_ is still false and its index is -1.
        if (c->enabledInScene_ && !c->started_ && !c->destroyed_) {
            c->started_ = true;
            c->Start();
        }
    }
    pendingStart_.clear();
}

void World::RunTiming() {
    if (!delayedDestroys_.empty()) {
        // The list is moved out first, since Destroy runs callbacks that may call DestroyLater and
        // append to it.
        auto due = std::move(delayedDestroys_);
        delayedDestroys_.clear();
        for (auto& d : due) {
            if (d.due <= time_.time) {
                // The target may be gone by now; Destroy ignores null and dead objects.
                Destroy(d.target.GetObject());
            } else {
                delayedDestroys_.push_back(std::move(d));
            }
        }
    }
    if (invokes_.empty()) {
        return;
    }
    // Run due calls in due-time order; calls added meanwhile wait for their own time.
    std::vector<InvokeEntry> due;
    // Due calls are copied out and their entries erased before any of them runs, so callbacks are
    // free to add to or erase from invokes_. The small tolerance lets a call run in the frame it
    // falls on despite rounding.
    for (auto& e : invokes_) {
        if (!e.cancelled && e.due <= time_.time + 1e-9) {
            due.push_back(e);
            e.cancelled = true;
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    // The stable sort keeps calls with equal due times in the order they were added.
    std::stable_sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) { return a.due < b.due; });
    for (auto& e : due) {
        Behaviour* b = e.target.Get();
        if (!b) {
            continue;
        }
        // A call whose method is unknown is logged and not repeated.
        if (!b->CallMethod(e.name)) {
            Log::Error("Invoke: {0} has no method named {1}", b->gameObject()->Name(), e.name);
            continue;
        }
        if (e.repeat > 0.0f && e.target) {
            // The next time counts from the planned time, not from now, so repeats do not drift:
            // due at 1.0 with repeat 0.5 and run at 1.02, it is next due at 1.5. The entry waits
            // for the next pass even if already due, so a repeat shorter than a frame runs once
            // per frame.
            invokes_.push_back(InvokeEntry{e.target, e.name, e.due + e.repeat, e.repeat});
        }
    }
}

// A negative delay counts as 0, and a repeatRate of 0 or less means a single call. The call waits
// for the next RunTiming pass even with no delay.
void World::AddInvoke(Behaviour* target, std::string name, float delay, float repeatRate) {
    invokes_.push_back(
        InvokeEntry{Ref<Behaviour>(target), std::move(name), time_.time + std::max(0.0f, delay), repeatRate});
}

void World::CancelInvoke(const Behaviour* target, const std::string& name) {
    for (auto& e : invokes_) {
        // An empty name matches every pending call of the target.
        if (e.target.GetObject() == target && (name.empty() || e.name == name)) {
            e.cancelled = true;
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

bool World::IsInvoking(const Behaviour* target, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.target.GetObject() == target && (name.empty() || e.name == name);
    });
}

// The delay is measured in scaled time, so it stands still while the time scale is 0.
void World::DestroyLater(Object* object, float seconds) {
    if (object) {
        delayedDestroys_.push_back(DelayedDestroy{RefBase(object), time_.time + seconds});
    }
}

// Nulled entries of removed behaviours are not counted. A hook other than Update or LateUpdate is
// answered from the fixed-update list.
size_t World::HookListSize(std::uint32_t hook) const {
    const std::vector<Behaviour*>* list = hook == kHookUpdate       ? &updateList_
                                          : hook == kHookLateUpdate ? &lateUpdateList_
                                                                    : &fixedUpdateList_;
    return static_cast<size_t>(std::count_if(list->begin(), list->end(), [](Behaviour* b) { return b != nullptr; }));
}

void World::OnComponentAdded(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        // Behaviours join their lists even while inactive; RunHook skips them until they are
        // enabled and started.
        if (c->hookMask_ & kHookUpdate) {
            updateList_.push_back(b);
        }
        if (c->hookMask_ & kHookLateUpdate) {
            lateUpdateList_.push_back(b);
        }
        if (c->hookMask_ & kHookFixedUpdate) {
            fixedUpdateList_.push_back(b);
        }
    }
    // Objects being built by Instantiate are activated as a whole tree afterwards.
    if (!c->gameObject_->building_) {
        RefreshComponentState(c);
    }
}

// Brings a component's callbacks in line with its active and enabled state, and can be called
// after any change of either. Awake comes once, the first time the object is active, even if the
// component itself is disabled. OnEnable and OnDisable follow only on an actual change, so a
// repeated call does nothing.
void World::RefreshComponentState(Component* c) {
    GameObject* go = c->gameObject_;
    if (c->destroyed_ || go->destroyed_ || go->building_) {
        return;
    }
    if (go->ActiveInHierarchy() && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed its own component or object, which must then not be enabled.
        if (c->destroyed_ || go->destroyed_) {
            return;
        }
    }
    // Worked out after Awake, because Awake may switch the component or its object off.
    bool want = go->ActiveInHierarchy() && c->enabled_;
    if (want && !c->enabledInScene_) {
        // Set before OnEnable, so a nested refresh from inside that callback does not enable the
        // component twice.
        c->enabledInScene_ = true;
        // An index of 0 or more means it is already queued, as when it is switched off and on
        // again before the next RunStarts.
        if (!c->started_ && c->pendingStartIndex_ < 0) {
            c->pendingStartIndex_ = static_cast<int>(pendingStart_.size());
            pendingStart_.push_back(c);
        }
        c->OnEnable();
    } else if (!want && c->enabledInScene_) {
        c->enabledInScene_ = false;
        c->OnDisable();
    }
}

void World::ComponentEnabledChanged(Component* c) {
    RefreshComponentState(c);
}

void World::ActivateTree(GameObject* root) {
    // Depth-first, parents before children, components in order.
    std::vector<GameObject*> stack{root};
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        order.push_back(go);
        auto& kids = go->transform()->Children();
        // Children are pushed in reverse so that the first one is popped first: for children A and
        // B, B is pushed, then A, and A is visited first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back((*it)->gameObject());
        }
    }
    // The flag is cleared on the whole tree before the first callback, since RefreshComponentState
    // ignores objects still being built and an Awake may touch others in the tree.
    for (GameObject* go : order) {
        go->building_ = false;
    }
    for (GameObject* go : order) {
        // Goes by index with a fresh size, as Awake may add components to this object.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            RefreshComponentState(go->components_[i].get());
        }
    }
}

void World::RemoveFromHooks(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b && (c->hookMask_ & (kHookUpdate | kHookLateUpdate | kHookFixedUpdate))) {
        for (auto* list : {&updateList_, &lateUpdateList_, &fixedUpdateList_}) {
            for (auto& e : *list) {
                if (e == b) {
                    // Nulled instead of erased, because RunHook may be walking this list;
                    // FreeDestroyed compacts it later.
                    e = nullptr;
                }
            }
        }
        hookListsDirty_ = true;
    }
    // The slot is cleared only if it still holds this component, so another component's entry is
    // not lost.
    if (c->pendingStartIndex_ >= 0 && static_cast<size_t>(c->pendingStartIndex_) < pendingStart_.size() &&
        pendingStart_[static_cast<size_t>(c->pendingStartIndex_)] == c) {
        pendingStart_[static_cast<size_t>(c->pendingStartIndex_)] = nullptr;
    }
    c->pendingStartIndex_ = -1;
}

// Ends a single component while its object lives on. The flag is set before the callbacks, so a
// nested Destroy of the same component returns at once. OnDisable comes only if it was enabled,
// and OnDestroy only if it ever had Awake.
void World::DestroyComponent(Component* c) {
    if (c->destroyed_) {
        return;
    }
    c->destroyed_ = true;
    if (c->enabledInScene_) {
        c->enabledInScene_ = false;
        c->OnDisable();
    }
    if (c->awoken_) {
        c->OnDestroy();
    }
    RemoveFromHooks(c);
    c->MarkDead();
    scene_.anyDestroyed_ = true;
}

void World::DestroyGameObject(GameObject* go) {
    if (go->destroyed_) {
        return;
    }
    // Collect the subtree first: callbacks may re-parent or destroy things.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        for (Transform* c : g->transform()->Children()) {
            stack.push_back(c->gameObject());
        }
    }
    // The whole tree is flagged before any callback, so a nested Destroy on one of these objects
    // returns early and none of their components can be enabled again.
    for (GameObject* g : tree) {
        g->destroyed_ = true;
    }
    for (GameObject* g : tree) {
        // OnDisable goes through the components last to first, and over the whole tree, before the
        // first OnDestroy runs.
        for (size_t i = g->components_.size(); i-- > 0;) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) {
                continue;
            }
            c->destroyed_ = true;
            if (c->enabledInScene_) {
                c->enabledInScene_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // A component already destroyed on its own is dead by now and must not get a second
            // OnDestroy.
            if (!c->IsAlive()) {
                continue;
            }
            if (c->awoken_) {
                c->OnDestroy();
            }
            RemoveFromHooks(c);
            c->MarkDead();
        }
        g->MarkDead();
    }
    scene_.anyDestroyed_ = true;
}

void World::FreeDestroyed() {
    if (scene_.anyDestroyed_) {
        // The queue holds raw pointers, so dead transforms have to leave it before the scene frees
        // them below.
        std::erase_if(changedTransforms_, [](Transform* t) { return !t->IsAlive(); });
    }
    scene_.FreeDestroyed();
    if (hookListsDirty_) {
        hookListsDirty_ = false;
        for (auto* list : {&updateList_, &lateUpdateList_, &fixedUpdateList_}) {
            std::erase(*list, nullptr);
        }
    }
}

void World::QueueChanged(Transform* t) {
    changedTransforms_.push_back(t);
}

// Hands over the queue and empties it. Resetting queued_ lets a transform queue again on its next
// change. The result holds Refs instead of raw pointers.
std::vector<Ref<Transform>> World::TakeChangedTransforms() {
    std::vector<Ref<Transform>> out;
    out.reserve(changedTransforms_.size());
    for (Transform* t : changedTransforms_) {
        // Entries of freed transforms were removed when they were destroyed (they are not queued).
        t->queued_ = false;
        if (t->IsAlive()) {
            out.emplace_back(t);
        }
    }
    changedTransforms_.clear();
    return out;
}

// Ends an object through its world, which runs the callbacks; an object without a world is only
// marked dead. Null or dead objects are ignored, so destroying twice does no harm.
void Destroy(Object* object) {
    if (!object || !object->IsAlive()) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (World* w = go->GetWorld()) {
            w->DestroyGameObject(go);
        } else {
            go->destroyed_ = true;
            go->MarkDead();
        }
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        // A transform links its object into the hierarchy, so it cannot go alone; the request is
        // logged and dropped.
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: a transform can only be destroyed with its object ({0})", c->gameObject()->Name());
            return;
        }
        if (World* w = c->GetWorld()) {
            w->DestroyComponent(c);
        } else {
            c->destroyed_ = true;
            c->MarkDead();
        }
    }
}

// With no delay the object is destroyed at once. Otherwise the current world's clock does the
// timing, and without any world the request has no effect.
void Destroy(Object* object, float seconds) {
    if (!object) {
        return;
    }
    if (seconds <= 0.0f) {
        Destroy(object);
        return;
    }
    if (World* w = World::CurrentOrNull()) {
        w->DestroyLater(object, seconds);
    }
}

// Scans in creation order and returns the first match, so duplicates resolve to the oldest object.
// Inactive and destroyed objects are passed over, and without a world the result is null.
GameObject* FindGameObject(std::string_view name) {
    World* w = World::CurrentOrNull();
    if (!w) {
        return nullptr;
    }
    for (auto& go : w->GetScene().Objects()) {
        if (go->IsAlive() && go->ActiveInHierarchy() && go->Name() == name) {
            return go.get();
        }
    }
    return nullptr;
}

// Follows the same order and skips the same objects as FindGameObject, at a cost that grows with
// the size of the scene.
GameObject* FindGameObjectWithTag(std::string_view tag) {
    World* w = World::CurrentOrNull();
    if (!w) {
        return nullptr;
    }
    for (auto& go : w->GetScene().Objects()) {
        if (go->IsAlive() && go->ActiveInHierarchy() && go->CompareTag(tag)) {
            return go.get();
        }
    }
    return nullptr;
}

} // namespace engine
