/*
 * Holds the tables of outfit pieces and outfits, and assembles the runner's node tree with every
 * piece mounted. An outfit names its pieces by id, FindPiece turns an id into its table row, and
 * the row leads to the node that shows the piece. BuildRunnerTree works from the outside in: the
 * physics root, the nested model nodes, the body with its pieces, and last the nodes hung on
 * bones. Pieces and props start switched off, so a caller dresses the figure by activating nodes.
 */
#include "tools/runner_figure/runner_content.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/spline_path.h"
#include "engine/anim/spline_path_follower.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/figure/runner_controller.h"
#include "game/runner/figure/runner_rig.h"

using namespace engine;

// The ids are the keys that Outfits refers to, so they must stay unique. The table is built on the
// first call and never changes afterwards. The four hair styles start in the same brown as the
// BaseHair material in BuildRunnerTree; change them together or the two will not match.
const std::vector<OutfitPiece>& OutfitPieces() {
    static const std::vector<OutfitPiece> pieces = {
        {RunnerPiece::HairPonytail, 101, 0, Color(0.42f, 0.24f, 0.14f)},
        {RunnerPiece::HairBob, 102, 0, Color(0.42f, 0.24f, 0.14f)},
        {RunnerPiece::HairLong, 103, 0, Color(0.42f, 0.24f, 0.14f)},
        {RunnerPiece::HairBuns, 104, 0, Color(0.42f, 0.24f, 0.14f)},
        {RunnerPiece::SportTop, 201, 1, Color(0.10f, 0.72f, 0.76f)},
        {RunnerPiece::SportShorts, 202, 1, Color(0.16f, 0.20f, 0.46f)},
        {RunnerPiece::Swimsuit, 203, 1, Color(0.93f, 0.20f, 0.28f)},
        {RunnerPiece::Dress, 204, 1, Color(0.72f, 0.46f, 0.92f)},
        {RunnerPiece::TrackJacket, 205, 1, Color(0.98f, 0.45f, 0.62f)},
        {RunnerPiece::TrackPants, 206, 1, Color(0.55f, 0.58f, 0.66f)},
    };
    return pieces;
}

// Each id listed here needs a row in OutfitPieces. A two-piece outfit lists both ids, as
// Clothing_Sporty does with 201 and 202. TakePhoto finds an outfit by comparing the location text
// exactly.
const std::vector<OutfitData>& Outfits() {
    static const std::vector<OutfitData> outfits = {
        {"Clothing_Ponytail", "a high ponytail with a band", {101}},
        {"Clothing_Bob", "a chin-length bob with a straight fringe", {102}},
        {"Clothing_LongHair", "long straight hair down to the shoulder blades", {103}},
        {"Clothing_Buns", "two buns on top of the head", {104}},
        {"Clothing_Sporty", "a teal cropped sports top and navy shorts (two pieces)", {201, 202}},
        {"Clothing_Swimsuit", "a red one-piece swimsuit", {203}},
        {"Clothing_Dress", "a lilac strappy dress with a flared skirt", {204}},
        {"Clothing_Tracksuit", "a pink long-sleeved jacket and grey trousers (two pieces)", {205, 206}},
    };
    return outfits;
}

