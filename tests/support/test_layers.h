#pragma once
// Layer names for engine tests: the engine names only its own layers and leaves the rest to the
// project, so tests that use project-style layers (the fixture prefabs' "Prop", ray casts against
// "Piece") name them first. Call from a static initialiser or SetUp; naming twice is harmless.

#include "engine/core/layers.h"

namespace testing_support {

inline bool DefineTestLayers() {
    bool ok = true;
    int index = 8;
    for (const char* name : {"Player", "Piece", "Road", "Prop", "Enemy", "Trigger"}) {
        ok = engine::Layers::Define(index++, name) && ok;
    }
    return ok;
}

} // namespace testing_support
