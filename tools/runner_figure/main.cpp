// shape-runner-figure: writes the runner's content into a package folder, renders the skins' icons
// from the figure, and takes looks at the figure.
//
//   shape-runner-figure content PACKAGE [--cell 0.018]
//       Runner/    the runner template (Runner.prefab), her meshes (baked into .meshdata files),
//                  her materials, the animator controller and clips (Runner/Anim/, the clips
//                  baked into .animdata files)
//       Outfits/   one ClothingData per outfit (Clothing_*.asset)
//       Skins/     one skin prefab per skin (RunnerSkin_<id>.prefab)
//   shape-runner-figure icons PACKAGE          Icons/skin_<id>.png, rendered offscreen
//   shape-runner-figure photo FILE.png [--energy E] [--buns B] [--bosom B] [--skin ID]
//       [--outfit Clothing_X]... [--clip NAME] [--time S] [--yaw DEG] [--size W H]
// Exit status 0 on success (and for --help), 1 when a file cannot be written or GL is missing,
// 2 on a bad command line (nothing is written then).

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_writers.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_data_file.h"
#include "engine/assets/json_fields.h"
#include "engine/assets/prefab_io.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_data_file.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/figure/runner_clips.h"
#include "game/runner/figure/runner_rig.h"
#include "tools/runner_figure/runner_content.h"
#include "tools/runner_figure/runner_photo.h"
#include "tools/runner_figure/runner_skins.h"

namespace fs = std::filesystem;
using namespace engine;
using json = nlohmann::ordered_json;

