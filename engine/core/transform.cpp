/*
 * Stores a local pose per transform and derives the world pose from it on demand through the
 * parent chain. Setters write the local values and call Invalidate, which marks the whole subtree
 * dirty; the next world read goes through UpdateCache, which refreshes the ancestors first. World
 * setters convert their input into the parent's space and store only local values. The parent
 * pointer and the parent's child list describe the same link from both ends, so they have to
 * change together. Watched transforms also report changes to their world's queue.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Transform::~Transform() {
    // Normally the scene unlinks a freed subtree first; this covers objects freed on their own.
    if (parent_) {
        parent_->RemoveChild(this);
    }
    // Child pointers do not own, so the children live on as roots; without this their parent
    // pointer would dangle.
    for (Transform* c : children_) {
        c->parent_ = nullptr;
    }
}

// Visits the whole subtree even where nodes are already dirty, because each node also has to raise
// hasChanged_, join the queue and get OnPoseChanged.
void Transform::Invalidate() {
    dirty_ = true;
    hasChanged_ = true;
    // queued_ keeps a transform to one queue entry however often it moves, until
    // World::TakeChangedTransforms resets it.
    if (watched_ && !queued_) {
        if (World* w = GetWorld()) {
            queued_ = true;
            w->QueueChanged(this);
        }
    }
    OnPoseChanged();
    for (Transform* c : children_) {
        c->Invalidate();
    }
}

// Queues the transform at once, so the reader of the queue gets its present pose without waiting
// for a move. Turning watching off leaves an entry that is already queued.
void Transform::SetWatched(bool watched) {
    watched_ = watched;
    if (watched && !queued_) {
        if (World* w = GetWorld()) {
            queued_ = true;
            w->QueueChanged(this);
        }
    }
}

void Transform::UpdateCache() const {
    if (!dirty_) {
        return;
    }
    Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // The call refreshes the parent's cache, which is what makes the direct read of
        // parent_->worldRotation_ on the next line current. Keep this order.
        localToWorld_ = parent_->LocalToWorldMatrix() * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Invalidate();
}

void Transform::SetLocalRotation(Quat q) {
    // Quaternion products drift away from unit length, so each rotation setter normalizes before
    // storing.
    localRotation_ = glm::normalize(q);
    Invalidate();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Invalidate();
}

const Mat4& Transform::LocalToWorldMatrix() const {
    UpdateCache();
    return localToWorld_;
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Invalidate();
}

Quat Transform::Rotation() const {
    UpdateCache();
    return worldRotation_;
}

void Transform::SetRotation(Quat q) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    Invalidate();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    Invalidate();
}

Vec3 Transform::LossyScale() const {
    // Taking the world rotation out of the matrix leaves the scale on the diagonal: a child scaled
    // 3 under an unrotated parent scaled 2 reads 6.
    Mat3 m = glm::mat3_cast(glm::inverse(Rotation())) * Mat3(LocalToWorldMatrix());
    return {m[0][0], m[1][1], m[2][2]};
}

void Transform::Translate(Vec3 delta, Space space) {
    if (space == Space::World) {
        SetPosition(Position() + delta);
    } else {
        // The delta is rotated but not scaled, so its length stays in world units whatever the
        // object's scale.
        SetPosition(Position() + TransformDirection(delta));
    }
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat r = math::Euler(euler);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * math::AngleAxis(degrees, axis));
    } else {
        SetRotation(math::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = math::AngleAxis(degrees, axis);
    // Swings the offset from the pivot: pivot (1,0,0), position (2,0,0) and 180 degrees about Y
    // turn the offset (1,0,0) into (-1,0,0), giving position (0,0,0).
    Vec3 pos = point + q * (Position() - point);
    SetPositionAndRotation(pos, q * Rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - Position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (glm::dot(d, d) > 1e-12f) {
        SetRotation(math::LookRotation(d, up));
    }
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    return Vec3(LocalToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(p, 1.0f));
}
Vec3 Transform::TransformVector(Vec3 v) const {
    return Vec3(LocalToWorldMatrix() * Vec4(v, 0.0f));
}
Vec3 Transform::InverseTransformVector(Vec3 v) const {
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(v, 0.0f));
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return true;
    }
    // Parenting to itself or to a descendant would close a loop, and the walks up and down the
    // hierarchy would not end.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        return false;
    }
    // Objects are owned by their scene, so a link across two scenes is refused.
    if (parent && parent->gameObject()->GetScene() != gameObject()->GetScene()) {
        return false;
    }
    // The world pose has to be read before the links change, since a dirty cache would otherwise
    // be rebuilt under the new parent.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent_) {
        parent_->RemoveChild(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(pos);
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rot);
            Vec3 ps = parent_->LossyScale();
            // World scale 6 under a parent scaled 2 gives local 3. An axis where the parent's
            // scale is 0 cannot be divided and gets 0.
            localScale_ =
                Vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0);
        } else {
            localPosition_ = pos;
            localRotation_ = rot;
            localScale_ = scale;
        }
    }
    OnParentChanged();
    // Needed even when the local pose was kept, because the same local pose means another world
    // pose under the new parent.
    Invalidate();
    GameObject* go = gameObject();
    // A root counts as having an active parent. The object may switch between active and inactive
    // by moving.
    bool parentActive = !parent_ || parent_->gameObject()->ActiveInHierarchy();
    go->RefreshActiveInHierarchy(parentActive);
    return true;
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop walks a copy.
    auto copy = children_;
    for (Transform* c : copy) {
        c->SetParent(nullptr, true);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& s = parent_->children_;
    // The index is clamped after the erase, against the shortened list. With three children two
    // remain, so SetAsLastSibling's 1 << 30 becomes 2, the end.
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // "Body/Head" yields the part "Body" and leaves "Head" for the next round. An empty path
        // returns this transform itself.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            // The first living child with the name is taken for good; a later sibling of the same
            // name is not tried if the rest of the path fails.
            if (c->gameObject()->IsAlive() && c->gameObject()->Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
}

void Transform::VisitFields(FieldVisitor& v) {
    // Pose fields go through the setters so that the world cache stays right.
    Vec3 p = localPosition_;
    Quat q = localRotation_;
    Vec3 s = localScale_;
    Field(v, "position", p);
    Field(v, "rotation", q);
    Field(v, "scale", s);
    // The visitor works on copies, so one that only reads leaves the cache and the change flags
    // untouched.
    if (p != localPosition_ || q != localRotation_ || s != localScale_) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
        localScale_ = s;
        Invalidate();
    }
}

} // namespace engine
