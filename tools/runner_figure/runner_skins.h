#pragma once
// The runner's skins: what each one looks like. The content writer makes a skin prefab of each row
// and the icon renderer paints each one's icon from the figure.

#include <string>
#include <vector>

#include "engine/math/types.h"

struct RunnerSkinRow {
    int id;
    const char* name;
    engine::Color skin;
    engine::Color hair;
    engine::Color underwear;
    /// The ClothingData the skin puts on ("" for none): a hair style or a body outfit.
    const char* clothing;
};

/// The skins, by id; 1001 is the one every new player owns.
const std::vector<RunnerSkinRow>& RunnerSkinRows();
