#pragma once
/// Base of every asset (prefabs, data assets, textures, materials, meshes, clips, controllers).
/// Assets are shared: fields hold them as `std::shared_ptr<T>`; the asset package owns the cache.

#include <string>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
public:
    /// Where the asset was loaded from (package location or resource path); empty when made in code.
    const std::string& Location() const { return location_; }
    void SetLocation(std::string location) { location_ = std::move(location); }

private:
    std::string location_;
};

} // namespace engine
