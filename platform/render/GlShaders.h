// The renderer's shader bodies, in the subset of GLSL that ES 3.0 and 3.3 core share (the
// version line and precisions come from ShaderDialect).
#pragma once

namespace platform::shaders {

// Instanced primitive meshes. Vertex inputs: 0 position; per instance 1-4 the model matrix's
// columns, 5 colour, 6 emission.
extern const char* const kMeshVertex;
// Flat-shaded by the triangle's own normal: ambient plus the sun (shadowed), emission, fog.
extern const char* const kMeshFragment;
// The same meshes seen from the sun, depth only, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Instanced widget quads over a unit square (input 0); per instance 1 rectangle, 2 colour,
// 3 glyph corners, 4 shape.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace platform::shaders
