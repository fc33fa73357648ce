#pragma once
/// String cutting helpers.

#include <string>
#include <string_view>

namespace TorvaneFramework::Runtime::Utils {

class StringUtil {
public:
    StringUtil() = delete;

    /// The text between the first occurrence of startstr in sourse and the first occurrence of
    /// endstr after it; empty when either is not found. A failure logs the error line
    /// "MidStrEx Err:" followed by its message and answers the empty string.
    static std::string MidStrEx(std::string_view sourse, std::string_view startstr, std::string_view endstr);
    /// The same for C strings; a null argument is such a failure (logged, empty answer).
    static std::string MidStrEx(const char* sourse, const char* startstr, const char* endstr);
};

} // namespace TorvaneFramework::Runtime::Utils
