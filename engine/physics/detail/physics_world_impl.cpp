#include "engine/physics/detail/physics_world_impl.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/layer_matrix.h"
#include "engine/physics/physics.h"

namespace engine::detail {

namespace {

/// Contact manifolds and collision algorithms Bullet keeps in its pools before it allocates more.
constexpr int kContactPoolSize = 256;

// A solid pair touches when a contact point is closer than this (Bullet keeps points up to its
// contact breaking threshold, ~0.02 m, apart, and resting contacts hover around zero).
constexpr float kSolidContactDistance = 0.005f;
// A trigger pair touches when the shapes overlap or their surfaces meet.
constexpr float kTriggerContactDistance = 0.0f;

// Static colliders built in one batch at least this large are added to Bullet in shuffled order.
constexpr size_t kShuffledBatch = 64;

// A body moved by code further than its own smallest extent in one step could skip a collider, so
// the move is swept. Moves longer than this are jumps to another place (a respawn), not motion,
// and are not swept (8 m in one 0.02 s step is 400 m/s).
constexpr float kMaxSweepDistance = 8.0f;

bool NeedsSweep(const BodyEntry& b, const btTransform& to) {
    float d = (to.getOrigin() - b.lastPose.getOrigin()).length();
    return b.minExtent > 0.0f && d > b.minExtent && d <= kMaxSweepDistance;
}

// Every object is in one group and sees every other one: the pair filter and the near callback
// below decide instead (the layer matrix needs 32 bits, more than Bullet's groups leave free).
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

int LayerOf(const ColliderEntry* e) {
    return e->object->Layer();
}

// Layers of the colliders a Bullet object stands for (a body: all its solid colliders).
LayerMask LayerBits(const ObjectTag* t) {
    if (t->single) {
        return t->single->retired ? 0u : Layers::Bit(ClampLayer(LayerOf(t->single)));
    }
    if (!t->body || t->body->retired) {
        return 0u;
    }
    LayerMask m = 0;
    for (const ColliderEntry* e : t->body->solids) {
        if (!e->retired) {
            m |= Layers::Bit(ClampLayer(LayerOf(e)));
        }
    }
    return m;
}

bool ObjectsMayCollide(const ObjectTag* a, const ObjectTag* b) {
    LayerMask ma = LayerBits(a);
    LayerMask mb = LayerBits(b);
    if (!ma || !mb) {
        return false;
    }
    const auto& matrix = LayerMatrix();
    for (int layer = 0; layer < Layers::kCount; ++layer) {
        if (((ma >> layer) & 1u) && (matrix[static_cast<size_t>(layer)] & mb)) {
            return true;
        }
    }
    return false;
}

// Pairs are created only where at least one side belongs to a body, and never inside one body.
// Layers are not checked here: a pair refused now would not be offered again when the layer
// matrix or an object's layer changes, so the near callback checks them every step instead.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b || (!a->body && !b->body)) {
            return false;
        }
        return !(a->body && a->body == b->body);
    }
};

// Runs the narrow phase only for pairs whose layers collide now; a pair that stopped colliding
// loses its contact points so that neither the solver nor the pair scan sees stale ones.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const ObjectTag* a = TagOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const ObjectTag* b = TagOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (!a || !b || !ObjectsMayCollide(a, b)) {
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) {
                manifolds[i]->clearManifold();
            }
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

std::uint64_t PairKey(const ColliderEntry* a, const ColliderEntry* b) {
    return (static_cast<std::uint64_t>(a->id) << 32) | b->id;
}

// Unity-style drag (v /= 1 + drag * dt each step) expressed as Bullet's damping (v *= (1 - d)^dt).
btScalar DragToDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) {
        return 0.0f;
    }
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

float SmallestExtent(const btCollisionShape& s) {
    btVector3 mn, mx;
    s.getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 e = mx - mn;
    return std::min({e.x(), e.y(), e.z()});
}

template <class T> void EraseOne(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) {
        v.erase(it);
    }
}

std::uint32_t HookBit(bool trigger, int ev) {
    static constexpr std::uint32_t kTrigger[] = {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit};
    static constexpr std::uint32_t kCollision[] = {kHookCollisionEnter, kHookCollisionStay, kHookCollisionExit};
    return trigger ? kTrigger[ev] : kCollision[ev];
}

// Bullet's discrete world with the per-step passes over every collision object replaced by passes
// over the moving ones, so that the cost of a step does not grow with the number of static
// colliders: Bullet refreshes bounding boxes, saves kinematic motion and builds simulation islands
// by walking (and, for islands, sorting) every object each step. Engine bodies never sleep, so
// islands buy nothing: the solver gets every moving body and every manifold that needs a response
// in one group, which is what Bullet does for a scene that is one island. (The engine has no
// joints; constraints would have to be passed here too.)
class EngineDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        // Static objects are refreshed when code moves them (PushColliderPose).
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            updateSingleAabb(body);
            if (const ObjectTag* tag = TagOf(body); tag && tag->body) {
                for (ColliderEntry* follower : tag->body->triggers) {
                    updateSingleAabb(follower->bt.get());
                }
            }
        }
    }

    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) {
                body->saveKinematicState(timeStep);
            }
        }
    }

    void calculateSimulationIslands() override {}

    void solveConstraints(btContactSolverInfo& info) override {
        bodies_.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject()) {
                bodies_.push_back(m_nonStaticRigidBodies[i]);
            }
        }
        manifolds_.clear();
        btDispatcher* dispatcher = getDispatcher();
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() > 0 && dispatcher->needsResponse(m->getBody0(), m->getBody1())) {
                manifolds_.push_back(m);
            }
        }
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), static_cast<int>(manifolds_.size()));
        if (!bodies_.empty()) {
            m_constraintSolver->solveGroup(bodies_.data(), static_cast<int>(bodies_.size()), manifolds_.data(),
                                           static_cast<int>(manifolds_.size()), nullptr, 0, info, m_debugDrawer,
                                           dispatcher);
        }
        m_constraintSolver->allSolved(info, m_debugDrawer);
    }

