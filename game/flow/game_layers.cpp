#include "game/flow/game_layers.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"

void DefineGameLayers() {
    struct Layer {
        int index;
        const char* name;
    };
    const Layer layers[] = {{8, "Player"}, {9, "Piece"}, {10, "Road"}, {11, "Prop"}, {12, "Enemy"}, {13, "Trigger"}};
    for (const Layer& l : layers) {
        if (!engine::Layers::Define(l.index, l.name)) {
            engine::Log::Error("layer {0} cannot be named {1}", l.index, l.name);
        }
    }
}
