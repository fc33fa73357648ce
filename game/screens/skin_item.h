#pragma once
/// `SkinItem`: one skin in the skin grid: its icon, and the use or unlock button.

#include "engine/core/behaviour.h"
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
    SkinConfigData data;
    int index = 0;

    int ID() const { return data.ID; }
    int Index() const { return index; }

    void Init(const SkinConfigData& data, int index);
    void UpdateUI();
    void OnUse();
    void OnLock();

    void VisitFields(engine::FieldVisitor& v) override;
};
