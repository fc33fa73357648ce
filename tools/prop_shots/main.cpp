// shape-prop-shots OUTDIR [--location Gallery] [--size WxH] [--at Z]... [--frames N]
//
// Loads a level prefab of DefaultPackage (read from its folder under the assets root), puts a
// camera where the game's follow camera would be for a runner standing at each station z
// (behind and above her, looking down the track), runs N frames there so animations and
// effects are under way, and writes OUTDIR/<location>_z<Z>.png. Without --at the stations are
// every 12 units over the level's length. Renders offscreen (SDL_VIDEODRIVER=offscreen works on
// a machine with no display).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_packages.h"
#include "engine/assets/resource_package.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/pixel_image.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer_component.h"
#include "engine/render/window.h"
#include "game/flow/ground_probe.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Parses and checks the whole command line before any window opens, then drives one world through
// a list of z stations and saves a picture at each. The offscreen window and renderer come first,
// then the world, the package and the level instance. One camera and one light made here serve all
// the stations. The world keeps running from one station to the next, so a later picture shows the
// level at a later time. Bad arguments give status 2, and failures in rendering, loading or
// writing give 1.
constexpr const char* kUsage =
    "usage: shape-prop-shots OUTDIR [--location Gallery] [--size WxH] [--at Z]... [--frames N]\n";

/// A bad command line: names the problem, shows the usage, exit status 2 (nothing is written).
int UsageError(const std::string& problem) {
    std::fprintf(stderr, "shape-prop-shots: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Succeeds when the whole string is one finite number. "12x" fails because parsing stops at the x,
// and isfinite turns away "inf" and "nan", which from_chars accepts.
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The same whole-string rule for integers: "540.5" stops at the point and fails, and a number too
// large for int comes back as an error code.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    fs::path out;
    std::string location = "Gallery";
    // At 1/60 s a frame, 45 frames give animations and effects 0.75 s before the first picture.
    int width = 540, height = 960, frames = 45;
    std::vector<float> stations;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const bool hasValue = i + 1 < argc;
        if (a == "--location" || a == "--size" || a == "--at" || a == "--frames") {
            if (!hasValue) {
                return UsageError(a + " needs a value");
            }
            // The value is taken before the test for a leading '-', so "--at -5" reads as station
            // -5 and not as an unknown option.
            const std::string v = argv[++i];
            const size_t x = v.find('x');
            if (a == "--location") {
                location = v;
            } else if (a == "--size") {
                // For "540x960" x is 3, which gives "540" and "960". The npos test has to come
                // first, since x + 1 would wrap to 0. "640x480x2" fails because the second part is
                // not a whole number.
                if (x == std::string::npos || !ParseInt(v.substr(0, x), width) || !ParseInt(v.substr(x + 1), height) ||
                    width < 16 || height < 16 || width > 4096 || height > 4096) {
                    return UsageError("--size wants WxH from 16x16 to 4096x4096, not '" + v + "'");
                }
            } else if (a == "--at") {
                float z = 0.0f;
                if (!ParseFloat(v, z)) {
                    return UsageError("--at wants a number, not '" + v + "'");
                }
                stations.push_back(z);
            } else if (!ParseInt(v, frames) || frames < 1 || frames > 10000) {
                return UsageError("--frames wants a count from 1 to 10000, not '" + v + "'");
            }
        } else if (!a.empty() && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (out.empty()) {
            out = a;
        } else {
            return UsageError("one folder only, not also '" + a + "'");
        }
    }
    if (out.empty()) {
        return UsageError("no output folder given");
    }

    // The window and its context outlive the world, whose renderer still frees GPU objects.
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.offscreen = true;
    std::string error;
    auto window = Window::Open(wo, &error);
    // Both steps report into the same string, so the message below fits whether the window or the
    // renderer failed.
    std::shared_ptr<GlRenderer> gl = window ? GlRenderer::Create(*window, &error) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "shape-prop-shots: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    gl->SetFramebufferSize({width, height});
    World world;
    RenderSystem::Install(world, gl);
    InstallGroundProbe();

    AssetPackages::Initialize();
    ResourcePackage* package = AssetPackages::CreatePackage("DefaultPackage");
    AssetPackages::SetDefaultPackage(package);
    auto init = package->InitializeAsync(EditorSimulateModeParameters{});
    // Initialization runs over frames, so the world is stepped while waiting. The wait ends early
    // when it is done and after 30 frames, 0.5 s of game time, at the latest.
    for (int i = 0; i < 30 && !init->IsDone(); ++i) {
        world.Frame(1.0f / 60.0f);
    }
    auto handle = package->LoadAssetSync<GameObject>(location);
    // A null handle, an invalid one and a failed instantiation all end as a null level and share
    // one error message.
    GameObject* level = handle && handle->IsValid() ? handle->InstantiateSync() : nullptr;
    if (!level) {
        std::fprintf(stderr, "shape-prop-shots: the prefab %s does not load from the package\n", location.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    // The result is judged by whether the folder is there, not by ec: an existing folder is fine,
    // and a plain file of that name is refused.
    if (!fs::is_directory(out)) {
        std::fprintf(stderr, "shape-prop-shots: %s is not a folder\n", out.string().c_str());
        return 1;
    }
    // The level's own cameras are switched off before the tool's camera is made, so they do not
    // compete with it for the picture.
    for (Camera* c : level->GetComponentsInChildren<Camera>(true)) {
        c->SetEnabled(false);
    }
    // Without --at, the level's length is the largest z that its renderers' bounds reach, measured
    // from 0.
    if (stations.empty()) {
        float zMax = 0.0f;
        for (RendererComponent* rc : level->GetComponentsInChildren<RendererComponent>()) {
            zMax = std::max(zMax, rc->GetBounds().Max().z);
        }
        // The end itself is left out: a zMax of 30 gives stations 0, 12 and 24, and so does 36.
        for (float z = 0.0f; z < zMax; z += 12.0f) {
            stations.push_back(z);
        }
    }

    RenderSettings::SetAmbientLight(Color(0.55f, 0.55f, 0.6f));
    GameObject* sun = world.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<Light>()->SetIntensity(0.7f);
    GameObject* camObject = world.CreateGameObject("Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<Camera>();
    camera->SetFieldOfView(50.0f);
    camera->SetBackgroundColor(Color(0.55f, 0.78f, 0.98f));
    camera->SetFarClipPlane(300.0f);

    int written = 0;
    for (float z : stations) {
        // For z = 12 the camera stands at (0, 5, 5) and looks at (0, 0.6, 17), 12 units ahead and
        // 4.4 down.
        camObject->transform()->SetPosition({0.0f, 5.0f, z - 7.0f});
        camObject->transform()->LookAt(Vec3(0.0f, 0.6f, z + 5.0f));
        // The frames add up over the stations: with the default 45, the third picture is taken 135
        // frames after the first station began.
        world.Step(frames, 1.0f / 60.0f);
        PixelImage image;
        char name[64];
        // Padding to three digits keeps the files in track order when sorted by name: station 12
        // of Gallery becomes Gallery_z012.png.
        std::snprintf(name, sizeof(name), "%s_z%03d.png", location.c_str(), static_cast<int>(z));
        fs::path file = out / name;
        // The first picture that fails ends the run, and those written before it stay in the
        // folder.
        if (!gl->ReadPixels(image) || !WritePng(image, file.string(), &error)) {
            std::fprintf(stderr, "shape-prop-shots: cannot write %s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("wrote %d pictures of %s to %s\n", written, location.c_str(), out.string().c_str());
    return 0;
}
