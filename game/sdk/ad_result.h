#pragma once
// Outcomes of an ad as the ad layer reports them to the game.

#include <cstdint>

enum class ADResult : std::int32_t {
    Load_Success = 0,
    Load_Failure = 1,
    Show_Start = 2,
    Show_Click = 3,
    Show_Failed = 4,
    Show_Hide = 5,
    Show_Finished = 6,
};
