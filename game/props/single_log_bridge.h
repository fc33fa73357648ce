#pragma once
/// `SingleLogBridge`: the trigger volume of a single-log balance bridge. While the runner is on it
/// she is held on the log's line and sways; the in-game screen is shown again on entry and on exit
/// so that its bars start afresh.

#include "engine/core/ref.h"
#include "game/props/prop.h"

class SingleLogBridge : public Prop {
    ENGINE_COMPONENT(SingleLogBridge)

    /// The runner that entered.
    engine::Ref<Player> player;

protected:
    void OnTriggerEnterPlayerAsync(Player& player) override;
    void OnTriggerStayPlayer(Player& player) override;
    void OnTriggerExitPlayer(Player& player) override;

private:
    static void ShowGameForm();
};
