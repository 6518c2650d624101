#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/GlMeshPass.h"
#include "platform/render/GlParticles.h"
#include "platform/render/GlQuadPass.h"

namespace platform {

struct GlRenderer::Impl {
  std::unique_ptr<Font> font;
  GlMeshPass meshes;
  std::unique_ptr<GlParticles> particles;
  GlQuadPass quads;
  GlRenderer::Stats stats;
  bool prepared = false;  // Prepare ran for the list to be drawn next
  bool castShadows = false;  // Prepare drew the sun's shadow map
  // Mesa's software rasterizers: a draw that reads a map still being drawn flushes the picture
  // begun so far (the clear alone) and starts another that has to load it back. Waiting for the
  // map before the clear costs less. GL drivers on a GPU keep the two going side by side.
  bool waitForShadowMap = false;
};

namespace {

bool SoftwareRasterizer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

}  // namespace

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

const Font& GlRenderer::font() const { return *impl_->font; }

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->particles = GlParticles::Create(error);
  if (!impl->particles) return nullptr;
  impl->font = Font::LoadDefault(error);
  if (!impl->font) return nullptr;
  if (!impl->meshes.Create(error) || !impl->quads.Create(*impl->font, error)) return nullptr;
  impl->waitForShadowMap = SoftwareRasterizer();
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

const GlRenderer::Stats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::LeaveOutTurnedAwayFaces(bool leaveOut) { impl_->meshes.LeaveOutTurnedAwayFaces(leaveOut); }

void GlRenderer::Finish() const { glFinish(); }

void GlRenderer::Prepare(const DrawList& list) {
  impl_->stats = Stats{};
  // The shadow map before the frame's own picture is begun: a software rasterizer starts a new
  // picture at each change of framebuffer, and would otherwise be handed the clear on its own.
  const int calls = list.view.present ? impl_->meshes.Prepare(list) : 0;
  impl_->stats.drawCalls += calls;
  impl_->castShadows = calls > 0;
  impl_->prepared = true;
}

void GlRenderer::Draw(const DrawList& list) {
  if (!impl_->prepared) Prepare(list);
  impl_->prepared = false;
  if (impl_->castShadows && impl_->waitForShadowMap) glFinish();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, list.width, list.height);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.view.present) {
    impl_->stats.drawCalls += impl_->meshes.Draw(list);
    impl_->stats.meshTriangles = impl_->meshes.triangles();
    // Effects drawn in the world: after the solids and decals, under the widgets.
    impl_->stats.drawCalls += impl_->particles->Draw(list);
  }
  impl_->stats.drawCalls += impl_->quads.Draw(list);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL reads from the bottom; images start at the top.
  std::vector<uint8_t> flipped(rows.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // Row y comes from row height - 1 - y: with height 3, rows 0, 1 and 2 are taken from 2, 1 and
    // 0.
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * stride), stride,
                flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
  }
  return flipped;
}

}  // namespace platform
