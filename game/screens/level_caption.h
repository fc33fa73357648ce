#pragma once
/// The caption of a level as the menu and the in-game screen show it: "Level N" for a normal
/// level, "Challenge N" for a challenge level (mode other than 0), N = index + 1 (`LevelNumber`:
/// no overflow, and a negative index is the first level).

#include <string>

std::string LevelCaption(int mode, int index);
