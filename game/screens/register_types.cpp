// The registered types of the screens and their item widgets.
// A new class that files name is one more line here (docs/architecture.md, "Registering types").

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/screens/balance_bridge_qte.h"
#include "game/screens/challenge_form.h"
#include "game/screens/challenge_item.h"
#include "game/screens/game_form.h"
#include "game/screens/lose_form.h"
#include "game/screens/menu_form.h"
#include "game/screens/message_form.h"
#include "game/screens/setting_form.h"
#include "game/screens/skin_form.h"
#include "game/screens/skin_item.h"
#include "game/screens/succ_form.h"

void RegisterGameScreensTypes() {
    engine::TypeRegistry::Register<BalanceBridgeQTE>();
    engine::TypeRegistry::Register<ChallengeForm>();
    engine::TypeRegistry::Register<ChallengeItem>();
    engine::TypeRegistry::Register<GameForm>();
    engine::TypeRegistry::Register<LoseForm>();
    engine::TypeRegistry::Register<MenuForm>();
    engine::TypeRegistry::Register<MessageForm>();
    engine::TypeRegistry::Register<SettingForm>();
    engine::TypeRegistry::Register<SkinForm>();
    engine::TypeRegistry::Register<SkinItem>();
    engine::TypeRegistry::Register<SuccForm>();
}
