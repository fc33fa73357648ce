#include "game/autoplay/autoplay_bot.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "game/autoplay/perception.h"
#include "game/autoplay/route_planner.h"

namespace autoplay {

namespace {
/// Frames the bot waits after a tap before it looks for the next button (a screen changing).
constexpr int kTapCooldown = 20;
} // namespace

AutoplayBot::AutoplayBot(std::shared_ptr<engine::ScriptedInput> input) : finger_(std::move(input)) {}

void AutoplayBot::AfterFrame(float dt) {
    const bool result = ScreenTapper::ResultShown();
    if (result && !resultUp_) {
        ++runsEnded_;
    }
    resultUp_ = result;

    if (cooldown_ > 0) {
        --cooldown_;
    }
    if (cooldown_ == 0) {
        if (std::optional<TapTarget> tap = tapper_.Find()) {
            engine::Log::Info("autoplay: tap {0}", tap->what);
            finger_.Tap(tap->position);
            steering_ = {};
            cooldown_ = kTapCooldown;
            return;
        }
    }
    if (ScreenTapper::PlayShown()) {
        Play(dt);
    } else {
        finger_.Release();
    }
}

void AutoplayBot::Play(float dt) {
    const Sight sight = Look();
    if (!sight.runner.present) {
        finger_.Release();
        return;
    }
    if (!finger_.Held()) {
        finger_.Hold();
        steering_ = {};
        return;
    }
    const SeenRunner& r = sight.runner;
    float drag = 0.0f;
    if (r.onLogBridge) {
        drag = BalanceDrag(r);
    } else if (r.canMove && !r.riding) {
        Route route = PlanRoute(sight);
        drag = ChooseDrag(r, route, steering_, dt);
        if (std::getenv("AUTOPLAY_DEBUG")) {
            std::fprintf(stderr,
                         "z=%.1f x=%.2f yaw=%.1f e=%.0f props=%zu target(+0)=%.2f (+5)=%.2f (+10)=%.2f drag=%.2f\n",
                         r.position.z, r.position.x, r.yaw, r.energy, sight.props.size(), route.At(r.position.z),
                         route.At(r.position.z + 5), route.At(r.position.z + 10), drag);
        }
    } else {
        steering_ = {};
    }
    finger_.Drag(drag);
}

} // namespace autoplay
