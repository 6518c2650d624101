#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"

namespace platform {
namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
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

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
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

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
uniform vec4 uRect;
out vec2 vUV;
void main() {
  vUV = aPos;
  vec2 p = (uRect.xy + aPos * uRect.zw) / uScreen * 2.0 - 1.0;
  gl_Position = vec4(p, 0.0, 1.0);
})";

// Shapes drawn from the quad's coordinates: 0 rect, 1 circle, 2 ring, 3 coin, 4 speaker,
// 5 muted speaker, 6 a glyph of the font atlas.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUV;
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

GLuint Compile(GLenum kind, const char* source, std::string& error) {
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

int ShapeOf(const std::string& shape) {
  static const std::map<std::string, int> shapes = {{"rect", 0}, {"circle", 1}, {"ring", 2}, {"coin", 3}, {"speaker", 4}, {"speakerMuted", 5}};
  auto it = shapes.find(shape);
  return it == shapes.end() ? 0 : it->second;
}

const char* kFontPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr int kAtlas = 512;
constexpr float kBakedSize = 48.0f;

}  // namespace

struct GlRenderer::Impl {
  GLuint meshProgram = 0, uiProgram = 0;
  GLuint quadVao = 0, quadVbo = 0, fontTexture = 0;
  std::map<std::string, GpuMesh> meshes;
  std::array<stbtt_bakedchar, 96> glyphs{};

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

