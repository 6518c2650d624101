// Compiling and linking the renderer's shader programs, in the dialect of the current context.
#pragma once

#include <string>

#include "platform/render/Gl.h"

namespace platform {

// A linked program from two shader bodies; 0 with the compiler's or linker's message in error.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace platform
