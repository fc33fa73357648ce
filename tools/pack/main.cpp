// shape-pack: writes the offline form of an asset package (one bundle file per top-level folder
// and manifest.json) from its source folder.
//
//     shape-pack <source folder> <output folder> [--name PACKAGE]
//
// The package name defaults to the source folder's name. On success it says what it wrote. Exit
// status 0 on success; 1 when the package has duplicate locations or a file name that is not UTF-8,
// the two folders overlap, or a file cannot be read or written (the previous output is then kept);
// 2 on a bad command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/package_manifest.h"
#include "engine/core/type_registry.h"

namespace {
constexpr const char* kUsage = "usage: shape-pack <source folder> <output folder> [--name PACKAGE]\n";
} // namespace

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    std::vector<std::string> positional;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--name") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "shape-pack: --name needs a value\n%s", kUsage);
                return 2;
            }
            name = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "shape-pack: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    if (name.empty()) {
        name = std::filesystem::path(positional[0]).lexically_normal().filename().string();
        if (name.empty()) {
            name = std::filesystem::path(positional[0]).lexically_normal().parent_path().filename().string();
        }
    }
    std::vector<std::string> problems;
    engine::OfflinePackageSummary summary;
    if (!engine::BuildOfflinePackage(positional[0], name, positional[1], problems, &summary)) {
        for (const std::string& p : problems) {
            std::fprintf(stderr, "shape-pack: %s\n", p.c_str());
        }
        return 1;
    }
    std::printf("shape-pack: wrote %s: %zu bundles (%zu assets, %llu bytes) and manifest.json to %s\n", name.c_str(),
                summary.bundles, summary.assets, static_cast<unsigned long long>(summary.bytes), positional[1].c_str());
    return 0;
}
