/*
 * Composes the one-line text of an asset load failure and rebuilds it whenever a referrer is
 * added, so that what() only has to return a stored string.
 */
#include "engine/assets/asset_error.h"

namespace engine {

// The base class is built first, so it copies cause before the last initialiser moves it away.
AssetLoadError::AssetLoadError(std::string file, std::string jsonPath, std::string cause)
    : std::runtime_error(cause), file_(std::move(file)), jsonPath_(std::move(jsonPath)), cause_(std::move(cause)) {
    Compose();
}

void AssetLoadError::AddReferrer(const std::string& file, const std::string& jsonPath) {
    if (!referrers_.empty()) {
        referrers_ += ", ";
    }
    referrers_ += file;
    if (!jsonPath.empty()) {
        referrers_ += " at " + jsonPath;
    }
    Compose();
}

void AssetLoadError::Compose() {
    message_ = file_;
    if (!jsonPath_.empty()) {
        message_ += ": " + jsonPath_;
    }
    message_ += ": " + cause_;
    if (!referrers_.empty()) {
        message_ += " (referenced from " + referrers_ + ")";
    }
}

} // namespace engine
