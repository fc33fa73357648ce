#include "engine/physics/detail/physics_world_impl.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/layer_matrix.h"
#include "engine/physics/physics.h"

// The Bullet world itself: its set-up, the collision filters, the step and ray casts. The
// structural changes, the pose sync and the contact notifications each have their own file
// (physics_world_changes.cpp, physics_world_poses.cpp, physics_world_contacts.cpp).

namespace engine::detail {

namespace {

/// Contact manifolds and collision algorithms Bullet keeps in its pools before it allocates more.
constexpr int kContactPoolSize = 256;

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

} // namespace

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

namespace {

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

    /// Called with the step's contacts that need a response, before the solver sees them.
    std::function<void(const std::vector<btPersistentManifold*>&)> beforeSolve;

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
        if (beforeSolve) {
            beforeSolve(manifolds_);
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
    auto world =
        std::make_unique<EngineDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world->beforeSolve = [this](const std::vector<btPersistentManifold*>& manifolds) { LiftOntoGround(manifolds); };
    dynamics_ = std::move(world);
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
