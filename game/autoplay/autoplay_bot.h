#pragma once
/// The autoplay bot: plays the game through the pointer alone, as a person would. After every
/// frame it looks at the screens and the track (perception.h, screen_tapper.h), taps the button a
/// player taps next, or — in play — plans a route through what is in view (route_planner.h) and
/// holds and drags the finger to follow it (steering.h, pointer_driver.h). It never calls the
/// game's operations and never reads a level file; whatever it does reaches the game as input in
/// the next frame.

#include <memory>

#include "engine/input/scripted_input.h"
#include "game/autoplay/pointer_driver.h"
#include "game/autoplay/screen_tapper.h"
#include "game/autoplay/steering.h"

namespace autoplay {

class AutoplayBot {
public:
    /// Plays through `input`, which must be the world's input source.
    explicit AutoplayBot(std::shared_ptr<engine::ScriptedInput> input);

    /// Looks and acts once; call after every frame (`dt`: the frame's step in seconds).
    void AfterFrame(float dt);

    /// Runs that have ended (a success or a lose screen came up) since the bot started.
    int RunsEnded() const { return runsEnded_; }

private:
    void Play(float dt);

    PointerDriver finger_;
    ScreenTapper tapper_;
    SteeringState steering_;
    int cooldown_ = 0;
    bool resultUp_ = false;
    int runsEnded_ = 0;
};

} // namespace autoplay
