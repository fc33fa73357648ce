// Energy and body shape, outfits, recolouring and the outfit pop.

#include "engine/core/time.h"
#include "engine/platform/haptics.h"
#include "game/flow/game_ctr.h"
#include "tests/game/runner/runner_fixture.h"

using namespace runner_test;

namespace {

// Drives the player's energy, outfits and colours and checks what reaches the body: blend shape
// weights, materials, worn pieces, haptics and effect objects. SetUp adds a listener that stores
// each energy report, then takes one step so the frame time is known. Energy and body weight are
// separate values: the report carries the new energy at once, while the weight is animated over
// the following frames. Tests therefore read reports straight after a call, and weights either at
// once, for the part done inside the call, or after stepping.
class EnergyTest : public RunnerFixture {
protected:
    // The base SetUp comes first because it provides the player that the listener is attached to.
    void SetUp() override {
        RunnerFixture::SetUp();
        player->onEnergyChanged.Subscribe([this](float v, float max, bool full) { reports.push_back({v, max, full}); });
        Step(); // the frame time (1/60 s) that the first steps of an animation use
    }
    struct Report {
        float v, max;
        bool full;
    };
    /// The Body weight at the end of each of `frames` frames.
    std::vector<float> BodyWeights(int frames) {
        // The first entry is taken after a step, so a weight written inside AddEnergy itself has
        // to be read before this is called.
        std::vector<float> w;
        for (int i = 0; i < frames; ++i) {
            Step();
            w.push_back(BodyWeight());
        }
        return w;
    }
    std::vector<Report> reports;
};

TEST_F(EnergyTest, AGainOfSixtyFromZeroWobblesThroughTheFourPhases) {
    player->AddEnergy(BlendShape::Body, 60.0f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].v, 60.0f);
    EXPECT_FLOAT_EQ(reports[0].max, 100.0f);
    EXPECT_FALSE(reports[0].full);
    // At 60 fps: phase 1 steps +3.33 once (63.3 >= 48 + 10) and phase 2 steps -5 at once in the
    // same call (58.3); phase 2 goes on to 43.3 and its next step (38.3 <= 43) writes nothing;
    // phase 3 steps +6.67 to 45 and its next step (51.7 >= 51) ends it; phase 4's first step
    // (45 <= 48) ends the wobble.
    EXPECT_NEAR(BodyWeight(), 58.33f, 0.01f);
    std::vector<float> w = BodyWeights(8);
    // The repeated 45 shows that the wobble has really ended. It rests at 45, not at 48 (0.8 x
    // 60), because the last phase stops without writing a final value.
    const std::vector<float> expected{53.33f, 48.33f, 43.33f, 45.0f, 45.0f, 45.0f, 45.0f, 45.0f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(w[i], expected[i], 0.01f) << "frame " << i + 1;
    }
    // The stored energy is still 60 while the weight rests at 45; the wobble must not feed back
    // into it.
    EXPECT_FLOAT_EQ(player->GetEnergy(), 60.0f);
}

TEST_F(EnergyTest, ClampsAtBothEndsAndAZeroChangeOnlyReports) {
    player->AddEnergy(BlendShape::Body, 0.0f);
    Step(3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].v, 0.0f);
    EXPECT_FLOAT_EQ(BodyWeight(), 0.0f) << "no animation for a zero change";

    // A loss at 0 reports 0 and wobbles around 0, dipping below it.
    player->AddEnergy(BlendShape::Body, -10.0f);
    EXPECT_FLOAT_EQ(reports.back().v, 0.0f);
    EXPECT_FALSE(reports.back().full);
    float lowest = 100.0f;
    // Thirty frames cover the dip; the lowest weight must go under 0 but stay above -5.
    for (float x : BodyWeights(30)) {
        lowest = std::min(lowest, x);
    }
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GT(lowest, -5.0f);

    player->InitEnergy(100.0f);
    // 100 + 20 is clamped to 100, and reaching the maximum is what sets the full flag.
    player->AddEnergy(BlendShape::Body, 20.0f);
    EXPECT_FLOAT_EQ(reports.back().v, 100.0f);
    EXPECT_TRUE(reports.back().full);
    BodyWeights(30);
    // One step is 200 x 2 / 60 = 6.67, so any resting weight between about 73.3 and 86.7 passes.
    EXPECT_NEAR(BodyWeight(), 80.0f, 200.0f * 2.0f / 60.0f) << "settles within one step of 0.8 x 100";
}

