// shape-runner-figure: writes the runner figure as content files into a package folder:
//   <Name>.prefab            the figure: bone nodes, "Body" (skinned, four slots), "Hair"
//   <Name>Body.mesh          {"generator": "RunnerBody"}: the body mesh, generated when loaded
//   <Name>Hair.mesh          {"generator": "RunnerHair"}
//   <Name>Skin.mat, <Name>Underwear.mat, <Name>HairColour.mat
// Usage: shape-runner-figure FOLDER [--name Runner] [--cell 0.02]. Exit status 0 on success (and for
// --help), 1 when a file cannot be written, 2 on a bad command line (nothing is written then).

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/json_fields.h"
#include "engine/assets/prefab_io.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/runner_body.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "shape-runner-figure: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

std::shared_ptr<Material> MakeMaterial(const std::string& location, Color c) {
    auto m = std::make_shared<Material>(ShaderKind::Lit, c);
    m->SetLocation(location);
    return m;
}

constexpr const char* kUsage = "usage: shape-runner-figure FOLDER [--name NAME] [--cell SIZE]\n";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "shape-runner-figure: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<fs::path> folder;
    std::string name = "Runner";
    float cell = RunnerBodyOptions{}.cellSize;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--name" || a == "--cell") {
            if (i + 1 >= argc) {
                return UsageError(a + " needs a value");
            }
            const std::string v = argv[++i];
            if (a == "--name") {
                if (v.empty() || v.find_first_of("/\\.") != std::string::npos) {
                    return UsageError("--name wants a plain name, not '" + v + "'");
                }
                name = v;
            } else {
                auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), cell);
                if (ec != std::errc() || p != v.data() + v.size() || !(cell >= 0.005f && cell <= 0.1f)) {
                    return UsageError("--cell wants a size between 0.005 and 0.1, not '" + v + "'");
                }
            }
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a); // never taken for a folder name
        } else if (folder || a.empty()) {
            return UsageError(a.empty() ? "the folder name is empty" : "one folder only, not also '" + a + "'");
        } else {
            folder = a;
        }
    }
    if (!folder) {
        return UsageError("no folder given");
    }
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (!fs::is_directory(*folder)) {
        std::fprintf(stderr, "shape-runner-figure: %s is not a folder\n", folder->string().c_str());
        return 1;
    }

    // The figure is built in a template scene (no world: no callbacks) and written as a prefab.
    // Its meshes are written as generator files, so the prefab refers to them by location.
    RunnerBodyOptions options;
    options.cellSize = cell;
    auto body = RunnerBody::BuildMesh(options);
    body->SetLocation(name + "Body");
    auto hair = RunnerBody::BuildPiece(RunnerPiece::Hair, options);
    hair->SetLocation(name + "Hair");
    auto skin = MakeMaterial(name + "Skin", Color(1.0f, 0.8f, 0.68f));
    auto underwear = MakeMaterial(name + "Underwear", Color(0.95f, 0.35f, 0.55f));
    auto hairColour = MakeMaterial(name + "HairColour", Color(0.45f, 0.25f, 0.15f));

    Scene scene;
    GameObject* root = scene.CreateGameObject(name);
    root->SetTag("Player");
    RunnerBody::CreateFigure(*root, body, {skin, underwear, skin, underwear});
    RunnerBody::AddPiece(*root, "Hair", hair, hairColour);

    char cellText[32];
    std::snprintf(cellText, sizeof(cellText), "%g", static_cast<double>(cell));
    bool ok = WriteFile(*folder / (name + ".prefab"), WritePrefabJson(*root)) &&
              WriteFile(*folder / (name + "Body.mesh"),
                        std::string("{\"generator\": \"RunnerBody\", \"cellSize\": ") + cellText + "}\n") &&
              WriteFile(*folder / (name + "Hair.mesh"),
                        std::string("{\"generator\": \"RunnerHair\", \"cellSize\": ") + cellText + "}\n") &&
              WriteFile(*folder / (name + "Skin.mat"), WriteFieldsJson(*skin)) &&
              WriteFile(*folder / (name + "Underwear.mat"), WriteFieldsJson(*underwear)) &&
              WriteFile(*folder / (name + "HairColour.mat"), WriteFieldsJson(*hairColour));
    if (!ok) {
        return 1;
    }
    std::printf("wrote %s.prefab and its meshes and materials to %s\n", name.c_str(), folder->string().c_str());
    return 0;
}
