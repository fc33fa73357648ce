#pragma once
// A fresh world per test: fixed 60 fps clock, scripted input (the input system's default source),
// a captured log, no renderer (nothing draws unless a test installs one), and a temporary
// persistent data folder that is removed afterwards.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace testing_support {

/// A folder of its own for one test, removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class WorldFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    WorldFixture();
    ~WorldFixture() override;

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
    TempFolder dataFolder;
    engine::World world;
};

} // namespace testing_support
