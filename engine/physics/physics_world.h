#pragma once
/// `PhysicsWorld`: the world system that owns the Bullet simulation of one `World`. The first
/// collider or rigid body to be enabled installs it; game code rarely needs it directly. Each fixed
/// step it applies pending changes, pushes the poses of transforms changed by code, steps Bullet
/// once by the fixed step, writes dynamic bodies' poses back, and raises the trigger and collision
/// hooks from the difference between this step's touching pairs and the last one's.

#include <cstdint>
#include <memory>

#include "engine/core/world.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
}

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    SystemSlot Slot() const override { return SystemSlot::Physics; }
    void OnFixedStep(World& world, float dt) override;
    void OnShutdown(World& world) override;

    /// Fixed steps simulated so far.
    std::int64_t StepCount() const;
    /// Touching pairs found by the last step (diagnostics).
    int TouchingPairCount() const;
    /// Applies pending changes now instead of at the next fixed step: colliders and rigid bodies
    /// enabled since are built into the simulation, removed ones dropped, poses set by code pushed,
    /// and the broadphase given the work it would otherwise do in the next steps (moving the new
    /// static colliders into its tree of still objects). Loaders call it after
    /// instantiating a level so that the first steps after a load cost what any other step costs.
    /// Does nothing during a step or inside a physics hook.
    void ApplyPendingChanges();
    /// Whether something changed that the next step (or ApplyPendingChanges) will build or drop.
    bool HasPendingChanges() const;

    /// Engine internal.
    detail::PhysicsWorldImpl& Impl() { return *impl_; }

private:
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

} // namespace engine
