#include "framework/utils/time_util.h"

#include <chrono>

#include "engine/core/format.h"

namespace TorvaneFramework::Runtime::Utils {

std::int64_t TimeUtil::GetLocalTime() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

std::string TimeUtil::TimeToString(std::int64_t time) {
    // The count is a 32-bit integer by contract: values beyond its range wrap.
    auto t = static_cast<std::int32_t>(time);
    std::int32_t hours = t / 3600;
    std::int32_t minutes = (t % 3600) / 60;
    std::int32_t seconds = t % 60;
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", hours, minutes, seconds);
}

} // namespace TorvaneFramework::Runtime::Utils
