// Layers: the engine's own names, and the project's, defined once at a fixed index.
#include <gtest/gtest.h>

#include "engine/core/layers.h"

using namespace engine;

TEST(LayersTest, ProjectNamesItsLayersAroundTheEnginesOwn) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_TRUE(Layers::IsBuiltIn(4));
    // Index 3 is free although 2 and 4 carry engine layers, so the built-in set has gaps and
    // cannot be tested as one range.
    EXPECT_FALSE(Layers::IsBuiltIn(3));

    EXPECT_EQ(Layers::NameToLayer("Glass"), -1);
    ASSERT_TRUE(Layers::Define(20, "Glass"));
    EXPECT_EQ(Layers::NameToLayer("Glass"), 20);
    EXPECT_EQ(Layers::LayerToName(20), "Glass");
    // A mask holds one bit per layer index: Glass at 20 gives 1 << 20 and Default at 0 gives 1,
    // whatever the order of the names.
    EXPECT_EQ(Layers::GetMask("Glass", "Default"), (1u << 20) | 1u);
    EXPECT_TRUE(Layers::Define(20, "Glass")); // naming it again the same way is harmless

    struct Case {
        int layer;
        const char* name;
        const char* why;
    };
    const Case refused[] = {
        {0, "Floor", "an engine layer"}, {4, "Lake", "an engine layer"}, {21, "Glass", "a name already taken"},
        {21, "", "an empty name"},       {32, "Far", "out of range"},    {-1, "Below", "out of range"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Layers::Define(c.layer, c.name)) << c.why;
    }
    // A refused call must leave the table as it was: 0 keeps its name, 21 stays unnamed and Floor
    // resolves to nothing.
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(Layers::LayerToName(21), "");
    EXPECT_EQ(Layers::NameToLayer("Floor"), -1);
}
