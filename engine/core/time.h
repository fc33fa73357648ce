#pragma once
/// Game time of the current world. Scaled values follow the time scale; unscaled ones do not.
/// Inside FixedUpdate and physics hooks, DeltaTime() is the fixed step.

namespace engine {

class Time {
public:
    /// Seconds since the previous frame, scaled (0 while the time scale is 0).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    /// Scaled seconds since the world started.
    static float GetTime();
    static float UnscaledTime();
    static double TimeAsDouble();
    static float TimeScale();
    static void SetTimeScale(float scale);
    /// Frames completed since the world started (counts the current frame while it runs).
    static int FrameCount();
    /// The physics step, 0.02 s.
    static float FixedDeltaTime();
    static float FixedTime();
    /// Longest frame time accounted for (1/3 s): a longer frame counts as this long.
    static float MaximumDeltaTime();
    /// Seconds of real time since the world started (unaffected by scale and by the 1/3 s cap).
    static float RealtimeSinceStartup();
    /// Frames per second the windowed app paces to; -1 for as fast as possible.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

} // namespace engine
