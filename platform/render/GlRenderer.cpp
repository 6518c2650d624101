#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/ShaderDialect.h"

namespace platform {
namespace {

constexpr const char* kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uViewProj * w;
})";

constexpr const char* kMeshFragment = R"(in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uAmbient;
out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal);
  float d = abs(dot(n, normalize(vec3(0.4, 1.0, -0.3))));
  vec3 c = uColor.rgb * (uAmbient + (1.0 - uAmbient) * d) + uEmission;
  if (uFog == 1) {
    float f = clamp((length(vWorld - uCameraPos) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  oColor = vec4(c, uColor.a);
})";

constexpr const char* kUiVertex = R"(layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
uniform vec4 uRect;
out vec2 vUV;
void main() {
  vUV = aPos;
  vec2 p = (uRect.xy + aPos * uRect.zw) / uScreen * 2.0 - 1.0;
  gl_Position = vec4(p, 0.0, 1.0);
})";

// Shapes drawn from the quad's coordinates, numbered as QuadShape: 0 rect, 1 circle, 2 ring,
// 3 coin, 4 speaker, 5 muted speaker, 6 a glyph of the font atlas.
constexpr const char* kUiFragment = R"(in vec2 vUV;
uniform vec4 uColor;
uniform int uShape;
uniform sampler2D uFont;
uniform vec4 uGlyph;
out vec4 oColor;
float speaker(vec2 p) {
  float box = step(0.15, p.x) * step(p.x, 0.35) * step(0.35, p.y) * step(p.y, 0.65);
  float cone = step(0.35, p.x) * step(p.x, 0.6) * step(abs(p.y - 0.5), 0.15 + (p.x - 0.35) * 1.2);
  return max(box, cone);
}
void main() {
  vec2 c = vUV - 0.5;
  float r = length(c);
  float a = 1.0;
  vec3 tint = vec3(1.0);
  if (uShape == 1) a = step(r, 0.5);
  else if (uShape == 2) a = step(r, 0.5) * step(0.38, r);
  else if (uShape == 3) { a = step(r, 0.5); tint = mix(vec3(0.75, 0.55, 0.1), vec3(1.0), step(r, 0.38)); }
  else if (uShape == 4) a = max(speaker(vUV), step(abs(r - 0.3), 0.03) * step(0.62, vUV.x) * step(abs(c.y), 0.2));
  else if (uShape == 5) a = max(speaker(vUV), step(abs(abs(c.x - 0.25) - abs(c.y)), 0.04) * step(abs(c.y), 0.15) * step(0.6, vUV.x));
  else if (uShape == 6) a = texture(uFont, mix(uGlyph.xy, uGlyph.zw, vec2(vUV.x, 1.0 - vUV.y))).r;
  oColor = vec4(uColor.rgb * tint, uColor.a * a);
})";

GLuint Compile(GLenum kind, const char* body, std::string& error) {
  const std::string text = ShaderSource(CurrentShaderDialect(), body);
  const char* source = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
  }
  return s;
}

GLuint Program(const char* vs, const char* fs, std::string& error) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok && error.empty()) error = "shader program does not link";
  return p;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0;
  GLsizei count = 0;
};

struct MeshUniforms {
  GLint model, viewProj, color, emission, cameraPos, fog, fogColor, fogStart, fogEnd, ambient;
};

struct UiUniforms {
  GLint screen, rect, color, shape, font, glyph;
};

}  // namespace

struct GlRenderer::Impl {
  GLuint meshProgram = 0, uiProgram = 0;
  MeshUniforms mesh{};
  UiUniforms ui{};
  GLuint quadVao = 0, quadVbo = 0, fontTexture = 0;
  std::map<std::string, GpuMesh, std::less<>> meshes;
  std::unique_ptr<Font> font;
  GlRenderer::Stats stats;

  ~Impl() {
    for (auto& [k, m] : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &quadVbo);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteTextures(1, &fontTexture);
    glDeleteProgram(meshProgram);
    glDeleteProgram(uiProgram);
  }

