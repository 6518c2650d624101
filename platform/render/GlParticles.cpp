/*
 * Turns a list of particles into one blended draw call. Draw writes four corners per particle into
 * packed_, copies them to a vertex buffer that grows with spare room, and lets GlQuadIndices join
 * them into triangles; the vertex shader then spreads each corner from the particle's centre along
 * the camera's axes, or along world x and z for flat ones. The float order in Draw, the sizes
 * given to PointFloatInputs and the shader's input locations describe one layout and have to
 * change together.
 */
#include "platform/render/GlParticles.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlVertexLayout.h"

namespace platform {
namespace {

// Per corner: the corner, then the particle's centre and size, colour (premultiplied), shape (0
// dot, 1 ring) and flat.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aShapeFlat;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUV;
out vec4 vColor;
out float vRing;
void main() {
  vec3 right = aShapeFlat.y > 0.5 ? vec3(1.0, 0.0, 0.0) : uRight;
  vec3 up = aShapeFlat.y > 0.5 ? vec3(0.0, 0.0, 1.0) : uUp;
  vec3 p = aCentreSize.xyz + (right * aCorner.x + up * aCorner.y) * aCentreSize.w;
  vUV = aCorner * 2.0;
  vColor = aColor;
  vRing = aShapeFlat.x;
  gl_Position = uViewProj * vec4(p, 1.0);
})";

// vUV runs from -1 to 1, so r is 1 where the circle touches the square's sides and about 1.41 in
// its corners, which are discarded. The whole colour, alpha included, is scaled by a, which keeps
// it premultiplied.
constexpr const char* kFragment = R"(
in vec2 vUV;
in vec4 vColor;
in float vRing;
out vec4 oColor;
void main() {
  float r = length(vUV);
  float soft = 1.0 - smoothstep(0.0, 1.0, r);
  float ring = smoothstep(0.72, 0.82, r) * (1.0 - smoothstep(0.9, 1.0, r));
  float a = vRing > 0.5 ? ring : soft;
  if (a <= 0.0) discard;
  oColor = vColor * a;
})";

constexpr int kFloatsPerCorner = 12;
constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};

}  // namespace

std::unique_ptr<GlParticles> GlParticles::Create(std::string& error) {
  std::unique_ptr<GlParticles> p(new GlParticles());
  p->program_ = LinkProgram(kVertex, kFragment, error);
  if (!p->program_) {
    error = "particle program: " + error;
    return nullptr;
  }
  p->viewProj_ = glGetUniformLocation(p->program_, "uViewProj");
  p->right_ = glGetUniformLocation(p->program_, "uRight");
  p->up_ = glGetUniformLocation(p->program_, "uUp");

  glGenVertexArrays(1, &p->vao_);
  glBindVertexArray(p->vao_);
  glGenBuffers(1, &p->vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, p->vertices_);
  PointFloatInputs({2, 4, 4, 2});
  glBindVertexArray(0);
  return p;
}

GlParticles::~GlParticles() {
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

int GlParticles::Draw(const DrawList& list) {
  if (list.particles.empty() || !list.view.present) return 0;
  packed_.clear();
  for (const ParticleDraw& d : list.particles) {
    // Premultiplied: a glowing particle keeps its light but covers nothing (alpha 0).
    const float a = d.color.a;
    for (const auto& corner : kCorners) {
      packed_.insert(packed_.end(),
                     {corner[0], corner[1], d.position.x, d.position.y, d.position.z, d.size, d.color.r * a, d.color.g * a,
                      d.color.b * a, d.glow ? 0.0f : a, d.ring ? 1.0f : 0.0f, d.flat ? 1.0f : 0.0f});
    }
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  const auto bytes = static_cast<GLsizeiptr>(packed_.size() * sizeof(float));
  // Room is counted in particles and doubled: 100 of them reserve 200, so a later frame of 150
  // only overwrites the front of the buffer.
  if (list.particles.size() > uploaded_) {
    uploaded_ = list.particles.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded_ * 4 * kFloatsPerCorner * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, packed_.data());
  indices_.Bind(list.particles.size());

  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(list.view.viewProjection));
  glUniform3f(right_, list.particleRight.x, list.particleRight.y, list.particleRight.z);
  glUniform3f(up_, list.particleUp.x, list.particleUp.y, list.particleUp.z);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  glEnable(GL_BLEND);
  // Red 1 at alpha 0.5 is packed as 0.5: at its centre a covering particle gives 0.5 + 0.5 *
  // background, a glowing one, with alpha 0, gives 0.5 + background.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  GlQuadIndices::Draw(list.particles.size());
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // glClear obeys the depth mask, so leaving it off would keep the next frame's depth from being
  // cleared.
  glDepthMask(GL_TRUE);
  return 1;
}

}  // namespace platform
