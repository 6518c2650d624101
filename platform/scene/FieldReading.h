// The scene loader's side of the fields: JSON values turned into typed values by their type tags
// (FieldTraits.h). Only the loader's files and the types read in their own way include this.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/FieldTraits.h"

namespace platform {

using Json = nlohmann::json;

// A JSON value handed to code that must not know JSON (sections, custom types' declarations).
class JsonValue {
 public:
  explicit JsonValue(const Json& json) : json_(json) {}
  const Json& json() const { return json_; }

 private:
  const Json& json_;
};

// A problem in a scene file; the message names the file, the object and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RefRequest {
  RefBase* ref;
  std::string path;
  std::string where;
  RefResolver resolve;
  // For fields that name a template to clone: the object whose component holds the field.
  const SceneObject* templateOwner = nullptr;
};

struct LoadContext {
  std::string where;                    // "file: /Object/Path: Class.field" of what is being read
  const SceneObject* object = nullptr;  // the object whose fields or components are being read
  std::vector<RefRequest> refs;         // resolved once every object exists
  // Extra resolution passes (bindings by name and the like), run after references.
  std::vector<std::function<void(const Scene&)>> deferred;
  // The scene's named layers ("layers" section), index = layer; empty names are unnamed.
  std::vector<std::string> layerNames;

  [[noreturn]] void Fail(const std::string& problem) const { throw LoadError(where + ": " + problem); }
};

const char* JsonTypeName(const Json& json);

void ReadValue(const Json& json, const TypeInfo& type, void* value, LoadContext& ctx);
template <class M>
void ReadValue(const Json& json, M& out, LoadContext& ctx) {
  ReadValue(json, TypeOf<M>(), &out, ctx);
}

// A whole number that fits an int; a number written beyond 2^63 is unsigned in the JSON and would
// wrap if read as signed.
bool ReadInt32(const Json& j, int& out);

}  // namespace platform
