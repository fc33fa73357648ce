// The screen and device helpers of EngineUtil: pointer over the UI, reachability, canvas areas,
// vibration.

#include <algorithm>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "framework/utils/engine_util.h"

namespace TorvaneFramework::Runtime::Utils {

bool EngineUtil::IsPointerOverUIElement() {
    engine::Vec2 pos;
    if (engine::Application::IsMobilePlatform()) {
        if (engine::Input::TouchCount() == 0) {
            return false;
        }
        pos = engine::Input::GetTouch(0).position;
    } else {
        pos = engine::Input::MousePosition();
    }
    return engine::UISystem::Current().Raycast(pos) != nullptr;
}

bool EngineUtil::IsNetworkReachability() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

engine::Rect EngineUtil::CalRectByCanvas(const engine::Canvas& c, engine::Vec2 uiSizeDelta) {
    engine::Vec2 size = c.CanvasRect().size();
    return engine::Rect::MinMax(uiSizeDelta.x / 2, uiSizeDelta.y / 2, size.x - uiSizeDelta.x / 2,
                                size.y - uiSizeDelta.y / 2);
}

engine::Vec2 EngineUtil::ClampRectPos(engine::Vec2 pos, const engine::Rect& area) {
    return {std::clamp(pos.x, area.xMin(), std::max(area.xMin(), area.xMax())),
            std::clamp(pos.y, area.yMin(), std::max(area.yMin(), area.yMax()))};
}

void EngineUtil::Vibrate() { engine::Handheld::Vibrate(); }

} // namespace TorvaneFramework::Runtime::Utils
