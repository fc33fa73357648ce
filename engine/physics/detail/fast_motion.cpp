// Motion that a discrete step gets wrong against thin colliders.
//
// A body moved by code is put at its new pose as it is, and the solver pushes it out of whatever
// it was put into by a fifth of the overlap per step (Bullet's contact error reduction). Moved
// along the track every frame, up a ramp, the body goes into the ramp by the rise of each move
// faster than it comes out: at 15 m/s up a 22 degree ramp the overlap builds up to half a metre,
// more than the ramp and the body's own radius, and the contact then pushes it out of the far
// side. So a body moved level by code is lifted onto the ground it was moved into: inside the
// step, from the contacts the step has just found (no query of its own), before the solver runs.
//
// A body whose own velocity carries it further in one step than a fraction of its size (a fall
// under strong gravity) can end the step deep inside a thin deck or past it. Bullet's continuous
// collision sweeps a sphere at the body's origin, which for a body whose shapes sit off its
// origin (a runner's capsule above her feet) is the wrong place, so the engine sweeps the body's
// own shapes and stops it where it first meets a static collider.

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/layer_matrix.h"
#include "engine/physics/detail/physics_world_impl.h"

namespace engine::detail {

namespace {

// Ground is a surface whose normal is within 45 degrees of up: floors and ramps.
constexpr float kGroundNormalY = 0.7071f;
// A move by code that changes the height by no more than this is level (steering changes none).
constexpr float kLevelMove = 1e-3f;
// The rise a move may be lifted by, per metre moved sideways (the steepest ground, 45 degrees).
constexpr float kMaxRisePerMetre = 1.0f;
// Overlaps shallower than this are the solver's: a resting contact hovers around zero. A body is
// lifted, or stopped, this far inside the surface rather than just touching it: a compound body's
// shapes only meet what they overlap, and the contact must stay for the solver to take the speed
// into the surface (and for the pair to go on touching).
constexpr float kContactDepth = 0.01f;
// A step shorter than this fraction of a body's smallest extent is left to the discrete step.
constexpr float kFastMotionFraction = 0.25f;
// A hit counts only when the step moves the body into the surface by more than this (Bullet's own
// allowance for continuous collision): a body sliding along a floor it touches is not stopped.
constexpr float kAllowedPenetration = 0.04f;

bool IsStaticSolid(const btCollisionObject* o) {
    const ObjectTag* t = TagOf(o);
    return t && t->single && !t->body && !t->single->retired && !t->single->trigger && o->hasContactResponse();
}

// The first static collider a body's shapes meet on their way, moving into it.
struct FirstHit final : btCollisionWorld::ConvexResultCallback {
    FirstHit(const btCollisionObject& self, const btVector3& motion) : self_(self), motion_(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != &self_ && IsStaticSolid(o) && ObjectsMayCollide(TagOf(&self_), TagOf(o));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // n points from the hit collider towards the body.
        if (motion_.dot(n) < -kAllowedPenetration && r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
        }
        return m_closestHitFraction;
    }
    btVector3 normal{0.0f, 0.0f, 0.0f};

private:
    const btCollisionObject& self_;
    btVector3 motion_;
};

} // namespace

void PhysicsWorldImpl::PrepareFastMotion(BodyEntry& b) {
    b.preStepPose = b.body->getWorldTransform();
    b.walkRise = 0.0f;
    b.lift = 0.0f;
    if (!b.movedByCode || b.kinematic || b.solids.empty()) {
        return;
    }
    const btVector3 move = b.preStepPose.getOrigin() - b.pulledPose.getOrigin();
    const float sideways = btVector3(move.x(), 0.0f, move.z()).length();
    // Only level moves are walks: one that also goes up or down (a dive into a hole, a hop out of
    // a pool) is the code's own path, and a jump to another place is a respawn.
    if (sideways >= 1e-4f && std::abs(move.y()) <= kLevelMove && sideways <= kMaxSweepDistance) {
        b.walkRise = sideways * kMaxRisePerMetre;
    }
}

namespace {

// The body a Bullet object stands for when it is a body that walked this step.
BodyEntry* Walker(const btCollisionObject* o) {
    const ObjectTag* t = TagOf(o);
    return t && !t->single && t->body && !t->body->retired && t->body->walkRise > 0.0f ? t->body : nullptr;
}

} // namespace

void PhysicsWorldImpl::LiftOntoGround(const std::vector<btPersistentManifold*>& manifolds) {
    std::vector<BodyEntry*>& lifted = liftScratch_;
    lifted.clear();
    for (btPersistentManifold* m : manifolds) {
        // The normal points from the second object to the first: towards the walker when it is
        // the first, away from it when it is the second.
        BodyEntry* b = nullptr;
        float towards = 1.0f;
        if (BodyEntry* w = Walker(m->getBody0()); w && IsStaticSolid(m->getBody1())) {
            b = w;
        } else if (BodyEntry* w1 = Walker(m->getBody1()); w1 && IsStaticSolid(m->getBody0())) {
            b = w1;
            towards = -1.0f;
        } else {
            continue;
        }
        for (int i = 0; i < m->getNumContacts(); ++i) {
            const btManifoldPoint& pt = m->getContactPoint(i);
            const float depth = -pt.getDistance();
            const float up = towards * pt.m_normalWorldOnB.y();
            if (depth > kContactDepth && up >= kGroundNormalY) {
                if (b->lift == 0.0f) {
                    lifted.push_back(b);
                }
                b->lift = std::max(b->lift, (depth - kContactDepth) / up);
            }
        }
    }
    for (BodyEntry* b : lifted) {
        const btVector3 rise(0.0f, std::min(b->lift, b->walkRise), 0.0f);
        btTransform pose = b->body->getWorldTransform();
        pose.getOrigin() += rise;
        b->body->setWorldTransform(pose);
        b->body->setInterpolationWorldTransform(pose);
        // Its contacts move with it, so the solver sees the overlaps that are left.
        for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
            const bool first = m->getBody0() == b->body.get();
            if (!first && m->getBody1() != b->body.get()) {
                continue;
            }
            for (int k = 0; k < m->getNumContacts(); ++k) {
                btManifoldPoint& pt = m->getContactPoint(k);
                const float towards = first ? 1.0f : -1.0f;
                (first ? pt.m_positionWorldOnA : pt.m_positionWorldOnB) += rise;
                pt.m_distance1 += towards * rise.dot(pt.m_normalWorldOnB);
            }
        }
    }
}

