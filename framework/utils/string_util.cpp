/*
 * Cuts the text between two markers out of a string: the C-string overload rules out null pointers
 * and hands views to the other, which searches and answers empty, without a log line, when a
 * marker is missing.
 */
#include "framework/utils/string_util.h"

#include <exception>

#include "engine/core/log.h"

namespace TorvaneFramework::Runtime::Utils {

namespace {
void LogFailure(std::string_view message) {
    engine::Log::Write(engine::LogLevel::Error, "MidStrEx Err:" + std::string(message));
}
} // namespace

std::string StringUtil::MidStrEx(std::string_view sourse, std::string_view startstr, std::string_view endstr) {
    try {
        size_t start = sourse.find(startstr);
        if (start == std::string_view::npos) {
            return {};
        }
        // Searching only after the start marker lets both markers be the same: "a|b|c" with "|"
        // twice leaves "b|c" and answers "b".
        std::string_view rest = sourse.substr(start + startstr.size());
        size_t end = rest.find(endstr);
        if (end == std::string_view::npos) {
            return {};
        }
        return std::string(rest.substr(0, end));
    } catch (const std::exception& e) {
        LogFailure(e.what());
        return {};
    }
}

std::string StringUtil::MidStrEx(const char* sourse, const char* startstr, const char* endstr) {
    // Checked first, since building a string_view from null is undefined; only the first null
    // argument is named.
    const char* missing = !sourse ? "sourse" : !startstr ? "startstr" : !endstr ? "endstr" : nullptr;
    if (missing) {
        LogFailure(std::string("argument ") + missing + " is null");
        return {};
    }
    return MidStrEx(std::string_view(sourse), std::string_view(startstr), std::string_view(endstr));
}

} // namespace TorvaneFramework::Runtime::Utils
