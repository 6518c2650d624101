// GLM's matrix building, common functions and quaternion functions (translate, inverse, slerp,
// mat4_cast, value_ptr...), for the files that use them beside the types of Math.h.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Math.h"
