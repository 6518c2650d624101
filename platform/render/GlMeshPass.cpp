#include "platform/render/GlMeshPass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlVertexLayout.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {
namespace {

// Per lit corner: where it is in the world, the colour, the emission; per cast corner only where
// it is.
constexpr int kLitFloats = 3 + 4 + 3;

// Depth-tested, opaque, the faces turned away left out. Every mesh is closed or faces up, wound
// outwards; the world's left-handed frame turns that clockwise on the screen. The faces turned
// away are not drawn: half the fill of every solid.
void DrawSolids() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
}

// The mesh's triangles into the world by `model`, each corner followed by `extra` (its material),
// leaving out those that GL would leave out as turned away when drawn through `toClip` (the pass's
// view and projection; none left out without one), and the corners only they had. A triangle's
// winding on the screen is the sign of the determinant of its corners' clip x, y and w (their w's
// product times twice its area there); the front faces are clockwise. Those that reach behind the
// eye, or lie so nearly edge-on that rounding could turn them, are left to GL, so GL draws exactly
// what it drew when handed them all.
void Append(const PrimitiveMesh& m, const glm::mat4& model, const glm::mat4* toClip, const float* extra, int extraFloats,
            std::vector<float>& out, std::vector<GLuint>& order) {
  // Twice a triangle's area on the screen, in the clip space's units, below which GL decides.
  constexpr float kEdgeOn = 1e-7f;
  thread_local std::vector<Vec3> seen;  // each corner's clip x, y, w
  thread_local std::vector<GLuint> renumbered;
  constexpr GLuint kUnused = ~GLuint{0};
  const size_t corners = m.vertices.size();
  // Without a view every corner is in front, and every triangle counts as facing it.
  seen.assign(corners, Vec3(0.0f, 0.0f, 1.0f));
  renumbered.assign(corners, kUnused);
  if (toClip) {
    const glm::mat4 clip = *toClip * model;
    for (size_t i = 0; i < corners; ++i) {
      const Vec4 c = clip * Vec4(m.vertices[i], 1.0f);
      seen[i] = Vec3(c.x, c.y, c.w);
    }
  }
  const auto floats = static_cast<size_t>(3 + extraFloats);
  auto next = static_cast<GLuint>(out.size() / floats);
  const size_t firstIndex = order.size();
  order.resize(firstIndex + m.indices.size());
  GLuint* to = order.data() + firstIndex;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const int ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
    const Vec3 &a = seen[static_cast<size_t>(ia)], &b = seen[static_cast<size_t>(ib)], &c = seen[static_cast<size_t>(ic)];
    if (a.z > 0.0f && b.z > 0.0f && c.z > 0.0f && glm::dot(a, glm::cross(b, c)) > kEdgeOn * a.z * b.z * c.z) continue;
    for (const int i : {ia, ib, ic}) {
      GLuint& n = renumbered[static_cast<size_t>(i)];
      if (n == kUnused) n = next++;
      *to++ = n;
    }
  }
  order.resize(static_cast<size_t>(to - order.data()));
  const size_t first = out.size();
  out.resize(static_cast<size_t>(next) * floats);
  for (size_t i = 0; i < corners; ++i) {
    if (renumbered[i] == kUnused) continue;
    float* v = out.data() + first + (renumbered[i] - first / floats) * floats;
    const Vec3 w = Vec3(model * Vec4(m.vertices[i], 1.0f));
    v[0] = w.x;
    v[1] = w.y;
    v[2] = w.z;
    std::copy_n(extra, extraFloats, v + 3);
  }
}

}  // namespace

bool GlMeshPass::Lit::Create(const char* defines, std::string& error) {
  program = LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment, error, defines);
  if (!program) return false;
  auto u = [this](const char* name) { return glGetUniformLocation(program, name); };
  at = LitUniforms{u("uViewProj"), u("uLightTexels"), u("uFogRow"),   u("uCameraPos"), u("uToSun"),
                   u("uSunColor"), u("uAmbient"),     u("uFogColor"), u("uShadowMap")};
  return true;
}

