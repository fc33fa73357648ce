#pragma once
/// `LevelEnd`: the finish line. When the runner crosses it the run is won: she stops answering
/// swipes and walks to the dance spot while the camera moves to the finish shot; the level is
/// recorded as passed, she and the waiting figure dance, and three seconds into the dance the
/// success screen opens.
///
/// A finish acts on the first crossing only: a runner carried back into the volume (by the walk,
/// or by anything else) neither records the level a second time nor opens the screen again.

#include <string>

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/props/prop.h"

class LevelEnd : public Prop {
    ENGINE_COMPONENT(LevelEnd)

    /// Seconds of the walk to the dance spot.
    static constexpr float kWalkSeconds = 0.8f;
    /// Seconds of the camera's move to the finish shot, and of the runner's turn.
    static constexpr float kCameraSeconds = 0.5f;
    static constexpr float kTurnSeconds = 0.5f;
    /// Yaw the runner turns to for the dance, degrees.
    static constexpr float kDanceYaw = 120.0f;
    /// Milliseconds of dance before the success screen.
    static constexpr int kSuccessDelayMs = 3000;

    /// Animator state the runner plays at the finish.
    std::string playerAnimName = "Dance";
    /// Animator state the finish figure plays.
    std::string manAnimName = "Dance";
    /// The spot the runner walks to.
    engine::Ref<engine::Transform> playerMovePoint;
    /// The figure that dances with the runner.
    engine::Ref<engine::Animator> man_Finish;
    /// Position and rotation of the finish camera shot.
    engine::Ref<engine::Transform> cameraPoint;
    /// Raised on the first crossing, when the run is won.
    engine::Event<> onCrossed;
    /// Raised when she and the waiting figure start to dance.
    engine::Event<> onDance;

    /// Whether the runner has crossed this finish.
    bool IsFinished() const { return isFinished_; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    /// Records the level, turns the runner, starts both dances and opens the success screen.
    engine::Task<> Complete(engine::Ref<Player> player);
    bool isFinished_ = false;
};
