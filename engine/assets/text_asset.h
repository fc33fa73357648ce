#pragma once
/// `TextAsset`: the bytes of a text or binary file (`.txt`, `.json`, `.csv`, `.bytes`, `.md`).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    /// A text asset holding `bytes`.
    explicit TextAsset(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    /// The file's bytes.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    /// The bytes as text (no decoding: UTF-8 stays UTF-8).
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace engine
