/*
 * Implements the parts of a component that depend on its owning object and world, both reached
 * through the gameObject_ back pointer.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
const std::string& Component::Tag() const {
    return gameObject_->Tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

World* Component::GetWorld() const {
    return gameObject_ ? gameObject_->GetWorld() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || dynamic_cast<Transform*>(this)) {
        return;
    }
    // Stored before the notification so the world reads the new value; a destroyed component
    // changes its flag silently.
    enabled_ = enabled;
    if (World* w = GetWorld(); w && !destroyed_) {
        w->ComponentEnabledChanged(this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::VisitFields(FieldVisitor& v) {
    // A visitor writes the flag directly, bypassing SetEnabled and its notification.
    Field(v, "enabled", enabled_);
}

} // namespace engine
