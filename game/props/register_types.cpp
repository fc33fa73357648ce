// The registered types of the track props.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/props/break_wall.h"
#include "game/props/break_wall_block.h"
#include "game/props/clothing_prop.h"
#include "game/props/collision_prop.h"
#include "game/props/consumables.h"
#include "game/props/enemy_female.h"
#include "game/props/enemy_girl.h"
#include "game/props/fan.h"
#include "game/props/glass_bridge.h"
#include "game/props/glass_bridge_piece.h"
#include "game/props/move_path.h"
#include "game/props/move_path_enter.h"
#include "game/props/move_path_exit.h"
#include "game/props/obstacle.h"
#include "game/props/prop.h"
#include "game/props/road.h"
#include "game/props/single_log_bridge.h"
#include "game/props/skin_peeler.h"
#include "game/props/slideway.h"
#include "game/props/slideway_exit.h"
#include "game/props/spone.h"
#include "game/props/trampoline.h"
#include "game/props/trampoline_trigger.h"
#include "game/props/treadmill.h"
#include "game/props/uav.h"
#include "game/props/uav_end_point.h"
#include "game/props/water.h"

// Enters the track's component classes in the engine's type registry, one call per class. Nothing
// registers itself on being included: a class is added only when this function runs, so it has to
// be called before anything looks these types up. Each class is passed as a template argument, so
// a new line here also needs the header that defines the class.
void RegisterGamePropsTypes() {
    // The base class is registered in its own right: it has no pure virtual operations, so a plain
    // `Prop` with just its energy change and destroy effect is a usable component.
    engine::TypeRegistry::Register<Prop>();
    engine::TypeRegistry::Register<Obstacle>();
    engine::TypeRegistry::Register<CollisionProp>();
    engine::TypeRegistry::Register<Consumables>();
    engine::TypeRegistry::Register<Road>();
    engine::TypeRegistry::Register<Fan>();
    engine::TypeRegistry::Register<ClothingProp>();
    engine::TypeRegistry::Register<SkinPeeler>();
    engine::TypeRegistry::Register<GlassBridge>();
    engine::TypeRegistry::Register<GlassBridgePiece>();
    engine::TypeRegistry::Register<SingleLogBridge>();
    engine::TypeRegistry::Register<Trampoline>();
    engine::TypeRegistry::Register<TrampolineTrigger>();
    engine::TypeRegistry::Register<Treadmill>();
    engine::TypeRegistry::Register<Slideway>();
    engine::TypeRegistry::Register<SlidewayExit>();
    // Not derived from `Prop`, like `GlassBridgePiece` above; registering the base does not stand
    // in for any other class, so each has its own line.
    engine::TypeRegistry::Register<MovePath>();
    engine::TypeRegistry::Register<MovePathEnter>();
    engine::TypeRegistry::Register<MovePathExit>();
    engine::TypeRegistry::Register<UAV>();
    engine::TypeRegistry::Register<UAVEndPoint>();
    engine::TypeRegistry::Register<Enemy_Female>();
    engine::TypeRegistry::Register<Enemy_Girl>();
    engine::TypeRegistry::Register<Water>();
    engine::TypeRegistry::Register<Spone>();
    engine::TypeRegistry::Register<BreakWall>();
    engine::TypeRegistry::Register<BreakWallBlock>();
}
