/*
 * Turns JSON into field values, driven by type tags: ReadValue switches on the tag, and lists,
 * records and aliases call it again for their parts. Readers share a LoadContext, whose path
 * (where) is extended on the way down and put back afterwards, so an error names the exact
 * element. References are not resolved here but queued in the context with the address to fill.
 * Layer names must be read before any field that uses them. Code after a Fail call counts on Fail
 * not returning.
 */
#include "platform/scene/FieldReading.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/scene/ClassInfo.h"
#include "platform/scene/Describe.h"

namespace platform {

// Words for error messages. A fraction is "a number" and an integer "a whole number", so a message
// about 2.5 in an int field still makes sense.
const char* JsonTypeName(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    default: return "an unexpected value";
  }
}

// Takes only JSON integers; callers check that first. Returns false and leaves out untouched when
// the value does not fit in 32 bits.
bool ReadInt32(const Json& j, int& out) {
  // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit number
  // would become -1 and pass the range check.
  if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  const auto v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

int ReadLayer(const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    for (int layer = 0; layer < kLayerCount; ++layer) {
      // Unnamed layers hold an empty string, so without the first test an empty name would match
      // the first of them.
      if (!name.empty() && ctx.layerNames[static_cast<size_t>(layer)] == name) return layer;
    }
    ctx.Fail("unknown layer \"" + name + "\" (the scene's \"layers\" section names them)");
  }
  int layer = -1;
  if (!j.is_number_integer() || !ReadInt32(j, layer) || layer < 0 || layer >= kLayerCount) {
    ctx.Fail("expected a layer name or a layer from 0 to 31");
  }
  return layer;
}

void ReadLayerNames(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected an object of layer names and numbers, got ") + JsonTypeName(j));
  // The path is extended from this saved copy for each entry and restored only when all of them
  // were read; after a failure it still points at the bad entry.
  const std::string where = ctx.where;
  for (const auto& [name, value] : j.items()) {
    ctx.where = where + "." + name;
    int layer = -1;
    if (name.empty()) ctx.Fail("a layer needs a name");
    if (!value.is_number_integer() || !ReadInt32(value, layer) || layer < 0 || layer >= kLayerCount) {
      ctx.Fail("expected a layer from 0 to 31");
    }
    std::string& slot = ctx.layerNames[static_cast<size_t>(layer)];
    // One layer cannot have two names. An empty slot means "not named yet", which is also why
    // empty names are refused above.
    if (!slot.empty()) ctx.Fail("layer " + std::to_string(layer) + " is already named \"" + slot + "\"");
    slot = name;
  }
  ctx.where = where;
}

namespace {

// A finite number within the range of F; 1e308 would become infinity in a float.
template <class F>
bool ReadFinite(const Json& j, F& out) {
  const double v = j.get<double>();
  // The bound is checked in double before the cast, since converting a value beyond the range of F
  // is undefined.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<F>::max())) return false;
  out = static_cast<F>(v);
  return true;
}

template <class F>
void ReadNumber(const Json& j, F& out, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + JsonTypeName(j));
  if (!ReadFinite(j, out)) ctx.Fail("number out of the range of this field");
}

void ReadHexColour(const std::string& s, Vec4& out, LoadContext& ctx) {
  const bool shapeOk =
      (s.size() == 7 || s.size() == 9) && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!shapeOk) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
  // Alpha stays 1 for the six-digit form. The loop takes a channel while its two digits lie inside
  // the string: length 7 gives three channels, length 9 gives four. "#ff8000" becomes 1, 128/255
  // (about 0.5), 0 and alpha 1.
  out[3] = 1.0f;
  for (size_t i = 0; (i + 1) * 2 < s.size(); ++i) {
    out[static_cast<glm::length_t>(i)] = static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  }
}

