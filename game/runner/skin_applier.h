#pragma once
/// `SkinApplier`: on the runner's template root, next to `Player`. Dresses each new runner in the
/// skin in use (`PlayerDataCtr::PlayerData()->SkinID`) and again whenever the skin changes
/// (`PlayerDataCtr::onUpdateSkin`), so a skin chosen on the skin screen shows on her at once.
///
/// The colours are applied when the runner wakes, before the game controller's `Player::Init`
/// reads them as her own; the skin's outfit is put on when she starts, after `Init`. A later change
/// takes off what she wears, recolours her, tells `Player::RefreshOriginColors` so outfit resets
/// keep the new skin, and puts on the new skin's outfit.
///
/// Skin changes are heard when the progress service exists as the runner wakes (in the game it
/// always does). The skin's template is the one its `SkinConfig` row names. A skin that has no row or no
/// template is logged and leaves her as she is.

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/math/types.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/runner/runner_skin.h"

class Player;

/// The values of one skin, copied out of its template.
struct RunnerSkinValues {
    engine::Color skinColor;
    engine::Color hairColor;
    engine::Color underwearColor;
    std::shared_ptr<ClothingData> clothing;
};

class SkinApplier : public engine::Behaviour {
    ENGINE_COMPONENT(SkinApplier)

    /// The base hair renderer's node, recoloured with the hair (a path in the template).
    engine::Ref<engine::SkinnedMeshRenderer> baseHair;

    void Awake() override;
    void Start() override;

    /// The skin in use now (0 before the progress record exists).
    int AppliedSkin() const { return applied_; }
    /// Dresses the runner in skin `id` (as a skin change does). False, logged, when the skin has no
    /// row or template.
    bool Apply(int id);

    /// Reads skin `id` from the skin table and its template; nothing (logged) when either is missing.
    static std::optional<RunnerSkinValues> Find(int id);
    /// Recolours `player`'s body, underwear, base hair (`baseHair`, may be null) and every hair
    /// piece with the skin's colours; the hair pieces keep the hair colour as their own.
    static void Colour(Player& player, engine::SkinnedMeshRenderer* baseHair, const RunnerSkinValues& skin);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    Player* player();
    int applied_ = 0;
    std::optional<RunnerSkinValues> pending_;
};
