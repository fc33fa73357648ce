#pragma once
/// UTF-8 encoding and decoding of code points.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, std::uint32_t codepoint);
/// The code points of UTF-8 text; malformed or truncated sequences become U+FFFD, one per byte.
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);
/// Whether `text` is well-formed UTF-8: no stray or truncated bytes, no overlong forms, no
/// surrogates, nothing above U+10FFFF (what JSON writers accept).
bool IsValidUtf8(std::string_view text);
/// `text` with every byte that is not part of well-formed UTF-8 written as "\xNN", so that a
/// message can show it.
std::string EscapeInvalidUtf8(std::string_view text);

} // namespace engine
