/*
 * Fills a recycling grid from the skin table and keeps its cells in step with the player's skin
 * data. The grid asks the form for a cell, the form binds it to a table row and remembers it, and
 * later data events are passed on to the remembered cells by skin ID. Cells act on their own
 * clicks: using a skin goes through GameCtr, unlocking goes through a rewarded ad and then
 * PlayerDataCtr. Since a cell can change skins at any time, its current ID has to be compared
 * before it is updated.
 */
#include "game/screens/skin_form.h"

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "engine/ui/image.h"
#include "framework/ui/ui_controller.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/asset_helper.h"
#include "game/flow/game_ctr.h"
#include "game/screens/rewarded_unlock.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::UI::UIController;

void SkinForm::Init() {
    UI::Init();
    std::shared_ptr<SkinConfig> table = GameCtr::Instance().GetSkinConfig();
    // A missing table counts as zero rows, so the grid is still set up, only empty.
    const int count = table ? static_cast<int>(table->Datas().size()) : 0;
    if (gridView) {
        gridView->InitGridView(count, [this](engine::GridView& view, int index, int row, int column) {
            return OnGetItemByRowColumn(view, index, row, column);
        });
    }
    if (closeBtn) {
        closeBtn->onClick.Subscribe(this, [this] { OnClose(); });
    }
    PlayerDataCtr& data = PlayerDataCtr::Instance();
    data.onUpdateSkin.Subscribe(this, [this](int id) { OnUpdateSkin(id); });
    data.onUnlockedSkin.Subscribe(this, [this](int id) { OnUnlockedSkin(id); });
}

void SkinForm::Show(int millisecond) {
    UI::Show(millisecond);
    SDKCtr::Instance().ShowBanner();
}

void SkinForm::OnClose() {
    Close(0);
}

engine::GridViewItem* SkinForm::OnGetItemByRowColumn(engine::GridView& view, int index, int, int) {
    if (index < 0) {
        return nullptr;
    }
    std::shared_ptr<SkinConfig> table = GameCtr::Instance().GetSkinConfig();
    // The table is fetched anew for each cell, so the index is checked against its present size
    // and not the count given to the grid in Init.
    if (!table || index >= static_cast<int>(table->Datas().size())) {
        return nullptr;
    }
    engine::GridViewItem* item = view.NewListViewItem("ItemPrefab");
    SkinItem* skin = item ? item->GetComponent<SkinItem>() : nullptr;
    if (!skin) {
        engine::Log::Error("SkinForm: the item template ItemPrefab has no SkinItem");
        // The grid still receives its cell, but it stays unbound and is not added to skinItems.
        return item;
    }
    // A re-used cell is added again and may be refreshed several times per event. That is
    // harmless, because UpdateUI sets the state from the data and does not toggle it.
    skinItems.emplace_back(skin);
    skin->Init(table->Datas()[static_cast<size_t>(index)], index);
    return item;
}

void SkinForm::RefreshItems(int id) {
    auto items = skinItems; // a refresh may not change the list, but stay safe if it does
    for (auto& item : items) {
        // The reference can be empty if the item is gone, and a recycled item answers with the ID
        // of its present skin.
        if (item && item->ID() == id) {
            item->UpdateUI();
        }
    }
}

// The event names only the new skin, not the one taken off. The first pass therefore updates the
// cells of the new skin in full, and the second recomputes the mark on every remembered cell.
void SkinForm::OnUpdateSkin(int id) {
    RefreshItems(id);
    // The skin taken off loses its in-use mark; its buttons stay as they are (it is still owned).
    auto items = skinItems;
    for (auto& item : items) {
        if (item) {
            item->UpdateInUseMark();
        }
    }
}
void SkinForm::OnUnlockedSkin(int id) {
    RefreshItems(id);
}

void SkinForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "gridView", gridView);
    engine::Field(v, "closeBtn", closeBtn);
}

namespace {
void Show(engine::Button* b, bool visible) {
    // Hides or shows the button's whole game object, and skips a button the template lacks.
    if (b) {
        b->gameObject()->SetActive(visible);
    }
}
} // namespace

void SkinItem::Init(const SkinConfigData& d, int i) {
    data = d;
    index = i;
    // The grid re-uses item objects: a new binding replaces the one of the earlier skin.
    if (useBtn) {
        // Without this removal, a cell bound three times would run OnUse three times for one
        // click.
        useBtn->onClick.Unsubscribe(useSubscription_);
        useSubscription_ = useBtn->onClick.Subscribe(this, [this] { OnUse(); });
    }
    if (lockBtn) {
        lockBtn->onClick.Unsubscribe(lockSubscription_);
        lockSubscription_ = lockBtn->onClick.Subscribe(this, [this] { OnLock(); });
    }
    if (icon) {
        if (std::shared_ptr<engine::Texture> tex = AssetHelper::LoadAsset<engine::Texture>(data.Icon, false)) {
            icon->SetSprite(engine::Sprite::Create(
                tex, engine::Rect(0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())),
                engine::Vec2(0.5f)));
        }
    }
    UpdateUI();
}

void SkinItem::UpdateUI() {
    const ::PlayerData* record = PlayerDataCtr::PlayerData();
    // With no player record, no skin counts as in use.
    const bool inUse = record && ID() == record->SkinID;
    if (inUse) {
        Show(useBtn.Get(), true);
    } else {
        // For a skin not in use, exactly one of the two buttons is requested visible.
        const bool unlocked = PlayerDataCtr::Instance().IsSkinUnlocked(ID());
        Show(lockBtn.Get(), !unlocked);
        Show(useBtn.Get(), unlocked);
    }
    UpdateInUseMark();
}

void SkinItem::UpdateInUseMark() {
    const ::PlayerData* record = PlayerDataCtr::PlayerData();
    if (inUseGO) {
        inUseGO->SetActive(record && ID() == record->SkinID);
    }
}

void SkinItem::OnUse() {
    GameCtr::Instance().UpdatePlayerSkin(ID());
    Show(lockBtn.Get(), false);
    UIController::Instance().Close<SkinForm>(0);
}

void SkinItem::OnLock() {
    // The ID is copied at the click because the cell may be bound to another row while the ad
    // runs; the reward must go to the skin that was clicked.
    const int id = ID();
    ShowRewardedUnlock(*this, [this, id] {
        PlayerDataCtr::Instance().UnlockSkin(id);
        // The item may show another skin by now (the grid re-uses items); the unlock event has
        // refreshed every item of that skin either way.
        if (ID() == id) {
            Show(lockBtn.Get(), false);
            Show(useBtn.Get(), true);
        }
    });
}

void SkinItem::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "icon", icon);
    engine::Field(v, "useBtn", useBtn);
    engine::Field(v, "lockBtn", lockBtn);
    engine::Field(v, "inUseGO", inUseGO);
}
