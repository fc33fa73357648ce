#include "engine/core/world.h"
#include "engine/physics/detail/bullet_convert.h"
#include "engine/physics/detail/layer_matrix.h"
#include "engine/physics/detail/physics_world_impl.h"

// Pose sync: transforms set by code are pushed into Bullet before a step (teleports, swept when
// they are long enough to skip a collider), and the poses and velocities of dynamic bodies are
// pulled back after it (a fast one stopped first at the first static collider on its way,
// fast_motion.cpp).

namespace engine::detail {

namespace {

bool NeedsSweep(const BodyEntry& b, const btTransform& to) {
    float d = (to.getOrigin() - b.lastPose.getOrigin()).length();
    return b.minExtent > 0.0f && d > b.minExtent && d <= kMaxSweepDistance;
}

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

} // namespace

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
    b.movedByCode = true;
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
                b.movedByCode = true;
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
        PrepareFastMotion(b);
    }
}

void PhysicsWorldImpl::PullBodies() {
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        if (!b.inWorld) {
            continue;
        }
        StopAtFirstContact(b);
        const btTransform& x = b.body->getWorldTransform();
        b.lastPose = x;
        b.pulledPose = x;
        b.movedByCode = false;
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

} // namespace engine::detail
