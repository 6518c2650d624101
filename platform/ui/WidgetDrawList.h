// The widgets' part of a frame's draw list, added after the world's: first the widgets placed in
// the world (health bars, damage numbers), facing the camera and sorted far to near, then the
// overlay canvases back to front (the event system hits them in the reverse order), each element
// before its children. Inactive objects, disabled graphics and disabled canvases add nothing.
#pragma once

namespace platform {

class Font;
class Scene;
struct DrawList;

// Appends to a list that BuildWorldDrawList has filled (its size and view are used).
void AddWidgetDraws(const Scene& scene, const Font& font, DrawList& list);

}  // namespace platform
