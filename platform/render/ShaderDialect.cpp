#include "platform/render/ShaderDialect.h"

#include "platform/render/Gl.h"

namespace platform {

ShaderDialect CurrentShaderDialect() {
#ifdef __EMSCRIPTEN__
  return ShaderDialect::Es300;
#else
  return epoxy_is_desktop_gl() ? ShaderDialect::Core330 : ShaderDialect::Es300;
#endif
}

const char* ShaderHeader(ShaderDialect dialect) {
  // ES has no default float precision in fragment shaders; highp everywhere keeps the shadow
  // map's depths and the fog's distances the same as on the desktop.
  return dialect == ShaderDialect::Es300 ? "#version 300 es\n"
                                           "precision highp float;\n"
                                           "precision highp int;\n"
                                           "precision highp sampler2D;\n"
                                           "precision highp sampler2DShadow;\n"
                                         : "#version 330 core\n";
}

std::string ShaderSource(ShaderDialect dialect, const char* body) { return std::string(ShaderHeader(dialect)) + body; }

}  // namespace platform
