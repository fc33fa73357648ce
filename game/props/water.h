#pragma once
/// `Water`: water that ends the run. The runner who enters it goes under: she dies, a splash
/// (`destroyFX`) plays where she went in, the camera stops following her, and 1.5 s later the game
/// is over. Without a splash template the game is over at once. It acts on every entry.

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/props/prop.h"

class Water : public Prop {
    ENGINE_COMPONENT(Water)

    /// A splash still playing goes with the water (a level cleared during it).
    void OnDestroy() override;

protected:
    /// Runs on over later frames.
    void OnTriggerEnterPlayerAsync(Player& player) override;

private:
    engine::Task<> GoUnder(engine::Ref<Player> player);
    engine::Ref<engine::GameObject> splash_;
};
