// The OpenGL entry points the renderer calls: OpenGL ES 3.0 in the browser, epoxy's loader on the
// desktop (an ES 3.0 context where the driver gives one, else 3.3 core). Only GL files include it.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
