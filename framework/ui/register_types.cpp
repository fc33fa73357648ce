// The framework UI's registered types: the screen base, the screen manager and the small widgets.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/ui/button_toggle.h"
#include "framework/ui/flutter_image.h"
#include "framework/ui/horizontal_row.h"
#include "framework/ui/picture_word.h"
#include "framework/ui/text_shadow.h"
#include "framework/ui/text_word.h"
#include "framework/ui/ui.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/widgets.h"
#include "framework/ui/word.h"
#include "framework/ui/word_controller.h"

namespace TorvaneFramework::Runtime {

// Registers the UI component classes one by one, base classes and derived ones alike, so a new
// component needs its own line here. Run it before anything looks these classes up in the
// registry. The leading :: picks classes declared in the root namespace, such as FlutterImage,
// while the UI:: prefix names the nested namespace. InsertPicture has no line: it is a plain
// serialised struct that PictureWord visits as part of its own fields.
void RegisterFrameworkUiTypes() {
    engine::TypeRegistry::Register<UI::UI>();
    engine::TypeRegistry::Register<UI::UIController>();
    engine::TypeRegistry::Register<UI::ButtonToggle>();
    engine::TypeRegistry::Register<::MoveInScreen>();
    engine::TypeRegistry::Register<::AutoRotate>();
    engine::TypeRegistry::Register<::DoScale>();
    engine::TypeRegistry::Register<::UIArrowDirection>();
    engine::TypeRegistry::Register<UI::HorizontalRow>();
    engine::TypeRegistry::Register<UI::TextShadow>();
    engine::TypeRegistry::Register<UI::Word>();
    engine::TypeRegistry::Register<::FlutterImage>();
    engine::TypeRegistry::Register<UI::PictureWord>();
    engine::TypeRegistry::Register<UI::PictureWord_AttackDamage>();
    engine::TypeRegistry::Register<UI::WordController>();
    engine::TypeRegistry::Register<UI::TextWord>();
    engine::TypeRegistry::Register<UI::TextWord_Upward>();
}

} // namespace TorvaneFramework::Runtime
