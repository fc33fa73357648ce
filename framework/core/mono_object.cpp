#include "engine/core/time.h"
#include "framework/core/controller.h"

void MonoObject::Update() {
    // Read every frame and deliberately not acted upon: no schedule for IntervalUpdate is defined.
    lastFrame_ = engine::Time::FrameCount();
    interval_ = UpdateInterval();
}
