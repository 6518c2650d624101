/*
 * Describes tightly packed float corners to GL in two passes over the sizes.
 */
#include "platform/render/GlVertexLayout.h"

#include <cstddef>

#include "platform/render/Gl.h"

namespace platform {

int PointFloatInputs(std::initializer_list<int> sizes) {
  int floats = 0;
  for (int s : sizes) floats += s;
  // Every input needs the whole corner's stride, hence the sum first: {3, 4, 3} gives 40 bytes,
  // with offsets 0, 12 and 28.
  const auto stride = static_cast<GLsizei>(static_cast<size_t>(floats) * sizeof(float));
  GLuint input = 0;
  size_t offset = 0;
  for (int s : sizes) {
    glVertexAttribPointer(input, s, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    glEnableVertexAttribArray(input);
    offset += static_cast<size_t>(s) * sizeof(float);
    ++input;
  }
  return floats;
}

}  // namespace platform