// Scans the table from the top. The pointer leads into the static table, so it stays valid and
// must not be freed. An id without a row, such as 105, gives null.
const OutfitPiece* FindPiece(int id) {
    for (const OutfitPiece& p : OutfitPieces()) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

namespace {

// Makes a new material on each call, so recolouring one piece does not touch another.
std::shared_ptr<Material> Mat(const std::string& location, Color c, bool doubleSided = false) {
    auto m = std::make_shared<Material>(ShaderKind::Lit, c);
    m->SetLocation(location);
    m->SetDoubleSided(doubleSided);
    return m;
}

std::shared_ptr<Mesh> PieceMesh(RunnerPiece piece, float cell) {
    RunnerBodyOptions o;
    o.cellSize = cell;
    auto mesh = BuildRunnerPiece(piece, o);
    mesh->SetLocation(InfoOf(piece).generator);
    return mesh;
}

// A small prop of a few spheres: `parent`'s child `name`, inactive.
GameObject* Prop(Scene& scene, Transform* parent, const char* name, const std::string& meshLocation,
                 std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, std::vector<Vec3> at) {
    GameObject* holder = scene.CreateGameObject(name, parent);
    holder->SetActive(false);
    mesh->SetLocation(meshLocation);
    int i = 0;
    for (Vec3 p : at) {
        // The counter gives each ball its own name, for example da_pi_gu_0 and da_pi_gu_1. All
        // balls of a prop share one mesh and one material.
        GameObject* ball = scene.CreateGameObject(std::string(name) + "_" + std::to_string(i++), holder->transform());
        ball->transform()->SetLocalPosition(p);
        ball->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        ball->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    }
    return holder;
}

} // namespace

// The names and nesting of the nodes made here must agree with the paths in runner_paths:
// TakePhoto reaches the figure through kFigure, so renaming a node here means changing the path
// there too.
GameObject* BuildRunnerTree(Scene& scene, const std::string& name, float cell) {
    GameObject* root = scene.CreateGameObject(name);
    root->SetTag("Player");
    root->SetLayer(Layers::NameToLayer("Player"));
    auto* body = root->AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = root->AddComponent<CapsuleCollider>();
    // The centre lies at half the height, 1.75 / 2 = 0.875, which puts the bottom of the capsule
    // at the root's own origin. Change the height and the centre together.
    capsule->SetRadius(0.28f);
    capsule->SetHeight(1.75f);
    capsule->SetCenter(Vec3(0.0f, 0.875f, 0.0f));
    // The swim path's follower: it carries her along the path at a swimming pace, facing along it.
    auto* follower = root->AddComponent<SplinePathFollower>();
    follower->SetSpeed(6.0f);
    follower->SetFollowRotation(true);
    follower->SetEndBehaviour(SplineEndBehaviour::Stop);
    follower->SetStartAtClosestPoint(true);

    GameObject* model = scene.CreateGameObject("Model", root->transform());
    GameObject* skinModel = scene.CreateGameObject("SkinModel", model->transform());
    GameObject* rotateModel = scene.CreateGameObject("RotateModel", skinModel->transform());
    // The slideway spins this node about its own x axis: its pivot is at her middle.
    rotateModel->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
    GameObject* figure = scene.CreateGameObject("Figure", rotateModel->transform());
    // Cancels the 0.9 lift of RotateModel, so at rest the figure's origin is back at the root's
    // height while the spin still turns about the raised pivot.
    figure->transform()->SetLocalPosition({0.0f, -0.9f, 0.0f});

    RunnerBodyOptions o;
    o.cellSize = cell;
    auto bodyMesh = RunnerBody::BuildMesh(o);
    bodyMesh->SetLocation("RunnerBody");
    auto skin = Mat("RunnerSkinMat", Color(1.0f, 0.80f, 0.68f));
    auto underwear = Mat("RunnerUnderwearMat", Color(0.95f, 0.35f, 0.55f));
    // Four material slots share two materials: 0 and 2 are skin, 1 and 3 are underwear. TakePhoto
    // recolours the body by these slot numbers, so the order must hold.
    RunnerBody::CreateFigure(*figure, bodyMesh, {skin, underwear, skin, underwear});

    RunnerBody::AddPiece(
        *figure, *figure, "Face", PieceMesh(RunnerPiece::Face, cell),
        {Mat("RunnerEyeWhiteMat", Color(0.98f, 0.98f, 0.98f)), Mat("RunnerIrisMat", Color(0.25f, 0.45f, 0.75f)),
         Mat("RunnerFaceDarkMat", Color(0.16f, 0.10f, 0.09f)), Mat("RunnerLipsMat", Color(0.86f, 0.32f, 0.38f))});
    RunnerBody::AddPiece(*figure, *figure, "BaseHair", PieceMesh(RunnerPiece::BaseHair, cell),
                         {Mat("RunnerBaseHairMat", Color(0.42f, 0.24f, 0.14f))});
    for (const OutfitPiece& p : OutfitPieces()) {
        const PieceInfo& info = InfoOf(p.piece);
        // The node takes its name from the piece table, and TakePhoto looks it up by that same
        // name to switch it on.
        auto* smr = RunnerBody::AddPiece(*figure, *figure, info.name, PieceMesh(p.piece, cell),
                                         {Mat(std::string(info.generator) + "Mat", p.color, true)});
        smr->gameObject()->SetActive(false);
    }

    const RunnerRig& rig = RunnerRig::Get();
    // The rig's path is looked up from the figure, so this has to come after the body is built: a
    // newly created figure has no children to find.
    Transform* head = figure->transform()->Find(rig.PathOf("Head"));
    GameObject* hairFx = scene.CreateGameObject("HairFXPos", head->transform());
    hairFx->transform()->SetLocalPosition({0.0f, 0.22f, -0.02f});

    // The outfit pop's props: a pair of watermelons or oranges held up at the chest, a peach on
    // each hip.
    Transform* chest = figure->transform()->Find(rig.PathOf("Chest"));
    Transform* hips = figure->transform()->Find(rig.PathOf("Hips"));
    // Positions are local to the bone that holds the prop and mirrored in x, one ball to each
    // side.
    Prop(scene, chest, "shou_xigua_D", "RunnerWatermelon", Primitives::Sphere(0.1f, 20, 14),
         Mat("RunnerWatermelonMat", Color(0.20f, 0.62f, 0.22f)), {{-0.09f, 0.03f, 0.17f}, {0.09f, 0.03f, 0.17f}});
    Prop(scene, chest, "shou_chengzi_D", "RunnerOrange", Primitives::Sphere(0.06f, 16, 12),
         Mat("RunnerOrangeMat", Color(1.0f, 0.55f, 0.08f)), {{-0.07f, 0.03f, 0.14f}, {0.07f, 0.03f, 0.14f}});
    Prop(scene, hips, "da_pi_gu", "RunnerPeach", Primitives::Sphere(0.11f, 20, 14),
         Mat("RunnerPeachMat", Color(1.0f, 0.62f, 0.58f)), {{-0.08f, -0.04f, -0.14f}, {0.08f, -0.04f, -0.14f}});

    // The animator sits on the figure because the clips' node paths start there; TakePhoto
    // resolves the same paths from this node.
    auto* animator = figure->AddComponent<Animator>();
    auto controller = RunnerController::Build();
    controller->SetLocation("RunnerAnimator");
    animator->SetRuntimeAnimatorController(controller);
    return root;
}
