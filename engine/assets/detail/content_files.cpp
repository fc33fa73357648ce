#include "engine/assets/detail/content_files.h"

#include <algorithm>

namespace engine::detail {

namespace fs = std::filesystem;

std::vector<std::string> ListContentFiles(const fs::path& root, std::error_code& error) {
    std::vector<std::string> files;
    error.clear();
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::error_code ec;
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory(ec)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->is_regular_file(ec)) {
            files.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace engine::detail
