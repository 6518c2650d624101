// Draws a primitive mesh (box, sphere, capsule, cylinder, disc) of a configured size with a
// material. The skinned variant marks meshes that a character's animation moves.
#pragma once

#include <string>

#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Registry.h"

namespace platform {

class MeshRenderer : public Behaviour {
 public:
  std::string mesh = "box";  // "box", "sphere", "capsule", "cylinder", "disc"
  Vec3 size{1.0f};           // extents in metres, before the object's scale
  Vec3 offset{0.0f};         // centre of the mesh in the object's local space
  Ref<Material> material;
  // Light added to the material's emission for this renderer alone (a hit's flash); not in the
  // scene file.
  Color flash{0.0f};

  static void Describe(ClassBuilder<MeshRenderer>& c) { DescribeFields(c); }
  std::string Validate(const Registry&) const override;

 protected:
  template <class T>
  static void DescribeFields(ClassBuilder<T>& c) {
    c.Field("mesh", &MeshRenderer::mesh)
        .Field("size", &MeshRenderer::size)
        .Field("offset", &MeshRenderer::offset)
        .Field("material", &MeshRenderer::material);
  }
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void Describe(ClassBuilder<SkinnedMeshRenderer>& c) { DescribeFields(c); }
};

}  // namespace platform