  void FindUniforms() {
    auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    mesh = MeshUniforms{at(meshProgram, "uModel"),    at(meshProgram, "uViewProj"), at(meshProgram, "uColor"),
                        at(meshProgram, "uEmission"), at(meshProgram, "uCameraPos"), at(meshProgram, "uFog"),
                        at(meshProgram, "uFogColor"), at(meshProgram, "uFogStart"), at(meshProgram, "uFogEnd"),
                        at(meshProgram, "uAmbient")};
    ui = UiUniforms{at(uiProgram, "uScreen"), at(uiProgram, "uRect"), at(uiProgram, "uColor"),
                    at(uiProgram, "uShape"),  at(uiProgram, "uFont"), at(uiProgram, "uGlyph")};
  }

  const GpuMesh& Mesh(const std::string& kind) {
    auto it = meshes.find(kind);
    if (it != meshes.end()) return it->second;
    // Flat shading: every triangle gets its own three vertices and its face normal.
    const PrimitiveMesh& m = GetPrimitiveMesh(kind);
    std::vector<float> data;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vec3 a = m.vertices[static_cast<size_t>(m.indices[i])];
      const Vec3 b = m.vertices[static_cast<size_t>(m.indices[i + 1])];
      const Vec3 c = m.vertices[static_cast<size_t>(m.indices[i + 2])];
      const Vec3 n = Normalize(glm::cross(b - a, c - a));
      for (const Vec3& v : {a, b, c}) data.insert(data.end(), {v.x, v.y, v.z, n.x, n.y, n.z});
    }
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    g.count = static_cast<GLsizei>(data.size() / 6);
    return meshes.emplace(kind, g).first->second;
  }

  void DrawWorld(const DrawList& list) {
    const WorldView& v = list.view;
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram);
    glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glUniform3f(mesh.cameraPos, v.eye.x, v.eye.y, v.eye.z);
    glUniform1i(mesh.fog, v.fog ? 1 : 0);
    glUniform3f(mesh.fogColor, v.fogColor.r, v.fogColor.g, v.fogColor.b);
    glUniform1f(mesh.fogStart, v.fogStart);
    glUniform1f(mesh.fogEnd, v.fogEnd);
    glUniform1f(mesh.ambient, v.ambient);
    for (const MeshDraw& d : list.meshes) {
      glUniformMatrix4fv(mesh.model, 1, GL_FALSE, glm::value_ptr(d.model));
      glUniform4f(mesh.color, d.color.r, d.color.g, d.color.b, d.color.a);
      glUniform3f(mesh.emission, d.emission.r, d.emission.g, d.emission.b);
      const GpuMesh& g = Mesh(d.mesh);
      glBindVertexArray(g.vao);
      glDrawArrays(GL_TRIANGLES, 0, g.count);
      ++stats.drawCalls;
    }
  }

  // Widgets over the world, blended, in the list's order.
  void DrawQuads(const DrawList& list) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(ui.screen, static_cast<float>(list.width), static_cast<float>(list.height));
    glUniform1i(ui.font, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glBindVertexArray(quadVao);
    for (const QuadDraw& q : list.quads) {
      glUniform4f(ui.rect, q.min.x, q.min.y, q.size.x, q.size.y);
      glUniform4f(ui.color, q.color.r, q.color.g, q.color.b, q.color.a);
      glUniform1i(ui.shape, static_cast<GLint>(q.shape));
      glUniform4f(ui.glyph, q.uv.x, q.uv.y, q.uv.z, q.uv.w);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++stats.drawCalls;
    }
    glBindVertexArray(0);
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

const Font& GlRenderer::font() const { return *impl_->font; }

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->meshProgram = Program(kMeshVertex, kMeshFragment, error);
  impl->uiProgram = Program(kUiVertex, kUiFragment, error);
  if (!error.empty()) return nullptr;
  impl->FindUniforms();
  const float quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &impl->quadVao);
  glGenBuffers(1, &impl->quadVbo);
  glBindVertexArray(impl->quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);

  impl->font = Font::LoadDefault(error);
  if (!impl->font) return nullptr;
  glGenTextures(1, &impl->fontTexture);
  glBindTexture(GL_TEXTURE_2D, impl->fontTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               impl->font->atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::Finish() const { glFinish(); }

void GlRenderer::Draw(const DrawList& list) {
  impl_->stats = Stats{};
  glViewport(0, 0, list.width, list.height);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.view.present) impl_->DrawWorld(list);
  impl_->DrawQuads(list);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL reads from the bottom; images start at the top.
  std::vector<uint8_t> flipped(rows.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * stride), stride,
                flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
  }
  return flipped;
}

}  // namespace platform
