/*
 * Fills a world with a lit track, props, a runner figure, confetti, a camera and a canvas, then
 * adds a behaviour that keeps them moving. A single distance, progress, drives the runner's place,
 * her body shapes, her gait and the overlay bar. The show repeats: she walks until progress
 * reaches 36, dances for 3.5 seconds, and starts again from zero. BuildDemoScene creates the
 * director after the objects it steers, because it hands their pointers over at that point.
 */
#include "app/demo_scene.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/runner/figure/runner_body.h"
#include "game/runner/figure/runner_controller.h"
#include "game/runner/figure/runner_pieces.h"

namespace app {

using namespace engine;

namespace {

// The position is local, so it is relative to parent when one is given. Mesh and material are
// shared pointers, which lets many objects use the same one. The object is returned so that a
// caller can chain a further component, as the track does with its collider.
GameObject* AddMesh(World& world, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                    Vec3 position, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// Walks the runner along the track, lets her dance at the end under confetti, and keeps the camera
// behind her.
class DemoDirector : public Behaviour {
    ENGINE_COMPONENT(DemoDirector)
public:
    // BuildDemoScene sets these references. Each is tested before use, so an empty one only
    // switches off its own part of the show.
    Ref<Transform> runner;
    Ref<Transform> cameraNode;
    Ref<Animator> animator;
    Ref<SkinnedMeshRenderer> body;
    Ref<SkinnedMeshRenderer> hair; // its shape 0 follows the body's Body
    Ref<ParticleSystem> confetti;
    // Distance per second of game time; the 36 units of the walk take about 16.4 seconds.
    float speed = 2.2f;
    // Distance walked in this round, used directly as the runner's z. The progress bar pass reads
    // it too.
    float progress = 0.0f;
    // Seconds of dancing still to go. Zero or less means she is walking.
    float danceLeft = 0.0f;

    void Start() override {
        if (Animator* a = animator.Get()) {
            // The same value Update gives for an unfilled figure, so the gait does not jump on the
            // first step.
            a->SetFloat("Blend", 0.1f);
        }
    }
    void Update() override {
        Animator* a = animator.Get();
        // The dance branch returns early, which leaves the runner, her shapes and the full bar as
        // the last walking frame set them. Only progress is reset when the time runs out; the next
        // Update moves her back to the start.
        if (danceLeft > 0.0f) {
            danceLeft -= Time::DeltaTime();
            if (danceLeft <= 0.0f) {
                progress = 0.0f;
                if (a) {
                    a->Play("Move");
                }
            }
            return;
        }
        progress += speed * Time::DeltaTime();
        // She fills out along the way, and walks with a heavier gait.
        float fill = math::Clamp01(progress / 30.0f);
        // Halfway to the limit, at progress 15, fill is 0.5: the Body weight is 35 and the gait
        // blend 0.55. From 30 on everything stays at its full value for the last 6 units.
        if (SkinnedMeshRenderer* b = body.Get()) {
            b->SetBlendShapeWeight(RunnerBody::kBody, 70.0f * fill);
            b->SetBlendShapeWeight(RunnerBody::kBosom, 60.0f * fill);
            b->SetBlendShapeWeight(RunnerBody::kBuns, 60.0f * fill);
        }
        if (SkinnedMeshRenderer* h = hair.Get()) {
            // The factor 70 has to match the Body weight above, or the hair no longer follows the
            // head and shoulders as they change.
            h->SetBlendShapeWeight(0, 70.0f * fill);
        }
        if (a) {
            a->SetFloat("Blend", 0.1f + 0.9f * fill);
        }
        // No return here: the position below is still updated in this frame, so she dances at the
        // point she has just reached.
        if (progress >= 36.0f) {
            danceLeft = 3.5f;
            if (a) {
                a->Play("Dance");
            }
            if (ParticleSystem* c = confetti.Get()) {
                c->Play();
            }
        }
        if (Transform* r = runner.Get()) {
            // She sways 0.8 to either side of the centre line. The yaw comes from the slope of
            // that curve, 0.8 * 0.35 * cos, taken as an angle and halved to soften the turn. At
            // progress 0 the slope is 0.28, about 16 degrees, so she turns about 8.
            r->SetPosition({std::sin(progress * 0.35f) * 0.8f, 0.0f, progress});
            r->SetRotation(math::Euler(0.0f, std::cos(progress * 0.35f) * 0.8f * 0.35f * math::kRad2Deg * 0.5f, 0.0f));
        }
    }
    void LateUpdate() override {
        Transform* r = runner.Get();
        Transform* c = cameraNode.Get();
        if (r && c) {
            // The offsets are added to her full position, so the camera also follows the sideways
            // sway. It sits above and behind her and looks at a point 2 units ahead, leaving her
            // in the lower part of the view.
            Vec3 target = r->Position();
            c->SetPosition(target + Vec3(0.0f, 3.4f, -5.2f));
            c->LookAt(target + Vec3(0.0f, 0.9f, 2.0f));
        }
    }
};

} // namespace

void BuildDemoScene(World& world) {
    RenderSettings::SetAmbientLight(Color(0.5f, 0.52f, 0.58f));
    GameObject* sun = world.CreateGameObject("Directional Light");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->SetIntensity(0.7f);

    auto trackMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.93f, 0.78f, 0.62f));
    auto edgeMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.98f, 0.55f, 0.62f));
    auto waterMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.35f, 0.75f, 0.95f));
    auto propMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.55f, 0.85f, 0.45f));
    auto runnerMat = std::make_shared<Material>(ShaderKind::Lit, Color(1.0f, 0.80f, 0.68f));

    AddMesh(world, "Water", Primitives::Plane(Vec2(200.0f, 200.0f)), waterMat, {0, -1.5f, 40});
    // One mesh each for the track pieces and the rails, shared by every copy.
    auto segment = Primitives::RoundedBox(Vec3(4.0f, 0.5f, 9.8f), 0.15f, 2);
    auto rail = Primitives::Box(Vec3(0.25f, 0.3f, 9.8f));
    for (int i = 0; i < 6; ++i) {
        // Centres lie 10 apart and pieces are 9.8 long, leaving a gap of 0.2. They run from z =
        // -0.9 to 58.9, well past the turning point at 36. With a height of 0.5 and a centre at
        // -0.25 the top surface lies at y = 0, where the runner walks.
        float z = static_cast<float>(i) * 10.0f + 4.0f;
        AddMesh(world, "Track", segment, trackMat, {0, -0.25f, z})
            ->AddComponent<BoxCollider>()
            ->SetSize({4.0f, 0.5f, 9.8f});
        AddMesh(world, "Rail", rail, edgeMat, {-2.1f, 0.1f, z});
        AddMesh(world, "Rail", rail, edgeMat, {2.1f, 0.1f, z});
    }
    auto pickup = Primitives::Sphere(0.3f, 12, 9);
    auto block = Primitives::RoundedBox(Vec3(1.0f, 0.8f, 0.6f), 0.12f, 2);
    for (int i = 0; i < 10; ++i) {
        float z = 6.0f + static_cast<float>(i) * 4.0f;
        // i % 3 - 1 steps through the lanes -1, 0 and 1. A block follows each pickup in the right
        // lane and comes out in the left one: i = 2 puts the pickup at x = 1.2, z = 14 and the
        // block at x = -1.2, z = 16.
        AddMesh(world, "Pickup", pickup, propMat, {(i % 3 - 1) * 1.2f, 0.5f, z});
        if (i % 3 == 2) {
            AddMesh(world, "Block", block, edgeMat, {((i + 1) % 3 - 1) * 1.2f, 0.4f, z + 2.0f});
        }
    }

    GameObject* runner = world.CreateGameObject("Runner");
    runner->SetTag("Player");
    auto underwear = std::make_shared<Material>(ShaderKind::Lit, Color(0.95f, 0.35f, 0.55f));
    auto* body =
        RunnerBody::CreateFigure(*runner, RunnerBody::BuildMesh(), {runnerMat, underwear, runnerMat, underwear});
    auto hairMat = std::make_shared<Material>(ShaderKind::Lit, Color(0.45f, 0.25f, 0.15f));
    auto* hair = RunnerBody::AddPiece(*runner, *runner, "Hair", BuildRunnerPiece(RunnerPiece::HairPonytail), {hairMat});
    auto* animator = runner->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(RunnerController::Build());
    runner->AddComponent<BlobShadow>()->size = 0.7f;

    GameObject* fx = world.CreateGameObject("Confetti");
    // Three units beyond the finish, so the confetti goes up ahead of the dancer and in view of
    // the camera behind her.
    fx->transform()->SetPosition({0.0f, 0.2f, 39.0f});
    fx->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f}); // the cone points up
    auto* confetti = fx->AddComponent<ParticleSystem>();
    // The component has already started playing by the time these settings arrive, so the Stop at
    // the end of the block is still needed. With loop off, each Play from the director gives one
    // shower of 2 seconds, shorter than the dance.
    confetti->Main().playOnAwake = false;
    confetti->Main().loop = false;
    confetti->Main().duration = 2.0f;
    confetti->Main().startSpeedMin = 4.0f;
    confetti->Main().startSpeedMax = 7.0f;
    confetti->Main().startLifetimeMin = 1.5f;
    confetti->Main().startLifetimeMax = 2.5f;
    confetti->Main().startSizeMin = 0.08f;
    confetti->Main().startSizeMax = 0.16f;
    confetti->Main().startColorA = Color(1.0f, 0.4f, 0.6f);
    confetti->Main().startColorB = Color(0.4f, 0.8f, 1.0f);
    confetti->Main().gravityModifier = 0.5f;
    confetti->Shape().angle = 35.0f;
    confetti->Emission().rateOverTime = 60.0f;
    confetti->Emission().bursts = {ParticleBurst(0.0f, 80)};
    confetti->Stop(true, ParticleStopBehavior::StopEmittingAndClear); // it played on awake

    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetFieldOfView(55.0f);
    camera->SetBackgroundColor(Color(0.55f, 0.80f, 0.98f));

    GameObject* director = world.CreateGameObject("Demo");
    auto* d = director->AddComponent<DemoDirector>();
    d->runner = runner->transform();
    d->cameraNode = cam->transform();
    d->animator = animator;
    d->body = body;
    d->hair = hair;
    d->confetti = confetti;

    // A canvas with a caption, drawn by the UI module through the renderer's 2D drawer.
    GameObject* canvasGo = world.GetScene().CreateGameObjectWith<RectTransform>("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* caption = world.GetScene().CreateGameObjectWith<RectTransform>("Caption", canvasGo->transform());
    // The cast holds because the object was created with a RectTransform as its transform.
    auto* rt = static_cast<RectTransform*>(caption->transform());
    // Tied to both top corners, so a width delta of 0 means the full width of the canvas.
    rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 120.0f});
    rt->SetAnchoredPosition({0.0f, -230.0f});
    auto* text = caption->AddComponent<Text>();
    text->SetText("<b>Shape Runner</b> engine demo");
    text->fontSize = 64;
    text->alignment = TextAnchor::MiddleCenter;
    text->SetColor(Color(0.15f, 0.15f, 0.3f));

    // A small canvas overlay: a progress bar that fills with the distance run.
    RenderSystem::Install(world).AddCanvasPass(
        RenderSystem::kDefaultCanvasOrder,
        [d](CanvasDrawer& drawer) {
            // d is a plain pointer, so this pass must not outlive the director object.
            IVec2 size = drawer.TargetSize();
            float w = static_cast<float>(size.x) * 0.6f;
            float h = static_cast<float>(size.y) * 0.02f;
            // Sized from the target, so it keeps its proportions: at 540 x 960 the bar is 324 wide
            // and 19.2 high, at x = 108, y = 883.2.
            Rect bar((static_cast<float>(size.x) - w) * 0.5f, static_cast<float>(size.y) * 0.92f, w, h);
            drawer.DrawRect(Rect(bar.x - 3, bar.y - 3, bar.width + 6, bar.height + 6), Color(0.2f, 0.2f, 0.3f, 0.6f));
            CanvasQuad q = CanvasQuad::FromRect(bar, Color(1.0f, 0.45f, 0.6f));
            // 36 is the finish distance in DemoDirector::Update; change both together. The clamp
            // covers the last step, which can overshoot it.
            drawer.DrawFilledQuad(q, nullptr, FillMethod::Horizontal, 0, math::Clamp01(d->progress / 36.0f));
        },
        director);
}

} // namespace app
