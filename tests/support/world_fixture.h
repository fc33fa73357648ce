#pragma once
// A fresh world per test: fixed 60 fps clock, captured log, and (once the modules that provide
// them are linked) the null renderer, scripted input and a temporary persistent folder.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace testing_support {

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// Runs `frames` frames of 1/60 s.
    void Step(int frames = 1) { world.Step(frames, kFrame); }
    /// Runs whole frames of 1/60 s until at least `seconds` have passed.
    void StepSeconds(float seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        Step(frames < 1 ? 1 : frames);
    }
    engine::GameObject* Create(const std::string& name, engine::Transform* parent = nullptr) {
        return world.CreateGameObject(name, parent);
    }

    engine::LogCapture log;
    engine::World world;
};

} // namespace testing_support
