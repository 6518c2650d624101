/*
 * Holds the GLSL bodies for the lit meshes, the shadow map's casters and the widgets' quads. For
 * meshes, the vertex stage passes on world position, shadow map place and fog share; the fragment
 * stage finds a normal, scales the sun by it and by the shadow, adds emission and mixes in fog.
 * LEVEL and SHADOWS select its builds. Fog is clamped per pixel because clamping at the corners
 * would bend it: between -1 and 3 the middle is 1, full fog, but clamped corners would give 0.5.
 * Uniform names and input locations are the contract with the C++ side.
 */
#include "platform/render/GlShaders.h"

namespace platform::shaders {

// The mesh programs' corners come already placed in the world, with their material. What is
// affine in the world (the place in the shadow map, the fog's share) is worked out at the corners:
// it interpolates exactly.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aWorld;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aEmission;
uniform mat4 uViewProj;
uniform mat4 uLightTexels;
uniform vec4 uFogRow;
out vec3 vWorld;
out vec3 vLight;
out float vFog;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vWorld = aWorld;
  vLight = (uLightTexels * vec4(aWorld, 1.0)).xyz;
  vFog = dot(uFogRow, vec4(aWorld, 1.0));
  vColor = aColor;
  vEmission = aEmission;
  gl_Position = uViewProj * vec4(aWorld, 1.0);
})";

// LEVEL builds it for decals, which lie level: their normal is up.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vLight;
in float vFog;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
out vec4 oColor;
float Lit(float facing) {
  // The place in the map, 0 to 1 each way; the sun's view is orthographic, so w stays 1.
  vec3 p = vLight;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // Surfaces turned away from the sun need more slack against their own shadow.
  float bias = 0.0008 + 0.0025 * (1.0 - facing);
  float z = p.z - bias;
  // Four looks half a texel apart, each already a 2x2 blend: the edge ramps over a texel and a
  // half instead of stepping from texel to texel.
  vec2 d = 0.5 / vec2(textureSize(uShadowMap, 0));
  return 0.25 * (texture(uShadowMap, vec3(p.x - d.x, p.y - d.y, z)) + texture(uShadowMap, vec3(p.x + d.x, p.y - d.y, z)) +
                 texture(uShadowMap, vec3(p.x - d.x, p.y + d.y, z)) + texture(uShadowMap, vec3(p.x + d.x, p.y + d.y, z)));
}
void main() {
#ifdef LEVEL
  vec3 n = vec3(0.0, 1.0, 0.0);
#else
  // One normal per triangle, from the triangle itself: the low-poly look, whatever the scale.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
#endif
  float sun = max(dot(n, uToSun), 0.0);
#ifdef SHADOWS
  if (sun > 0.0) sun *= Lit(sun);
#endif
  vec3 c = vColor.rgb * (uAmbient + uSunColor * sun) + vEmission;
  c = mix(c, uFogColor, clamp(vFog, 0.0, 1.0));
  oColor = vec4(c, vColor.a);
})";

// Writes the casters' depth as the sun sees it. The light matrix used here has to describe the
// same view as uLightTexels in kMeshVertex, which lands in 0 to 1 rather than clip space;
// otherwise lit surfaces would be compared with the wrong part of the map.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aWorld;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * vec4(aWorld, 1.0);
})";

// The body is empty because only depth is wanted, and GL writes that from the position without any
// colour output. The stage still has to exist, as an OpenGL ES program does not link without one.
const char* const kShadowFragment = R"(
void main() {})";

// Screen y is not flipped, so it grows upwards: on a screen 800 wide, a quad at x 200 with width
// 400 ends at 600 / 800 * 2 - 1 = 0.5. The shape travels as a float, and adding 0.5 before
// truncating keeps a value slightly under 6 from becoming 5. The fragment stage reads glyphs with
// 1 - y, since their atlas rectangle runs the other way. An outline's alpha already contains the
// colour's alpha, so it is not multiplied in again: two copies covering 0.5 each leave 0.25 clear
// and give 0.75.
const char* const kQuadVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aRect;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aGlyph;
layout(location = 4) in float aShape;
layout(location = 5) in float aReach;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vGlyph;
flat out int vShape;
flat out vec2 vSize;
flat out float vReach;
void main() {
  vUV = aCorner;
  vColor = aColor;
  vGlyph = aGlyph;
  vShape = int(aShape + 0.5);
  vSize = aRect.zw;
  vReach = aReach;
  vec2 p = (aRect.xy + aCorner * aRect.zw) / uScreen * 2.0 - 1.0;
  gl_Position = vec4(p, 0.0, 1.0);
})";

// Shapes drawn from the quad's coordinates, numbered as QuadShape: 0 rect, 1 circle, 2 ring,
// 3 coin, 4 speaker, 5 muted speaker, 6 a glyph of the font atlas, 7 a glyph's outline (its
// offsets and margins, in units of its reach, are kOutlineOffsets and kOutlineMargins).
const char* const kQuadFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vGlyph;
flat in int vShape;
flat in vec2 vSize;
flat in float vReach;
uniform sampler2D uFont;
uniform vec2 uOutlineOffsets[5];
uniform vec4 uOutlineMargins;  // left, bottom, right, top
out vec4 oColor;
// The letter laid down at each offset in turn, as if each were drawn over the last: what shows
// through all of them is the product of what each leaves clear. A pixel whose centre lies on a
// copy's edge is in it on the left and bottom edges, as a rasterizer fills quads that share edges.
float outline() {
  vec2 letter = vSize - (uOutlineMargins.xy + uOutlineMargins.zw) * vReach;
  vec2 fromLetter = vUV * vSize - uOutlineMargins.xy * vReach;
  const float kOnEdge = 1e-3;  // pixels
  float clear = 1.0;
  for (int i = 0; i < 5; ++i) {
    vec2 p = fromLetter - uOutlineOffsets[i] * vReach;
    if (p.x >= -kOnEdge && p.x < letter.x - kOnEdge && p.y >= -kOnEdge && p.y < letter.y - kOnEdge) {
      vec2 t = clamp(p / letter, 0.0, 1.0);
      // The atlas has one level, so its level 0 is what texture() reads.
      clear *= 1.0 - vColor.a * textureLod(uFont, mix(vGlyph.xy, vGlyph.zw, vec2(t.x, 1.0 - t.y)), 0.0).r;
    }
  }
  return 1.0 - clear;
}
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
  if (vShape == 1) a = step(r, 0.5);
  else if (vShape == 2) a = step(r, 0.5) * step(0.38, r);
  else if (vShape == 3) { a = step(r, 0.5); tint = mix(vec3(0.75, 0.55, 0.1), vec3(1.0), step(r, 0.38)); }
  else if (vShape == 4) a = max(speaker(vUV), step(abs(r - 0.3), 0.03) * step(0.62, vUV.x) * step(abs(c.y), 0.2));
  else if (vShape == 5) a = max(speaker(vUV), step(abs(abs(c.x - 0.25) - abs(c.y)), 0.04) * step(abs(c.y), 0.15) * step(0.6, vUV.x));
  else if (vShape == 6) a = texture(uFont, mix(vGlyph.xy, vGlyph.zw, vec2(vUV.x, 1.0 - vUV.y))).r;
  float alpha = vShape == 7 ? outline() : vColor.a * a;
  oColor = vec4(vColor.rgb * tint, alpha);
})";

}  // namespace platform::shaders