void GlMeshPass::Lit::Use(const WorldView& v, GLuint shadowMap) const {
  glUseProgram(program);
  glUniformMatrix4fv(at.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
  // The sun's clip space to the map's 0 to 1 each way.
  const glm::mat4 toTexels = glm::translate(glm::mat4(1.0f), Vec3(0.5f)) * glm::scale(glm::mat4(1.0f), Vec3(0.5f));
  glUniformMatrix4fv(at.lightTexels, 1, GL_FALSE, glm::value_ptr(toTexels * v.lightViewProjection));
  glUniform4f(at.fogRow, v.fogRow.x, v.fogRow.y, v.fogRow.z, v.fogRow.w);
  glUniform3f(at.cameraPos, v.eye.x, v.eye.y, v.eye.z);
  glUniform3f(at.toSun, -v.sunDirection.x, -v.sunDirection.y, -v.sunDirection.z);
  glUniform3f(at.sunColor, v.sunColor.r, v.sunColor.g, v.sunColor.b);
  glUniform3f(at.ambient, v.ambient.r, v.ambient.g, v.ambient.b);
  glUniform3f(at.fogColor, v.fogColor.r, v.fogColor.g, v.fogColor.b);
  glUniform1i(at.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glActiveTexture(GL_TEXTURE0);
}

void GlMeshPass::Geometry::Create(std::initializer_list<int> sizes) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vertices);
  glGenBuffers(1, &indices);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
  PointFloatInputs(sizes);
  glBindVertexArray(0);
}

void GlMeshPass::Geometry::Destroy() {
  glDeleteBuffers(1, &vertices);
  glDeleteBuffers(1, &indices);
  glDeleteVertexArrays(1, &vao);
}

void GlMeshPass::Geometry::Upload() {
  glBindVertexArray(vao);
  // Fresh stores each frame, so that GL need not wait for last frame's draws to finish with them.
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  const auto vertexBytes = static_cast<GLsizeiptr>(staging.size() * sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, staging.data());
  const auto indexBytes = static_cast<GLsizeiptr>(order.size() * sizeof(GLuint));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, order.data());
  glBindVertexArray(0);
}

void GlMeshPass::Geometry::DrawRange(size_t first, size_t count) const {
  if (count == 0) return;
  glBindVertexArray(vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(GLuint)));
}

bool GlMeshPass::Create(std::string& error) {
  if (!solids_[0].Create("", error) || !solids_[1].Create("#define SHADOWS 1\n", error) ||
      !decals_[0].Create("#define LEVEL 1\n", error) || !decals_[1].Create("#define SHADOWS 1\n#define LEVEL 1\n", error)) {
    return false;
  }
  shadow_ = LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment, error);
  if (!shadow_) return false;
  shadowLightViewProj_ = glGetUniformLocation(shadow_, "uLightViewProj");
  lit_.Create({3, 4, 3});
  cast_.Create({3});
  return shadowMap_.Create(error);
}

GlMeshPass::~GlMeshPass() {
  lit_.Destroy();
  cast_.Destroy();
  for (const Lit* l : {&solids_[0], &solids_[1], &decals_[0], &decals_[1]}) glDeleteProgram(l->program);
  glDeleteProgram(shadow_);
}

void GlMeshPass::FillLit(const DrawList& list) {
  lit_.staging.clear();
  lit_.order.clear();
  solidIndices_ = 0;
  // The batches hold every mesh in the list's order: the solids, then the decals.
  for (const MeshBatch& b : list.batches) {
    const PrimitiveMesh& m = GetDrawnMesh(b.mesh, b.segments);
    for (size_t i = b.first; i < b.first + b.count; ++i) {
      const MeshDraw& d = list.meshes[i];
      const float material[kLitFloats - 3] = {d.color.r,    d.color.g,    d.color.b,   d.color.a,
                                              d.emission.r, d.emission.g, d.emission.b};
      if (i == list.shadowedGround) groundFirst_ = lit_.order.size();
      Append(m, d.model, leaveOutTurnedAway_ ? &list.view.viewProjection : nullptr, material, kLitFloats - 3, lit_.staging,
             lit_.order);
      if (i == list.shadowedGround) {
        groundEnd_ = lit_.order.size();
        AppendPatches(list.groundShadowPatches, d.model[3].y, material);
      }
    }
    if (!b.decal) solidIndices_ = lit_.order.size();
  }
  // Without a ground of its own every decal is drawn alike, after the solids.
  if (list.shadowedGround == DrawList::kNoGround) groundFirst_ = groundEnd_ = solidIndices_;
  lit_.Upload();
}

