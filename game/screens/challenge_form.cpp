/*
 * Fills a grid with the player's challenge levels and handles playing and unlocking them.
 * `ChallengeForm` gives the grid its item count and a provider, which binds a `ChallengeItem` to a
 * record. An item's buttons go to the game controller or, after a rewarded ad, to the player data;
 * the unlock and pass events then reach the form, which redraws the matching item. An item holds a
 * copy of its record and renews it from the player's list by level id whenever it draws.
 */
#include "game/screens/challenge_form.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_view.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_controller.h"
#include "game/data/player_data_ctr.h"
#include "game/flow/game_ctr.h"
#include "game/screens/rewarded_unlock.h"
#include "game/sdk/log_event_def.h"
#include "game/sdk/sdk_ctr.h"

using TorvaneFramework::Runtime::UI::UIController;

namespace {

// Points at the player's own list, not a copy; null when the player record or its list is missing,
// which callers treat as no levels.
PlayerData::List<ChallengeLevelData>* ChallengeRecords() {
    ::PlayerData* record = PlayerDataCtr::PlayerData();
    return record && record->ChallengeLevels ? &*record->ChallengeLevels : nullptr;
}

} // namespace

void ChallengeForm::Init() {
    UI::Init();
    auto* records = ChallengeRecords();
    // Taken once, when the form is set up; without records the grid starts empty.
    const int count = records ? records->Count() : 0;
    if (gridView) {
        gridView->InitGridView(count, [this](engine::GridView& view, int index, int row, int column) {
            return OnGetItemByRowColumn(view, index, row, column);
        });
    }
    if (closeBtn) {
        closeBtn->onClick.Subscribe(this, [this] { OnClose(); });
    }
    PlayerDataCtr& data = PlayerDataCtr::Instance();
    data.onUnlockedChallengeLevel.Subscribe(this, [this](int id) { OnUnlockedChallengeLevel(id); });
    data.onPassedChallengeLevel.Subscribe(this, [this](int id) { OnPassedChallengeLevel(id); });
}

void ChallengeForm::Show(int millisecond) {
    UI::Show(millisecond);
    SDKCtr::Instance().ShowBanner();
    if (PlayerDataCtr::PlayerData() && PlayerDataCtr::Instance().IsExitLockedChallengeLevel()) {
        SDKCtr::Instance().LogShowAds(LogEventDef::RV_Challenge);
    }
}

void ChallengeForm::OnClose() {
    Close(0);
}

// An index outside the list is turned away before an item is requested from the grid. For 5
// records, 0 to 4 are served.
engine::GridViewItem* ChallengeForm::OnGetItemByRowColumn(engine::GridView& view, int index, int, int) {
    auto* records = ChallengeRecords();
    if (index < 0 || !records || index >= records->Count()) {
        return nullptr;
    }
    engine::GridViewItem* item = view.NewListViewItem("ChallengeItem");
    ChallengeItem* challenge = item ? item->GetComponent<ChallengeItem>() : nullptr;
    if (!challenge) {
        engine::Log::Error("ChallengeForm: the item template ChallengeItem has no ChallengeItem");
        // The item still goes to the grid, but unbound and not in `challengeForms`.
        return item;
    }
    challengeForms.emplace_back(challenge);
    challenge->Init((*records)[static_cast<size_t>(index)], index);
    return item;
}

// Compares the level an item shows now, not the one it had when it was listed, as re-used items
// change level. If no item shows the level, nothing needs to be done: binding one later reads the
// current record.
void ChallengeForm::RefreshFirst(int id) {
    for (auto& item : challengeForms) {
        if (item && item->ID() == id) {
            item->UpdateUI();
            return;
        }
    }
}

void ChallengeForm::OnUnlockedChallengeLevel(int id) {
    RefreshFirst(id);
}
void ChallengeForm::OnPassedChallengeLevel(int id) {
    RefreshFirst(id);
}

void ChallengeForm::VisitFields(engine::FieldVisitor& v) {
    UI::VisitFields(v);
    engine::Field(v, "gridView", gridView);
    engine::Field(v, "closeBtn", closeBtn);
}

void ChallengeItem::Init(const ChallengeLevelData& d, int i) {
    data = d;
    index = i;
    // The grid re-uses item objects: a new binding replaces the one of the earlier level.
    if (playBtn) {
        // Without this, an item that has shown three levels would answer one click three times.
        // The handler captures the item and not the level, so it acts on whatever `data` holds at
        // the click.
        playBtn->onClick.Unsubscribe(playSubscription_);
        playSubscription_ = playBtn->onClick.Subscribe(this, [this] { OnPlay(); });
    }
    if (lockBtn) {
        lockBtn->onClick.Unsubscribe(lockSubscription_);
        lockSubscription_ = lockBtn->onClick.Subscribe(this, [this] { OnUnlock(); });
    }
    UpdateUI();
}

// If the player's list has no record with this id, the copy from the last binding is shown.
void ChallengeItem::UpdateUI() {
    // The record shown is the player's own, which unlocks and passes change after binding.
    if (auto* records = ChallengeRecords()) {
        for (const ChallengeLevelData& r : *records) {
            if (r.ID == data.ID) {
                data = r;
                break;
            }
        }
    }
    if (passGO) {
        passGO->SetActive(data.IsPass);
    }
    if (playBtn) {
        playBtn->gameObject()->SetActive(data.IsUnlocked);
    }
    if (lockBtn) {
        lockBtn->gameObject()->SetActive(!data.IsUnlocked);
    }
    // Only the caption of the current state is written: index 4 reads "Challenge 5" once unlocked,
    // while a locked level shows its `UnlockIndex` instead of its own number.
    if (data.IsUnlocked) {
        if (levelTxt) {
            levelTxt->SetText("Challenge " + std::to_string(index + 1));
        }
    } else if (lockTxt) {
        lockTxt->SetText("Rach\nLevel " + std::to_string(data.UnlockIndex));
    }
}

// The level id is read and handed over before the form that holds this item is closed.
void ChallengeItem::OnPlay() {
    GameCtr::Instance().LoadChallengeLevel(ID());
    UIController::Instance().Close<ChallengeForm>(0);
}

// The id is copied because the item may be bound to another level by the time the reward comes.
// The unlock goes to the level that was clicked, and the item is redrawn only if it still shows
// that one.
void ChallengeItem::OnUnlock() {
    const int id = ID();
    ShowRewardedUnlock(*this, [this, id] {
        PlayerDataCtr::Instance().UnlockChallengeLevel(id);
        if (ID() == id) {
            UpdateUI();
        }
    });
}

void ChallengeItem::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    engine::Field(v, "passGO", passGO);
    engine::Field(v, "playBtn", playBtn);
    engine::Field(v, "lockBtn", lockBtn);
    engine::Field(v, "levelTxt", levelTxt);
    engine::Field(v, "lockTxt", lockTxt);
}
