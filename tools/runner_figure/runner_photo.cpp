/*
 * Renders one picture of the runner offscreen and writes it as a PNG. Each call builds a new
 * world, dresses and colours the figure, poses it by sampling a clip directly, adds ground, light
 * and camera, then steps the world once and reads the frame back. Only the window and the renderer
 * outlive a call.
 */
#include "tools/runner_figure/runner_photo.h"

#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pixel_image.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/window.h"
#include "game/runner/figure/runner_clips.h"
#include "tools/runner_figure/runner_content.h"

using namespace engine;

namespace {

// Paints every slot in one colour, which suits hair. The body has two colours, so TakePhoto sets
// its slots one by one instead. An object without a skinned renderer is left alone.
void Recolour(GameObject& go, const Color& c) {
    if (auto* smr = go.GetComponent<SkinnedMeshRenderer>()) {
        for (auto& m : smr->Materials()) {
            m->SetColor(c);
        }
    }
}

} // namespace

bool TakePhoto(const PhotoSettings& s, const std::string& path, std::string& error) {
    static std::unique_ptr<Window> window;
    static std::shared_ptr<GlRenderer> renderer;
    // The test is on the renderer, the last thing made, so after a failure in either step the next
    // call tries both again.
    if (!renderer) {
        WindowOptions wo;
        wo.offscreen = true;
        wo.width = 64;
        wo.height = 64;
        window = Window::Open(wo, &error);
        if (!window) {
            return false;
        }
        renderer = GlRenderer::Create(*window, &error);
        if (!renderer) {
            return false;
        }
    }
    // Needed on every call, since the renderer is reused and the previous picture may have had
    // another size.
    renderer->SetFramebufferSize({s.width, s.height});
    World world;
    RenderSystem::Install(world, renderer);
    RenderSettings::SetAmbientLight(Color(0.52f, 0.50f, 0.56f));

    GameObject* root = BuildRunnerTree(world.GetScene(), "Runner", 0.018f);
    // The camera stays on the -z side and the figure turns instead. A yaw of 0 gives 180 degrees,
    // a view from the front; the default 20 gives 160.
    root->transform()->SetEulerAngles({0.0f, 180.0f - s.yaw, 0.0f}); // she faces the camera
    Transform* figure = root->transform()->Find(runner_paths::kFigure);
    auto* body = figure->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    // The weights must be set before dressing, because worn pieces copy them from the body below.
    body->SetBlendShapeWeight(2, s.energy);
    body->SetBlendShapeWeight(0, s.buns);
    body->SetBlendShapeWeight(1, s.bosom);
    std::vector<GameObject*> worn;
    // Only colours are taken from s.skin; its clothing is worn only if the caller lists it in
    // outfits too. A name that matches no outfit adds nothing.
    for (const std::string& name : s.outfits) {
        for (const OutfitData& o : Outfits()) {
            if (name != o.location) {
                continue;
            }
            for (int id : o.pieceIds) {
                const OutfitPiece* p = FindPiece(id);
                GameObject* piece = figure->Find(InfoOf(p->piece).name)->gameObject();
                piece->SetActive(true);
                worn.push_back(piece);
                auto* smr = piece->GetComponent<SkinnedMeshRenderer>();
                const auto& follows = InfoOf(p->piece).followsBody;
                // Entry i names the body shape that the piece's shape i follows. With {2, 0}, the
                // piece's shape 0 would take the energy weight and shape 1 the buns weight.
                for (size_t i = 0; i < follows.size(); ++i) {
                    smr->SetBlendShapeWeight(static_cast<int>(i), body->GetBlendShapeWeight(follows[i]));
                }
            }
        }
    }
    // As the game dresses her: a body outfit turns the underwear slots to the skin colour.
    auto& mats = body->Materials();
    // Without a skin, the colours come from the body's own slots, so they must be read before the
    // loops below overwrite them.
    const Color skinColour = s.skin ? s.skin->skin : mats[0]->GetColor();
    const Color underwear = s.skin ? s.skin->underwear : mats[1]->GetColor();
    bool outfit = false;
    for (GameObject* w : worn) {
        // Searching from position 0 backwards can match only at the start, so this asks whether
        // the name begins with "Hair". Any other piece keeps its own colour and counts as a body
        // outfit.
        if (w->Name().rfind("Hair", 0) == 0) {
            if (s.skin) {
                Recolour(*w, s.skin->hair);
            }
        } else {
            outfit = true;
        }
    }
    for (int slot : {0, 2}) {
        mats[static_cast<size_t>(slot)]->SetColor(skinColour);
    }
    for (int slot : {1, 3}) {
        mats[static_cast<size_t>(slot)]->SetColor(outfit ? skinColour : underwear);
    }
    if (s.skin) {
        Recolour(*figure->Find("BaseHair")->gameObject(), s.skin->hair);
    }
    auto* animator = figure->gameObject()->GetComponent<Animator>();
    // Otherwise the animator could overwrite the sampled pose during the world step.
    animator->SetEnabled(false);
    std::string clipName = s.clip.empty() ? "IdleSlim" : s.clip;
    for (auto& clip : RunnerClips::All()) {
        if (clip->Name() != clipName) {
            continue;
        }
        for (const NodeCurves& c : clip->Curves()) {
            Transform* node = figure->Find(c.path);
            if (!node) {
                continue;
            }
            // Loaded with the present values first, so a channel without a curve is written back
            // unchanged.
            Vec3 p = node->LocalPosition();
            Quat r = node->LocalRotation();
            Vec3 sc = node->LocalScale();
            AnimationClip::Sample(c, clip->WrapTime(s.clipTime), c.HasPosition() ? &p : nullptr,
                                  c.HasRotation() ? &r : nullptr, c.HasScale() ? &sc : nullptr);
            node->SetLocalPosition(p);
            node->SetLocalRotation(r);
            node->SetLocalScale(sc);
        }
    }

    GameObject* ground = world.CreateGameObject("Ground");
    ground->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Plane(Vec2(8.0f, 8.0f)));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(
        std::make_shared<Material>(ShaderKind::Lit, Color(0.62f, 0.80f, 0.95f)));

    GameObject* sun = world.CreateGameObject("Sun");
    sun->AddComponent<Light>()->SetIntensity(0.75f);
    sun->transform()->SetEulerAngles({40.0f, 30.0f, 0.0f});

    GameObject* camGo = world.CreateGameObject("Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    // Portrait only narrows the view; the caller still chooses the distance and look height.
    cam->SetFieldOfView(s.portrait ? 24.0f : 35.0f);
    cam->SetBackgroundColor(Color(0.55f, 0.76f, 0.96f));
    Vec3 target(0.0f, s.lookHeight, 0.0f);
    // With the defaults the camera stands at (0, 1.2, -3.2) and looks at (0, 0.95, 0), slightly
    // downwards. It must be placed before LookAt works out the direction.
    camGo->transform()->SetPosition(target + Vec3(0.0f, 0.25f, -s.distance));
    camGo->transform()->LookAt(target);

    world.Step(1, 1.0f / 60.0f);
    PixelImage image;
    if (!renderer->ReadPixels(image)) {
        error = "cannot read the frame back";
        return false;
    }
    return WritePng(image, path, &error);
}
