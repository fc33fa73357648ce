// shape-pack: writes the offline form of an asset package (one bundle file per top-level folder
// and manifest.json) from its source folder.
//
//     shape-pack <source folder> <output folder> [--name PACKAGE]
//
// The package name defaults to the source folder's name. Exit status 0 on success, 1 when the
// package has duplicate locations or a file cannot be read or written, 2 on a bad command line.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/package_manifest.h"
#include "engine/core/type_registry.h"

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    std::vector<std::string> positional;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: shape-pack <source folder> <output folder> [--name PACKAGE]\n");
            return 0;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: shape-pack <source folder> <output folder> [--name PACKAGE]\n");
        return 2;
    }
    if (name.empty()) {
        name = std::filesystem::path(positional[0]).lexically_normal().filename().string();
        if (name.empty()) {
            name = std::filesystem::path(positional[0]).lexically_normal().parent_path().filename().string();
        }
    }
    std::vector<std::string> problems;
    if (!engine::BuildOfflinePackage(positional[0], name, positional[1], problems)) {
        for (const std::string& p : problems) {
            std::fprintf(stderr, "shape-pack: %s\n", p.c_str());
        }
        return 1;
    }
    return 0;
}
