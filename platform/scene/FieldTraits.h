// How a configurable field is read from a scene file and how cloning finds the references in it.
// FieldTraits<M> exists for bool, int, float, strings, vectors (arrays of numbers), colours
// (arrays or "#rrggbb[aa]"), rotations (Euler degrees), Ref<T> (paths), lists of these, and plain
// records that describe their own fields:
//
//   struct Levels {
//     Ref<SceneObject> level;  float fodEnd = 0;
//     static void Describe(RecordBuilder<Levels>& r) { r.Field("level", &Levels::level); ... }
//   };
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Color32.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

using Json = nlohmann::json;
class Scene;
class SceneObject;
class Component;

// A problem in a scene file; the message names the file, the object and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Resolves a path for a reference field: the target, or nullptr with a reason in problem.
using RefResolver = const Object* (*)(const Scene& scene, const std::string& path, std::string& problem);

struct RefRequest {
  RefBase* ref;
  std::string path;
  std::string where;
  RefResolver resolve;
  // For fields that name a template to clone: the object whose component holds the field.
  const SceneObject* templateOwner = nullptr;
};

struct LoadContext {
  std::string where;  // "file: /Object/Path: Class.field" of what is being read
  const SceneObject* object = nullptr;  // the object whose fields or components are being read
  std::vector<RefRequest> refs;  // resolved once every object exists
  // Extra resolution passes (bindings by name and the like), run after references.
  std::vector<std::function<void(const Scene&)>> deferred;

  [[noreturn]] void Fail(const std::string& problem) const { throw LoadError(where + ": " + problem); }
};

using RefVisitor = std::function<void(RefBase&)>;

const char* JsonTypeName(const Json& json);

template <class M, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static void Read(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, got ") + JsonTypeName(j));
    out = j.get<bool>();
  }
  static void Visit(bool&, const RefVisitor&) {}
};

// A whole number that fits an int; a number written beyond 2^63 is unsigned in the JSON and would
// wrap if read as signed.
inline bool ReadInt32(const Json& j, int& out) {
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

// A finite number within the range of F; 1e308 would become infinity in a float.
template <class F>
bool ReadFinite(const Json& j, F& out) {
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<F>::max())) return false;
  out = static_cast<F>(v);
  return true;
}

template <>
struct FieldTraits<int> {
  static void Read(const Json& j, int& out, LoadContext& ctx) {
    if (!j.is_number_integer()) {
      ctx.Fail(std::string("expected a whole number, got ") + JsonTypeName(j));
    }
    if (!ReadInt32(j, out)) ctx.Fail("number out of the 32-bit range");
  }
  static void Visit(int&, const RefVisitor&) {}
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static void Read(const Json& j, F& out, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + JsonTypeName(j));
    if (!ReadFinite(j, out)) ctx.Fail("number out of the range of this field");
  }
  static void Visit(F&, const RefVisitor&) {}
};

template <>
struct FieldTraits<std::string> {
  static void Read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + JsonTypeName(j));
    out = j.get<std::string>();
  }
  static void Visit(std::string&, const RefVisitor&) {}
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(const Json& j, V& out, LoadContext& ctx) {
    if constexpr (N == 4) {
      if (j.is_string()) return ReadHexColour(j.get<std::string>(), out, ctx);
    }
    if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
      ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + Describe(j));
    }
    for (glm::length_t i = 0; i < N; ++i) {
      const Json& e = j[static_cast<size_t>(i)];
      if (!e.is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
      if (!ReadFinite(e, out[i])) ctx.Fail("number out of the range of this field");
    }
  }
  static void Visit(V&, const RefVisitor&) {}

 private:
  static std::string Describe(const Json& j) {
    return j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(JsonTypeName(j));
  }
  static void ReadHexColour(const std::string& s, V& out, LoadContext& ctx) {
    const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                         s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    out[3] = 1.0f;
    for (size_t i = 0; (i + 1) * 2 < s.size(); ++i) {
      out[static_cast<glm::length_t>(i)] =
          static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
    }
  }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldTraits<Quat> {
  static void Read(const Json& j, Quat& out, LoadContext& ctx) {
    Vec3 euler{0.0f};
    FieldTraits<Vec3>::Read(j, euler, ctx);
    out = Euler(euler);
  }
  static void Visit(Quat&, const RefVisitor&) {}
};