void PhysicsWorldImpl::StopAtFirstContact(BodyEntry& b) {
    if (b.kinematic || b.solids.empty() || b.minExtent <= 0.0f) {
        return;
    }
    const btTransform& to = b.body->getWorldTransform();
    const btVector3 motion = to.getOrigin() - b.preStepPose.getOrigin();
    const float distance = motion.length();
    if (distance <= b.minExtent * kFastMotionFraction || distance > kMaxSweepDistance) {
        return;
    }
    FirstHit hit(*b.body, motion);
    for (ColliderEntry* e : b.solids) {
        if (e->shape && e->shape->isConvex()) {
            dynamics_->convexSweepTest(static_cast<const btConvexShape*>(e->shape.get()), b.preStepPose * e->offset,
                                       to * e->offset, hit);
        }
    }
    if (!hit.hasHit()) {
        return;
    }
    // Where the shapes first touch, and a little further in; the velocity is kept, and the next
    // step's contact takes it.
    const float fraction = std::min(1.0f, hit.m_closestHitFraction + kContactDepth / -motion.dot(hit.normal));
    btTransform stop = to;
    stop.setOrigin(b.preStepPose.getOrigin() + motion * fraction);
    b.body->setWorldTransform(stop);
    b.body->setInterpolationWorldTransform(stop);
}

} // namespace engine::detail