private:
    std::vector<btCollisionObject*> bodies_;
    std::vector<btPersistentManifold*> manifolds_;
};

// Collects every object a convex shape passes on its way from one pose to another.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(PhysicsWorldImpl& impl, BodyEntry& body, ColliderEntry& mover)
        : impl_(impl), body_(body), mover_(mover) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return t && t->body != &body_;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* hit = impl_.Resolve(r.m_hitCollisionObject, child);
        if (hit && !hit->retired && (hit->body != &body_) && LayerPairCollides(LayerOf(hit), LayerOf(&mover_))) {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            impl_.AddSweptHit(&mover_, hit, FromBt(r.m_hitPointLocal), FromBt(n));
        }
        // Keep the full sweep length: we want every object on the way, not the first.
        return m_closestHitFraction;
    }
    PhysicsWorldImpl& impl_;
    BodyEntry& body_;
    ColliderEntry& mover_;
};

// The nearest collider on a ray that passes the layer mask and the trigger rule.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorldImpl& impl, LayerMask mask, bool triggers)
        : impl_(impl), mask_(mask), triggers_(triggers) {}
    bool Accept(const ColliderEntry* e) const {
        return e && !e->retired && (mask_ & Layers::Bit(ClampLayer(LayerOf(e)))) && (triggers_ || !e->trigger);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!t) {
            return false;
        }
        // Children of a body are checked one by one in addSingleResult.
        return t->single ? Accept(t->single) : (t->body && !t->body->retired);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = impl_.Resolve(r.m_collisionObject, child);
        if (!Accept(e) || r.m_hitFraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = e;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const PhysicsWorldImpl& impl_;
    LayerMask mask_;
    bool triggers_;
    ColliderEntry* best = nullptr;
    btVector3 normal{0, 0, 0};
};

// Marks user code on the stack, so that exits queued by it wait until it returns.
struct HookScope {
    explicit HookScope(int& depth) : depth_(depth) { ++depth_; }
    ~HookScope() { --depth_; }
    int& depth_;
};

} // namespace

PhysicsWorldImpl::PhysicsWorldImpl() {
    // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, about
    // 4.4 MB taken up front; a level has a few dozen pairs at most (static objects pair with no
    // other static object). Past the pools Bullet allocates more from the heap, so small pools
    // cost nothing but memory that a phone does not have to spare.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(&NearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ =
        std::make_unique<EngineDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Only bodies and their trigger followers get their bounding boxes refreshed each step; static
    // colliders are refreshed when code moves them.
    dynamics_->setForceUpdateAllAabbs(false);
    appliedGravity_ = Physics::Gravity();
    dynamics_->setGravity(ToBt(appliedGravity_));
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    Shutdown();
}

void PhysicsWorldImpl::Shutdown() {
    if (shutdown_) {
        return;
    }
    shutdown_ = true;
    // Detach the components first (they may outlive the Bullet objects), then free everything
    // without notifications: the world is going away.
    for (auto& e : colliders_) {
        e->collider->entry_ = nullptr;
        e->collider->world_ = nullptr;
    }
    for (auto& b : bodies_) {
        b->rb->entry_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (auto* list : {&colliders_, &retiredColliders_}) {
        for (auto& e : *list) {
            if (e->bt) {
                dynamics_->removeCollisionObject(e->bt.get());
            }
        }
    }
    for (auto* list : {&bodies_, &retiredBodies_}) {
        for (auto& b : *list) {
            if (b->inWorld) {
                dynamics_->removeRigidBody(b->body.get());
            }
        }
    }
    pairs_.clear();
    old_.clear();
    exitQueue_.clear();
    swept_.clear();
    slots_.clear();
    bodiesByTransform_.clear();
    // Bodies go before colliders: a body's compound points at its children's shapes.
    bodies_.clear();
    retiredBodies_.clear();
    colliders_.clear();
    retiredColliders_.clear();
    shapeGraveyard_.clear();
    meshGraveyard_.clear();
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorldImpl::AddCollider(Collider& c) {
    if (shutdown_ || c.entry_) {
        return;
    }
    world_ = c.GetWorld();
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = c.transform();
    e->object = c.gameObject();
    e->id = nextId_++;
    e->index = colliders_.size();
    e->tag.single = e.get();
    c.entry_ = e.get();
    slots_[e->transform].colliders.push_back(e.get());
    e->transform->SetWatched(true);
    QueueRebuild(e.get());
    colliders_.push_back(std::move(e));
}

void PhysicsWorldImpl::Unregister(ColliderEntry* e) {
    e->retired = true;
    e->collider->entry_ = nullptr;
    RemoveFromSlot(e->transform, e);
    size_t i = e->index;
    std::unique_ptr<ColliderEntry> owned = std::move(colliders_[i]);
    if (i + 1 != colliders_.size()) {
        colliders_[i] = std::move(colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
    retiredColliders_.push_back(std::move(owned));
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) {
        return;
    }
    // OnDisable runs for three reasons; tell them apart by the collider's own state (the order in
    // which the engine disables an object's components must not change who is told).
    LeaveCase why = !c.Enabled()                           ? LeaveCase::Disabled
                    : !c.gameObject()->ActiveInHierarchy() ? LeaveCase::Deactivated
                                                           : LeaveCase::Destroyed;
    Unregister(e);
    EndPairsOf(e, why);
}

void PhysicsWorldImpl::ForgetCollider(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) {
        return;
    }
    Unregister(e);
    for (PairRecord& p : pairs_) {
        if (p.a == e || p.b == e) {
            p.ended = true;
        }
    }
}

void PhysicsWorldImpl::RemoveFromSlot(Transform* t, ColliderEntry* e) {
    auto it = slots_.find(t);
    if (it == slots_.end()) {
        return;
    }
    EraseOne(it->second.colliders, e);
    if (it->second.colliders.empty() && !it->second.body) {
        slots_.erase(it);
        t->SetWatched(false);
    }
}

void PhysicsWorldImpl::ColliderShapeChanged(Collider& c) {
    if (c.entry_) {
        QueueRebuild(c.entry_);
    }
}

void PhysicsWorldImpl::ColliderPoseChanged(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (e && !e->poseQueued) {
        e->poseQueued = true;
        poseDirty_.push_back(e);
    }
}

void PhysicsWorldImpl::QueueRebuild(ColliderEntry* e) {
    if (!e->rebuildQueued) {
        e->rebuildQueued = true;
        rebuild_.push_back(e);
    }
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
    if (shutdown_ || rb.entry_) {
        return;
    }
    Transform* t = rb.transform();
    if (bodiesByTransform_.count(t)) {
        Log::Error("Rigidbody on {0}: the object already has a rigid body; this one is ignored",
                   rb.gameObject()->Name());
        return;
    }
    world_ = rb.GetWorld();
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->transform = t;
    b->object = rb.gameObject();
    b->index = bodies_.size();
    b->tag.body = b.get();
    rb.entry_ = b.get();
    bodiesByTransform_[t] = b.get();
    slots_[t].body = b.get();
    t->SetWatched(true);
    newBodies_.push_back(b.get());
    bodies_.push_back(std::move(b));
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) {
        return;
    }
    b->retired = true;
    rb.entry_ = nullptr;
    bodiesByTransform_.erase(b->transform);
    if (auto it = slots_.find(b->transform); it != slots_.end()) {
        it->second.body = nullptr;
        if (it->second.colliders.empty()) {
            slots_.erase(it);
            b->transform->SetWatched(false);
        }
    }
    EraseOne(newBodies_, b);
    // Its colliders become static or join a body further up at the next step. Their touching
    // pairs keep going where they still qualify and end through the normal diff otherwise.
    for (auto* list : {&b->solids, &b->triggers}) {
        for (ColliderEntry* e : *list) {
            QueueRebuild(e);
        }
    }
    size_t i = b->index;
    std::unique_ptr<BodyEntry> owned = std::move(bodies_[i]);
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    retiredBodies_.push_back(std::move(owned));
}

void PhysicsWorldImpl::ForgetBody(Rigidbody& rb) {
    RemoveBody(rb);
}

void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
    if (rb.entry_) {
        rb.entry_->flagsDirty = true;
    }
}

