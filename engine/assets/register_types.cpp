// The asset module's registered types: the loaders of its own asset classes.

#include "engine/assets/asset_loaders.h"

namespace engine {

void RegisterEngineAssetsTypes() {
    RegisterBuiltinLoaders();
}

} // namespace engine
