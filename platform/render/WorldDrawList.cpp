#include "platform/render/WorldDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/GroundShadows.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshRendererList.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// How far a decal is lifted off the surface it lies on, metres: enough for the depth buffer to
// tell them apart at the far end of the arena.
constexpr float kDecalLift = 0.02f;

// The six planes of a view-projection's frustum, pointing inwards (xyz normal, w distance).
struct Frustum {
  Vec4 planes[6];

  explicit Frustum(const glm::mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Vec4 all[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) planes[i] = all[i] / glm::length(Vec3(all[i]));
  }

  bool SphereOutside(Vec3 centre, float radius) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
    }
    return false;
  }
};

// An orthographic box around where the camera looks, seen from the sun.
glm::mat4 LightViewProjection(const Camera& camera, Vec3 sunDirection, float distance) {
  const Transform& t = camera.transform();
  const Vec3 forward = t.rotation() * Vec3(0.0f, 0.0f, 1.0f);
  Vec3 focus = t.position() + forward * distance;
  // Where the camera's gaze meets the ground, if it looks down at it within reach.
  if (forward.y < -0.05f) {
    const float along = -t.position().y / forward.y;
    if (along > 0.0f && along < 3.0f * distance) focus = t.position() + forward * along;
  }
  const Vec3 up = std::fabs(sunDirection.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : kUp;
  const glm::mat4 view = glm::lookAt(focus - sunDirection * (2.0f * distance), focus, up);
  return glm::ortho(-distance, distance, -distance, distance, 0.1f, 4.0f * distance) * view;
}

// Whether the shadow of a caster bounded by the sphere may fall inside the frustum: the sphere
// swept along the sunlight down to the ground (the level at 0, or twice the shadows' distance for
// a low sun), and that bounded by one sphere again.
bool ShadowMayShow(const Frustum& frustum, Vec3 centre, float radius, Vec3 sunDirection, float shadowDistance) {
  const float down = -sunDirection.y;
  const float reach =
      down > 0.0f ? std::min((std::max(0.0f, centre.y) + radius) / down, 2.0f * shadowDistance) : 2.0f * shadowDistance;
  return !frustum.SphereOutside(centre + sunDirection * (0.5f * reach), radius + 0.5f * reach);
}

bool DrawsBefore(const MeshDraw& a, const MeshDraw& b) {
  if (a.decal != b.decal) return !a.decal;
  if (a.decal) {
    if (a.decalOrder != b.decalOrder) return a.decalOrder < b.decalOrder;
  } else if (a.castsShadow != b.castsShadow) {
    return a.castsShadow;
  } else if (a.drawn != b.drawn) {
    return a.drawn;
  } else if (a.mesh != b.mesh) {
    return a.mesh < b.mesh;
  } else if (a.segments != b.segments) {
    return a.segments < b.segments;
  } else if (a.castsShadow && a.shadowSegments != b.shadowSegments) {
    return a.shadowSegments < b.shadowSegments;
  }
  return a.sequence < b.sequence;
}

// The largest of the unit mesh's half extents in the world: how far a round mesh's corners are
// from its axis at most.
float LargestHalfExtent(const glm::mat4& model) {
  return 0.5f * std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                                    glm::dot(Vec3(model[2]), Vec3(model[2]))}));
}

// Runs of consecutive meshes among the first `count` alike in kind, in being decals and casters,
// and in `segments` (the detail they are drawn with in the pass); in the picture's runs only the
// meshes it shows.
template <typename Segments>
void AddRuns(const std::vector<MeshDraw>& meshes, size_t count, Segments segments, bool picture, std::vector<MeshBatch>& runs) {
  bool gap = false;
  for (size_t i = 0; i < count; ++i) {
    const MeshDraw& d = meshes[i];
    if (picture && !d.drawn) {
      gap = true;
      continue;
    }
    const int detail = segments(d);
    if (!runs.empty() && !gap) {
      MeshBatch& last = runs.back();
      if (last.mesh == d.mesh && last.decal == d.decal && last.castsShadow == d.castsShadow && last.segments == detail) {
        ++last.count;
        continue;
      }
    }
    gap = false;
    MeshBatch& b = runs.emplace_back();
    b.mesh = d.mesh;
    b.first = i;
    b.count = 1;
    b.decal = d.decal;
    b.castsShadow = d.castsShadow;
    b.segments = detail;
  }
}

void GroupIntoBatches(DrawList& list) {
  std::sort(list.meshes.begin(), list.meshes.end(), DrawsBefore);
  AddRuns(
      list.meshes, list.meshes.size(), [](const MeshDraw& d) { return d.segments; }, true, list.batches);
  // The casters come first (those out of view, only cast, after those drawn); within a kind by
  // the detail drawn, then the detail cast.
  size_t casters = 0;
  while (casters < list.meshes.size() && list.meshes[casters].castsShadow) ++casters;
  AddRuns(
      list.meshes, casters, [](const MeshDraw& d) { return d.shadowSegments; }, false, list.shadowBatches);
}

}  // namespace