template <glm::length_t N>
void ReadVector(const Json& j, glm::vec<N, float, glm::defaultp>& out, LoadContext& ctx) {
  // Only four-component vectors can also be written as a hex colour string.
  if constexpr (N == 4) {
    if (j.is_string()) return ReadHexColour(j.get<std::string>(), out, ctx);
  }
  if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
    const std::string got = j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(JsonTypeName(j));
    ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + got);
  }
  for (glm::length_t i = 0; i < N; ++i) {
    const Json& e = j[static_cast<size_t>(i)];
    if (!e.is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    if (!ReadFinite(e, out[i])) ctx.Fail("number out of the range of this field");
  }
}

void ReadColor32(const Json& j, Color32& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 4) ctx.Fail("expected four channels [r, g, b, a] from 0 to 255");
  uint8_t* channels[4] = {&out.r, &out.g, &out.b, &out.a};
  for (size_t i = 0; i < 4; ++i) {
    int v = 0;
    // Channels must be whole numbers, so 255.0 is refused although it equals 255.
    if (!j[i].is_number_integer() || !ReadInt32(j[i], v) || v < 0 || v > 255) {
      ctx.Fail("expected four channels [r, g, b, a] from 0 to 255");
    }
    *channels[i] = static_cast<uint8_t>(v);
  }
}

// Clears the reference and queues a request to fill it later. The request keeps the address of
// out, so the field must not move until references are resolved. Null leaves the reference empty
// and queues nothing. Only template references carry the current object along.
void ReadRef(const Json& j, const TypeInfo& type, RefBase& out, LoadContext& ctx) {
  out = RefBase();
  if (j.is_null()) return;
  if (!j.is_string()) {
    ctx.Fail(std::string(type.templateRef ? "expected the name of a template, got " : "expected a path, got ") + JsonTypeName(j));
  }
  ctx.refs.push_back(RefRequest{&out, j.get<std::string>(), ctx.where, type.resolve, type.templateRef ? ctx.object : nullptr});
}

void ReadList(const Json& j, const TypeInfo& type, void* list, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail(std::string("expected a list, got ") + JsonTypeName(j));
  // Sized first: references record the address of their element.
  type.resize(list, 0);
  // Growing from zero gives fresh elements; otherwise a record element that lists only some of its
  // fields would keep the others from an old element.
  type.resize(list, j.size());
  const std::string where = ctx.where;
  for (size_t i = 0; i < j.size(); ++i) {
    // Nested readers build on this path, giving for example "waves[2].speed".
    ctx.where = where + "[" + std::to_string(i) + "]";
    ReadValue(j[i], *type.element, type.at(list, i), ctx);
  }
  ctx.where = where;
}

// Keys drive the loop, so a field the JSON leaves out keeps the value it had, while a key that
// matches no field is an error.
void ReadRecord(const Json& j, const TypeInfo& type, void* record, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected an object, got ") + JsonTypeName(j));
  const std::string where = ctx.where;
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : type.fields()) {
      if (f.name == key) field = &f;
    }
    ctx.where = where + "." + key;
    if (!field) ctx.Fail("unknown field");
    ReadValue(value, *field->type, field->In(record), ctx);
  }
  ctx.where = where;
}

LayerMask ReadLayerMask(const Json& j, LoadContext& ctx) {
  int bits = 0;
  if (j.is_number_integer()) {
    // A number is taken as the raw bits in signed form: 5 selects layers 0 and 2, and -1 selects
    // all 32.
    if (!ReadInt32(j, bits)) ctx.Fail("number out of the 32-bit range");
    return bits;
  }
  if (!j.is_array()) ctx.Fail(std::string("expected a list of layer names or a number, got ") + JsonTypeName(j));
  const std::string where = ctx.where;
  uint32_t mask = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.where = where + "[" + std::to_string(i) + "]";
    // ReadLayer would accept numbers as well, but inside a list only names are allowed.
    if (!j[i].is_string()) ctx.Fail(std::string("expected a layer name, got ") + JsonTypeName(j[i]));
    // Built unsigned so that layer 31 can set the top bit. Names of layers 0 and 3 give 1 | 8 = 9;
    // an empty list gives 0.
    mask |= 1u << static_cast<uint32_t>(ReadLayer(j[i], ctx));
  }
  ctx.where = where;
  return static_cast<int32_t>(mask);
}

