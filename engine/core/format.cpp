/*
 * Turns values into text and substitutes them into patterns. FormatArgs scans a pattern once from
 * left to right and passes each valid placeholder to ApplySpec, which returns the argument's
 * ready-made text unless a specifier matches the numeric value kept beside it. Malformed
 * placeholders are copied through without an error.
 */
#include "engine/core/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string ToDisplayString(bool v) {
    return v ? "True" : "False";
}

std::string ToDisplayString(double v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so the returned end pointer sets the length.
    return std::string(buf, res.ptr);
}

std::string ToDisplayString(float v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Infinity" : "-Infinity";
    }
    // Shortest text that reads back as the same float ("0.1", not "0.100000001").
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

namespace {
std::string Fixed2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
} // namespace

std::string ToDisplayString(const Vec2& v) {
    return "(" + Fixed2(v.x) + ", " + Fixed2(v.y) + ")";
}
std::string ToDisplayString(const Vec3& v) {
    return "(" + Fixed2(v.x) + ", " + Fixed2(v.y) + ", " + Fixed2(v.z) + ")";
}
std::string ToDisplayString(const Vec4& v) {
    return "(" + Fixed2(v.x) + ", " + Fixed2(v.y) + ", " + Fixed2(v.z) + ", " + Fixed2(v.w) + ")";
}
std::string ToDisplayString(const Quat& q) {
    return "(" + Fixed2(q.x) + ", " + Fixed2(q.y) + ", " + Fixed2(q.z) + ", " + Fixed2(q.w) + ")";
}
std::string ToDisplayString(const Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(c.r), static_cast<double>(c.g),
                  static_cast<double>(c.b), static_cast<double>(c.a));
    return buf;
}

namespace {
std::string ApplySpec(const FormatArg& arg, std::string_view specifier) {
    if (specifier.empty()) {
        return arg.text;
    }
    char kind = specifier[0];
    int digits = 0;
    if (specifier.size() > 1) {
        // Text that does not parse as a number leaves the count at zero.
        std::from_chars(specifier.data() + 1, specifier.data() + specifier.size(), digits);
    }
    if ((kind == 'D' || kind == 'd') && arg.integer) {
        long long v = *arg.integer;
        // Padding works on the magnitude and the sign goes on last, so -7 with D3 becomes 7, then
        // 007, then -007.
        std::string s = std::to_string(v < 0 ? -v : v);
        if (static_cast<int>(s.size()) < digits) {
            s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
        }
        if (v < 0) {
            s.insert(s.begin(), '-');
        }
        return s;
    }
    if ((kind == 'F' || kind == 'f') && arg.real) {
        char buf[64];
        // A bare F means two decimals. Integers carry a real value as well, so 3 with F1 gives
        // 3.0.
        std::snprintf(buf, sizeof buf, "%.*f", specifier.size() > 1 ? digits : 2, *arg.real);
        return buf;
    }
    // A specifier that does not suit the argument is ignored: D2 on a float gives its plain text.
    return arg.text;
}
} // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are consumed as pairs before placeholders are considered, so {{0}} yields
        // {0} whatever the arguments are.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view body = pattern.substr(i + 1, close - i - 1);
                std::string_view indexText = body.substr(0, body.find(':'));
                std::string_view specifier =
                    body.find(':') == std::string_view::npos ? std::string_view{} : body.substr(body.find(':') + 1);
                size_t index = 0;
                auto res = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
                // The index must fill the whole text before the colon and have an argument; {x},
                // {} and, with a single argument, {1} all fail here.
                if (res.ec == std::errc() && res.ptr == indexText.data() + indexText.size() && index < args.size()) {
                    out += ApplySpec(args[index], specifier);
                    // Scanning resumes after the closing brace, so braces inside the inserted text
                    // are not interpreted.
                    i = close;
                    continue;
                }
            }
        }
        // A brace that opened no valid placeholder also lands here, and the characters after it
        // are then scanned as usual.
        out += c;
    }
    return out;
}

} // namespace engine