void BuildWorldDrawList(const Scene& scene, int width, int height, DrawList& list) {
  list.Clear();
  list.width = width;
  list.height = height;
  const auto& settings = RenderSettings::Of(scene).values;
  list.clearColor = settings.skybox ? settings.skybox->color : Color(0.4f, 0.5f, 0.6f, 1.0f);
  const Camera* camera = Camera::Main(scene);
  if (!camera) return;

  WorldView& view = list.view;
  view.present = true;
  view.viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::translate(glm::mat4(1.0f), -camera->viewShake);
  view.eye = camera->transform().position() + camera->viewShake;
  view.fog = settings.fog;
  view.fogColor = settings.fogColor;
  view.fogStart = settings.fogStartDistance;
  view.fogEnd = settings.fogEndDistance;
  // A point's depth is its clip w (1 when orthographic): the view-projection's fourth row.
  const Vec4 depthRow(view.viewProjection[0][3], view.viewProjection[1][3], view.viewProjection[2][3], view.viewProjection[3][3]);
  if (view.fog) {
    view.fogRow = (depthRow - Vec4(0.0f, 0.0f, 0.0f, view.fogStart)) / std::max(view.fogEnd - view.fogStart, 0.001f);
  }
  // Reflections brighten the shadowed side a little.
  view.ambient = settings.ambientColor * (0.8f + 0.2f * settings.reflectionIntensity);
  view.ambient.a = 1.0f;
  view.sunColor = settings.sunColor;
  const float sunLength = glm::length(settings.sunDirection);
  if (sunLength > 1e-6f) view.sunDirection = settings.sunDirection / sunLength;
  view.shadows = settings.shadows;
  const float shadowDistance = std::max(1.0f, settings.shadowDistance);
  view.lightViewProjection = LightViewProjection(*camera, view.sunDirection, shadowDistance);
  // The shadow map spans twice the distance in kShadowMapTexels; where a round caster's coarse
  // (or crude) mesh strays from the full one by less than two texels, within the shadow's soft
  // edge, it casts the same shadow to the eye.
  view.shadowTexel = 2.0f * shadowDistance / kShadowMapTexels;
  const float twoTexels = 2.0f * view.shadowTexel;
  const float coarseShadowUpTo = twoTexels / (1.0f - std::cos(kPi / kCoarseSegments));
  const float crudeShadowUpTo = twoTexels / (1.0f - std::cos(kPi / kCrudeSegments));
  // On the screen, each detail where it strays by at most two pixels: up to this many pixels from
  // its axis. Within the low-poly look that is not seen, and a software rasterizer pays for every
  // triangle. A mesh is never cast in more detail than it is drawn, so that its shadow never
  // sticks out of it; the coarser corners lie on the shape, so they stick out of a finer mesh by
  // no more than that mesh's own error, under two texels where it casts coarsely.
  constexpr float kStrayPixels = 2.0f;
  const float tinyUpToPixels = kStrayPixels / (1.0f - std::cos(kPi / kTinySegments));
  const float coarseUpToPixels = kStrayPixels / (1.0f - std::cos(kPi / kCoarseSegments));
  const float midUpToPixels = kStrayPixels / (1.0f - std::cos(kPi / kMidSegments));
  // A metre at one metre's depth in pixels.
  const float pixelsPerMetre = 0.5f * static_cast<float>(height) * camera->ProjectionMatrix()[1][1];

  const MeshRendererList* drawn = MeshRendererList::Of(scene);
  if (!drawn) return;
  const Frustum frustum(view.viewProjection);
  // Outside the sun's box a caster's shadow falls nowhere the map covers.
  const Frustum sunBox(view.lightViewProjection);
  uint32_t sequence = 0;
  for (const MeshRenderer* r : drawn->renderers()) {
    // Destroyed this frame: still listed until the frame's end frees it, but no longer drawn.
    if (r->IsDestroyed()) continue;
    glm::mat4 model =
        r->transform().LocalToWorld() * glm::translate(glm::mat4(1.0f), r->offset) * glm::scale(glm::mat4(1.0f), r->size);
    const float radius = BoundingRadius(model);
    const bool casts = r->castShadows && !r->decal && view.shadows && !sunBox.SphereOutside(Vec3(model[3]), radius);
    const bool inView = !frustum.SphereOutside(Vec3(model[3]), radius);
    if (!inView) {
      ++view.culled;
      if (!casts || !ShadowMayShow(frustum, Vec3(model[3]), radius, view.sunDirection, shadowDistance)) continue;
    }
    if (r->decal) {
      // Along the decal's own up: off the ground, or off whatever it lies on.
      const Vec3 up = Vec3(model[1]);
      const float upLength = glm::length(up);
      if (upLength > 1e-6f) model[3] += Vec4(up / upLength * kDecalLift, 0.0f);
    }
    MeshDraw& d = list.meshes.emplace_back();
    d.mesh = r->mesh;
    d.model = model;
    d.color = r->material ? r->material->color : Color(0.8f, 0.8f, 0.8f, 1.0f);
    d.emission = (r->material ? r->material->emission : Color(0.0f)) + r->flash;
    d.decal = r->decal;
    d.decalOrder = r->decalOrder;
    d.castsShadow = casts;
    d.drawn = inView;
    if (HasSegments(d.mesh)) {
      const float halfExtent = LargestHalfExtent(model);
      const float depth = glm::dot(depthRow, model[3]);
      const float pixels = halfExtent * pixelsPerMetre;
      if (!d.decal && depth > 0.0f && pixels <= midUpToPixels * depth) {
        d.segments = pixels <= tinyUpToPixels * depth     ? kTinySegments
                     : pixels <= coarseUpToPixels * depth ? kCoarseSegments
                                                          : kMidSegments;
      }
      d.shadowSegments = d.segments;
      if (d.castsShadow) {
        const int cast = halfExtent <= crudeShadowUpTo    ? kCrudeSegments
                         : halfExtent <= coarseShadowUpTo ? kCoarseSegments
                                                          : d.segments;
        d.shadowSegments = std::min(cast, d.segments);
      }
    }
    d.sequence = sequence++;
    d.source = &r->gameObject();
  }
  GroupIntoBatches(list);
  PlaceGroundShadowPatches(list);
}

}  // namespace platform
