// The world's part of a frame's draw list, from the scene: the sky's colour, the main camera's
// view with the scene's fog, and every enabled mesh renderer with its world matrix and material.
#pragma once

#include "platform/render/DrawList.h"

namespace platform {

class Scene;

// Empties the list and fills its size, clear colour, view and meshes (no camera: no view, no meshes).
void BuildWorldDrawList(const Scene& scene, int width, int height, DrawList& list);

}  // namespace platform
