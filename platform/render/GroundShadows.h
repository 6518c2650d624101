// Where the casters' shadows can fall on the ground. Looking a pixel up in the sun's shadow map is
// the costliest part of drawing the ground, and most of the ground is open: so the ground (the
// lowest decal, a level disc wide enough to hold every shadow) is drawn without the look-up, and
// once more with it over a few rectangles that cover every caster's shadow. The picture is the
// same as looking up every pixel.
#pragma once

#include "platform/render/DrawList.h"

namespace platform {

// Fills list.shadowedGround and list.groundShadowPatches from the list's sorted meshes and view;
// leaves them empty (every decal pixel looked up) when the ground is not a level disc holding
// every patch, or the sun is too low for shadows to stay near their casters.
void PlaceGroundShadowPatches(DrawList& list);

}  // namespace platform
