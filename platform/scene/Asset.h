// Base of the assets a scene file describes (materials, sprites, clips, state machines, sounds).
// An asset is a plain record that lists its fields with Describe(RecordBuilder<T>&); the scene
// owns it, and fields refer to it by name through Ref<T>.
#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace platform {

class Registry;

class Asset : public Object {
 public:
  std::string name;
  // A problem the loader reports once every reference is resolved, or empty.
  virtual std::string Validate(const Registry&) const { return {}; }
};

}  // namespace platform
