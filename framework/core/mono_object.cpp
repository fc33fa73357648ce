#include "engine/core/time.h"
#include "framework/core/controller.h"

ENGINE_REGISTER_COMPONENT(MonoObject);
ENGINE_REGISTER_COMPONENT(TorvaneFramework::Runtime::Core::Model);

void MonoObject::Update() {
    // Read every frame and deliberately not acted upon: no schedule for IntervalUpdate is defined.
    lastFrame_ = engine::Time::FrameCount();
    interval_ = UpdateInterval();
}
