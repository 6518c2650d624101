// Building the navigation mesh from the navigation-static objects of the scene.
#include "platform/navigation/NavigationInternal.h"

namespace platform {

void NavigationSystem::RequestBuild() { impl_->buildRequested = true; }

void NavigationSystem::BuildIfRequested() const {
  // The mesh is the system's own state, made when first asked for; asking does not change the scene.
  if (impl_->buildRequested) const_cast<NavigationSystem*>(this)->Build();
}

bool NavigationSystem::Build() {
  Impl& im = *impl_;
  ++im.builds;
  im.buildRequested = false;
  for (NavAgent* a : im.agents) a->crowdIndex_ = -1;
  im.nav.Free();
  Geometry g;
  for (const SceneObject* root : im.scene.roots()) Gather(*root, g);
  if (g.triangles.empty()) return false;

  // The scene loader keeps navigation-static objects near the origin; colliders scaled up can
  // still reach far. A grid beyond this would ask for gigabytes or overflow Recast's counts.
  constexpr float kMaxExtent = 4000.0f;
  constexpr int64_t kMaxCells = int64_t{4096} * 4096;
  Vec3 lo(g.vertices[0], g.vertices[1], g.vertices[2]), hi = lo;
  for (size_t i = 0; i < g.vertices.size(); i += 3) {
    const Vec3 v(g.vertices[i], g.vertices[i + 1], g.vertices[i + 2]);
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  const float cs = settings.cellSize;
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(lo[i]) <= kMaxExtent && std::fabs(hi[i]) <= kMaxExtent) || !(cs > 0.0f)) {
      LogError("the navigation area reaches beyond " + std::to_string(static_cast<int>(kMaxExtent)) +
               " m from the origin; no navigation mesh is built");
      return false;
    }
  }
  // The grid's size as Recast counts it.
  const int64_t width = static_cast<int64_t>((hi.x - lo.x) / cs + 0.5f);
  const int64_t height = static_cast<int64_t>((hi.z - lo.z) / cs + 0.5f);
  if (width * height > kMaxCells) {
    LogError("the navigation area needs too many cells; no navigation mesh is built");
    return false;
  }
  if (!im.nav.Build(g, settings)) return false;
  // Agents that were waiting for a mesh join it now.
  for (NavAgent* a : std::vector<NavAgent*>(im.agents)) {
    RemoveAgent(*a);
    AddAgent(*a);
  }
  return true;
}

}  // namespace platform
