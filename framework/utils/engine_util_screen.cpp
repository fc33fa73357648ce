// The screen and device helpers of EngineUtil: pointer over the UI, reachability, canvas areas,
// vibration.

#include <algorithm>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/ad_mediation.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "framework/utils/engine_util.h"

namespace TorvaneFramework::Runtime::Utils {

bool EngineUtil::IsPointerOverUIElement() {
    // A full-screen ad covers everything: whatever the pointer does goes to the ad, and the game
    // behind it must not take it as its own input (the runner would run behind the ad).
    auto* ads = engine::World::Current().GetSystem<engine::AdMediation>();
    // The ad system may be absent, which counts as no ad showing.
    const bool adOnScreen = ads && ads->Overlay().visible;
    engine::Vec2 pos;
    if (engine::Application::IsMobilePlatform()) {
        // Comes before the ad flag is used, so without a touch the answer on a phone is false even
        // while an ad is showing.
        if (engine::Input::TouchCount() == 0) {
            return false;
        }
        pos = engine::Input::GetTouch(0).position;
    } else {
        pos = engine::Input::MousePosition();
    }
    // With an ad on screen the raycast is skipped.
    return adOnScreen || engine::UISystem::Current().Raycast(pos) != nullptr;
}

bool EngineUtil::IsNetworkReachability() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

engine::Rect EngineUtil::CalRectByCanvas(const engine::Canvas& c, engine::Vec2 uiSizeDelta) {
    engine::Vec2 size = c.CanvasRect().Size();
    // Insets the canvas by half the element on each side: a 100 x 200 element on a 1080 x 1920
    // canvas gives x from 50 to 1030 and y from 100 to 1820.
    return engine::Rect::MinMax(uiSizeDelta.x / 2, uiSizeDelta.y / 2, size.x - uiSizeDelta.x / 2,
                                size.y - uiSizeDelta.y / 2);
}

engine::Vec2 EngineUtil::ClampRectPos(engine::Vec2 pos, const engine::Rect& area) {
    // std::clamp requires its upper bound not to be below the lower one. Raising the upper bound
    // keeps that rule for an inverted area: with XMin 600 and XMax 480, every x becomes 600.
    return {std::clamp(pos.x, area.XMin(), std::max(area.XMin(), area.XMax())),
            std::clamp(pos.y, area.YMin(), std::max(area.YMin(), area.YMax()))};
}

void EngineUtil::Vibrate() {
    engine::Handheld::Vibrate();
}

engine::Vec3 EngineUtil::Drag3DObject(engine::Vec3 selfPos) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) {
        return selfPos;
    }
    engine::Vec3 c = cam->transform()->Position();
    // Projecting the offset onto the forward axis gives depth, not straight-line distance. Passing
    // the same depth back to the camera lets a dragged object move across the view without coming
    // nearer or receding.
    float depth = glm::dot(selfPos - c, cam->transform()->Forward());
    engine::Vec2 p = engine::Input::MousePosition();
    return cam->ScreenToWorldPoint(engine::Vec3(p.x, p.y, depth));
}

float EngineUtil::GetAnimatorAllClipLength(const engine::Animator& anim) {
    float sum = 0.0f;
    for (const engine::AnimatorClipInfo& info : anim.GetCurrentAnimatorClipInfo(0)) {
        // Entries without a clip add nothing. Lengths are summed in full with no blend weight, so
        // two blended clips of 1 and 2 seconds give 3.
        if (info.clip) {
            sum += info.clip->Length();
        }
    }
    engine::Log::Info(anim.gameObject()->Name() + " , anim length:" + engine::ToDisplayString(sum));
    return sum;
}

} // namespace TorvaneFramework::Runtime::Utils
