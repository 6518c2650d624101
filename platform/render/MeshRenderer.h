// Draws a primitive mesh (box, sphere, capsule, cylinder, disc, ring) of a configured size with a
// material. A decal (a puddle, a scorch, a ring on the ground) lies on a surface: it is lifted a
// little off it and drawn after the solids, higher orders over lower ones, so that overlapping
// flat things never flicker. The skinned variant marks meshes that a character's animation moves.
#pragma once

#include <string>

#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Describe.h"

namespace platform {

class MeshRenderer : public Behaviour {
 public:
  std::string mesh = "box";  // "box", "sphere", "capsule", "cylinder", "disc", "ring"
  Vec3 size{1.0f};           // extents in metres, before the object's scale
  Vec3 offset{0.0f};         // centre of the mesh in the object's local space
  Ref<Material> material;
  bool decal = false;  // lies flat on what is below it (its local up points away from it)
  int decalOrder = 0;  // decals of higher order lie over lower ones
  // Light added to the material's emission for this renderer alone (a hit's flash); not in the
  // scene file.
  Color flash{0.0f};

  static void Describe(ClassBuilder<MeshRenderer>& c) { DescribeFields(c); }
  std::string Validate(const Registry&) const override;
  // Joins and leaves the scene's list of drawn renderers.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  template <class T>
  static void DescribeFields(ClassBuilder<T>& c) {
    c.Field("mesh", &MeshRenderer::mesh)
        .Field("size", &MeshRenderer::size)
        .Field("offset", &MeshRenderer::offset)
        .Field("material", &MeshRenderer::material)
        .Field("decal", &MeshRenderer::decal)
        .Field("decalOrder", &MeshRenderer::decalOrder);
  }
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void Describe(ClassBuilder<SkinnedMeshRenderer>& c) { DescribeFields(c); }
};

}  // namespace platform
