#pragma once
/// Composite formatting in the style the game's log lines use: "{0}", "{1}", with the optional
/// format specifiers "D<n>" (zero-padded integer) and "F<n>" (fixed decimals), and "{{" / "}}"
/// for literal braces. Arguments are turned into text by `ToDisplayString`.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/types.h"

namespace engine {

/// One formatted argument: its display text and, for numbers, the value for specifiers.
struct FormatArg {
    std::string text;
    std::optional<long long> integer;
    std::optional<double> real;
};

std::string ToDisplayString(bool v);
std::string ToDisplayString(float v);
std::string ToDisplayString(double v);
std::string ToDisplayString(const Vec2& v);
std::string ToDisplayString(const Vec3& v);
std::string ToDisplayString(const Vec4& v);
std::string ToDisplayString(const Quat& v);
std::string ToDisplayString(const Color& v);
inline std::string ToDisplayString(std::string_view v) {
    return std::string(v);
}
inline std::string ToDisplayString(const std::string& v) {
    return v;
}
inline std::string ToDisplayString(const char* v) {
    return v ? std::string(v) : std::string();
}
inline std::string ToDisplayString(char v) {
    return std::string(1, v);
}
template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string ToDisplayString(T v) {
    return std::to_string(v);
}

template <class T> FormatArg MakeFormatArg(const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, char>) {
        return {ToDisplayString(v), std::nullopt, std::nullopt};
    } else if constexpr (std::is_integral_v<D>) {
        return {ToDisplayString(v), static_cast<long long>(v), static_cast<double>(v)};
    } else if constexpr (std::is_floating_point_v<D>) {
        return {ToDisplayString(v), std::nullopt, static_cast<double>(v)};
    } else if constexpr (std::is_enum_v<D>) {
        return {std::to_string(static_cast<long long>(v)), static_cast<long long>(v), std::nullopt};
    } else {
        return {ToDisplayString(v), std::nullopt, std::nullopt};
    }
}

/// Formats `pattern` with pre-converted arguments. An index without an argument is left as it is.
std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

/// Formats `pattern` with `{0}`-style placeholders.
template <class... Args> std::string Format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(pattern, {});
    } else {
        std::vector<FormatArg> list;
        list.reserve(sizeof...(Args));
        (list.push_back(MakeFormatArg(args)), ...);
        return FormatArgs(pattern, list);
    }
}

} // namespace engine
