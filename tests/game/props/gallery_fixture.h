#pragma once
// The gallery level played in the real game: the game scene starts, loads the gallery (every prop
// kind on one track) as its level with the runner made from her template, and a test puts the
// runner at the props one after the other. Every reaction comes from real physics contacts with
// the shipped prefabs.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/game/flow/game_flow_fixture.h"

namespace props_test {

class GalleryTest : public flow_test::GameFlowFixture {
protected:
    void SetUp() override {
        WriteLevelTable({{1, "Gallery", 0}, {2, "Gallery", 0}});
        UseRunnerTemplate();
        ctr = &StartGame();
        runner = ctr->GetPlayer();
        ASSERT_NE(runner, nullptr);
        ASSERT_NE(ctr->GetLevel(), nullptr);
        ASSERT_EQ(ctr->GetLevel()->gameObject()->Name().rfind("Gallery", 0), 0u);
    }
    void TearDown() override { engine::Physics::SetGravity({0.0f, -9.81f, 0.0f}); }

    /// The game scene of the copied package makes its runner from her full template (with her
    /// outfit pieces), whatever stand-in it names.
    void UseRunnerTemplate() {
        const std::filesystem::path scene = assets.Path() / "DefaultPackage" / "Scenes" / "Game.scene";
        std::stringstream text;
        text << std::ifstream(scene).rdbuf();
        std::string s = text.str();
        const std::string key = "\"playerTemplate\": \"";
        const size_t at = s.find(key);
        ASSERT_NE(at, std::string::npos);
        const size_t end = s.find('"', at + key.size());
        s.replace(at + key.size(), end - at - key.size(), "Runner");
        std::ofstream(scene) << s;
    }

    /// Puts the runner standing at (x, z) on the track. She is lifted out of the way for one
    /// physics step first, so that the move is a jump and not a sweep through the props between.
    void Place(float x, float z, float y = 0.02f) {
        engine::Transform* t = runner->transform();
        t->SetPosition({x, 40.0f, t->Position().z});
        runner->Body()->SetVelocity(engine::Vec3(0.0f));
        StepPhysics(1);
        t->SetPosition({x, y, z});
        runner->Body()->SetVelocity(engine::Vec3(0.0f));
        StepPhysics(2);
    }
    void StepPhysics(int steps) {
        const double start = world.Clock().fixedTime;
        while (world.Clock().fixedTime - start < steps * 0.02 - 1e-6) {
            world.Frame(0.02f);
        }
    }
    engine::Vec3 Pos() const { return runner->transform()->Position(); }
    /// The top of her head (her collider is 1.75 high).
    engine::Vec3 Head() const { return Pos() + engine::Vec3(0.0f, 1.75f, 0.0f); }
    /// Carries the runner forward by `dz` every frame of 1/60 s (0.25: her running speed), for
    /// `frames` frames or until `done`.
    template <class Done> void Carry(float dz, int frames, Done done) {
        for (int i = 0; i < frames && !done(); ++i) {
            runner->transform()->SetPosition(Pos() + engine::Vec3(0.0f, 0.0f, dz));
            Step();
        }
    }
    engine::GameObject* Prop(const std::string& name) {
        engine::Transform* t = ctr->GetLevel()->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }

    GameCtr* ctr = nullptr;
    Player* runner = nullptr;
};

} // namespace props_test
