#include "engine/platform/haptics.h"

#include <SDL2/SDL.h>

#include "engine/platform/application.h"

namespace engine {

namespace {
std::vector<HapticPattern>& Record() {
    static std::vector<HapticPattern> r;
    return r;
}

// Rumble strength (0..65535) and length in milliseconds of each pattern.
struct Rumble {
    Uint16 low;
    Uint16 high;
    Uint32 ms;
};
Rumble RumbleOf(HapticPattern p) {
    switch (p) {
    case HapticPattern::LightImpact:
        return {0x2000, 0x4000, 40};
    case HapticPattern::MediumImpact:
        return {0x5000, 0x8000, 60};
    case HapticPattern::HeavyImpact:
        return {0x9000, 0xC000, 90};
    case HapticPattern::Vibrate:
        return {0xC000, 0xC000, 400};
    }
    return {0, 0, 0};
}

void RumbleControllers(HapticPattern p) {
    // Only when the app has the controller subsystem up; tests and headless runs never start it.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    Rumble r = RumbleOf(p);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) {
            continue;
        }
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            SDL_GameControllerRumble(c, r.low, r.high, r.ms);
        }
    }
}
} // namespace

void Haptics::Play(HapticPattern pattern) {
    Record().push_back(pattern);
    RumbleControllers(pattern);
}

const std::vector<HapticPattern>& Haptics::Played() {
    return Record();
}
void Haptics::ClearRecord() {
    Record().clear();
}

// Here rather than with the rest of Application: vibration is the one part of it that needs SDL,
// and programs that never vibrate (the save-file tool) then link no SDL.
void Handheld::Vibrate() {
    Haptics::Play(HapticPattern::Vibrate);
}

} // namespace engine
