// The particles' part of a frame's draw list: every live particle at its size and colour of the
// moment, sorted far to near from the camera so that blending stacks them right, with the
// camera's axes for the ones that face it. Nothing is added without a camera or particles.
#pragma once

namespace platform {

class Scene;
struct DrawList;

// Appends to a list that BuildWorldDrawList has filled (its view is used); reuses its storage.
void AddParticleDraws(const Scene& scene, DrawList& list);

}  // namespace platform
