/*
 * Runs the finish as a chain: the trigger starts the walk and camera tweens, the end of the walk
 * starts Complete, and Complete records the result, starts the dances and waits before opening the
 * screen. The isFinished_ flag guards the entry to this chain, and Complete runs only if the walk
 * tween reaches its end.
 */
#include "game/finish/level_end.h"

#include "engine/async/awaiters.h"
#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"
#include "framework/ui/ui_controller.h"
#include "game/camera/game_camera.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/game_ctr.h"
#include "game/flow/level.h"
#include "game/runner/player.h"
#include "game/screens/succ_form.h"

void LevelEnd::OnTriggerEnterPlayerAsync(Player& player) {
    Prop::OnTriggerEnterPlayerAsync(player);
    if (isFinished_) {
        return;
    }
    // Set before the event is raised, so a handler that leads back here already finds the finish
    // used.
    isFinished_ = true;
    onCrossed.Raise();

    player.SetIsCanMove(false);
    player.MoveAnim();
    engine::Ref<Player> runner = &player;
    // Without a move point the walk goes to her own position, so the tween still runs its 0.8 s
    // and still leads to Complete.
    const engine::Vec3 spot = playerMovePoint ? playerMovePoint->Position() : player.transform()->Position();
    if (!playerMovePoint) {
        engine::Log::Error("LevelEnd {0}: playerMovePoint is not set; the runner dances where she is",
                           gameObject()->Name());
    }
    engine::DoMove(player.transform(), spot, kWalkSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLink(this) // a finish taken away with its level ends the walk without its completion
        .OnComplete([this, runner] { Complete(runner).Forget(); });

    GameCamera& camera = GameCamera::Instance();
    // Clearing the target stops LateUpdate from writing the follow position over the tweens below.
    camera.SetTarget(nullptr);
    if (cameraPoint) {
        engine::DoMove(camera.transform(), cameraPoint->Position(), kCameraSeconds).SetEase(engine::Ease::Linear);
        engine::DoRotateQuaternion(camera.transform(), cameraPoint->Rotation(), kCameraSeconds)
            .SetEase(engine::Ease::Linear);
    }
}

engine::Task<> LevelEnd::Complete(engine::Ref<Player> player) {
    GameCtr& game = GameCtr::Instance();
    // The result is recorded before the delay, so it does not depend on the success screen ever
    // opening.
    if (Level* level = game.GetLevel()) {
        if (level->Data().Mode == 0) {
            PlayerDataCtr::Instance().UpdateLevel();
        } else {
            game.PassChallengeLevel();
        }
    }
    // The runner may have gone during the walk; the level still counts and the screen still opens.
    if (Player* p = player.Get()) {
        engine::DoRotateQuaternion(p->transform(), engine::math::Euler({0.0f, kDanceYaw, 0.0f}), kTurnSeconds)
            .SetEase(engine::Ease::Linear);
        p->PlayAnim(playerAnimName);
    }
    if (man_Finish) {
        man_Finish->Play(manAnimName);
    }
    onDance.Raise();
    co_await engine::Delay(kSuccessDelayMs);
    TorvaneFramework::Runtime::UI::UIController::Instance().Get<SuccForm>();
}

void LevelEnd::VisitFields(engine::FieldVisitor& v) {
    Prop::VisitFields(v);
    engine::Field(v, "playerAnimName", playerAnimName);
    engine::Field(v, "manAnimName", manAnimName);
    engine::Field(v, "playerMovePoint", playerMovePoint);
    engine::Field(v, "man_Finish", man_Finish);
    engine::Field(v, "cameraPoint", cameraPoint);
}
