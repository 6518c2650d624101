#include "platform/render/GlMeshPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {
namespace {

// Per instance: the model matrix's four columns, the colour, the emission.
constexpr int kInstanceFloats = 16 + 4 + 3;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

void PointInstancesAt(size_t first) {
  const size_t base = first * kInstanceStride;
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(1 + column, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + column * 4 * sizeof(float)));
  }
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 16 * sizeof(float)));
  glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(base + 20 * sizeof(float)));
}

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

}  // namespace

bool GlMeshPass::Lit::Create(const char* defines, std::string& error) {
  program = LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment, error, defines);
  if (!program) return false;
  auto u = [this](const char* name) { return glGetUniformLocation(program, name); };
  at = LitUniforms{u("uViewProj"), u("uLightViewProj"), u("uCameraPos"), u("uToSun"),  u("uSunColor"), u("uAmbient"),
                   u("uFog"),      u("uFogColor"),      u("uFogStart"),  u("uFogEnd"), u("uShadowMap")};
  return true;
}

bool GlMeshPass::Create(std::string& error) {
  if (!plain_.Create("", error) || !shadowed_.Create("#define SHADOWS 1\n", error)) return false;
  shadow_ = LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment, error);
  if (!shadow_) return false;
  shadowLightViewProj_ = glGetUniformLocation(shadow_, "uLightViewProj");
  glGenBuffers(1, &instances_);
  return shadowMap_.Create(error);
}

GlMeshPass::~GlMeshPass() {
  for (auto& [name, k] : kinds_) {
    glDeleteBuffers(1, &k.vertices);
    glDeleteBuffers(1, &k.indices);
    glDeleteVertexArrays(1, &k.vao);
  }
  glDeleteBuffers(1, &instances_);
  glDeleteProgram(plain_.program);
  glDeleteProgram(shadowed_.program);
  glDeleteProgram(shadow_);
}

const GlMeshPass::Kind& GlMeshPass::KindOf(const std::string& mesh, int segments) {
  auto it = kinds_.find(std::make_pair(mesh, segments));
  if (it != kinds_.end()) return it->second;
  // Shared corners are fine: the shader takes each triangle's normal from the triangle.
  const PrimitiveMesh& m = GetDrawnMesh(mesh, segments);
  std::vector<unsigned short> indices(m.indices.begin(), m.indices.end());
  Kind k;
  glGenVertexArrays(1, &k.vao);
  glGenBuffers(1, &k.vertices);
  glGenBuffers(1, &k.indices);
  glBindVertexArray(k.vao);
  glBindBuffer(GL_ARRAY_BUFFER, k.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vec3)), m.vertices.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glEnableVertexAttribArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, k.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  for (GLuint a = 1; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  PointInstancesAt(0);
  glBindVertexArray(0);
  k.indexCount = static_cast<GLsizei>(indices.size());
  return kinds_.emplace(std::make_pair(mesh, segments), k).first->second;
}

void GlMeshPass::Upload(const DrawList& list) {
  staging_.resize(list.meshes.size() * kInstanceFloats);
  float* out = staging_.data();
  for (const MeshDraw& d : list.meshes) {
    const float* m = glm::value_ptr(d.model);
    out = std::copy(m, m + 16, out);
    *out++ = d.color.r;
    *out++ = d.color.g;
    *out++ = d.color.b;
    *out++ = d.color.a;
    *out++ = d.emission.r;
    *out++ = d.emission.g;
    *out++ = d.emission.b;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // A fresh store each frame, so that GL need not wait for last frame's draws to finish with it.
  const auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
}

int GlMeshPass::DrawBatch(const MeshBatch& batch, int segments) {
  const Kind& k = KindOf(batch.mesh, segments);
  glBindVertexArray(k.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  PointInstancesAt(batch.first);
  glDrawElementsInstanced(GL_TRIANGLES, k.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(batch.count));
  triangles_ += static_cast<long>(k.indexCount / 3) * static_cast<long>(batch.count);
  return 1;
}

int GlMeshPass::CastShadows(const DrawList& list) {
  int calls = 0;
  DrawSolids();
  shadowMap_.BeginCasting();
  glUseProgram(shadow_);
  glUniformMatrix4fv(shadowLightViewProj_, 1, GL_FALSE, glm::value_ptr(list.view.lightViewProjection));
  // Pushed back a little along the slope, against surfaces shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  for (const MeshBatch& b : list.shadowBatches) calls += DrawBatch(b, b.coarse ? kCoarseSegments : kFullSegments);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  return calls;
}

int GlMeshPass::Prepare(const DrawList& list) {
  triangles_ = 0;
  Upload(list);
  return list.view.shadows ? CastShadows(list) : 0;
}

int GlMeshPass::Draw(const DrawList& list) {
  const WorldView& v = list.view;
  DrawSolids();
  int calls = 0;
  const Lit& lit = v.shadows ? shadowed_ : plain_;
  const LitUniforms& at = lit.at;
  glUseProgram(lit.program);
  glUniformMatrix4fv(at.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
  glUniformMatrix4fv(at.lightViewProj, 1, GL_FALSE, glm::value_ptr(v.lightViewProjection));
  glUniform3f(at.cameraPos, v.eye.x, v.eye.y, v.eye.z);
  glUniform3f(at.toSun, -v.sunDirection.x, -v.sunDirection.y, -v.sunDirection.z);
  glUniform3f(at.sunColor, v.sunColor.r, v.sunColor.g, v.sunColor.b);
  glUniform3f(at.ambient, v.ambient.r, v.ambient.g, v.ambient.b);
  glUniform1i(at.fog, v.fog ? 1 : 0);
  glUniform3f(at.fogColor, v.fogColor.r, v.fogColor.g, v.fogColor.b);
  glUniform1f(at.fogStart, v.fogStart);
  glUniform1f(at.fogEnd, v.fogEnd);
  glUniform1i(at.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
  glActiveTexture(GL_TEXTURE0);
  bool decals = false;
  for (const MeshBatch& b : list.batches) {
    if (b.decal && !decals) {
      // Decals write no depth: among themselves the later one shows, and none hides a solid.
      decals = true;
      glDepthMask(GL_FALSE);
    }
    calls += DrawBatch(b, b.coarse ? kCoarseSegments : kFullSegments);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  return calls;
}

}  // namespace platform
