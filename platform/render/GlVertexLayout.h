// Vertex layouts of interleaved floats: each corner's inputs one after another in the bound array
// buffer, as the mesh, particle and widget passes fill them.
#pragma once

#include <initializer_list>

namespace platform {

// Points the bound vertex array's inputs 0, 1, ... at the bound array buffer, input i taking the
// next sizes[i] floats of each corner, and turns them on. Returns the floats a corner takes.
int PointFloatInputs(std::initializer_list<int> sizes);

}  // namespace platform
