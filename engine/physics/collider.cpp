/*
 * Ties a collider component to its world's physics system: enabling registers it, disabling
 * removes it, and the setters report real changes. Those reports only queue work, which the
 * physics world applies later. The physics world sets entry_ on registration and clears it on
 * removal, so a setter on a disabled collider just stores the value for the next enable.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/detail/physics_world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Normally OnDisable has already taken the collider out of the world.
    if (entry_ && world_) {
        world_->Impl().ForgetCollider(*this);
    }
}

void Collider::OnEnable() {
    World* w = GetWorld();
    if (!w) {
        return;
    }
    world_ = &w->GetOrAddSystem<PhysicsWorld>();
    world_->Impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) {
        world_->Impl().RemoveCollider(*this);
    }
}

void Collider::ShapeChanged() {
    if (entry_ && world_) {
        world_->Impl().ColliderShapeChanged(*this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        ShapeChanged();
    }
}

void Collider::SetCenter(Vec3 center) {
    if (center != center_) {
        center_ = center;
        if (entry_ && world_) {
            // The centre only places the shape, so this queues a pose update and no rebuild.
            world_->Impl().ColliderPoseChanged(*this);
        }
    }
}

void Collider::SetFriction(float friction) {
    friction = std::clamp(friction, 0.0f, 1.0f);
    if (friction != friction_) {
        friction_ = friction;
        // Friction is copied to the Bullet object when that is set up, so a new value needs the
        // rebuild too.
        ShapeChanged();
    }
}

void Collider::SetBounciness(float bounciness) {
    bounciness = std::clamp(bounciness, 0.0f, 1.0f);
    if (bounciness != bounciness_) {
        bounciness_ = bounciness;
        ShapeChanged();
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->Parent()) {
        // A disabled body does not end the walk: the collider goes to the next enabled one further
        // up.
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) {
            return rb;
        }
    }
    return nullptr;
}

Bounds Collider::GetBounds() const {
    Bounds local = LocalBounds();
    const Mat4& m = transform()->LocalToWorldMatrix();
    Vec3 mn(0.0f);
    Vec3 mx(0.0f);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign on x, y and z: i = 5 gives (+, -, +).
        Vec3 corner = local.center + local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        Vec3 w = Vec3(m * Vec4(corner, 1.0f));
        // The first corner seeds both limits; starting from zero would stretch the box to the
        // world origin.
        mn = i == 0 ? w : glm::min(mn, w);
        mx = i == 0 ? w : glm::max(mx, w);
    }
    return Bounds::FromMinMax(mn, mx);
}

void Collider::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    bool trigger = isTrigger_;
    Vec3 center = center_;
    float friction = friction_;
    float bounciness = bounciness_;
    Field(v, "isTrigger", trigger);
    Field(v, "center", center);
    Field(v, "friction", friction);
    Field(v, "bounciness", bounciness);
    // Through the setters, so that a live collider picks the change up at the next step.
    SetIsTrigger(trigger);
    SetCenter(center);
    SetFriction(friction);
    SetBounciness(bounciness);
}

} // namespace engine
