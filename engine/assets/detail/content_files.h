#pragma once
// Listing the files of a content folder and reading one, the same way for the package manifest,
// the package's folder mode and the built-in resources. Engine internal.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace engine::detail {

/// Regular files under `root`, as '/'-separated paths relative to it, sorted byte-wise. Entries
/// whose name starts with a dot (and everything below such folders) are skipped. A failure to list
/// is left in `error`; the files found until then are returned.
std::vector<std::string> ListContentFiles(const std::filesystem::path& root, std::error_code& error);

/// The bytes of the content file at `path`, in one read of its size; nothing when it is missing,
/// is not a regular file, cannot be read or is larger than 1 GiB.
std::optional<std::vector<std::uint8_t>> ReadContentFile(const std::filesystem::path& path);

} // namespace engine::detail
