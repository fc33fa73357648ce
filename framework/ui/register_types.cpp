// The framework UI's registered types: the screen base, the screen manager and the small widgets.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/ui/button_toggle.h"
#include "framework/ui/ui.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/widgets.h"

namespace TorvaneFramework::Runtime {

void RegisterFrameworkUiTypes() {
    engine::TypeRegistry::Register<UI::UI>();
    engine::TypeRegistry::Register<UI::UIController>();
    engine::TypeRegistry::Register<UI::ButtonToggle>();
    engine::TypeRegistry::Register<::MoveInScreen>();
    engine::TypeRegistry::Register<::AutoRotate>();
    engine::TypeRegistry::Register<::DoScale>();
    engine::TypeRegistry::Register<::UIArrowDirection>();
}

} // namespace TorvaneFramework::Runtime
