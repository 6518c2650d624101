/*
 * Draws rectangles, icons, glyphs and glyph outlines in screen coordinates with one program that
 * picks the shape per quad. Create links the program, describes the vertex layout and uploads the
 * font atlas; Draw repeats each quad's values at its four corners, refills the vertex buffer and
 * issues one indexed call. The order of values in Draw, the sizes in Create and the inputs of
 * kQuadVertex have to agree.
 */
#include "platform/render/GlQuadPass.h"

#include <algorithm>

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlVertexLayout.h"

namespace platform {
namespace {

// Per corner: the corner (0 or 1 each way), then the quad's rectangle (x, y, w, h), colour, glyph
// corners, shape and an outline's reach.
constexpr int kVertexFloats = 2 + 4 + 4 + 4 + 1 + 1;
constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

}  // namespace

bool GlQuadPass::Create(const Font& font, std::string& error) {
  program_ = LinkProgram(shaders::kQuadVertex, shaders::kQuadFragment, error);
  if (!program_) return false;
  screenAt_ = glGetUniformLocation(program_, "uScreen");
  fontAt_ = glGetUniformLocation(program_, "uFont");
  // The outline's shape never changes: given to the program once.
  glUseProgram(program_);
  // Five vec2 are read from consecutive memory, matching the shader's uOutlineOffsets[5]; the
  // count has to change in both places.
  glUniform2fv(glGetUniformLocation(program_, "uOutlineOffsets"), 5, &kOutlineOffsets[0].x);
  glUniform4fv(glGetUniformLocation(program_, "uOutlineMargins"), 1, &kOutlineMargins.x);
  glUseProgram(0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  PointFloatInputs({2, 4, 4, 4, 1, 1});
  glBindVertexArray(0);

  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Atlas rows are single bytes without padding; the default alignment of 4 would misread a width
  // that is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font.atlas().data());
  // Only level 0 is uploaded, and the default minifying filter wants mipmaps, without which the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

GlQuadPass::~GlQuadPass() {
  glDeleteBuffers(1, &vertices_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &fontTexture_);
  glDeleteProgram(program_);
}

int GlQuadPass::Draw(const DrawList& list) {
  if (list.quads.empty()) return 0;
  staging_.resize(list.quads.size() * 4 * kVertexFloats);
  float* out = staging_.data();
  for (const QuadDraw& q : list.quads) {
    for (const auto& corner : kCorners) {
      const float values[kVertexFloats] = {corner[0], corner[1], q.min.x,   q.min.y,   q.size.x,
                                           q.size.y,  q.color.r, q.color.g, q.color.b, q.color.a,
                                           q.uv.x,    q.uv.y,    q.uv.z,    q.uv.w,    static_cast<float>(q.shape),
                                           q.reach};
      out = std::copy(values, values + kVertexFloats, out);
    }
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  const auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
  // Fresh storage each frame lets the driver leave the old contents to draws still in flight
  // instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
  // Needs vao_ bound, because the element buffer binding is stored in the vertex array.
  indices_.Bind(list.quads.size());

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Colours here are not premultiplied, unlike the particles', whose blend function may still be
  // set.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(screenAt_, static_cast<float>(list.width), static_cast<float>(list.height));
  glUniform1i(fontAt_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Triangles are drawn in order, so the list's back-to-front order holds within the one call.
  GlQuadIndices::Draw(list.quads.size());
  glBindVertexArray(0);
  return 1;
}

}  // namespace platform
