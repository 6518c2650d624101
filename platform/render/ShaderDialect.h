// The one place that picks the shading language's dialect. Shader bodies are written in the
// subset that OpenGL ES 3.0 (#version 300 es) and OpenGL 3.3 core (#version 330 core) share:
// in/out, layout locations on vertex inputs, texture(), sampler2DShadow, gl_InstanceID. The
// header says which one the current context speaks, with ES's precisions.
#pragma once

#include <string>

namespace platform {

enum class ShaderDialect { Es300, Core330 };

// The dialect of the current GL context: ES 3.0 on the web and on desktop ES contexts.
ShaderDialect CurrentShaderDialect();
// The text put in front of every shader body.
const char* ShaderHeader(ShaderDialect dialect);
// header + body, as the compiler gets it.
std::string ShaderSource(ShaderDialect dialect, const char* body);

}  // namespace platform
