// Clothing: an outfit piece's blend shapes and colour.
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/clothing.h"
#include "tests/support/world_fixture.h"

using namespace engine;

namespace {

class ClothingTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        mesh->SetTriangles({0, 1, 2});
        mesh->AddBlendShape("Body", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
        shared = std::make_shared<Material>(ShaderKind::Lit, Color(0.4f, 0.2f, 0.1f));
        GameObject* go = Create("Hair");
        go->SetActive(false); // mounted pieces wait, switched off, until an outfit puts them on
        smr = go->AddComponent<SkinnedMeshRenderer>();
        smr->SetSharedMesh(mesh);
        smr->SetSharedMaterials({shared});
        piece = go->AddComponent<Clothing>();
    }
    std::shared_ptr<Material> shared;
    SkinnedMeshRenderer* smr = nullptr;
    Clothing* piece = nullptr;
};

} // namespace

TEST_F(ClothingTest, PiecePutOnBeforeItStartsStillTakesWeightsAndColours) {
    // AddClothing switches the piece on and sets its shapes and colour in the same frame, before
    // the piece's own start.
    piece->gameObject()->SetActive(true);
    piece->SetValue(0, 60.0f);
    EXPECT_FLOAT_EQ(smr->GetBlendShapeWeight(0), 60.0f);
    piece->SetColor(Color::Red());
    EXPECT_EQ(smr->GetMaterial()->GetColor(), Color::Red());
    // Only this piece's own material changed, not the template's.
    EXPECT_EQ(shared->GetColor(), Color(0.4f, 0.2f, 0.1f));
}

TEST_F(ClothingTest, ResetColorGoesBackToTheColourThePieceStartedWith) {
    piece->gameObject()->SetActive(true);
    Step(1); // Start: reads its own colour
    EXPECT_EQ(piece->originColor, Color(0.4f, 0.2f, 0.1f));
    piece->SetColor(Color(0, 1, 0));
    piece->ResetColor();
    EXPECT_EQ(smr->GetMaterial()->GetColor(), Color(0.4f, 0.2f, 0.1f));
}

TEST_F(ClothingTest, PieceWithoutARendererIgnoresShapesAndColours) {
    GameObject* bare = Create("Bare");
    auto* c = bare->AddComponent<Clothing>();
    Step(1);
    c->SetValue(0, 50.0f);
    c->SetColor(Color::Red());
    c->ResetColor();
    EXPECT_EQ(c->originColor, Color(1, 1, 1, 1));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << log.Text();
}