TEST_F(EnergyTest, GainsTickMediumAndLossesLightThroughTheGameController) {
    using engine::HapticPattern;
    using engine::Haptics;
    // The haptics record is static, so ticks left by earlier tests would be counted here.
    Haptics::ClearRecord();
    player->AddEnergy(BlendShape::Body, 10.0f);
    EXPECT_TRUE(Haptics::Played().empty()) << "no game controller in the scene, no tick";

    GameCtr* game = Create("GameCtr")->AddComponent<GameCtr>();
    ASSERT_EQ(&GameCtr::Instance(), game);
    game->SetEnabled(false); // its Vibrate only, not the game's start-up
    player->AddEnergy(BlendShape::Body, 10.0f);
    player->AddEnergy(BlendShape::Body, -5.0f);
    player->AddEnergy(BlendShape::Body, 0.0f);
    // The gain of 10 gives the medium tick and the loss of 5 the light one; the zero change adds
    // nothing. The gain made before the controller existed is not made up for later.
    EXPECT_EQ(Haptics::Played(), (std::vector<HapticPattern>{HapticPattern::MediumImpact, HapticPattern::LightImpact}));
    game->SetIsVibrate(false);
    player->AddEnergy(BlendShape::Body, 10.0f);
    EXPECT_EQ(Haptics::Played().size(), 2u) << "vibration switched off";
}

TEST_F(EnergyTest, TheWobbleBelongsToTheRunnerAndStopsWhenSheIsDeactivated) {
    player->AddEnergy(BlendShape::Bosom, 80.0f);
    Step(2);
    // Two steps in, the wobble is still under way, so this is a passing value and not the one it
    // would settle at.
    const float mid = BodyWeight(BlendShape::Bosom);
    player->gameObject()->SetActive(false);
    Step(3);
    player->gameObject()->SetActive(true);
    Step(30);
    // The weight is exactly where it was when she was switched off, even 30 frames after she is
    // active again: the wobble is dropped, not paused.
    EXPECT_FLOAT_EQ(BodyWeight(BlendShape::Bosom), mid);
    EXPECT_FLOAT_EQ(BodyWeight(BlendShape::Body), 0.0f) << "only the shape named is animated";
}

TEST_F(EnergyTest, OutfitsReplaceByBodyPartAndBodyOutfitsSwapTheMaterials) {
    player->AddClothing(*Outfit({Piece(1, BodyPart::Hair)}));
    EXPECT_TRUE(Mounted(1)->gameObject()->ActiveSelf());
    EXPECT_EQ(body->SharedMaterials()[0]->GetColor(), kSkin) << "a hair outfit keeps the body's materials";

    // Two pieces of one body part in one outfit: both are worn.
    player->AddClothing(*Outfit({Piece(10, BodyPart::Body), Piece(11, BodyPart::Body)}));
    EXPECT_TRUE(Mounted(10)->gameObject()->ActiveSelf());
    EXPECT_TRUE(Mounted(11)->gameObject()->ActiveSelf());
    EXPECT_TRUE(Mounted(1)->gameObject()->ActiveSelf()) << "other body parts stay on";
    // Hair piece 1 plus body pieces 10 and 11 make three.
    ASSERT_EQ(player->currentClothings.size(), 3u);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Slot(slot), kSkin) << "slot " << slot << ": the underwear slots take the skin colour";
    }
    EXPECT_EQ(body->SharedMaterials()[0]->Shader(), engine::ShaderKind::Unlit) << "the outfit's material set";

    // A later body outfit takes both off.
    player->AddClothing(*Outfit({Piece(11, BodyPart::Body)}));
    EXPECT_FALSE(Mounted(10)->gameObject()->ActiveSelf());
    EXPECT_TRUE(Mounted(11)->gameObject()->ActiveSelf());
    EXPECT_EQ(player->currentClothings.size(), 2u);

    player->ClearClothings();
    EXPECT_TRUE(player->currentClothings.empty());
    for (int id : {1, 10, 11}) {
        EXPECT_FALSE(Mounted(id)->gameObject()->ActiveSelf()) << id;
    }
    // Undressing has to bring back both the colours and the lit materials, since the body outfit
    // replaced the whole set.
    EXPECT_EQ(Slot(0), kSkin);
    EXPECT_EQ(Slot(1), kUnderwear);
    EXPECT_EQ(body->SharedMaterials()[0]->Shader(), engine::ShaderKind::Lit);
}

