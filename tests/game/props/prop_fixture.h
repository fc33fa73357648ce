#pragma once
// Track-prop test helpers: a world with a runner that the test moves by hand (gravity off, so she
// stays where she is put) and builders for prop objects with trigger or solid boxes. Every
// notification comes from real physics steps.

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "engine/render/particle_system.h"
#include "framework/ui/ui.h"
#include "framework/ui/ui_controller.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/game_ctr.h"
#include "game/runner/player.h"
#include "tests/support/world_fixture.h"

namespace props_test {

class PropFixture : public testing_support::WorldFixture {
protected:
    PropFixture() { engine::Physics::SetGravity({0.0f, -9.81f, 0.0f}); }
    ~PropFixture() override {
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        if (progressStarted_) {
            PlayerDataCtr::ResetInstanceForTests();
            PlayerDataCtr::SetPlayerData(nullptr);
            PlayerDataCtr::SetLevelEndReporter({});
            engine::Settings::Clear();
        }
    }

    /// The game controller, present (so that whoever asks for it finds this one) but with its
    /// component disabled: its own start-up is not under test.
    GameCtr* MakeIdleGameCtr() {
        auto* ctr = Create("GameCtr")->AddComponent<GameCtr>();
        ctr->SetEnabled(false);
        return ctr;
    }

    /// A fresh progress record saved in the test's data folder; `levelEnds` receives the
    /// level-end reports.
    void StartProgressStore() {
        progressStarted_ = true;
        engine::Settings::Set("save_key", "Gq5$vN8*rT2&yU4!");
        engine::Application::SetPersistentDataPath(dataFolder.Path().string());
        PlayerDataCtr::SetLevelEndReporter([this](std::string_view mode, int level, std::string_view result) {
            levelEnds.emplace_back(std::string(mode), level, std::string(result));
        });
        PlayerDataCtr::ResetInstanceForTests();
        PlayerDataCtr::SetPlayerData(nullptr);
        PlayerDataCtr::Instance().Init();
        PlayerDataCtr::Instance().Load();
    }
    std::vector<std::tuple<std::string, int, std::string>> levelEnds;

    /// A runner object: tag, `Player`, a rigid body without gravity and a capsule, at `pos`.
    Player* MakeRunner(engine::Vec3 pos = {0.0f, 1.0f, 0.0f}, const std::string& tag = "Player") {
        engine::GameObject* go = Create("Runner");
        go->SetTag(tag);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        auto* player = go->AddComponent<Player>();
        player->body = rb;
        player->colliderPlayer = capsule;
        // The runner's set-up (its first frame) puts her at the track's start; then she goes where
        // the test wants her.
        Step(1);
        go->transform()->SetPosition(pos);
        rb->SetVelocity(engine::Vec3(0.0f));
        return player;
    }

    /// A prop object with a box collider (a trigger unless `solid`) of `size` at `pos`.
    template <class T>
    T* MakeProp(engine::Vec3 pos, engine::Vec3 size = {2.0f, 2.0f, 1.0f}, bool solid = false,
                const std::string& name = "Prop") {
        engine::GameObject* go = Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(!solid);
        return go->AddComponent<T>();
    }

    /// Registers a bare template of screen T (a root object holding an inactive "root" child) with
    /// the screen manager; the screen counts as open while its copy's root is active.
    template <class T> void RegisterScreen() {
        auto prefab = std::make_shared<engine::Prefab>();
        engine::GameObject* go = prefab->Templates().CreateGameObject(T::kTypeName, nullptr);
        engine::GameObject* content = prefab->Templates().CreateGameObject("root", go->transform());
        auto* screen = go->AddComponent<T>();
        screen->root = content;
        prefab->SetRoot(go);
        screens_.push_back(prefab);
        TorvaneFramework::Runtime::UI::UIController::Instance().Init(
            std::vector<TorvaneFramework::Runtime::UI::UI*>{screen});
    }
    /// Whether a live copy of screen T is open.
    template <class T> bool IsScreenOpen() {
        T* screen = engine::FindFirstObjectOfType<T>();
        return screen && screen->root && screen->root->ActiveInHierarchy();
    }

    /// A destroy-effect template: a particle system named `name` of `duration` seconds, at `offset`.
    std::shared_ptr<engine::Prefab> MakeEffectTemplate(float duration, engine::Vec3 offset = {0.0f, 0.0f, 0.0f},
                                                       const std::string& name = "Sparkle") {
        auto prefab = std::make_shared<engine::Prefab>();
        engine::GameObject* root = prefab->Templates().CreateGameObject(name, nullptr);
        root->transform()->SetPosition(offset);
        auto* ps = root->AddComponent<engine::ParticleSystem>();
        ps->Main().duration = duration;
        ps->Main().loop = false;
        prefab->SetRoot(root);
        return prefab;
    }

    /// The first live object called `name`, or null.
    engine::GameObject* FindLive(const std::string& name) {
        for (const auto& go : world.GetScene().Objects()) {
            if (go->IsAlive() && go->Name() == name) {
                return go.get();
            }
        }
        return nullptr;
    }

    /// Runs frames until exactly `steps` more physics steps have run.
    void StepPhysics(int steps) {
        const double start = world.Clock().fixedTime;
        const double step = world.Clock().fixedDeltaTime;
        while (world.Clock().fixedTime - start < steps * step - 1e-6) {
            world.Frame(0.02f);
        }
    }

    /// Teleports the runner and runs `frames` frames.
    void MoveTo(Player& player, engine::Vec3 pos, int frames = 3) {
        player.transform()->SetPosition(pos);
        Step(frames);
    }

private:
    std::vector<std::shared_ptr<engine::Prefab>> screens_;
    bool progressStarted_ = false;
};

} // namespace props_test
