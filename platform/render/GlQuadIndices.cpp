/*
 * Keeps one index buffer that serves lists of quads of differing length, since the pattern depends
 * only on a quad's position in the list.
 */
#include "platform/render/GlQuadIndices.h"

#include <algorithm>
#include <vector>

namespace platform {

GlQuadIndices::~GlQuadIndices() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

void GlQuadIndices::Bind(size_t quads) {
  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer_);
  if (quads <= room_) return;
  room_ = std::max(quads, 2 * room_);
  std::vector<GLuint> indices;
  indices.reserve(room_ * 6);
  // Quad 1 starts at corner 4 and gets 4, 5, 6 and 6, 5, 7: its two triangles share a diagonal.
  for (GLuint base = 0; base < room_ * 4; base += 4) {
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
}

void GlQuadIndices::Draw(size_t quads) {
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
}

}  // namespace platform
