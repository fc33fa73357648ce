#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Light* Light::Active() {
    for (Light* l : FindObjectsOfType<Light>()) {
        if (l->Enabled()) {
            return l;
        }
    }
    return nullptr;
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