TEST_F(EnergyTest, WornPiecesFitTheBodyAtOnceAndFollowItsShapes) {
    player->InitEnergy(40.0f);
    player->SetClothingValue(BlendShape::Buns, 25.0f);
    // The order of this list sets the piece's own shape indices: Body is 0 and Buns is 1 on the
    // piece, whatever their indices on the body.
    player->AddClothing(*Outfit({Piece(10, BodyPart::Body, {BlendShape::Body, BlendShape::Buns})}));
    auto* piece = Mounted(10)->GetComponent<SkinnedMeshRenderer>();
    // Read without a step in between: a piece put on late must already have the current weights,
    // or it would show one frame at the wrong size.
    EXPECT_FLOAT_EQ(piece->GetBlendShapeWeight(0), 40.0f);
    EXPECT_FLOAT_EQ(piece->GetBlendShapeWeight(1), 25.0f);
    player->AddEnergy(BlendShape::Body, 30.0f);
    for (int i = 0; i < 10; ++i) {
        Step();
        // Checked on each frame of the wobble, so the piece has to be written in the same frame as
        // the body; one frame of lag would fail.
        EXPECT_FLOAT_EQ(piece->GetBlendShapeWeight(0), BodyWeight()) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(piece->GetBlendShapeWeight(1), 25.0f) << "only the shape it follows";
}

TEST_F(EnergyTest, AnEmptyMaterialSetNeverStripsTheBody) {
    // A template without outfit materials, and a runner undressed before Init recorded hers.
    player->newMats.clear();
    player->AddClothing(*Outfit({Piece(10, BodyPart::Body)}));
    // With no replacement materials to hand the body must keep its four, since an empty list would
    // leave its slots with nothing to draw with.
    ASSERT_EQ(body->SharedMaterials().size(), 4u);
    player->oldMats.clear();
    player->ClearClothings();
    ASSERT_EQ(body->SharedMaterials().size(), 4u);
    EXPECT_EQ(Slot(0), kSkin);
    EXPECT_EQ(Slot(1), kUnderwear);
}

TEST_F(EnergyTest, AnUnknownPieceIsLoggedAndSkipped) {
    // The unknown piece is put first, so giving up on the outfit at that point would leave piece 2
    // unworn and fail the test.
    player->AddClothing(*Outfit({Piece(99, BodyPart::Hair), Piece(2, BodyPart::Hair)}));
    EXPECT_EQ(log.Count("player clothing model is null:99"), 1);
    EXPECT_TRUE(Mounted(2)->gameObject()->ActiveSelf());
}

TEST_F(EnergyTest, SkinColourReachesTheUnderwearOnlyUnderABodyOutfit) {
    const Color red{1, 0, 0, 1};
    // Undressed, a skin colour goes to slots 0 and 2 only; 1 and 3 hold the underwear and keep its
    // colour.
    player->SkinPeeler(red, BodyPart::Body, false);
    EXPECT_EQ(Slot(0), red);
    EXPECT_EQ(Slot(2), red);
    EXPECT_EQ(Slot(1), kUnderwear);
    EXPECT_EQ(Slot(3), kUnderwear);

    player->SkinPeeler(Color{0, 1, 0, 1}, BodyPart::Hair, false); // no hair worn: nothing changes
    EXPECT_EQ(Slot(0), red);

    player->AddClothing(*Outfit({Piece(10, BodyPart::Body)}));
    // The red was set before dressing, so the colour has to be remembered and applied when the
    // materials are swapped.
    EXPECT_EQ(Slot(1), red) << "dressing applies the current skin colour to the underwear slots";
    const Color blue{0, 0, 1, 1};
    player->SkinPeeler(blue, BodyPart::Body, false);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Slot(slot), blue) << slot;
    }
}

