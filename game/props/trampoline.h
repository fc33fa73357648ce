#pragma once
/// `Trampoline`: a launcher (or, with `exit`, the landing zone after one). A launcher sets the
/// world gravity to (0, -speed, 0) and throws the runner by `jumpForce` plus her sideways steering;
/// the landing zone ends the jump. Each trampoline acts once.
///
/// The stronger gravity holds for the rest of the level and is put back to what it was when the
/// level (the trampoline that changed it) goes away, so later levels run under normal gravity.

#include <optional>

#include "engine/math/types.h"
#include "game/props/prop.h"

class Trampoline : public Prop {
    ENGINE_COMPONENT(Trampoline)

    /// Launch velocity change (x is added to her sideways steering direction).
    engine::Vec3 jumpForce{0.0f, 5.0f, 4.0f};
    /// This volume is the landing zone, not a launcher.
    bool exit = false;
    /// Strength of the world gravity set on launch.
    float speed = 100.0f;
    /// This trampoline has already acted.
    bool isEnter = false;

    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    /// The gravity found by the first launch of a level, put back when that level goes.
    static inline std::optional<engine::Vec3> gravityBeforeLaunch_;
    bool changedGravity_ = false;
};
