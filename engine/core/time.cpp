/*
 * Reads and writes the TimeState of the world that World::Current() picks, so a call throws
 * std::logic_error when no world exists. World::Frame advances that clock. While a fixed step
 * runs, inFixedStep makes the delta getters and GetTime answer from the fixed clock instead.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace engine {

namespace {
TimeState& Clock() {
    return World::Current().Clock();
}
} // namespace

float Time::DeltaTime() {
    TimeState& t = Clock();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    TimeState& t = Clock();
    return t.inFixedStep ? t.fixedDeltaTime : t.unscaledDeltaTime;
}
float Time::GetTime() {
    TimeState& t = Clock();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
// Stays on the frame's scaled time even inside a fixed step, unlike GetTime.
double Time::TimeAsDouble() {
    return Clock().time;
}
float Time::UnscaledTime() {
    return static_cast<float>(Clock().unscaledTime);
}
float Time::TimeScale() {
    return Clock().timeScale;
}
// A negative scale is stored as 0, so game time can stop but not run backwards.
void Time::SetTimeScale(float scale) {
    Clock().timeScale = scale < 0.0f ? 0.0f : scale;
}
int Time::FrameCount() {
    return Clock().frameCount;
}
float Time::FixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
float Time::FixedTime() {
    return static_cast<float>(Clock().fixedTime);
}
float Time::MaximumDeltaTime() {
    return Clock().maximumDeltaTime;
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(Clock().realtime);
}
int Time::TargetFrameRate() {
    return Clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Clock().targetFrameRate = fps;
}

} // namespace engine
