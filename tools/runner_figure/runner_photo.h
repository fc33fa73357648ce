#pragma once
// Offscreen pictures of the runner figure: the skins' icons and looks at poses, energies, outfits
// and skins.

#include <string>
#include <vector>

#include "tools/runner_figure/runner_skins.h"

/// What a picture shows.
struct PhotoSettings {
    int width = 512;
    int height = 768;
    float energy = 0.0f;             ///< 0..100: the body blend shape "Body"
    float buns = 0.0f, bosom = 0.0f; ///< 0..100
    const RunnerSkinRow* skin = nullptr;
    std::vector<std::string> outfits; ///< ClothingData locations worn
    std::string clip;                 ///< a clip name of RunnerClips ("" for the slim idle)
    float clipTime = 0.3f;            ///< seconds into the clip
    float yaw = 20.0f;                ///< camera angle round her, degrees (0: from the front)
    float distance = 3.2f;            ///< camera distance
    float lookHeight = 0.95f;         ///< the point looked at
    bool portrait = false;            ///< a head-and-shoulders icon framing
};

/// Renders one picture into `path` (PNG). False, with `error`, when GL or the file fails.
bool TakePhoto(const PhotoSettings& settings, const std::string& path, std::string& error);
