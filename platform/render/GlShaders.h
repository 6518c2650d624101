// The renderer's shader bodies, in the subset of GLSL that ES 3.0 and 3.3 core share (the
// version line and precisions come from ShaderDialect).
#pragma once

namespace platform::shaders {

// Primitive meshes already placed in the world. Vertex inputs: 0 position in the world, 1 colour,
// 2 emission.
extern const char* const kMeshVertex;
// Flat-shaded by the triangle's own normal: ambient plus the sun, emission, fog; with SHADOWS
// defined, the sun's light is taken from the shadow map.
extern const char* const kMeshFragment;
// The same meshes seen from the sun, depth only, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Widget quads, four corners each: 0 the corner of the unit square, then the quad's 1 rectangle,
// 2 colour, 3 glyph corners, 4 shape.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace platform::shaders