TEST_F(EnergyTest, OutfitPopOfTheBunsShowsItsEffectThenOvershootsOnRealTime) {
    player->ApplyClothingPropEffect(BlendShape::Body, 50.0f, false);
    EXPECT_EQ(log.Count("ApplyClothingPropEffect Body, 50"), 1);
    // A full second is longer than the effect lasts for the Buns below, so a delayed pop would
    // have shown by now.
    Step(60);
    EXPECT_FLOAT_EQ(BodyWeight(), 0.0f) << "Body only logs";

    player->ApplyClothingPropEffect(BlendShape::Buns, 50.0f, false);
    EXPECT_TRUE(player->da_pi_gu->ActiveSelf());
    // The effect is still on at 0.75 s and gone at 0.85 s, and the weight stays at 0 while it
    // shows.
    StepSeconds(0.75f);
    EXPECT_TRUE(player->da_pi_gu->ActiveSelf());
    EXPECT_FLOAT_EQ(BodyWeight(BlendShape::Buns), 0.0f);
    StepSeconds(0.1f);
    EXPECT_FALSE(player->da_pi_gu->ActiveSelf());
    // The pop runs on real time: a stopped game does not stop it.
    engine::Time::SetTimeScale(0.0f);
    // The peak is tracked frame by frame because the weight has come back to 50 by the end of the
    // loop. Frames may miss the exact top of 90, so 80 is enough.
    float highest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Step();
        highest = std::max(highest, BodyWeight(BlendShape::Buns));
    }
    // The time scale is global state, so it is put back before the test ends.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_GT(highest, 80.0f) << "up toward 50 + 40";
    EXPECT_FLOAT_EQ(BodyWeight(BlendShape::Buns), 50.0f);
}

TEST_F(EnergyTest, OutfitPopOfTheBosomTurnsHerAroundAndBack) {
    player->ApplyClothingPropEffect(BlendShape::Bosom, 40.0f, true);
    EXPECT_TRUE(animator->GetBool("Walk_back"));
    // Reads her partway through, when the half turn is complete and the effect object is showing.
    StepSeconds(0.35f);
    EXPECT_NEAR(player->child->EulerAngles().y, 180.0f, 0.5f);
    EXPECT_TRUE(player->shou_xigua_D->ActiveSelf());
    EXPECT_FALSE(player->shou_chengzi_D->ActiveSelf());
    // At 1.85 s in all the pop is over: effect hidden, weight at its target of 40, walking flag
    // cleared.
    StepSeconds(1.5f);
    EXPECT_FALSE(player->shou_xigua_D->ActiveSelf());
    EXPECT_FLOAT_EQ(BodyWeight(BlendShape::Bosom), 40.0f);
    EXPECT_FALSE(animator->GetBool("Walk_back"));
    // The dot product with the identity gives the quaternion's w. Its absolute value is compared
    // because q and -q are the same rotation, and a full turn may end at w = -1.
    EXPECT_NEAR(glm::abs(glm::dot(player->child->Rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-4f);
}

} // namespace
