// The main of every test program: registers the types of the modules the program links, as the
// game and the tools do at start-up, then runs the tests.

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"

int main(int argc, char** argv) {
    engine::RegisterModuleTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