// The ground's rectangles, at its height and in its material, facing up as the ground does.
void GlMeshPass::AppendPatches(const std::vector<Vec4>& patches, float height, const float* material) {
  for (const Vec4& p : patches) {
    const auto base = static_cast<GLuint>(lit_.staging.size() / kLitFloats);
    for (const auto& [x, z] : {std::pair{p.x, p.y}, std::pair{p.x, p.w}, std::pair{p.z, p.y}, std::pair{p.z, p.w}}) {
      lit_.staging.insert(lit_.staging.end(), {x, height, z});
      lit_.staging.insert(lit_.staging.end(), material, material + (kLitFloats - 3));
    }
    lit_.order.insert(lit_.order.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
}

void GlMeshPass::FillShadow(const DrawList& list) {
  cast_.staging.clear();
  cast_.order.clear();
  const float least = 1.5f * list.view.shadowTexel;
  for (const MeshBatch& b : list.shadowBatches) {
    const PrimitiveMesh& m = GetDrawnMesh(b.mesh, b.segments);
    for (size_t i = b.first; i < b.first + b.count; ++i) {
      Append(m, CastingModel(list.meshes[i].model, least), leaveOutTurnedAway_ ? &list.view.lightViewProjection : nullptr,
             nullptr, 0, cast_.staging, cast_.order);
    }
  }
  cast_.Upload();
}

int GlMeshPass::CastShadows(const DrawList& list) {
  FillShadow(list);
  DrawSolids();
  shadowMap_.BeginCasting();
  glUseProgram(shadow_);
  glUniformMatrix4fv(shadowLightViewProj_, 1, GL_FALSE, glm::value_ptr(list.view.lightViewProjection));
  // Pushed back a little along the slope, against surfaces shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  cast_.DrawRange(0, cast_.order.size());
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  triangles_ += static_cast<long>(cast_.order.size() / 3);
  return cast_.order.empty() ? 0 : 1;
}

int GlMeshPass::Prepare(const DrawList& list) {
  triangles_ = 0;
  const int calls = list.view.shadows ? CastShadows(list) : 0;
  // A software rasterizer starts on the shadow map at the flush, while the picture's corners are
  // being placed.
  if (calls > 0) glFlush();
  FillLit(list);
  return calls;
}

int GlMeshPass::Draw(const DrawList& list) {
  const WorldView& v = list.view;
  DrawSolids();
  const int shadowed = v.shadows ? 1 : 0;
  const size_t decalIndices = lit_.order.size() - solidIndices_;
  if (solidIndices_ > 0) {
    solids_[shadowed].Use(v, shadowMap_.texture());
    lit_.DrawRange(0, solidIndices_);
  }
  // Decals write no depth: among themselves the later one shows, and none hides a solid. The
  // ground is drawn without the shadow map, its patches over the shadows then with it.
  glDepthMask(GL_FALSE);
  int calls = solidIndices_ > 0 ? 1 : 0;
  const auto drawDecals = [&](const Lit& program, size_t first, size_t end) {
    if (end <= first) return;
    program.Use(v, shadowMap_.texture());
    lit_.DrawRange(first, end - first);
    ++calls;
  };
  drawDecals(decals_[shadowed], solidIndices_, groundFirst_);
  drawDecals(decals_[0], groundFirst_, groundEnd_);
  drawDecals(decals_[shadowed], groundEnd_, solidIndices_ + decalIndices);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  triangles_ += static_cast<long>(lit_.order.size() / 3);
  return calls;
}

}  // namespace platform
