#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics.h"

// Structural changes: colliders and bodies that come and go, and the Bullet objects built for
// them. Changes are queued as they happen and applied at the start of a step or before a query.

namespace engine::detail {

namespace {

// Static colliders built in one batch at least this large are added to Bullet in shuffled order.
constexpr size_t kShuffledBatch = 64;

// Rigidbody drag (v /= 1 + drag * dt each step) expressed as Bullet's damping (v *= (1 - d)^dt).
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

} // namespace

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
    b.pulledPose = info.m_startWorldTransform;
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

} // namespace engine::detail
