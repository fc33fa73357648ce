#pragma once
/// `SkinItem`: one skin in the skin grid: its icon, and the use or unlock button.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/flow/skin_config.h"

class SkinItem : public engine::Behaviour {
    ENGINE_COMPONENT(SkinItem)

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Button> useBtn;
    engine::Ref<engine::Button> lockBtn;
    /// Optional mark shown exactly while this skin is the one in use (kept up to date by
    /// `UpdateInUseMark`).
    engine::Ref<engine::GameObject> inUseGO;
    SkinConfigData data;
    int index = 0;

    int ID() const { return data.ID; }
    int Index() const { return index; }

    /// Binds the item to a skin row (replacing an earlier binding): buttons, icon, state.
    void Init(const SkinConfigData& data, int index);
    /// The skin in use shows its use button; any other shows the lock or the use button as the
    /// player owns it or not.
    void UpdateUI();
    /// Shows `inUseGO` exactly while this skin is the one in use; buttons are left as they are.
    void UpdateInUseMark();
    /// Puts the skin on and closes the skin screen.
    void OnUse();
    /// Unlocks the skin with a rewarded ad (the ad-failure toast when it does not pay out).
    void OnLock();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    int useSubscription_ = -1;
    int lockSubscription_ = -1;
};