namespace {

// Turns the runner tree built in memory, and the tables of outfits and skins, into package files
// or PNG pictures. Photo parses its own options, while content and icons share the parser in main,
// which yields a package folder and a cell size. WriteContent collects the tree's meshes,
// materials and clips by location and adds the game's components as plain JSON before it writes
// anything. Locations and node paths tie the written files together, so a name changed in one
// place must change in the others. WriteIcons and Photo fill a PhotoSettings and leave the
// rendering to TakePhoto.
bool WriteFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    // The error code needs no test of its own: if the folder cannot be made, the stream does not
    // open and the check below reports it.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check matters, because buffered text may reach the disk only now and a
    // full disk would show up here.
    out.close();
    if (!out) {
        std::fprintf(stderr, "shape-runner-figure: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Writes `path`, first removing the file of the same name with extension `other`: content written
// before in the other form would share the location.
bool WriteReplacing(const fs::path& path, const std::string& bytes, const char* other) {
    std::error_code ec;
    // Works on a copy of the path. With the error code overload nothing is thrown, and a file that
    // is not there is no error.
    fs::remove(fs::path(path).replace_extension(other), ec);
    return WriteFile(path, bytes);
}

// The whole text has to be a number: "3.4m" stops at the m and fails, as do an empty text, a
// leading blank and a leading '+'.
bool ParseFloat(const std::string& text, float& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

constexpr const char* kUsage =
    "usage: shape-runner-figure content PACKAGE [--cell SIZE]\n"
    "       shape-runner-figure icons PACKAGE\n"
    "       shape-runner-figure photo FILE.png [--energy E] [--buns B] [--bosom B] [--skin ID]\n"
    "           [--outfit Clothing_X]... [--clip NAME] [--time S] [--yaw DEG] [--distance M] [--look Y]\n"
    "           [--size W H]\n";

// A bad command line: says what was wrong, shows the usage, exits with 2 having written nothing.
int UsageError(const std::string& problem) {
    std::fprintf(stderr, "shape-runner-figure: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Gives a JSON array with three significant digits per channel. WriteContent parses it back, so a
// float such as 0.68f lands in the file as 0.68 and not as the long tail it has as a double.
std::string ColorText(const Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "[%.3g, %.3g, %.3g, %.3g]", static_cast<double>(c.r), static_cast<double>(c.g),
                  static_cast<double>(c.b), static_cast<double>(c.a));
    return buf;
}

// The node of a written prefab at `path` (child names joined by '/').
json& NodeAt(json& root, const std::string& path) {
    // The walk starts below the document's "root" key, so an empty path returns the root node
    // itself. The reference points into the document and may not outlast a change to the objects
    // or arrays around it; callers use it at once.
    json* node = &root["root"];
    size_t start = 0;
    while (start < path.size()) {
        // For "A/B" the first round takes "A" and moves start to 2. The second finds no slash,
        // takes "B" and sets start to the length, which ends the loop.
        size_t end = path.find('/', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        json* next = nullptr;
        // A node without children gets a null entry here, which loops zero times and so leads to
        // the throw below.
        for (json& child : (*node)["children"]) {
            if (child.value("name", "") == name) {
                next = &child;
                break;
            }
        }
        if (!next) {
            // WriteContent makes its lookups before its first WriteFile, so a piece name that does
            // not match the tree stops the run with the package untouched.
            throw std::runtime_error("no node " + path);
        }
        node = next;
        start = end == std::string::npos ? path.size() : end + 1;
    }
    return *node;
}

// A node that has no components yet works too: push_back turns the missing entry into an array.
void AddComponent(json& node, json component) {
    node["components"].push_back(std::move(component));
}

// Part 0 is hair and any other number counts as body. The Clothing components and the outfit files
// both take their text from here, which keeps the two spellings equal.
const char* PartName(int part) {
    return part == 0 ? "Hair" : "Body";
}

// The index must be 0, 1 or 2, and the order of the names has to follow the shape numbers in a
// piece's followsBody.
const char* ShapeName(int shape) {
    static const char* const names[] = {"Buns", "Bosom", "Body"};
    return names[shape];
}

// The template's own numbers (see docs/runner.md for why each has its value).
constexpr float kMoveSpeed = 15.0f;
constexpr float kSwipeSpeed = 6.0f; // 3 units of track in about 0.5 s of dragging
// Used with both signs, so the runner moves between -1.5 and 1.5, the 3 units the swipe speed is
// reckoned on.
constexpr float kXLimit = 1.5f;

// Builds the tree, gathers its assets, completes the prefab JSON and then writes file after file.
// A failed write does not stop the rest: ok remembers it and the exit status becomes 1 at the end.
int WriteContent(const fs::path& package, float cell) {
    const fs::path runner = package / "Runner";
    Scene scene;
    GameObject* root = BuildRunnerTree(scene, "Runner", cell);
    const std::string figure = runner_paths::kFigure;

    // Collect every asset the tree refers to, to write each one's file.
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
    // Keyed by location, which also becomes the file name: an asset shared by several renderers is
    // written once, and the files come out in a fixed order.
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::vector<std::string> pieceNodes;
    for (auto* smr : root->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        meshes[smr->SharedMesh()->Location()] = smr->SharedMesh();
        for (auto& m : smr->SharedMaterials()) {
            materials[m->Location()] = m;
        }
    }
    for (auto* mf : root->GetComponentsInChildren<MeshFilter>(true)) {
        meshes[mf->SharedMesh()->Location()] = mf->SharedMesh();
    }
    for (auto* mr : root->GetComponentsInChildren<MeshRenderer>(true)) {
        for (auto& m : mr->SharedMaterials()) {
            materials[m->Location()] = m;
        }
    }
    // Added by hand because the Player's newMats names this material by location, so its file must
    // exist whatever the renderers carry.
    auto skinCover = std::make_shared<Material>(ShaderKind::Lit, Color(1.0f, 0.80f, 0.68f));
    skinCover->SetLocation("RunnerSkinCoverMat");
    materials[skinCover->Location()] = skinCover;

    // The tree's text is parsed back into JSON so that components unknown to this program can be
    // inserted by node path.
    json prefab = json::parse(WritePrefabJson(*root));
    // The game's components, which this tool does not link: written as their fields.
    json clothings = json::array();
    for (const OutfitPiece& p : OutfitPieces()) {
        // The same path serves twice: it finds the node that gets the Clothing component, and it
        // goes into the Player's clothings list, which therefore keeps the order of OutfitPieces.
        std::string path = figure + "/" + InfoOf(p.piece).name;
        AddComponent(NodeAt(prefab, path), {{"$type", "Clothing"}, {"id", p.id}, {"bodyPart", PartName(p.bodyPart)}});
        clothings.push_back(path);
    }
    const RunnerRig& rig = RunnerRig::Get();
    // References are written as text: node paths counted from the prefab's root, with "." for the
    // root itself, and locations for the materials. Bone paths come from the rig, so a bone that
    // moves in the hierarchy needs no edit here.
    json player = {{"$type", "Player"},
                   {"moveSpeed", kMoveSpeed},
                   {"xLimitMin", -kXLimit},
                   {"xLimitMax", kXLimit},
                   {"animator", figure},
                   {"skinnedMeshRenderer", figure + "/Body"},
                   {"body", "."},
                   {"rotateModel", runner_paths::kRotateModel},
                   {"swipeSpeed", kSwipeSpeed},
                   {"clothings", clothings},
                   {"newMats", {"RunnerSkinMat", "RunnerSkinCoverMat", "RunnerSkinMat", "RunnerSkinCoverMat"}},
                   {"shou_xigua_D", figure + "/" + rig.PathOf("Chest") + "/shou_xigua_D"},
                   {"shou_chengzi_D", figure + "/" + rig.PathOf("Chest") + "/shou_chengzi_D"},
                   {"da_pi_gu", figure + "/Hips/da_pi_gu"},
                   {"hairFXPos", figure + "/" + rig.PathOf("Head") + "/HairFXPos"},
                   {"skinModel", runner_paths::kSkinModel}};
    AddComponent(prefab["root"], player);
    AddComponent(prefab["root"], {{"$type", "SkinApplier"}, {"baseHair", figure + "/BaseHair"}});

    bool ok = WriteFile(runner / "Runner.prefab", prefab.dump(2) + "\n");
    for (auto& [location, mesh] : meshes) {
        std::string bytes;
        std::string extension;
        // Bone weights decide the form: a skinned mesh is baked with its data, and a mesh without
        // them is described as a primitive.
        if (!mesh->BoneWeights().empty()) {
            // The figure's meshes: baked into mesh data files, so the game loads them in a moment
            // instead of building them from the body model.
            std::vector<std::uint8_t> data = WriteMeshData(*mesh);
            bytes.assign(data.begin(), data.end());
            extension = ".meshdata";
        } else {
            // The props' spheres.
            float r = mesh->GetBounds().extents.x;
            // Half the width of a sphere's bounds is its radius, so bounds 0.24 wide give 0.12.
            // This holds for spheres alone: a prop of another shape would need a branch of its
            // own, or it would be written as a sphere.
            char buf[128];
            std::snprintf(buf, sizeof(buf),
                          "{\"primitive\": \"Sphere\", \"radius\": %g, \"segments\": 20, \"rings\": 14}\n",
                          static_cast<double>(r));
            bytes = buf;
            extension = ".mesh";
        }
        // The form not being written is the one removed. The call stands before "&& ok" so that it
        // still runs after an earlier failure; the other writes keep this order too.
        ok = WriteReplacing(runner / (location + extension), bytes, extension == ".mesh" ? ".meshdata" : ".mesh") && ok;
    }
    for (auto& [location, mat] : materials) {
        ok = WriteFile(runner / (location + ".mat"), WriteFieldsJson(*mat)) && ok;
    }
    // Relies on BuildRunnerTree having put an Animator with a controller on the figure node.
    auto* animator = root->transform()->Find(figure)->gameObject()->GetComponent<Animator>();
    const auto& controller = animator->RuntimeAnimatorController();
    ok = WriteFile(runner / "Anim" / "RunnerAnimator.controller", WriteControllerJson(*controller)) && ok;
    std::set<std::string> clips;
    // A state can bring a clip of its own, blended clips or both, so the two sources are put into
    // one list first.
    for (const auto& state : controller->States()) {
        std::vector<std::shared_ptr<AnimationClip>> used;
        if (state.motion) {
            used.push_back(state.motion);
        }
        for (const auto& b : state.blendChildren) {
            used.push_back(b.clip);
        }
        for (const auto& clip : used) {
            // insert reports true for a new location alone, so a clip used by several states is
            // baked once. The set's size is also the clip count printed at the end.
            if (clips.insert(clip->Location()).second) {
                // Baked into clip data files: their JSON took most of the runner's loading time.
                std::vector<std::uint8_t> data = WriteClipData(*clip);
                ok = WriteReplacing(runner / "Anim" / (clip->Location() + ".animdata"),
                                    std::string(data.begin(), data.end()), ".anim") &&
                     ok;
            }
        }
    }

    // The outfits: one ClothingData each.
    for (const OutfitData& o : Outfits()) {
        json data = {{"$type", "ClothingData"}, {"clothingChildDatas", json::array()}};
        for (int id : o.pieceIds) {
            // An outfit may list only ids that FindPiece knows, since the result is used without a
            // test.
            const OutfitPiece* p = FindPiece(id);
            json shapes = json::array();
            for (int shape : InfoOf(p->piece).followsBody) {
                shapes.push_back(ShapeName(shape));
            }
            // The id and body part have the same form as in the Clothing components on the prefab,
            // so an outfit entry can be matched to its node.
            data["clothingChildDatas"].push_back(
                {{"id", id}, {"blendShapes", shapes}, {"bodyPart", PartName(p->bodyPart)}});
        }
        ok = WriteFile(package / "Outfits" / (std::string(o.location) + ".asset"), data.dump(2) + "\n") && ok;
    }
    // The skins: a small prefab each whose root carries the skin.
    for (const RunnerSkinRow& s : RunnerSkinRows()) {
        json skin = {{"$type", "RunnerSkin"},
                     {"skinColor", json::parse(ColorText(s.skin))},
                     {"hairColor", json::parse(ColorText(s.hair))},
                     {"underwearColor", json::parse(ColorText(s.underwear))},
                     {"clothing", s.clothing}};
        // The braces around skin make a list of one component. The root carries the same name as
        // the file, RunnerSkin_ and the id.
        json node = {{"root", {{"name", "RunnerSkin_" + std::to_string(s.id)}, {"components", {skin}}}}};
        ok = WriteFile(package / "Skins" / ("RunnerSkin_" + std::to_string(s.id) + ".prefab"), node.dump(2) + "\n") &&
             ok;
    }
    // WriteFile has already named each file that failed, so the summary is simply left out.
    if (!ok) {
        return 1;
    }
    std::printf("wrote the runner template, %zu meshes, %zu materials, %zu clips, %zu outfits and %zu skins to %s\n",
                meshes.size(), materials.size(), clips.size(), Outfits().size(), RunnerSkinRows().size(),
                package.string().c_str());
    return 0;
}

// Returns null when no row has the id, which Photo turns into a usage error.
const RunnerSkinRow* FindSkin(int id) {
    for (const RunnerSkinRow& s : RunnerSkinRows()) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

// All icons share size, pose, angle and distance, so they look alike side by side; skin and outfit
// are what differ. Unlike WriteContent it stops at the first failure, and the icons written before
// it stay.
int WriteIcons(const fs::path& package) {
    for (const RunnerSkinRow& s : RunnerSkinRows()) {
        PhotoSettings p;
        p.width = p.height = 256;
        p.skin = &s;
        // An empty clothing name means the skin brings no outfit, and an empty entry must not
        // reach the list.
        if (s.clothing[0]) {
            p.outfits.push_back(s.clothing);
        }
        p.clip = "IdleSlim";
        // A fixed moment in the clip gives the same pose for each skin and on each run.
        p.clipTime = 0.8f;
        p.yaw = 22.0f;
        p.portrait = true;
        p.distance = 3.4f;
        p.lookHeight = 1.22f;
        std::string error;
        fs::path file = package / "Icons" / ("skin_" + std::to_string(s.id) + ".png");
        if (!TakePhoto(p, file.string(), error)) {
            std::fprintf(stderr, "shape-runner-figure: %s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
    }
    std::printf("wrote %zu skin icons to %s\n", RunnerSkinRows().size(), (package / "Icons").string().c_str());
    return 0;
}

// Reads all options first, then checks outfit and clip names against the known ones, and only then
// renders. A mistyped name thus ends with status 2 and no picture. Parsing starts at 2 because
// argv[1] is the command itself.
int Photo(int argc, char** argv) {
    PhotoSettings p;
    std::string file;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference, so reading a value also moves the loop past it. With nothing
        // after the option it returns false and leaves i alone.
        auto number = [&](float& out) {
            if (i + 1 >= argc) {
                return false;
            }
            return ParseFloat(argv[++i], out);
        };
        float v = 0.0f;
        if (a == "--energy" || a == "--buns" || a == "--bosom" || a == "--yaw" || a == "--time" || a == "--distance" ||
            a == "--look" || a == "--skin") {
            // The last arm is meant for --skin, whose number is an id to look up and not a
            // setting. An option added to the condition above needs its own arm here, or its value
            // would end in v and be dropped.
            float* target = a == "--energy"     ? &p.energy
                            : a == "--buns"     ? &p.buns
                            : a == "--bosom"    ? &p.bosom
                            : a == "--yaw"      ? &p.yaw
                            : a == "--time"     ? &p.clipTime
                            : a == "--distance" ? &p.distance
                            : a == "--look"     ? &p.lookHeight
                                                : &v;
            if (!number(*target)) {
                return UsageError(a + " wants a number");
            }
            // Assigns and tests in one step: --skin 1002 is read as 1002.0, cast back to 1002 and
            // looked up, and a null result is the error.
            if (a == "--skin" && !(p.skin = FindSkin(static_cast<int>(v)))) {
                return UsageError("no skin " + std::to_string(static_cast<int>(v)));
            }
        } else if ((a == "--outfit" || a == "--clip") && i + 1 < argc) {
            (a == "--outfit" ? p.outfits.emplace_back() : p.clip) = argv[++i];
        } else if (a == "--size") {
            float w = 0, h = 0;
            if (i + 2 >= argc || !ParseFloat(argv[i + 1], w) || !ParseFloat(argv[i + 2], h) || w < 16 || h < 16 ||
                w > 4096 || h > 4096) {
                return UsageError("--size wants a width and a height from 16 to 4096");
            }
            // Fractions are cut off, so a width of 540.9 becomes 540. The range was checked before
            // the cast.
            p.width = static_cast<int>(w);
            p.height = static_cast<int>(h);
            // The two values were read by looking ahead, so the loop still has to be moved past
            // them.
            i += 2;
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (!file.empty() || a.empty()) {
            return UsageError(a.empty() ? "the file name is empty" : "one file only, not also '" + a + "'");
        } else {
            file = a;
        }
    }
    if (file.empty()) {
        return UsageError("no picture file given");
    }
    // Done after the loop so that the order of --skin and --outfit does not matter. The search
    // keeps an outfit that was also named by hand from being listed twice, and the name then goes
    // through the same check as the others.
    if (p.skin && p.skin->clothing[0] &&
        std::find(p.outfits.begin(), p.outfits.end(), p.skin->clothing) == p.outfits.end()) {
        p.outfits.push_back(p.skin->clothing); // she wears her skin's outfit, as in the game
    }
    for (const std::string& o : p.outfits) {
        bool known = false;
        for (const OutfitData& d : Outfits()) {
            known = known || o == d.location;
        }
        if (!known) {
            return UsageError("no outfit " + o);
        }
    }
    // No clip is a valid choice, so an empty name skips the check and goes to TakePhoto as it is.
    if (!p.clip.empty()) {
        bool known = false;
        for (const auto& c : RunnerClips::All()) {
            known = known || c->Name() == p.clip;
        }
        if (!known) {
            return UsageError("no clip " + p.clip);
        }
    }
    std::string error;
    if (!TakePhoto(p, file, error)) {
        std::fprintf(stderr, "shape-runner-figure: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", file.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    // Help is looked for among all arguments before anything else is judged, so it is shown and
    // gives status 0 even beside a mistaken command.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc < 2) {
        return UsageError("no command given");
    }
    const std::string command = argv[1];
    // Leaves early because photo takes a picture file and its own options, which the parser below
    // would refuse.
    if (command == "photo") {
        return Photo(argc, argv);
    }
    if (command != "content" && command != "icons") {
        return UsageError("unknown command '" + command + "'");
    }
    // Stays empty until a folder is given, which lets the loop tell a first folder from a second.
    std::optional<fs::path> package;
    // Without --cell the figure is built at the body model's own default size.
    float cell = RunnerBodyOptions{}.cellSize;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // The option belongs to content. With icons it falls through to the unknown option error.
        if (a == "--cell" && command == "content") {
            if (i + 1 >= argc) {
                return UsageError("--cell needs a value");
            }
            const std::string v = argv[++i];
            // Written as "not inside the range" because from_chars accepts "nan": each comparison
            // with it is false, so this form refuses it where "below or above" would let it pass.
            if (!ParseFloat(v, cell) || !(cell >= 0.008f && cell <= 0.05f)) {
                return UsageError("--cell wants a size between 0.008 and 0.05, not '" + v + "'");
            }
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a); // never taken for a folder name
        } else if (package || a.empty()) {
            return UsageError(a.empty() ? "the folder name is empty" : "one folder only, not also '" + a + "'");
        } else {
            package = a;
        }
    }
    if (!package) {
        return UsageError("no package folder given");
    }
    return command == "icons" ? WriteIcons(*package) : WriteContent(*package, cell);
}
