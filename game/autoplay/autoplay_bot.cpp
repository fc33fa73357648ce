/*
 * Decides one frame's input: it counts a newly shown result screen, taps a button if the cooldown
 * is over and one is found, and otherwise steers in play or lifts the finger. A tap ends the
 * frame, so no frame both taps and drags. The steering state carries over between frames for
 * ChooseDrag; taps, fresh holds, slideways and carried stretches clear it.
 */
#include "game/autoplay/autoplay_bot.h"

#include "engine/core/log.h"
#include "game/autoplay/perception.h"
#include "game/autoplay/route_planner.h"

namespace autoplay {

namespace {
/// Frames the bot waits after a tap before it looks for the next button (a screen changing).
constexpr int kTapCooldown = 20;

/// The lanes of the slideway she rides.
std::vector<float> LanesUnder(const Sight& sight) {
    const float z = sight.runner.position.z;
    for (const SeenProp& p : sight.props) {
        if (p.kind == SightKind::Slideway && p.min.z <= z && z <= p.max.z + 1.0f) {
            return p.lanes;
        }
    }
    return {};
}
} // namespace

AutoplayBot::AutoplayBot(std::shared_ptr<engine::ScriptedInput> input) : finger_(std::move(input)) {}

void AutoplayBot::AfterFrame(float dt) {
    const bool result = ScreenTapper::ResultShown();
    // Counts only the change from hidden to shown, so a result screen that stays up for many
    // frames is one run.
    if (result && !resultUp_) {
        ++runsEnded_;
    }
    resultUp_ = result;

    if (cooldown_ > 0) {
        --cooldown_;
    }
    if (cooldown_ == 0) {
        // The count drops before this test, so after a tap in frame 0 the next search is in frame
        // 20; play goes on meanwhile.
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
    // The first frame only presses; dragging starts in a later one.
    if (!finger_.Held()) {
        finger_.Hold();
        steering_ = {};
        return;
    }
    const SeenRunner& r = sight.runner;
    float drag = 0.0f;
    // Tested before the mode, so balancing on the bridge wins over any route.
    if (r.onLogBridge) {
        drag = BalanceDrag(r);
    } else if (r.mode == RunnerMode::Slideway) {
        drag = LaneDrag(r, PlanRoute(sight), LanesUnder(sight));
        steering_ = {};
    } else if (r.mode != RunnerMode::Carried) {
        drag = ChooseDrag(r, PlanRoute(sight), steering_, dt);
    } else {
        steering_ = {};
    }
    finger_.Drag(drag);
}

} // namespace autoplay
