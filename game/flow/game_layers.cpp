// The game's layers, named with the engine before any content loads. Their indices are stored in
// prefabs that give a layer by number, so they do not move.
#include "game/flow/game_layers.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"

void DefineGameLayers() {
    struct Layer {
        int index;
        const char* name;
    };
    // "Player": the runner; "Piece": glass-bridge panes (the bridge's ray casts look for them);
    // "Road": track surfaces; "Prop": track props; "Enemy": track figures; "Trigger": trigger volumes.
    const Layer layers[] = {{8, "Player"}, {9, "Piece"}, {10, "Road"}, {11, "Prop"}, {12, "Enemy"}, {13, "Trigger"}};
    for (const Layer& l : layers) {
        if (!engine::Layers::Define(l.index, l.name)) {
            engine::Log::Error("layer {0} cannot be named {1}", l.index, l.name);
        }
    }
}
