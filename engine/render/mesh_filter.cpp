/*
 * Hands out a private clone of the assigned mesh, remembering its address so later calls return
 * the same one.
 */
#include "engine/render/mesh_filter.h"

#include "engine/render/mesh.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (mesh_ && owned_ != mesh_.get()) {
        mesh_ = mesh_->Clone();
        owned_ = mesh_.get();
    }
    return mesh_;
}

void MeshFilter::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    Field(v, "mesh", mesh_);
}

} // namespace engine
