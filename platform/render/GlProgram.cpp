/*
 * Compiles two shader bodies and links them into a program. The error string doubles as the
 * failure flag between the steps, so it must be empty on entry: text left in it makes LinkProgram
 * return 0 even for a good program.
 */
#include "platform/render/GlProgram.h"

#include "platform/render/ShaderDialect.h"

namespace platform {
namespace {

// Returns the shader even when it fails to compile; the caller learns of it from error.
GLuint Compile(GLenum kind, const char* body, std::string& error) {
  const std::string text = ShaderSource(CurrentShaderDialect(), body);
  const char* source = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
  }
  return s;
}

}  // namespace

GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
  GLuint p = glCreateProgram();
  GLuint v = Compile(GL_VERTEX_SHADER, vertexBody, error);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked here and is freed with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  // A compile error also makes the link fail; its message is kept as the more useful one.
  if (!ok && error.empty()) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program does not link: ") + log;
  }
  if (!error.empty()) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace platform