BodyEntry* PhysicsWorldImpl::FindBody(Transform* t) const {
    for (; t; t = t->Parent()) {
        auto it = bodiesByTransform_.find(t);
        if (it != bodiesByTransform_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

bool PhysicsWorldImpl::HasPending() const {
    return !retiredColliders_.empty() || !retiredBodies_.empty() || !newBodies_.empty() || !rebuild_.empty() ||
           Physics::Gravity() != appliedGravity_ ||
           std::any_of(bodies_.begin(), bodies_.end(), [](const auto& b) { return b->compoundDirty || b->flagsDirty; });
}

void PhysicsWorldImpl::ApplyPending() {
    // Pairs that ended early hold retired entries, which are about to be freed.
    if (std::any_of(pairs_.begin(), pairs_.end(), [](const PairRecord& p) { return p.ended; })) {
        std::erase_if(pairs_, [](const PairRecord& p) { return p.ended; });
    }
    for (auto& e : retiredColliders_) {
        DropRep(*e);
    }
    for (auto& b : retiredBodies_) {
        for (auto* list : {&b->solids, &b->triggers}) {
            auto members = *list;
            for (ColliderEntry* e : members) {
                DropRep(*e);
                e->body = nullptr;
                e->tag.body = nullptr;
            }
        }
        if (b->inWorld) {
            dynamics_->removeRigidBody(b->body.get());
            b->inWorld = false;
        }
    }
    if (!newBodies_.empty()) {
        auto created = std::move(newBodies_);
        newBodies_.clear();
        for (BodyEntry* b : created) {
            CreateBody(*b);
        }
        // Colliders already in the world below a new body now belong to it.
        for (BodyEntry* b : created) {
            for (Collider* c : b->object->GetComponentsInChildren<Collider>()) {
                if (c->entry_ && FindBody(c->entry_->transform) != c->entry_->body) {
                    QueueRebuild(c->entry_);
                }
            }
        }
    }
    while (!rebuild_.empty()) {
        auto list = std::move(rebuild_);
        rebuild_.clear();
        std::vector<ColliderEntry*> statics;
        for (ColliderEntry* e : list) {
            e->rebuildQueued = false;
            if (e->retired) {
                continue;
            }
            DropRep(*e);
            e->body = FindBody(e->transform);
            e->tag.body = e->body;
            if (e->body) {
                BuildRep(*e); // in order: a body's first solid collider gives it its material
            } else {
                statics.push_back(e);
            }
        }
        BuildStatics(statics);
    }
    for (auto& b : bodies_) {
        if (b->compoundDirty) {
            RebuildCompound(*b);
        }
        if (b->flagsDirty) {
            ApplyBodyFlags(*b);
        }
    }
    Vec3 g = Physics::Gravity();
    if (g != appliedGravity_) {
        appliedGravity_ = g;
        // Reaches every body that uses gravity (the others carry BT_DISABLE_WORLD_GRAVITY).
        dynamics_->setGravity(ToBt(g));
    }
    retiredColliders_.clear();
    retiredBodies_.clear();
    shapeGraveyard_.clear();
    meshGraveyard_.clear();
}

void PhysicsWorldImpl::BuildStatics(std::vector<ColliderEntry*>& statics) {
    // Bullet's broadphase tree puts each new leaf beside the leaf nearest to it, so leaves added
    // in the order a level lays them out (along the track) grow the tree into a chain, and every
    // insert and overlap query then walks most of it: a level of 2300 colliders took 14 ms to
    // add. Added in a shuffled (but fixed, so runs repeat) order, the tree stays shallow.
    if (statics.size() >= kShuffledBatch) {
        std::uint64_t state = 0x853C49E6748FEA9Bull;
        for (size_t i = statics.size() - 1; i > 0; --i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            std::swap(statics[i], statics[static_cast<size_t>((state >> 33) % (i + 1))]);
        }
    }
    for (ColliderEntry* e : statics) {
        BuildRep(*e);
    }
}

void PhysicsWorldImpl::ApplyPendingNow() {
    if (shutdown_ || stepping_ || dispatching_ || hookDepth_ > 0) {
        return;
    }
    CatchUp();
    if (broadphaseUnsettled_) {
        SettleBroadphase();
    }
}

void PhysicsWorldImpl::CatchUp() {
    if (HasPending()) {
        ApplyPending();
    }
    PushTransforms();
    if (HasPending()) {
        ApplyPending(); // a collider was re-parented or scaled by code
    }
}

void PhysicsWorldImpl::SettleBroadphase() {
    // The broadphase keeps new objects in its tree of moving objects and moves those that stay put
    // to its tree of still ones over its next two passes, all of a pass's objects at once: after a
    // level load that is thousands of tree moves in the first steps. Run those passes now. (A full
    // re-balance of the trees on top, btDbvtBroadphase::optimize, costs more than it saves: the
    // shuffled inserts already keep them shallow.)
    for (int i = 0; i < btDbvtBroadphase::STAGECOUNT; ++i) {
        broadphase_->collide(dispatcher_.get());
    }
    broadphaseUnsettled_ = false;
}

void PhysicsWorldImpl::BuildRep(ColliderEntry& e) {
    Collider& c = *e.collider;
    e.trigger = c.IsTrigger();
    e.scale = e.transform->LossyScale();
    // Shapes in a body's compound must be convex for Bullet to collide a dynamic body, and a body
    // can switch between kinematic and dynamic at any time, so body meshes always use the hull.
    bool convexOnly = e.body != nullptr;
    ShapeDesc desc = c.Describe();
    if (desc.kind == ShapeDesc::Kind::Mesh && convexOnly && !desc.convex) {
        Log::Warning("MeshCollider on {0}: a mesh on a rigid body collides as its convex hull", e.object->Name());
    }
    e.shape = BuildShape(desc, e.scale, convexOnly, e.mesh, e.object->Name());
    if (!e.shape) {
        e.rep = RepKind::None;
        return;
    }
    if (e.body) {
        BodyEntry& b = *e.body;
        e.offset = RelativePose(e, b);
        if (e.trigger) {
            e.bt = std::make_unique<btCollisionObject>();
            e.bt->setCollisionShape(e.shape.get());
            e.bt->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            btTransform pose = b.body->getWorldTransform() * e.offset;
            e.bt->setWorldTransform(pose);
            e.bt->setInterpolationWorldTransform(pose);
            e.bt->setUserPointer(&e.tag);
            dynamics_->addCollisionObject(e.bt.get(), kGroup, kMask);
            e.bt->forceActivationState(DISABLE_DEACTIVATION);
            b.triggers.push_back(&e);
            e.rep = RepKind::Follower;
            b.minExtent =
                b.minExtent > 0.0f ? std::min(b.minExtent, SmallestExtent(*e.shape)) : SmallestExtent(*e.shape);
        } else {
            b.solids.push_back(&e);
            b.compoundDirty = true;
            e.rep = RepKind::Child;
        }
        return;
    }
    e.bt = std::make_unique<btCollisionObject>();
    e.bt->setCollisionShape(e.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    e.bt->setCollisionFlags(flags);
    e.bt->setWorldTransform(ColliderWorldPose(e));
    e.bt->setFriction(c.Friction());
    e.bt->setRestitution(c.Bounciness());
    e.bt->setUserPointer(&e.tag);
    dynamics_->addCollisionObject(e.bt.get(), kGroup, kMask);
    broadphaseUnsettled_ = true;
    // Static objects take no part in activation, as Bullet does for bodies of mass 0.
    e.bt->setActivationState(ISLAND_SLEEPING);
    e.rep = RepKind::Static;
}

void PhysicsWorldImpl::DropRep(ColliderEntry& e) {
    switch (e.rep) {
    case RepKind::Static:
    case RepKind::Follower:
        dynamics_->removeCollisionObject(e.bt.get());
        broadphaseUnsettled_ = broadphaseUnsettled_ || e.rep == RepKind::Static;
        e.bt.reset();
        if (e.rep == RepKind::Follower && e.body) {
            EraseOne(e.body->triggers, &e);
            e.body->compoundDirty = true; // recomputes the smallest extent
        }
        break;
    case RepKind::Child:
        if (e.body) {
            EraseOne(e.body->solids, &e);
            e.body->compoundDirty = true;
        }
        break;
    case RepKind::None:
        break;
    }
    if (e.shape) {
        shapeGraveyard_.push_back(std::move(e.shape));
    }
    if (e.mesh) {
        meshGraveyard_.push_back(std::move(e.mesh));
    }
    e.rep = RepKind::None;
    e.childIndex = -1;
}

void PhysicsWorldImpl::CreateBody(BodyEntry& b) {
    b.shape = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.shape.get(), btVector3(1, 1, 1));
    Vec3 p = b.transform->Position();
    Quat q = b.transform->Rotation();
    info.m_startWorldTransform = ToBt(q, p);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    b.syncedPosition = p;
    b.syncedRotation = q;
    b.lastPose = info.m_startWorldTransform;
    b.rb->velocityDirty_ = true; // a body entering the world starts with the component's velocity
    b.created = true;
    b.compoundDirty = true;
    b.flagsDirty = true;
}

void PhysicsWorldImpl::RebuildCompound(BodyEntry& b) {
    std::unique_ptr<btCollisionShape> shape;
    float minExtent = 0.0f;
    auto track = [&](const btCollisionShape& s) {
        float m = SmallestExtent(s);
        minExtent = minExtent > 0.0f ? std::min(minExtent, m) : m;
    };
    btCollisionShape* use = nullptr;
    bool direct = false;
    if (b.solids.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else if (b.solids.size() == 1 && SameTransform(b.solids.front()->offset, btTransform::getIdentity())) {
        // One collider at the body's origin: use its shape as it is. A compound of one costs an
        // extra collision algorithm per pair and shifts contact points by float noise.
        ColliderEntry* e = b.solids.front();
        e->childIndex = 0;
        track(*e->shape);
        use = e->shape.get();
        direct = true;
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderEntry* e = b.solids[i];
            e->childIndex = static_cast<int>(i);
            compound->addChildShape(e->offset, e->shape.get());
            track(*e->shape);
        }
        shape = std::move(compound);
    }
    for (ColliderEntry* e : b.triggers) {
        track(*e->shape);
    }
    if (!use) {
        use = shape.get();
    }
    b.body->setCollisionShape(use);
    if (b.inWorld) {
        // Collision algorithms were made for the old shape; drop them so Bullet makes new ones.
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), dispatcher_.get());
        dynamics_->updateSingleAabb(b.body.get());
    }
    if (b.shape) {
        shapeGraveyard_.push_back(std::move(b.shape));
    }
    b.shape = std::move(shape); // null when the body uses its only collider's shape
    b.direct = direct;
    b.minExtent = minExtent;
    b.compoundDirty = false;
    b.flagsDirty = true; // mass properties and material follow the shape
}

void PhysicsWorldImpl::ApplyBodyFlags(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool kinematic = rb.isKinematic_;
    // Bullet sorts bodies into its lists when they are added, so a switch between kinematic and
    // dynamic re-adds the body.
    if (b.inWorld && kinematic != b.kinematic) {
        dynamics_->removeRigidBody(&body);
        b.inWorld = false;
    }
    b.kinematic = kinematic;
    if (kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        float mass = std::max(rb.mass_, 1.0e-4f);
        btVector3 inertia(0, 0, 0);
        if (!b.solids.empty()) {
            b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        if (inertia.x() <= 0.0f || inertia.y() <= 0.0f || inertia.z() <= 0.0f) {
            // A body without solid colliders still turns: give it the inertia of a 1 m ball.
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        body.setMassProps(mass, inertia);
    }
    // setMassProps marks a massless body static; a kinematic body must stay in Bullet's list of
    // moving bodies so that it gets a velocity from its motion.
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    if (!kinematic && rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(appliedGravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(DragToDamping(rb.drag_, fixedDt_), DragToDamping(rb.angularDrag_, fixedDt_));
    body.setLinearFactor(LinearFactor(rb.constraints_));
    body.setAngularFactor(AngularFactor(rb.constraints_));
    if (!b.solids.empty()) {
        body.setFriction(b.solids.front()->collider->Friction());
        body.setRestitution(b.solids.front()->collider->Bounciness());
    }
    body.updateInertiaTensor();
    // Bodies never sleep: a sleeping body stops reporting contacts and ignores teleports.
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (!b.inWorld) {
        dynamics_->addRigidBody(&body, kGroup, kMask);
        b.inWorld = true;
    }
    b.flagsDirty = false;
}

// ---------------------------------------------------------------------------------------------
// Poses

btTransform PhysicsWorldImpl::ColliderWorldPose(const ColliderEntry& e) const {
    Vec3 p = e.transform->Position();
    Quat q = e.transform->Rotation();
    Vec3 s = e.transform->LossyScale();
    return ToBt(q, p + q * (s * e.collider->Center()));
}

btTransform PhysicsWorldImpl::RelativePose(const ColliderEntry& e, const BodyEntry& b) const {
    if (e.transform == b.transform) {
        return btTransform(btQuaternion::getIdentity(), ToBt(e.transform->LossyScale() * e.collider->Center()));
    }
    btTransform body = ToBt(b.transform->Rotation(), b.transform->Position());
    return body.inverse() * ColliderWorldPose(e);
}

void PhysicsWorldImpl::PushTransforms() {
    if (!world_) {
        return;
    }
    for (const Ref<Transform>& ref : world_->TakeChangedTransforms()) {
        Transform* t = ref.Get();
        if (!t) {
            continue;
        }
        auto it = slots_.find(t);
        if (it == slots_.end()) {
            continue;
        }
        if (BodyEntry* b = it->second.body; b && b->inWorld) {
            PushBodyPose(*b);
        }
        for (ColliderEntry* e : it->second.colliders) {
            PushColliderPose(*e);
        }
    }
    if (!poseDirty_.empty()) {
        auto list = std::move(poseDirty_);
        poseDirty_.clear();
        for (ColliderEntry* e : list) {
            e->poseQueued = false;
            if (!e->retired) {
                PushColliderPose(*e);
            }
        }
    }
}

void PhysicsWorldImpl::PushBodyPose(BodyEntry& b) {
    Vec3 p = b.transform->Position();
    Quat q = b.transform->Rotation();
    if (p == b.syncedPosition && q == b.syncedRotation) {
        return; // the pose we wrote back ourselves
    }
    btTransform to = ToBt(q, p);
    if (NeedsSweep(b, to)) {
        Sweep(b, b.lastPose, to);
    }
    // A teleport: both poses, so that a kinematic body does not get the jump as velocity either.
    b.body->setWorldTransform(to);
    b.body->setInterpolationWorldTransform(to);
    b.syncedPosition = p;
    b.syncedRotation = q;
    b.lastPose = to;
    UpdateFollowers(b);
}

void PhysicsWorldImpl::PushColliderPose(ColliderEntry& e) {
    if (e.retired || e.rep == RepKind::None) {
        return;
    }
    if (FindBody(e.transform) != e.body || e.transform->LossyScale() != e.scale) {
        QueueRebuild(&e); // re-parented under another body, or scaled: rebuild before the step
        return;
    }
    if (e.rep == RepKind::Static) {
        const btTransform pose = ColliderWorldPose(e);
        const btTransform& built = e.bt->getWorldTransform();
        if (pose.getOrigin() == built.getOrigin() && pose.getBasis() == built.getBasis()) {
            // Placed where it already is (a freshly instantiated object reports its transform
            // changed): a box refresh would move it back into the broadphase's moving tree.
            return;
        }
        e.bt->setWorldTransform(pose);
        e.bt->setInterpolationWorldTransform(e.bt->getWorldTransform());
        dynamics_->updateSingleAabb(e.bt.get());
        return;
    }
    btTransform offset = RelativePose(e, *e.body);
    if (SameTransform(offset, e.offset)) {
        return;
    }
    e.offset = offset;
    if (e.rep == RepKind::Child && e.body->direct) {
        e.body->compoundDirty = true; // moved off the body's origin: it needs a compound now
    } else if (e.rep == RepKind::Child && e.childIndex >= 0 && !e.body->compoundDirty) {
        static_cast<btCompoundShape*>(e.body->shape.get())->updateChildTransform(e.childIndex, offset, true);
    } else if (e.rep == RepKind::Follower) {
        UpdateFollowers(*e.body);
    }
}

void PhysicsWorldImpl::UpdateFollowers(BodyEntry& b) {
    for (ColliderEntry* f : b.triggers) {
        btTransform pose = b.body->getWorldTransform() * f->offset;
        f->bt->setWorldTransform(pose);
        f->bt->setInterpolationWorldTransform(pose);
    }
}

void PhysicsWorldImpl::PushBodies(float dt) {
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        if (!b.inWorld) {
            continue;
        }
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        b.preStepVelocity = Vec3(0.0f);
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            btTransform to = body.getWorldTransform();
            if (rb.hasMovePosition_) {
                to.setOrigin(ToBt(rb.movePosition_));
            }
            if (rb.hasMoveRotation_) {
                to.setRotation(ToBt(glm::normalize(rb.moveRotation_)));
            }
            rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
            if (NeedsSweep(b, to)) {
                Sweep(b, b.lastPose, to);
            }
            body.setWorldTransform(to);
            if (b.kinematic) {
                // Leave the interpolation pose behind: Bullet turns the move into a velocity.
                b.preStepVelocity = FromBt(to.getOrigin() - body.getInterpolationWorldTransform().getOrigin()) / dt;
                b.pullPose = true;
            } else {
                body.setInterpolationWorldTransform(to);
            }
        }
        if (!b.kinematic) {
            if (rb.velocityDirty_) {
                body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
                body.setAngularVelocity(ToBt(glm::radians(rb.angularVelocity_)) * body.getAngularFactor());
            }
            if (rb.force_ != Vec3(0.0f)) {
                body.applyCentralForce(ToBt(rb.force_));
            }
            b.preStepVelocity = FromBt(body.getLinearVelocity());
        }
        rb.velocityDirty_ = false;
        rb.force_ = Vec3(0.0f);
        UpdateFollowers(b);
    }
}

void PhysicsWorldImpl::PullBodies() {
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        if (!b.inWorld) {
            continue;
        }
        const btTransform& x = b.body->getWorldTransform();
        b.lastPose = x;
        if (b.kinematic && !b.pullPose) {
            continue;
        }
        b.pullPose = false;
        Rigidbody& rb = *b.rb;
        if (!b.kinematic) {
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = glm::degrees(FromBt(b.body->getAngularVelocity()));
        }
        Vec3 p = FromBt(x.getOrigin());
        Quat q = FromBt(x.getRotation());
        if (p != b.syncedPosition || q != b.syncedRotation) {
            b.transform->SetPositionAndRotation(p, q);
            // Remember what the transform reports, so the next push can tell our write from code's.
            b.syncedPosition = b.transform->Position();
            b.syncedRotation = b.transform->Rotation();
        }
    }
}

void PhysicsWorldImpl::Sweep(BodyEntry& b, const btTransform& from, const btTransform& to) {
    auto sweepOne = [&](ColliderEntry* e) {
        if (!e->shape || !e->shape->isConvex()) {
            return;
        }
        SweepCallback cb(*this, b, *e);
        dynamics_->convexSweepTest(static_cast<const btConvexShape*>(e->shape.get()), from * e->offset, to * e->offset,
                                   cb);
    };
    for (ColliderEntry* e : b.solids) {
        sweepOne(e);
    }
    for (ColliderEntry* e : b.triggers) {
        sweepOne(e);
    }
}

void PhysicsWorldImpl::AddSweptHit(ColliderEntry* mover, ColliderEntry* hit, Vec3 point, Vec3 normal) {
    swept_.push_back(SweptHit{mover, hit, point, normal});
}

ColliderEntry* PhysicsWorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
    const ObjectTag* t = TagOf(o);
    if (!t) {
        return nullptr;
    }
    if (t->single) {
        return t->single;
    }
    if (!t->body || t->body->solids.empty()) {
        return nullptr;
    }
    const auto& solids = t->body->solids;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < solids.size()) {
        return solids[static_cast<size_t>(childIndex)];
    }
    return solids.size() == 1 ? solids.front() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorldImpl::Step(World& world, float dt) {
    if (shutdown_) {
        return;
    }
    world_ = &world;
    if (dt != fixedDt_) {
        fixedDt_ = dt;
        for (auto& b : bodies_) {
            b->flagsDirty = true; // drag depends on the step
        }
    }
    ApplyPending();
    stepping_ = true;
    PushTransforms();
    if (HasPending()) {
        ApplyPending(); // a collider was re-parented or scaled by code
    }
    PushBodies(dt);
    // One internal step of exactly dt: no sub-stepping, no interpolation.
    dynamics_->stepSimulation(dt, 0);
    ++steps_;
    PullBodies();
    stepping_ = false;
    CollectPairs();
    Diff();
    Dispatch();
}

void PhysicsWorldImpl::CollectPairs() {
    scratch_.clear();
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        float threshold = trigger ? kTriggerContactDistance : kSolidContactDistance;
        size_t start = scratch_.size();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (trigger ? pt.getDistance() > threshold : pt.getDistance() >= threshold) {
                continue;
            }
            ColliderEntry* e0 = Resolve(o0, pt.m_index0);
            ColliderEntry* e1 = Resolve(o1, pt.m_index1);
            if (!e0 || !e1 || e0 == e1 || e0->retired || e1->retired || (!e0->body && !e1->body)) {
                continue;
            }
            if (!LayerPairCollides(LayerOf(e0), LayerOf(e1))) {
                continue;
            }
            AddPoint(start, e0, e1, trigger,
                     PointRecord{FromBt(pt.getPositionWorldOnA()), FromBt(pt.getPositionWorldOnB()),
                                 FromBt(pt.m_normalWorldOnB), pt.getDistance()});
        }
    }
    for (const SweptHit& s : swept_) {
        if (s.hit->retired || s.mover->retired) {
            continue;
        }
        // The mover passed through this collider during the teleport; report it as touching now.
        PointRecord p{s.point, s.point, s.normal, 0.0f};
        AddPoint(scratch_.size(), s.mover, s.hit, s.mover->trigger || s.hit->trigger, p);
    }
    swept_.clear();
    std::sort(scratch_.begin(), scratch_.end(), [](const PairRecord& a, const PairRecord& b) { return a.key < b.key; });
    // The same pair can come from two manifolds (or a manifold and a sweep): merge them.
    size_t out = 0;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        if (out > 0 && scratch_[out - 1].key == scratch_[i].key) {
            PairRecord& into = scratch_[out - 1];
            for (int k = 0; k < scratch_[i].count && into.count < static_cast<int>(into.points.size()); ++k) {
                into.points[into.count++] = scratch_[i].points[static_cast<size_t>(k)];
            }
            into.trigger = into.trigger || scratch_[i].trigger;
        } else {
            if (out != i) {
                scratch_[out] = scratch_[i];
            }
            ++out;
        }
    }
    scratch_.resize(out);
    for (PairRecord& p : scratch_) {
        std::sort(p.points.begin(), p.points.begin() + p.count,
                  [](const PointRecord& a, const PointRecord& b) { return a.distance < b.distance; });
    }
}

