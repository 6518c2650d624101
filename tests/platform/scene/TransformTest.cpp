// World values of transforms, which are cached: every change up the chain shows at once.
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>
#include "platform/core/MathExtras.h"

#include "platform/scene/SceneObject.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

// Rebuilds the local matrix from the public fields on each call, so it keeps no state that could
// go stale together with the Transform's cache. Acting on a column vector, the product scales
// first, then turns, then moves; in another order the offset itself would be turned or scaled.
glm::mat4 Local(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
}

// One distance covers the three axes together, and a failed check names the change but lets the
// later ones run.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                                << ", " << b.z << ")";
}

TEST(TransformCache, WorldValuesFollowEveryChangeUpTheChain) {
  EngineWorld world;
  Scene& scene = world.Empty();
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& mid = scene.CreateObject("Mid", &root);
  SceneObject& leaf = scene.CreateObject("Leaf", &mid);
  Transform& r = root.transform();
  Transform& m = mid.transform();
  Transform& l = leaf.transform();
  l.localPosition = Vec3(0, 0, 1);
  auto expected = [&] { return Vec3(Local(r) * Local(m) * Vec4(l.localPosition, 1.0f)); };
  const struct {
    const char* what;
    void (*change)(Transform& root, Transform& middle, Transform& leaf);
  } changes[] = {
      {"root moved", [](Transform& t, Transform&, Transform&) { t.localPosition = Vec3(5, 0, 0); }},
      {"middle turned", [](Transform&, Transform& t, Transform&) { t.localRotation = Euler(Vec3(0, 90, 0)); }},
      {"root scaled", [](Transform& t, Transform&, Transform&) { t.localScale = Vec3(2, 2, 2); }},
      {"leaf moved", [](Transform&, Transform&, Transform& t) { t.localPosition = Vec3(1, 2, 3); }},
      {"root turned and moved back", [](Transform& t, Transform&, Transform&) {
         t.localRotation = Euler(Vec3(30, 0, 0));
         t.localPosition = Vec3(0.0f);
       }},
  };
  ExpectNear(l.position(), expected(), "at first");
  for (const auto& c : changes) {
    c.change(r, m, l);
    ExpectNear(l.position(), expected(), c.what);
    ExpectNear(l.lossyScale(), r.localScale * m.localScale * l.localScale, c.what);
    ExpectNear(l.InverseTransformPoint(l.TransformPoint(Vec3(1, 1, 1))), Vec3(1, 1, 1), c.what);
    // The middle's world-to-local values take the leaf's world pose back to its local one.
    const Transform::ToLocal toMiddle = m.WorldToLocal();
    ExpectNear(Vec3(toMiddle.matrix * Vec4(l.position(), 1.0f)), l.localPosition, c.what);
    EXPECT_GT(std::fabs(glm::dot(glm::inverse(toMiddle.rotation) * l.rotation(), l.localRotation)), 0.9999f) << c.what;
  }
  // Setting the world position goes through the cached parent's inverse.
  l.SetPosition(Vec3(7, 8, 9));
  ExpectNear(l.position(), Vec3(7, 8, 9), "set in the world");

  // Moved under another parent the world place stays, and the old parent no longer carries it.
  leaf.SetParent(nullptr);
  ExpectNear(l.position(), Vec3(7, 8, 9), "taken out");
  r.localPosition = Vec3(-3, 0, 0);
  ExpectNear(l.position(), Vec3(7, 8, 9), "old parent moved");
  leaf.SetParent(&root, false);
  ExpectNear(l.position(), Vec3(Local(r) * Vec4(l.localPosition, 1.0f)), "under the root, local kept");
}

}  // namespace

namespace {

TEST(TransformReadPass, ReadsInAPassAgreeWithReadsOutsideItAndAWorldSetEndsTheShortcut) {
  EngineWorld world;
  Scene& scene = world.Empty();
  SceneObject& root = scene.CreateObject("Root");
  SceneObject& leaf = scene.CreateObject("Leaf", &root);
  SceneObject& other = scene.CreateObject("Other", &root);
  root.transform().localPosition = Vec3(1, 0, 0);
  leaf.transform().localPosition = Vec3(0, 2, 0);
  {
    const TransformReadPass pass;
    ExpectNear(leaf.transform().position(), Vec3(1, 2, 0), "in the pass");
    ExpectNear(other.transform().position(), Vec3(1, 0, 0), "a sibling in the pass");
    // A world set inside the pass shows at once, on the children of what was set.
    root.transform().SetPosition(Vec3(5, 0, 0));
    ExpectNear(leaf.transform().position(), Vec3(5, 2, 0), "after a set in the pass");
    ExpectNear(other.transform().position(), Vec3(5, 0, 0), "a sibling after a set in the pass");
  }
  // After the pass, plain field changes show as always.
  root.transform().localPosition = Vec3(0, 0, 3);
  ExpectNear(leaf.transform().position(), Vec3(0, 2, 3), "after the pass");
  // A new pass checks again what changed since the last one.
  {
    const TransformReadPass pass;
    ExpectNear(leaf.transform().position(), Vec3(0, 2, 3), "in a second pass");
  }
}

}  // namespace
