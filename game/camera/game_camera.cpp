#include "game/camera/game_camera.h"

#include "engine/core/transform.h"

void GameCamera::Start() {
    Init();
}
void GameCamera::Init() {}
void GameCamera::LateUpdate() {}
void GameCamera::Clear(engine::Transform*) {}
void GameCamera::OnPlayerEnterSlideway(engine::Transform*) {}
void GameCamera::OnPlayerExitSlideway(engine::Transform*) {}
void GameCamera::OnPlayerEnterUAV(engine::Transform*) {}
void GameCamera::OnPlayerExitUAV(engine::Transform*) {}
void GameCamera::SetYOffset(float) {}
void GameCamera::SetTarget(engine::Transform*) {}
void GameCamera::Smooth(bool) {}
void GameCamera::LookAtY(bool) {}

void GameCamera::VisitFields(engine::FieldVisitor& v) {
    Controller<GameCamera>::VisitFields(v);
    engine::Field(v, "up", up);
    engine::Field(v, "forward", forward);
}