  void Rect(float x, float y, float w, float h, Color color, int shape, Vec4 glyph = Vec4(0)) const {
    glUniform4f(glGetUniformLocation(uiProgram, "uRect"), x, y, w, h);
    glUniform4f(glGetUniformLocation(uiProgram, "uColor"), color.r, color.g, color.b, color.a);
    glUniform1i(glGetUniformLocation(uiProgram, "uShape"), shape);
    glUniform4f(glGetUniformLocation(uiProgram, "uGlyph"), glyph.x, glyph.y, glyph.z, glyph.w);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  // Text centred on a point, `pixels` tall.
  void Text(const std::string& text, Vec2 centre, float pixels, Color color) const {
    const float scale = pixels / kBakedSize;
    float width = 0.0f;
    for (unsigned char ch : text) {
      if (ch >= 32 && ch < 128) width += glyphs[ch - 32].xadvance * scale;
    }
    float x = centre.x - width * 0.5f;
    const float baseline = centre.y - pixels * 0.35f;
    for (unsigned char ch : text) {
      if (ch < 32 || ch >= 128) continue;
      const stbtt_bakedchar& g = glyphs[ch - 32];
      const float w = static_cast<float>(g.x1 - g.x0) * scale, h = static_cast<float>(g.y1 - g.y0) * scale;
      const float left = x + g.xoff * scale;
      const float top = baseline - g.yoff * scale;  // yoff is negative above the baseline
      Rect(left, top - h, w, h, color, 6,
           Vec4(g.x0 / float(kAtlas), g.y0 / float(kAtlas), g.x1 / float(kAtlas), g.y1 / float(kAtlas)));
      x += g.xadvance * scale;
    }
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->meshProgram = Program(kMeshVertex, kMeshFragment, error);
  impl->uiProgram = Program(kUiVertex, kUiFragment, error);
  if (!error.empty()) return nullptr;
  const float quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &impl->quadVao);
  glGenBuffers(1, &impl->quadVbo);
  glBindVertexArray(impl->quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);

  std::vector<unsigned char> font;
  for (const char* path : kFontPaths) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      font.assign(std::istreambuf_iterator<char>(in), {});
      break;
    }
  }
  if (font.empty()) {
    error = "no font found (install fonts-dejavu-core)";
    return nullptr;
  }
  std::vector<unsigned char> atlas(kAtlas * kAtlas);
  stbtt_BakeFontBitmap(font.data(), 0, kBakedSize, atlas.data(), kAtlas, kAtlas, 32, 96, impl->glyphs.data());
  glGenTextures(1, &impl->fontTexture);
  glBindTexture(GL_TEXTURE_2D, impl->fontTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

namespace {

bool UnderOverlay(const SceneObject& o) {
  const Canvas* c = o.GetComponentInParent<Canvas>();
  return c && c->IsOverlay();
}

}  // namespace

void GlRenderer::Draw(const Scene& scene, int width, int height) {
  Impl& im = *impl_;
  const auto& settings = RenderSettings::Of(scene).values;
  const Color sky = settings.skybox ? settings.skybox->color : Color(0.4f, 0.5f, 0.6f, 1.0f);
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Camera* camera = Camera::Main(scene);

  // The world.
  if (camera) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(im.meshProgram);
    const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
    glUniformMatrix4fv(glGetUniformLocation(im.meshProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const Vec3 eye = camera->transform().position();
    glUniform3f(glGetUniformLocation(im.meshProgram, "uCameraPos"), eye.x, eye.y, eye.z);
    glUniform1i(glGetUniformLocation(im.meshProgram, "uFog"), settings.fog ? 1 : 0);
    glUniform3f(glGetUniformLocation(im.meshProgram, "uFogColor"), settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform1f(glGetUniformLocation(im.meshProgram, "uFogStart"), settings.fogStartDistance);
    glUniform1f(glGetUniformLocation(im.meshProgram, "uFogEnd"), settings.fogEndDistance);
    glUniform1f(glGetUniformLocation(im.meshProgram, "uAmbient"), 0.35f + 0.1f * settings.reflectionIntensity);
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
      if (!r->enabled()) continue;
      const glm::mat4 model = r->transform().LocalToWorld() * glm::translate(glm::mat4(1.0f), r->offset) *
                              glm::scale(glm::mat4(1.0f), r->size);
      const Color color = r->material ? r->material->color : Color(0.8f, 0.8f, 0.8f, 1.0f);
      const Color glow = r->material ? r->material->emission : Color(0.0f);
      glUniformMatrix4fv(glGetUniformLocation(im.meshProgram, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
      glUniform4f(glGetUniformLocation(im.meshProgram, "uColor"), color.r, color.g, color.b, color.a);
      glUniform3f(glGetUniformLocation(im.meshProgram, "uEmission"), glow.r, glow.g, glow.b);
      const GpuMesh& mesh = im.Mesh(r->mesh);
      glBindVertexArray(mesh.vao);
      glDrawArrays(GL_TRIANGLES, 0, mesh.count);
    }
  }

  // Widgets: world-space ones facing the camera, far to near, then the overlay canvases.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(im.uiProgram);
  glUniform2f(glGetUniformLocation(im.uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(im.uiProgram, "uFont"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, im.fontTexture);
  glBindVertexArray(im.quadVao);

  auto drawGraphic = [&](Graphic& g, Rect rect, float textPixels) {
    const float alpha = CanvasGroup::EffectiveAlpha(g.gameObject());
    if (auto* image = dynamic_cast<Image*>(&g)) {
      Color c = g.color * (image->sprite ? image->sprite->color : Color(1.0f));
      c.a *= alpha;
      // An image with a slider is the slider's fill.
      if (const Slider* s = g.GetComponent<Slider>()) rect.size.x *= s->normalizedValue();
      im.Rect(rect.min.x, rect.min.y, rect.size.x, rect.size.y, c, image->sprite ? ShapeOf(image->sprite->shape) : 0);
    } else if (auto* label = dynamic_cast<TextLabel*>(&g)) {
      Color c = g.color;
      c.a *= alpha;
      im.Text(label->text, rect.center(), textPixels, c);
    }
  };

  if (camera) {
    struct Far {
      float depth;
      Graphic* graphic;
      Vec3 screen;
    };
    std::vector<Far> world;
    for (Graphic* g : scene.FindObjectsOfType<Graphic>()) {
      if (!g->enabled() || UnderOverlay(g->gameObject())) continue;
      const Vec3 s = camera->WorldToScreenPoint(g->transform().position());
      if (s.z > camera->nearClipPlane) world.push_back(Far{s.z, g, s});
    }
    std::sort(world.begin(), world.end(), [](const Far& a, const Far& b) { return a.depth > b.depth; });
    const float tanHalf = std::tan(camera->fieldOfView * 0.5f * kDeg2Rad);
    for (const Far& f : world) {
      const float perMetre = static_cast<float>(height) / (2.0f * tanHalf * f.depth);
      const UIRect* rect = f.graphic->GetComponent<UIRect>();
      const Canvas* canvas = f.graphic->gameObject().GetComponentInParent<Canvas>();
      const UIRect* canvasRect = canvas ? canvas->GetComponent<UIRect>() : nullptr;
      Rect r{Vec2(f.screen.x, f.screen.y) - Vec2(0.5f * perMetre), Vec2(perMetre)};
      if (rect && canvasRect) {
        // Laid out on its world canvas, which faces the camera from the canvas's place.
        const Vec3 c = camera->WorldToScreenPoint(canvas->transform().position());
        const Rect own = rect->CanvasRect(), whole = canvasRect->CanvasRect();
        const Vec2 centre = Vec2(c.x, c.y) + (own.center() - whole.center()) * perMetre;
        r = Rect{centre - own.size * perMetre * 0.5f, own.size * perMetre};
      }
      const auto* label = dynamic_cast<TextLabel*>(f.graphic);
      drawGraphic(*f.graphic, r, label ? label->fontSize * perMetre : 0.0f);
    }
  }

  std::vector<const SceneObject*> stack;
  for (Canvas* canvas : Canvas::OverlayRoots(scene)) {
    stack.assign(1, &canvas->gameObject());
    while (!stack.empty()) {
      const SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      const UIRect* rect = o->GetComponent<UIRect>();
      if (rect) {
        for (Graphic* g : o->GetComponents<Graphic>()) {
          const auto* label = dynamic_cast<TextLabel*>(g);
          if (g->enabled()) drawGraphic(*g, rect->PixelRect(), label ? label->fontSize * canvas->scaleFactor : 0.0f);
        }
      }
      for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
  }
  glBindVertexArray(0);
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
