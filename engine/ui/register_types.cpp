// The UI module's registered types: the rect transform, canvas, graphics and controls.

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_view.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine {

// Hands the UI component classes to the registry one by one. The list is kept by hand, so a new
// component needs its own line here and its header included above to be registered by this call.
void RegisterEngineUiTypes() {
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<Mask>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Toggle>();
    TypeRegistry::Register<ScrollRect>();
    TypeRegistry::Register<GridView>();
    TypeRegistry::Register<GridViewItem>();
}

} // namespace engine
