#pragma once
// Engine internal: the Bullet side of the physics module. Only physics .cpp files include this.
//
// Representation. Every enabled collider has a ColliderEntry and every enabled rigid body a
// BodyEntry. In Bullet, a static collider is one btCollisionObject; a body is one btRigidBody whose
// shape is its only solid collider's shape when that sits at the body's origin, and otherwise a
// compound of its solid colliders (on its object and on descendants without a nearer body); a
// trigger collider of a body is a kinematic no-response btCollisionObject that follows the body. Each Bullet object's
// user pointer is an ObjectTag naming the collider (or the body).
//
// Entries keep their id for as long as the collider stays enabled, whatever Bullet objects are
// rebuilt under them, so touching pairs (keyed by the two ids) survive rebuilds. Entries of
// colliders that leave are retired and freed at the next ApplyPending, never during a dispatch.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/shape_builder.h"
#include "engine/physics/query_trigger_interaction.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class World;
class Transform;
class Behaviour;

namespace detail {

struct BodyEntry;
struct ColliderEntry;

/// Stored in every Bullet object's user pointer.
struct ObjectTag {
    ColliderEntry* single = nullptr; // the collider a static object or trigger follower stands for
    BodyEntry* body = nullptr;       // the body it belongs to (null for static colliders)
};

enum class RepKind { None, Static, Follower, Child };

struct ColliderEntry {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    GameObject* object = nullptr;
    std::uint32_t id = 0;
    size_t index = 0; // position in PhysicsWorldImpl::colliders_

    BodyEntry* body = nullptr;
    RepKind rep = RepKind::None;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshStore> mesh;
    std::unique_ptr<btCollisionObject> bt;           // Static and Follower
    int childIndex = -1;                             // Child: index in the body's compound
    btTransform offset = btTransform::getIdentity(); // Child, Follower: pose relative to the body
    Vec3 scale{1.0f};                                // lossy scale the shape was built for
    bool trigger = false;
    bool retired = false;
    bool rebuildQueued = false;
    bool poseQueued = false;
    ObjectTag tag;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    GameObject* object = nullptr;
    size_t index = 0; // position in PhysicsWorldImpl::bodies_

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape; // compound of the solids, an empty shape, or null (direct)
    std::vector<ColliderEntry*> solids;
    std::vector<ColliderEntry*> triggers;
    bool created = false;
    bool inWorld = false;
    bool kinematic = false; // as last applied to Bullet
    bool compoundDirty = true;
    bool flagsDirty = true;
    bool direct = false; // the body's shape is its only solid collider's shape (no compound)
    bool retired = false;
    bool pullPose = false; // kinematic body moved by MovePosition: write its pose back after the step

    Vec3 syncedPosition{0.0f}; // the transform pose Bullet was last given or gave back
    Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform lastPose = btTransform::getIdentity();    // pose after the last step, for sweeps
    btTransform preStepPose = btTransform::getIdentity(); // pose handed to the step, for fast motion
    btTransform pulledPose = btTransform::getIdentity();  // pose after the last step (or at creation)
    bool movedByCode = false; // teleported (or a dynamic one moved by MovePosition) since the last step
    float walkRise = 0.0f;    // this step: how far a level move by code may be lifted onto the ground
    float lift = 0.0f;        // this step: how far the ground it was moved into asks to lift it
    Vec3 preStepVelocity{0.0f};
    float minExtent = 0.0f; // smallest extent of any of its shapes (teleports beyond it are swept)
    ObjectTag tag;
};

struct PointRecord {
    Vec3 onA{0.0f};
    Vec3 onB{0.0f};
    Vec3 normalOnB{0.0f}; // points from B towards A
    float distance = 0.0f;
};

/// A touching pair of colliders after a step; `a` has the lower id.
struct PairRecord {
    std::uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    bool ended = false;         // ended early because a collider left
    std::uint8_t announced = 0; // sides (1 = a, 2 = b) told about the enter
    std::uint8_t count = 0;
    std::array<PointRecord, 4> points{};
};

// Every object is in one group and sees every other one: the pair filter and the near callback
// decide instead (the layer matrix needs 32 bits, more than Bullet's groups leave free).
inline constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kMask = btBroadphaseProxy::AllFilter;

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

inline int LayerOf(const ColliderEntry* e) {
    return e->object->Layer();
}

/// Whether the layers of the colliders the two Bullet objects stand for collide.
bool ObjectsMayCollide(const ObjectTag* a, const ObjectTag* b);

/// A body moved by code further than its own smallest extent in one step could skip a collider,
/// so the move is swept. Moves longer than this are jumps to another place (a respawn), not
/// motion, and are not swept (8 m in one 0.02 s step is 400 m/s).
inline constexpr float kMaxSweepDistance = 8.0f;

class PhysicsWorldImpl {
public:
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// A collider freed without OnDisable (never in normal use): drop it without notifications.
    void ForgetCollider(Collider& c);
    void ColliderShapeChanged(Collider& c);
    void ColliderPoseChanged(Collider& c);

    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void ForgetBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);

