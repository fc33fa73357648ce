#pragma once
// Listing the files of a content folder, the same way for the package manifest and the built-in
// resources. Engine internal.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace engine::detail {

/// Regular files under `root`, as '/'-separated paths relative to it, sorted byte-wise. Entries
/// whose name starts with a dot (and everything below such folders) are skipped. A failure to list
/// is left in `error`; the files found until then are returned.
std::vector<std::string> ListContentFiles(const std::filesystem::path& root, std::error_code& error);

} // namespace engine::detail
