// The physics module's registered types: the rigid body and the colliders.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

void RegisterEnginePhysicsTypes() {
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
}

} // namespace engine
