#pragma once
// A whole file's bytes, for tests that compare generated files with committed ones.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

/// The bytes of `path` (empty when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testing_support