void PhysicsWorldImpl::AddPoint(size_t manifoldStart, ColliderEntry* e0, ColliderEntry* e1, bool trigger,
                                const PointRecord& point) {
    PointRecord p = point;
    if (e0->id > e1->id) {
        std::swap(e0, e1);
        std::swap(p.onA, p.onB);
        p.normalOnB = -p.normalOnB;
    }
    std::uint64_t key = PairKey(e0, e1);
    for (size_t i = manifoldStart; i < scratch_.size(); ++i) {
        PairRecord& r = scratch_[i];
        if (r.key == key) {
            if (r.count < static_cast<int>(r.points.size())) {
                r.points[r.count++] = p;
            } else {
                // Keep the deepest points.
                auto shallowest =
                    std::max_element(r.points.begin(), r.points.end(), [](const PointRecord& a, const PointRecord& b) {
                        return a.distance < b.distance;
                    });
                if (p.distance < shallowest->distance) {
                    *shallowest = p;
                }
            }
            return;
        }
    }
    PairRecord r;
    r.key = key;
    r.a = e0;
    r.b = e1;
    r.trigger = trigger;
    r.points[0] = p;
    r.count = 1;
    scratch_.push_back(r);
}

void PhysicsWorldImpl::Diff() {
    std::swap(old_, pairs_);
    std::swap(pairs_, scratch_);
    enters_.clear();
    stays_.clear();
    exits_.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < old_.size() || j < pairs_.size()) {
        if (i < old_.size() && old_[i].ended) {
            ++i; // its exit went out when its collider left
            continue;
        }
        if (j == pairs_.size() || (i < old_.size() && old_[i].key < pairs_[j].key)) {
            exits_.push_back(i++);
        } else if (i == old_.size() || pairs_[j].key < old_[i].key) {
            enters_.push_back(j++);
        } else {
            if (old_[i].trigger != pairs_[j].trigger) {
                // A collider switched between trigger and solid: the old contact ends, a new begins.
                exits_.push_back(i);
                enters_.push_back(j);
            } else {
                pairs_[j].announced = old_[i].announced;
                stays_.push_back(j);
            }
            ++i;
            ++j;
        }
    }
}