    void Step(World& world, float dt);
    /// Brings Bullet up to date now (PhysicsWorld::ApplyPendingChanges): builds and drops what
    /// changed, pushes the poses code set, and settles the broadphase.
    void ApplyPendingNow();
    bool HasPendingChanges() const { return HasPending(); }
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 QueryTriggerInteraction triggers);
    void Shutdown();

    std::int64_t StepCount() const { return steps_; }
    int TouchingPairCount() const;

    // Used by the Bullet callbacks.
    /// Inside the step, before the solver: dynamic bodies moved level by code into a floor or up
    /// a ramp (a contact of `manifolds` facing up) are lifted out of it (fast_motion.cpp).
    void LiftOntoGround(const std::vector<btPersistentManifold*>& manifolds);
    ColliderEntry* Resolve(const btCollisionObject* o, int childIndex) const;
    void AddSweptHit(ColliderEntry* mover, ColliderEntry* hit, Vec3 point, Vec3 normal);

private:
    enum class Event { Enter, Stay, Exit };
    enum class LeaveCase { Disabled, Deactivated, Destroyed };
    struct QueuedExit {
        PairRecord pair;
        ColliderEntry* leaving;
        LeaveCase leaveCase;
    };
    struct SweptHit {
        ColliderEntry* mover;
        ColliderEntry* hit;
        Vec3 point;
        Vec3 normal; // from the hit collider towards the mover
    };
    struct Slot {
        BodyEntry* body = nullptr;
        std::vector<ColliderEntry*> colliders;
    };

    // Structural changes, applied at the start of a step or before a query
    // (physics_world_changes.cpp).
    bool HasPending() const;
    void ApplyPending();
    void QueueRebuild(ColliderEntry* e);
    BodyEntry* FindBody(Transform* t) const;
    void BuildRep(ColliderEntry& e);
    void BuildStatics(std::vector<ColliderEntry*>& statics);
    /// Outside a step and the hooks: applies pending changes and pushes the poses code set.
    void CatchUp();
    void SettleBroadphase();
    void DropRep(ColliderEntry& e);
    void CreateBody(BodyEntry& b);
    void RebuildCompound(BodyEntry& b);
    void ApplyBodyFlags(BodyEntry& b);
    void RemoveFromSlot(Transform* t, ColliderEntry* e);
    void Unregister(ColliderEntry* e);

    // Pose sync (physics_world_poses.cpp).
    void PushTransforms();
    void PushBodyPose(BodyEntry& b);
    void PushColliderPose(ColliderEntry& e);
    void UpdateFollowers(BodyEntry& b);
    void PushBodies(float dt);
    void PullBodies();
    void Sweep(BodyEntry& b, const btTransform& from, const btTransform& to);
    // Fast motion (fast_motion.cpp).
    /// Before the step: notes how the body was moved by code since the last one.
    void PrepareFastMotion(BodyEntry& b);
    /// After the step: a dynamic body whose step carried it further than a fraction of its own
    /// size is stopped where it first met a static collider.
    void StopAtFirstContact(BodyEntry& b);
    btTransform ColliderWorldPose(const ColliderEntry& e) const;
    btTransform RelativePose(const ColliderEntry& e, const BodyEntry& b) const;

    // Notifications (physics_world_contacts.cpp).
    void CollectPairs();
    void AddPoint(size_t manifoldStart, ColliderEntry* e0, ColliderEntry* e1, bool trigger, const PointRecord& p);
    void Diff();
    void Dispatch();
    void DeliverSide(PairRecord& pair, bool sideA, Event ev, const bool* ended);
    void EndPairsOf(ColliderEntry* e, LeaveCase why);
    void DrainExits();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    World* world_ = nullptr;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<ColliderEntry>> retiredColliders_;
    std::vector<std::unique_ptr<BodyEntry>> retiredBodies_;
    std::vector<BodyEntry*> newBodies_;
    std::vector<ColliderEntry*> rebuild_;
    std::vector<ColliderEntry*> poseDirty_;
    std::unordered_map<Transform*, Slot> slots_;
    std::unordered_map<Transform*, BodyEntry*> bodiesByTransform_;

    // Shapes and mesh data are freed only at the end of ApplyPending: a body's old compound still
    // points at its children's shapes until the compound is rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> shapeGraveyard_;
    std::vector<std::unique_ptr<MeshStore>> meshGraveyard_;

    std::vector<PairRecord> pairs_;   // touching after the last step (being dispatched)
    std::vector<PairRecord> old_;     // touching after the step before
    std::vector<PairRecord> scratch_; // built by CollectPairs
    std::vector<size_t> enters_, stays_, exits_;
    std::vector<SweptHit> swept_;
    std::vector<BodyEntry*> liftScratch_;
    std::deque<QueuedExit> exitQueue_;

    std::uint32_t nextId_ = 1;
    std::int64_t steps_ = 0;
    float fixedDt_ = 0.02f;
    Vec3 appliedGravity_{0.0f};
    bool stepping_ = false;    // inside stepSimulation or the pose sync around it
    bool dispatching_ = false; // raising hooks
    int hookDepth_ = 0;        // user hooks currently on the stack
    bool draining_ = false;
    bool shutdown_ = false;
    bool broadphaseUnsettled_ = false; // static objects were added or removed since the last settle
};

} // namespace detail
} // namespace engine
