/*
 * Holds the fixed table of the runner's skins, built on the first call and shared by later ones.
 */
#include "tools/runner_figure/runner_skins.h"

// The colours in a row run skin, hair, underwear; swapping two still compiles. The clothing text
// must equal a location in Outfits letter for letter, because outfits are matched by exact text.
const std::vector<RunnerSkinRow>& RunnerSkinRows() {
    using engine::Color;
    static const std::vector<RunnerSkinRow> rows = {
        {1001, "Sunny", Color(1.0f, 0.80f, 0.68f), Color(0.42f, 0.24f, 0.14f), Color(0.95f, 0.35f, 0.55f),
         "Clothing_Ponytail"},
        {1002, "Goldie", Color(0.99f, 0.84f, 0.74f), Color(0.97f, 0.80f, 0.40f), Color(0.25f, 0.62f, 0.96f),
         "Clothing_LongHair"},
        {1003, "Cocoa", Color(0.56f, 0.36f, 0.24f), Color(0.10f, 0.08f, 0.08f), Color(1.0f, 0.80f, 0.16f),
         "Clothing_Buns"},
        {1004, "Ruby", Color(0.96f, 0.76f, 0.64f), Color(0.80f, 0.16f, 0.10f), Color(0.97f, 0.97f, 0.97f),
         "Clothing_Bob"},
        {1005, "Violet", Color(0.90f, 0.70f, 0.57f), Color(0.55f, 0.30f, 0.82f), Color(0.35f, 0.88f, 0.72f),
         "Clothing_LongHair"},
        {1006, "Sporty", Color(0.80f, 0.58f, 0.42f), Color(0.22f, 0.14f, 0.10f), Color(1.0f, 0.50f, 0.12f),
         "Clothing_Sporty"},
    };
    return rows;
}
