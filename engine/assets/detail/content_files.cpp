/*
 * Lists a content folder in a repeatable order and reads single files from it, reporting trouble
 * through an error code or an empty result.
 */
#include "engine/assets/detail/content_files.h"

#include <algorithm>

#include "engine/platform/file_io.h"

namespace engine::detail {

namespace fs = std::filesystem;

std::vector<std::string> ListContentFiles(const fs::path& root, std::error_code& error) {
    std::vector<std::string> files;
    error.clear();
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Kept apart from error, so an entry whose type cannot be determined is skipped without
        // ending the walk.
        std::error_code ec;
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(ec)) {
                // Must be called before the iterator advances, or the walk would enter the hidden
                // folder.
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->is_regular_file(ec)) {
            // The iterator's paths are `root` joined with the relative path: taking it apart
            // lexically costs nothing, where fs::relative resolves both paths on disk.
            files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::vector<std::uint8_t>> ReadContentFile(const fs::path& path) {
    constexpr std::size_t kMaxContentFile = std::size_t{1} << 30;
    try {
        return ReadRegularFile(path.string(), kMaxContentFile);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace engine::detail
