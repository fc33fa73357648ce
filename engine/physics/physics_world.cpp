/*
 * Forwards the world system's calls to PhysicsWorldImpl, which keeps the simulation details out of
 * the public header.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/detail/physics_world_impl.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsWorldImpl>()) {}
// Defined here, where PhysicsWorldImpl is a complete type, because the unique_ptr member must be
// able to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(World& world, float dt) {
    impl_->Step(world, dt);
}
void PhysicsWorld::OnShutdown(World&) {
    impl_->Shutdown();
}

std::int64_t PhysicsWorld::StepCount() const {
    return impl_->StepCount();
}
int PhysicsWorld::TouchingPairCount() const {
    return impl_->TouchingPairCount();
}
void PhysicsWorld::ApplyPendingChanges() {
    impl_->ApplyPendingNow();
}
bool PhysicsWorld::HasPendingChanges() const {
    return impl_->HasPendingChanges();
}

} // namespace engine
