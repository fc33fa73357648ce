/*
 * Builds the caption: mode 0 with index 4 gives "Level 5".
 */
#include "game/screens/level_caption.h"

#include "game/data/level_number.h"

std::string LevelCaption(int mode, int index) {
    return (mode != 0 ? "Challenge " : "Level ") + std::to_string(LevelNumber(index));
}
