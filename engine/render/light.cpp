/*
 * Enabled lights keep themselves in the render system's list, and the light in use is simply the
 * front of that list, so finding it needs no search through the scene's objects.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

Light* Light::Active() {
    World* w = World::CurrentOrNull();
    RenderSystem* sys = w ? w->GetSystem<RenderSystem>() : nullptr;
    return sys && !sys->Lights().empty() ? sys->Lights().front() : nullptr;
}

void Light::OnEnable() {
    if (World* w = GetWorld()) {
        w->GetOrAddSystem<RenderSystem>().AddLight(*this);
    }
}

void Light::OnDisable() {
    if (World* w = GetWorld()) {
        // Looks the system up without creating it: if none exists, there is no list to leave.
        if (auto* sys = w->GetSystem<RenderSystem>()) {
            sys->RemoveLight(*this);
        }
    }
}

Vec3 Light::Direction() const {
    return glm::normalize(transform()->Forward());
}

void Light::VisitFields(FieldVisitor& v) {
    Behaviour::VisitFields(v);
    Field(v, "type", type_);
    Field(v, "color", color_);
    Field(v, "intensity", intensity_);
}

} // namespace engine
