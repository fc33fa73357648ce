#pragma once
/// What the autoplay bot sees in one frame: the runner's state and the props ahead of her within
/// the main camera's view, sorted by kind. It is what a player reads off the screen: her place,
/// heading, size (energy) and pose, and what stands on the track, where and how wide.

#include <string>
#include <vector>

#include "engine/math/types.h"

namespace autoplay {

/// How a prop matters to a runner who wants to win.
enum class SightKind {
    Gain,     ///< a pick-up that adds energy (and the girl she hip-checks aside, who does too)
    Loss,     ///< a pick-up that takes energy away
    Hurt,     ///< knocks her back or blocks her: obstacles, walls, the boxer
    Deadly,   ///< ends the run: water
    Hole,     ///< a hole: a slim runner dives through, a big one is stuck
    Wall,     ///< a break wall: a big runner bursts it, a slim one is thrown back
    Slideway, ///< a slideway entry: a slim runner falls off it
    Gate,     ///< an outfit or colour gate: harmless, and it dresses her up
    Narrow,   ///< a bridge over a gap: stay within its width
    Jump,     ///< a trampoline: meet it near its middle
    Drain,    ///< a treadmill: it takes energy while she crosses it
    Finish,   ///< the finish line
    Neutral,  ///< anything else on the track (fans, ramps, landing zones, water under a ride)
};

/// How the runner travels this frame, which decides what the finger can do.
enum class RunnerMode {
    Run,      ///< on her feet: the drag steers her, her heading follows it
    Fly,      ///< hanging from a drone: steered as on her feet, at the drone's height
    Swim,     ///< on a swim path: it carries her; the drag shifts her sideways in the water
    Slideway, ///< riding a slideway: a swipe moves her one lane left or right
    Carried,  ///< in a jump, a dive, a knock-back or the slideway's hop: nothing to steer
};

/// One prop in view.
struct SeenProp {
    SightKind kind = SightKind::Neutral;
    /// The prop's class, as its kind was read from it ("Consumables", "Obstacle", ...).
    std::string type;
    /// World box of its colliders: x across the track, z along it.
    engine::Vec3 min{0.0f};
    engine::Vec3 max{0.0f};
    /// The energy it gives (pick-ups; negative takes energy away).
    float energy = 0.0f;
    /// The energy at which it changes its mind: a hole's size, a break wall's strength, a slideway's
    /// weight limit.
    float threshold = 0.0f;
    /// A slideway: its lanes' x (left to right) and where its chutes begin and end (z). Its box
    /// reaches from its entry to the chutes' end.
    std::vector<float> lanes;
    float rideStart = 0.0f;
    float rideEnd = 0.0f;
};

/// The runner as seen.
struct SeenRunner {
    bool present = false;
    RunnerMode mode = RunnerMode::Run;
    /// Where she is seen: her node, or her model when a swim path shifts it aside.
    engine::Vec3 position{0.0f};
    /// Heading: degrees of yaw from +z (positive to the right).
    float yaw = 0.0f;
    float energy = 0.0f;
    /// She answers the finger (not knocked back, not in a scripted move, not finished).
    bool canMove = false;
    /// On the single-log bridge, with her roll angle (degrees; positive leans left).
    bool onLogBridge = false;
    float bridgeAngle = 0.0f;
    /// Her steering limits across the track.
    float xMin = -1.5f;
    float xMax = 1.5f;
    /// Forward and sideways steering speeds (units a second); swimming, the swim path's speed.
    float moveSpeed = 15.0f;
    float swipeSpeed = 6.0f;
    /// Yaw for a full sideways step (degrees).
    float turnYaw = 40.0f;
};

/// Everything seen in one frame.
struct Sight {
    SeenRunner runner;
    /// Props in view whose far end is ahead of the runner's back, nearest first.
    std::vector<SeenProp> props;
};

} // namespace autoplay