// The JSON form alone picks the type held: 3 becomes an int and 3.0 a float. Integers are tested
// first because is_number is true for them as well. ArgumentAs turns an int into a float when the
// operation takes one.
void ReadArgument(const JsonValue& value, CallArgument& out, LoadContext& ctx) {
  const Json& j = value.json();
  if (j.is_boolean()) {
    out = j.get<bool>();
  } else if (j.is_number_integer()) {
    int v = 0;
    if (!ReadInt32(j, v)) ctx.Fail("number out of the 32-bit range");
    out = v;
  } else if (j.is_number()) {
    float v = 0;
    if (!ReadFinite(j, v)) ctx.Fail("number out of the range of this field");
    out = v;
  } else if (j.is_string()) {
    out = j.get<std::string>();
  } else {
    ctx.Fail("an argument is true/false, a number or a string");
  }
}

// An argument holds no references, so there is nothing to visit.
void VisitNothing(CallArgument&, const RefVisitor&) {}

}  // namespace

const TypeInfo& FieldTraits<CallArgument>::Type() {
  static const TypeInfo type = CustomType<CallArgument, &ReadArgument, &VisitNothing>();
  return type;
}

// value must point at an object of the type the tag describes; the casts below cannot check it.
void ReadValue(const Json& j, const TypeInfo& type, void* value, LoadContext& ctx) {
  switch (type.tag) {
    case FieldType::Bool:
      if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, got ") + JsonTypeName(j));
      *static_cast<bool*>(value) = j.get<bool>();
      break;
    case FieldType::Int:
      // Strict about form: 3.0 is refused here, while a float field accepts 3.
      if (!j.is_number_integer()) ctx.Fail(std::string("expected a whole number, got ") + JsonTypeName(j));
      if (!ReadInt32(j, *static_cast<int*>(value))) ctx.Fail("number out of the 32-bit range");
      break;
    case FieldType::Float: ReadNumber(j, *static_cast<float*>(value), ctx); break;
    case FieldType::Double: ReadNumber(j, *static_cast<double*>(value), ctx); break;
    case FieldType::String:
      if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + JsonTypeName(j));
      *static_cast<std::string*>(value) = j.get<std::string>();
      break;
    case FieldType::Vector2: ReadVector(j, *static_cast<Vec2*>(value), ctx); break;
    case FieldType::Vector3: ReadVector(j, *static_cast<Vec3*>(value), ctx); break;
    case FieldType::Vector4: ReadVector(j, *static_cast<Vec4*>(value), ctx); break;
    // Written as three Euler angles and stored as a quaternion.
    case FieldType::Rotation: {
      Vec3 euler{0.0f};
      ReadVector(j, euler, ctx);
      *static_cast<Quat*>(value) = Euler(euler);
      break;
    }
    case FieldType::Rgba32: ReadColor32(j, *static_cast<Color32*>(value), ctx); break;
    case FieldType::Layers: *static_cast<LayerMask*>(value) = ReadLayerMask(j, ctx); break;
    case FieldType::Ref: ReadRef(j, type, *static_cast<RefBase*>(value), ctx); break;
    case FieldType::List: ReadList(j, type, value, ctx); break;
    case FieldType::Record: ReadRecord(j, type, value, ctx); break;
    // An alias adds no level to the JSON: the same value is read into the object it wraps, and the
    // path stays as it is.
    case FieldType::Alias: ReadValue(j, *type.element, type.at(value, 0), ctx); break;
    case FieldType::Custom: type.read(JsonValue(j), value, ctx); break;
  }
}

// Entry for callers that hold the JsonValue wrapper, such as custom readers, which are handed one.
void ReadValue(const JsonValue& json, const TypeInfo& type, void* value, LoadContext& ctx) {
  ReadValue(json.json(), type, value, ctx);
}

}  // namespace platform
