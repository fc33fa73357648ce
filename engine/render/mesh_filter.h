#pragma once
/// `MeshFilter`: holds the mesh that the `MeshRenderer` on the same object draws.

#include <memory>

#include "engine/core/type_registry.h"

namespace engine {

class Mesh;

/// The mesh filter component (see the top of this file).
class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)

    /// The mesh asset as assigned.
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
    /// This filter's own copy of the mesh (made on first access), for editing one object's geometry.
    std::shared_ptr<Mesh> GetMesh();
    void SetMesh(std::shared_ptr<Mesh> m) { SetSharedMesh(std::move(m)); }

    void VisitFields(FieldVisitor& v) override;

private:
    std::shared_ptr<Mesh> mesh_;
    const Mesh* owned_ = nullptr; // the copy this filter made (a copied filter has none)
};

} // namespace engine
