/*
 * Puts a skin's colours and outfit on the runner. `Find` reads a skin and `Colour` paints it; they
 * serve two paths, `Awake` followed by `Start` for the stored skin, and `Apply` for a later
 * change. `pending_` carries the skin from `Awake` to `Start`, because the outfit has to wait
 * until her own colours have been read.
 */
#include "game/runner/skin_applier.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/asset_helper.h"
#include "game/flow/skin_config.h"
#include "game/runner/player.h"

namespace {

// A slot that is out of range or empty is skipped: a body with two materials takes slots 0 and 1
// and ignores 2 and 3.
void SetSlotColor(engine::SkinnedMeshRenderer& smr, size_t slot, const engine::Color& c) {
    auto& mats = smr.Materials();
    if (slot < mats.size() && mats[slot]) {
        mats[slot]->SetColor(c);
    }
}

} // namespace

Player* SkinApplier::player() {
    return GetComponent<Player>();
}

// The first row with the id decides: if its template does not load, the search ends there. The
// colours are copied and the outfit is shared, so the result does not point into the template.
std::optional<RunnerSkinValues> SkinApplier::Find(int id) {
    auto table = AssetHelper::LoadAsset<SkinConfig>("SkinConfig", false);
    if (!table) {
        engine::Log::Error("SkinApplier: no skin table SkinConfig");
        return std::nullopt;
    }
    for (const SkinConfigData& row : table->Datas()) {
        if (row.ID != id) {
            continue;
        }
        RunnerSkin* skin = AssetHelper::LoadAsset<RunnerSkin>(row.TemplatePath, false);
        if (!skin) {
            engine::Log::Error("SkinApplier: skin {0} has no RunnerSkin template {1}", id, row.TemplatePath);
            return std::nullopt;
        }
        return RunnerSkinValues{skin->skinColor, skin->hairColor, skin->underwearColor, skin->clothing};
    }
    engine::Log::Error("SkinApplier: no skin {0} in SkinConfig", id);
    return std::nullopt;
}

void SkinApplier::Colour(Player& player, engine::SkinnedMeshRenderer* baseHair, const RunnerSkinValues& skin) {
    if (engine::SkinnedMeshRenderer* body = player.skinnedMeshRenderer.Get()) {
        SetSlotColor(*body, 0, skin.skinColor);
        SetSlotColor(*body, 2, skin.skinColor);
        SetSlotColor(*body, 1, skin.underwearColor);
        SetSlotColor(*body, 3, skin.underwearColor);
    }
    if (baseHair) {
        SetSlotColor(*baseHair, 0, skin.hairColor);
    }
    for (const auto& piece : player.clothings) {
        // Body outfits keep their own colours.
        if (Clothing* c = piece.Get(); c && c->GetBodyPart() == BodyPart::Hair) {
            c->SetColor(skin.hairColor);
            c->originColor = skin.hairColor;
        }
    }
}

void SkinApplier::Awake() {
    if (::PlayerData* data = PlayerDataCtr::PlayerData()) {
        if (auto skin = Find(data->SkinID); skin && player()) {
            Colour(*player(), baseHair.Get(), *skin);
            applied_ = data->SkinID;
            // Moved last, since `Colour` above still reads it. When no skin is found, `applied_`
            // stays 0 and `Start` has nothing to put on.
            pending_ = std::move(skin);
        }
    }
    // The progress service exists before any runner in the game; a runner shown on its own (a
    // viewer, a test) does not bring it up just to listen.
    if (PlayerDataCtr::HasInstance()) {
        PlayerDataCtr::Instance().onUpdateSkin.Subscribe(this, [this](int id) { Apply(id); });
    }
}

void SkinApplier::Start() {
    // After Player::Init: her own colours are read, so an outfit can go on.
    if (pending_ && pending_->clothing && player()) {
        player()->AddClothing(*pending_->clothing);
    }
    pending_.reset();
}

// Both checks come before the first change, so a failed call leaves her look, `pending_` and
// `applied_` as they were.
bool SkinApplier::Apply(int id) {
    Player* p = player();
    auto skin = Find(id);
    if (!p || !skin) {
        return false;
    }
    // A change that arrives between `Awake` and `Start` would otherwise have the earlier skin's
    // outfit added on top of the new one.
    pending_.reset();
    p->ClearClothings();
    Colour(*p, baseHair.Get(), *skin);
    // Her own colours are taken again after the repaint and before the new outfit goes on, so they
    // are those of the skin and not of the outfit.
    p->RefreshOriginColors();
    if (skin->clothing) {
        p->AddClothing(*skin->clothing);
    }
    applied_ = id;
    return true;
}

void SkinApplier::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "baseHair", baseHair);
}
