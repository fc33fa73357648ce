/*
 * Builds a small stage around one prefab: it starts the asset package, creates the prefab,
 * measures what it draws, then adds a light and a circling camera placed to fit that size. The
 * order matters, because the camera's distance and clip planes come from the bounds of the created
 * object. Each loading step that fails logs a line and returns false before the light and camera
 * are made.
 */
#include "app/view_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_packages.h"
#include "engine/assets/resource_package.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer_component.h"

namespace app {

using namespace engine;

namespace {

// Circles the camera around the shown object, looking at its middle.
class OrbitCamera : public Behaviour {
    ENGINE_COMPONENT(OrbitCamera)
public:
    Vec3 centre{0.0f};
    float distance = 5.0f;
    float degreesPerSecond = 30.0f;
    float pitch = 20.0f;
    float angle = 180.0f; // start in front of the object (it faces +z)

    // Turns by elapsed time, so the speed does not depend on the frame rate: at 30 degrees per
    // second a full circle takes 12 seconds. Stepping back from the centre along the view
    // direction keeps the centre in the middle of the picture.
    void LateUpdate() override {
        angle += degreesPerSecond * Time::DeltaTime();
        Quat q = math::Euler(pitch, angle, 0.0f);
        transform()->SetPosition(centre - (q * math::kForward) * distance);
        transform()->SetRotation(q);
    }
};

} // namespace

bool BuildViewScene(World& world, const std::string& packageName, const std::string& location) {
    AssetPackages::Initialize();
    ResourcePackage* package = AssetPackages::TryGetPackage(packageName);
    if (!package) {
        package = AssetPackages::CreatePackage(packageName);
    }
    if (!package) {
        Log::Error("--view {0}: the asset package {1} cannot be made", location, packageName);
        return false;
    }
    AssetPackages::SetDefaultPackage(package);
    auto init = package->InitializeAsync(EditorSimulateModeParameters{});
    // Initialisation advances with the world's frames. At most 30 are run, half a second of game
    // time, and one that is still unfinished then fails the status check below.
    for (int i = 0; i < 30 && !init->IsDone(); ++i) {
        world.Frame(1.0f / 60.0f);
    }
    if (init->Status() != EOperationStatus::Succeed) {
        Log::Error("--view {0}: the asset package {1} did not start", location, packageName);
        return false;
    }
    auto handle = package->LoadAssetSync<GameObject>(location);
    GameObject* shown = handle && handle->IsValid() ? handle->InstantiateSync() : nullptr;
    if (!shown) {
        Log::Error("--view {0}: no prefab to show", location);
        return false;
    }

    // The previewer's camera shows it: cameras inside the prefab are switched off.
    for (Camera* c : shown->GetComponentsInChildren<Camera>(true)) {
        c->SetEnabled(false);
    }
    // Frame what it draws (or a unit box around it when it draws nothing).
    Bounds box(shown->transform()->Position(), Vec3(1.0f));
    std::vector<RendererComponent*> renderers = shown->GetComponentsInChildren<RendererComponent>();
    for (size_t i = 0; i < renderers.size(); ++i) {
        Bounds b = renderers[i]->GetBounds();
        // The first renderer's box replaces the starting box instead of growing it; otherwise a
        // small object would be framed as if it were as large as the default.
        if (i == 0) {
            box = b;
        } else {
            box.Encapsulate(b);
        }
    }
    // Half the box's diagonal, which is the radius of a sphere around it: extents (1, 1, 1) give
    // about 1.73. The lower limit keeps the distance and clip planes above zero for a flat or tiny
    // object.
    float radius = std::max(glm::length(box.extents), 0.25f);

    RenderSettings::SetAmbientLight(Color(0.5f, 0.5f, 0.55f));
    GameObject* sun = world.CreateGameObject("View Light");
    sun->transform()->SetEulerAngles({45.0f, 150.0f, 0.0f});
    sun->AddComponent<Light>()->SetIntensity(0.75f);

    GameObject* camObject = world.CreateGameObject("View Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<Camera>();
    camera->SetFieldOfView(40.0f);
    camera->SetBackgroundColor(Color(0.32f, 0.34f, 0.40f));
    camera->SetNearClipPlane(std::max(0.01f, radius * 0.05f));
    camera->SetFarClipPlane(radius * 50.0f);
    auto* orbit = camObject->AddComponent<OrbitCamera>();
    orbit->centre = box.center;
    // Far enough that the bounding sphere fits the narrower (horizontal, on a portrait screen) view.
    float halfFov = std::min(camera->FieldOfView(), camera->FieldOfView() * camera->Aspect()) * 0.5f;
    orbit->distance = radius / std::sin(halfFov * math::kDeg2Rad) * 1.05f;
    // Called by hand so that the camera already stands in its orbit before its first frame.
    orbit->LateUpdate();
    Log::Info("Viewing {0}: {1} renderers, {2} across, the camera circling at {3} m", location, renderers.size(),
              glm::length(box.Size()), orbit->distance);
    return true;
}

} // namespace app