// Defined by the scene loader for scene objects and components.
template <class T>
const Object* ResolveRef(const Scene& scene, const std::string& path, std::string& problem);

template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    out = Ref<T>();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail(std::string("expected a path, got ") + JsonTypeName(j));
    ctx.refs.push_back(RefRequest{&out, j.get<std::string>(), ctx.where, &ResolveRef<T>});
  }
  static void Visit(Ref<T>& ref, const RefVisitor& visit) { visit(ref); }
};

// A field that names a template to clone. It must name a template root, never a live object or
// the template the field itself belongs to: cloning either would clone the cloner again.
class TemplateRef : public Ref<SceneObject> {
 public:
  using Ref<SceneObject>::Ref;
  TemplateRef() = default;
};

const Object* ResolveTemplate(const Scene& scene, const std::string& path, std::string& problem);

template <>
struct FieldTraits<TemplateRef> {
  static void Read(const Json& j, TemplateRef& out, LoadContext& ctx) {
    out = TemplateRef();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail(std::string("expected the name of a template, got ") + JsonTypeName(j));
    ctx.refs.push_back(RefRequest{&out, j.get<std::string>(), ctx.where, &ResolveTemplate, ctx.object});
  }
  static void Visit(TemplateRef& ref, const RefVisitor& visit) { visit(ref); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static void Read(const Json& j, std::vector<E>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected a list, got ") + JsonTypeName(j));
    // Sized first: references record the address of their element.
    out.clear();
    out.resize(j.size());
    const std::string where = ctx.where;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.where = where + "[" + std::to_string(i) + "]";
      FieldTraits<E>::Read(j[i], out[i], ctx);
    }
    ctx.where = where;
  }
  static void Visit(std::vector<E>& list, const RefVisitor& visit) {
    for (auto& e : list) FieldTraits<E>::Visit(e, visit);
  }
};

// ---------------------------------------------------------------- records

template <class R>
struct RecordField {
  std::string name;
  std::function<void(R&, const Json&, LoadContext&)> read;
  std::function<void(R&, const RefVisitor&)> visit;
};

template <class R>
class RecordBuilder {
 public:
  template <class M>
  RecordBuilder& Field(const char* name, M R::*member) {
    fields.push_back(RecordField<R>{
        name,
        [member](R& r, const Json& j, LoadContext& ctx) { FieldTraits<M>::Read(j, r.*member, ctx); },
        [member](R& r, const RefVisitor& v) { FieldTraits<M>::Visit(r.*member, v); }});
    return *this;
  }
  std::vector<RecordField<R>> fields;
};

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) { R::Describe(b); };

template <DescribedRecord R>
struct FieldTraits<R> {
  static const std::vector<RecordField<R>>& Fields() {
    static const std::vector<RecordField<R>> fields = [] {
      RecordBuilder<R> b;
      R::Describe(b);
      return b.fields;
    }();
    return fields;
  }
  static void Read(const Json& j, R& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail(std::string("expected an object, got ") + JsonTypeName(j));
    const std::string where = ctx.where;
    for (const auto& [key, value] : j.items()) {
      const RecordField<R>* field = nullptr;
      for (const auto& f : Fields()) {
        if (f.name == key) field = &f;
      }
      ctx.where = where + "." + key;
      if (!field) ctx.Fail("unknown field");
      field->read(out, value, ctx);
    }
    ctx.where = where;
  }
  static void Visit(R& record, const RefVisitor& visit) {
    for (const auto& f : Fields()) f.visit(record, visit);
  }
};

// A colour as scene files write it: [r, g, b, a], each 0 to 255.
template <>
struct FieldTraits<Color32> {
  static void Read(const Json& j, Color32& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 4) ctx.Fail("expected four channels [r, g, b, a] from 0 to 255");
    uint8_t* channels[4] = {&out.r, &out.g, &out.b, &out.a};
    for (size_t i = 0; i < 4; ++i) {
      int v = 0;
      if (!j[i].is_number_integer() || !ReadInt32(j[i], v) || v < 0 || v > 255) {
        ctx.Fail("expected four channels [r, g, b, a] from 0 to 255");
      }
      *channels[i] = static_cast<uint8_t>(v);
    }
  }
  static void Visit(Color32&, const RefVisitor&) {}
};

}  // namespace platform

#include "platform/scene/RefResolve.h"
