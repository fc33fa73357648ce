#include "game/screens/level_caption.h"

std::string LevelCaption(int mode, int index) {
    return (mode != 0 ? "Challenge " : "Level ") + std::to_string(index + 1);
}
