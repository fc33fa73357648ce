// The ads-and-analytics module's registered types: the controller and the two SDK wrappers.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/sdk/ads_sdk.h"
#include "game/sdk/attribution_sdk.h"
#include "game/sdk/sdk_ctr.h"

void RegisterGameSdkTypes() {
    engine::TypeRegistry::Register<SDKCtr>();
    engine::TypeRegistry::Register<AdsSDK>();
    engine::TypeRegistry::Register<AttributionSDK>();
}
