#pragma once
/// Clock helpers.

#include <cstdint>
#include <string>

namespace TorvaneFramework::Runtime::Utils {

class TimeUtil {
public:
    TimeUtil() = delete;

    /// The current Unix time in whole seconds (the local time now measured from the epoch
    /// expressed in local time, which is the same count).
    static std::int64_t GetLocalTime();

    /// Seconds as "hh:mm:ss" with at least two digits each. The value is taken as a 32-bit integer
    /// and hours are not wrapped at 24 (90000 gives "25:00:00").
    static std::string TimeToString(std::int64_t time);
};

} // namespace TorvaneFramework::Runtime::Utils
