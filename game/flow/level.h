#pragma once
/// `Level`: the component on the root of every level template. The game controller loads a
/// template, instantiates it and calls `Init` with the row it came from; `Clear` resets the
/// runner and removes the level from the scene.

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"
#include "game/flow/level_config.h"
#include "game/flow/level_type.h"

class Level : public engine::Behaviour {
    ENGINE_COMPONENT(Level)

    /// The runner's starting energy on this level.
    float bodyEnergy = 0.0f;
    /// The table row the level was loaded from (set by Init).
    LevelConfigData configData;
    /// Copy of the row's Mode (set by Init).
    LevelType levelType = LevelType::Normal;

    const LevelConfigData& Data() const { return configData; }
    float BodyEnergy() const { return bodyEnergy; }

    /// How far under the lowest road surface a runner counts as fallen off the track (units).
    static constexpr float kFallDepth = 3.0f;

    /// Stores the row and its mode.
    void Init(const LevelConfigData& data);
    /// Finds the lowest road surface of the level.
    void Start() override;
    /// Ends the run of a runner who has fallen below `FallHeight()`.
    void Update() override;
    /// World height below which the runner has fallen off this level's track.
    float FallHeight() const { return fallHeight_; }
    /// Resets the game controller's current runner and destroys the level's scene object.
    void Clear();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    float fallHeight_ = -kFallDepth;
    /// The fall has ended the run (it does so once).
    bool fell_ = false;
};