void PhysicsWorldImpl::Dispatch() {
    dispatching_ = true;
    for (size_t idx : enters_) {
        PairRecord& p = pairs_[idx];
        for (int side = 0; side < 2 && !p.ended; ++side) {
            p.announced |= static_cast<std::uint8_t>(1 << side);
            DeliverSide(p, side == 0, Event::Enter, &p.ended);
            DrainExits();
        }
    }
    for (size_t idx : stays_) {
        PairRecord& p = pairs_[idx];
        for (int side = 0; side < 2 && !p.ended; ++side) {
            DeliverSide(p, side == 0, Event::Stay, &p.ended);
            DrainExits();
        }
    }
    for (size_t idx : exits_) {
        PairRecord& p = old_[idx];
        for (int side = 0; side < 2; ++side) {
            if (p.announced & (1 << side)) {
                DeliverSide(p, side == 0, Event::Exit, nullptr);
                DrainExits();
            }
        }
    }
    dispatching_ = false;
}

void PhysicsWorldImpl::DeliverSide(PairRecord& pair, bool sideA, Event ev, const bool* ended) {
    ColliderEntry* self = sideA ? pair.a : pair.b;
    ColliderEntry* other = sideA ? pair.b : pair.a;
    std::uint32_t bit = HookBit(pair.trigger, static_cast<int>(ev));
    // The behaviours of the collider's object hear about it, and those of the body's object too
    // when the collider sits on a child of the body.
    GameObject* targets[2] = {self->object, nullptr};
    if (self->body && !self->body->retired && self->body->object != self->object) {
        targets[1] = self->body->object;
    }
    bool built = false;
    Collision collision;
    for (GameObject* go : targets) {
        if (!go || !go->IsAlive()) {
            continue;
        }
        const auto& comps = go->Components();
        // Index loop: a hook may add components to this object.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!(c->HookMask() & bit) || !c->IsAlive() || !c->IsActiveAndEnabled()) {
                continue;
            }
            if (ended && *ended) {
                return;
            }
            auto* behaviour = static_cast<Behaviour*>(c); // only behaviours have hook bits
            HookScope scope(hookDepth_);
            if (pair.trigger) {
                Collider& otherCollider = *other->collider;
                switch (ev) {
                case Event::Enter:
                    behaviour->OnTriggerEnter(otherCollider);
                    break;
                case Event::Stay:
                    behaviour->OnTriggerStay(otherCollider);
                    break;
                case Event::Exit:
                    behaviour->OnTriggerExit(otherCollider);
                    break;
                }
                continue;
            }
            if (!built) {
                built = true;
                collision.collider_ = other->collider;
                BodyEntry* ob = other->body && !other->body->retired ? other->body : nullptr;
                collision.rigidbody_ = ob ? ob->rb : nullptr;
                Vec3 selfVelocity = self->body && !self->body->retired ? self->body->preStepVelocity : Vec3(0.0f);
                Vec3 otherVelocity = ob ? ob->preStepVelocity : Vec3(0.0f);
                collision.relativeVelocity_ = otherVelocity - selfVelocity;
                collision.count_ = ev == Event::Exit ? 0 : pair.count;
                for (int k = 0; k < collision.count_; ++k) {
                    const PointRecord& p = pair.points[static_cast<size_t>(k)];
                    ContactPoint& cp = collision.contacts_[static_cast<size_t>(k)];
                    cp.point = (p.onA + p.onB) * 0.5f;
                    cp.normal = sideA ? p.normalOnB : -p.normalOnB;
                    cp.separation = p.distance;
                }
            }
            switch (ev) {
            case Event::Enter:
                behaviour->OnCollisionEnter(collision);
                break;
            case Event::Stay:
                behaviour->OnCollisionStay(collision);
                break;
            case Event::Exit:
                behaviour->OnCollisionExit(collision);
                break;
            }
        }
    }
}

