// What one frame draws, decided apart from drawing it: the sky's colour, the camera's view, sun,
// shadow and fog, the meshes in view with their world matrices and materials, grouped into
// batches of one mesh kind, then the widgets' quads and glyphs in draw order (back to front). It
// is plain data, built by plain code from the scene (the world by BuildWorldDrawList, the
// canvases by the widgets' own code) and drawn by the GL backend; tests read it without a GL
// context. Lists stay valid for the frame they were built in only: the sources point at scene
// objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {

class SceneObject;

// What the quad's pixels show, drawn from its own coordinates.
enum class QuadShape : int32_t { Rect, Circle, Ring, Coin, Speaker, SpeakerMuted, Glyph, GlyphOutline };

// A letter's outline is its shape laid down again at these offsets round it (in units of the
// outline's reach, pixels; y up), each as if drawn over the last, all under the letter itself.
// One GlyphOutline quad draws all of them: the letter's quad grown by kOutlineMargins to hold them.
inline constexpr Vec2 kOutlineOffsets[5] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {0.7f, -1.2f}};
// How far the outline's quad reaches past the letter's on each side, in units of the reach: left,
// bottom, right, top.
inline constexpr Vec4 kOutlineMargins{1.0f, 1.2f, 1.0f, 1.0f};

// The quad shape that draws a sprite's shape ("rect", "circle"...); an unknown one draws a rect.
QuadShape QuadShapeOf(const std::string& spriteShape);

struct MeshDraw {
  std::string mesh;       // primitive mesh kind: "box", "sphere", "capsule", "cylinder", "disc", "ring"
  glm::mat4 model{1.0f};  // unit mesh to world (a decal's already lifted off what it lies on)
  Color color{1.0f};
  Color emission{0.0f};
  bool decal = false;       // lies flat on a surface: drawn after the solids, casting no shadow
  int decalOrder = 0;       // among decals, higher ones are drawn over lower ones
  bool castsShadow = true;  // drawn into the sun's shadow map (never for decals, nor outside the map)
  // In the picture; a caster out of the camera's view whose shadow may fall in it is only cast.
  bool drawn = true;
  // A round mesh's detail (segments around it): fewer where it is only a few pixels across on the
  // screen, and in the shadow map where it is only a few texels across there.
  int segments = kFullSegments;
  int shadowSegments = kFullSegments;
  uint32_t sequence = 0;  // place among the scene's drawn renderers; breaks ties in the order
  const SceneObject* source = nullptr;
};

// A run of DrawList::meshes of one kind and detail.
struct MeshBatch {
  std::string mesh;
  size_t first = 0;
  size_t count = 0;
  bool decal = false;
  bool castsShadow = true;
  int segments = kFullSegments;  // the round meshes' detail in this pass
};

struct QuadDraw {
  Vec2 min{0.0f};  // pixels from the bottom-left of the screen
  Vec2 size{0.0f};
  Color color{1.0f};
  QuadShape shape = QuadShape::Rect;
  Vec4 uv{0.0f};  // a glyph's corners in the font atlas: x0, y0, x1, y1
  const SceneObject* source = nullptr;
  float reach = 0.0f;  // a GlyphOutline's: how far, pixels, each offset copy of the letter lies from it
};

// One particle, a square `size` metres across centred on its position: it faces the camera, or
// lies flat on the ground. A glowing one adds its light instead of covering what is behind.
struct ParticleDraw {
  Vec3 position{0.0f};
  float size = 0.0f;
  Color color{1.0f};
  bool ring = false;  // a ring instead of a soft round dot
  bool flat = false;
  bool glow = false;
};

// The quads that one overlay canvas adds, a span of DrawList::quads.
struct CanvasQuads {
  const SceneObject* canvas = nullptr;
  size_t first = 0;
  size_t count = 0;
};

// The sun's shadow map is this many texels square; at the shadow distance of 20 m about 8 cm
// each, sharp enough for low-poly figures and cheap for a software rasterizer.
constexpr int kShadowMapTexels = 512;

// The camera's side of the frame; absent when the scene has no main camera.
struct WorldView {
  bool present = false;
  glm::mat4 viewProjection{1.0f};
  Vec3 eye{0.0f};
  bool fog = false;
  Color fogColor{0.5f};
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
  // The fog's share at a world point p: dot(fogRow, (p, 1)) clamped to 0..1, from the point's depth
  // along the view. It is affine in p, so it interpolates exactly across a triangle: worked out at
  // the corners, not for every pixel. Without fog it is below 0 everywhere.
  Vec4 fogRow{0.0f, 0.0f, 0.0f, -1.0f};
  Color ambient{0.45f};                  // light on every surface, sun or not
  Vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the sunlight travels, unit length
  Color sunColor{0.55f};
  bool shadows = false;
  glm::mat4 lightViewProjection{1.0f};  // world to the shadow map's clip space
  float shadowTexel = 0.0f;             // metres across one texel of the shadow map
  size_t culled = 0;                    // meshes left out: outside the camera's view
};

// A caster as it goes into the shadow map: each of the unit mesh's axes at least `least` metres
// long, about its centre. A caster thinner than a texel (a sword's blade, an arrow) would hit the
// map's texels only here and there and cast a dotted line; a texel and a half across, it casts an
// unbroken one, within the depth slack that keeps it from shadowing its own faces.
glm::mat4 CastingModel(const glm::mat4& model, float least);

struct DrawList {
  int width = 0, height = 0;  // the framebuffer, pixels
  Color clearColor{0.4f, 0.5f, 0.6f, 1.0f};
  WorldView view;
  // Depth-tested: the solids grouped by kind (those casting shadows first), then the decals
  // from the lowest order up.
  std::vector<MeshDraw> meshes;
  std::vector<MeshBatch> batches;  // meshes in runs of one kind, casting or not, in draw order
  // The casters in runs of one kind and one detail, for the shadow map.
  std::vector<MeshBatch> shadowBatches;
  // The ground drawn without the shadow map's look-up, and the rectangles (world x0, z0, x1, z1 at
  // its height) where it is drawn again with it, over every shadow (see GroundShadows.h);
  // kNoGround when every decal pixel is looked up.
  static constexpr size_t kNoGround = static_cast<size_t>(-1);
  size_t shadowedGround = kNoGround;  // its index among meshes
  std::vector<Vec4> groundShadowPatches;
  std::vector<ParticleDraw> particles;                                 // blended over the meshes in one batch, far to near
  Vec3 particleRight{1.0f, 0.0f, 0.0f}, particleUp{0.0f, 1.0f, 0.0f};  // the camera's, for facing it
  std::vector<QuadDraw> quads;                                         // every widget quad and glyph, back to front
  size_t worldQuads = 0;              // the first quads: widgets placed in the world, far to near
  std::vector<CanvasQuads> canvases;  // the overlay canvases' spans of quads, back to front

  // Empties the list and keeps its storage, for the next frame.
  void Clear() {
    view = WorldView{};
    meshes.clear();
    batches.clear();
    shadowBatches.clear();
    shadowedGround = kNoGround;
    groundShadowPatches.clear();
    particles.clear();
    quads.clear();
    worldQuads = 0;
    canvases.clear();
  }
};

}  // namespace platform
