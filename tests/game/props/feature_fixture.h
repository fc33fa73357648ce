#pragma once
// The moving features, track enemies and hazards meet a runner built like the game's template
// (runner_test::RunnerFixture: steering by the scripted pointer, an animator with the runner's
// parameters, a spline follower, the model holder), the follow camera and a game controller whose
// own start-up is not under test. Every reaction comes from real physics steps.

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "game/camera/game_camera.h"
#include "game/flow/game_ctr.h"
#include "tests/game/runner/runner_fixture.h"

namespace props_test {

class FeatureFixture : public runner_test::RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        camera = Create("MainCamera")->AddComponent<GameCamera>();
        game = Create("GameCtr")->AddComponent<GameCtr>();
        game->SetEnabled(false);
        Step(1);
        camera->Clear(player->transform());
        StepSeconds(0.2f); // settle on the track
    }

    /// A prop object at `pos` with a box collider of `size` (a trigger unless `solid`).
    template <class T>
    T* MakeProp(engine::Vec3 pos, engine::Vec3 size, const std::string& name, bool solid = false,
                engine::Transform* parent = nullptr) {
        engine::GameObject* go = Create(name, parent);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(!solid);
        return go->AddComponent<T>();
    }
    /// A node at `pos`.
    engine::Transform* Node(const std::string& name, engine::Vec3 pos, engine::Transform* parent = nullptr) {
        engine::GameObject* go = Create(name, parent);
        go->transform()->SetPosition(pos);
        return go->transform();
    }
    /// A stretch of track from z0 to z1 with its top at `top`.
    struct Span {
        float z0;
        float z1;
        float top = 0.0f;
    };
    /// Replaces the fixture's long track by pieces covering the spans.
    void TrackSpans(const std::vector<Span>& spans) {
        for (const auto& go : world.GetScene().Objects()) {
            if (go->IsAlive() && go->Name() == "Ground") {
                engine::Destroy(go.get());
            }
        }
        for (const Span& s : spans) {
            engine::GameObject* piece = Create("Track");
            piece->transform()->SetPosition({0.0f, s.top - 0.1f, (s.z0 + s.z1) / 2.0f});
            piece->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 0.2f, s.z1 - s.z0});
        }
    }
    /// Teleports the runner (at rest) and runs `frames` frames.
    void Put(engine::Vec3 pos, int frames = 2) {
        player->transform()->SetPosition(pos);
        player->Body()->SetVelocity(engine::Vec3(0.0f));
        Step(frames);
    }

    /// Runs frames until `done` holds, at most `maxFrames`; answers whether it came to hold.
    template <class Pred> bool StepUntil(Pred done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Step();
        }
        return done();
    }

    GameCamera* camera = nullptr;
    GameCtr* game = nullptr;
};

} // namespace props_test