void PhysicsWorldImpl::EndPairsOf(ColliderEntry* e, LeaveCase why) {
    for (PairRecord& p : pairs_) {
        if (p.ended || (p.a != e && p.b != e)) {
            continue;
        }
        p.ended = true;
        if (p.announced) {
            exitQueue_.push_back(QueuedExit{p, e, why});
        }
    }
    // Outside physics hooks the exits go out now; inside one, right after it returns.
    if (hookDepth_ == 0) {
        DrainExits();
    }
}

void PhysicsWorldImpl::DrainExits() {
    if (draining_) {
        return;
    }
    draining_ = true;
    while (!exitQueue_.empty()) {
        QueuedExit x = exitQueue_.front();
        exitQueue_.pop_front();
        for (int side = 0; side < 2; ++side) {
            if (!(x.pair.announced & (1 << side))) {
                continue;
            }
            ColliderEntry* self = side == 0 ? x.pair.a : x.pair.b;
            // The leaving side hears about it only when just its collider was switched off; a
            // deactivated or destroyed object's behaviours are off or gone.
            if (self == x.leaving && x.leaveCase != LeaveCase::Disabled) {
                continue;
            }
            DeliverSide(x.pair, side == 0, Event::Exit, nullptr);
        }
    }
    draining_ = false;
}

int PhysicsWorldImpl::TouchingPairCount() const {
    return static_cast<int>(std::count_if(pairs_.begin(), pairs_.end(), [](const PairRecord& p) { return !p.ended; }));
}

// ---------------------------------------------------------------------------------------------
// Queries

bool PhysicsWorldImpl::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                               QueryTriggerInteraction triggers) {
    if (shutdown_) {
        return false;
    }
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    // Outside the step and the hooks, bring Bullet up to date first: objects made or moved by code
    // since the last step are seen.
    if (!stepping_ && !dispatching_ && hookDepth_ == 0) {
        CatchUp();
    }
    Vec3 dir = direction / length;
    float distance = std::min(maxDistance, Physics::kMaxRayLength);
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * distance);
    bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                       (triggers == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
    RayCallback cb(*this, mask, hitTriggers);
    dynamics_->rayTest(from, to, cb);
    if (!cb.best) {
        return false;
    }
    ColliderEntry* e = cb.best;
    hit.collider = e->collider;
    hit.rigidbody = e->body && !e->body->retired ? e->body->rb : nullptr;
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    btVector3 n = cb.normal;
    hit.normal = n.length2() > 0 ? FromBt(n.normalized()) : -dir;
    return true;
}

} // namespace engine::detail
