// What a configurable field holds, told to the scene loader by a type tag: FieldTraits<M>::Type()
// exists for bool, int, float, double, strings, vectors (arrays of numbers), colours (arrays or
// "#rrggbb[aa]"), rotations (Euler degrees), layer masks (names or a number), Ref<T> (paths), lists of these, and
// plain records that describe their own fields:
//
//   struct Levels {
//     Ref<SceneObject> level;  float fodEnd = 0;
//     static void Describe(RecordBuilder<Levels>& r) { r.Field("level", &Levels::level); ... }
//   };
//
// A type written in the file as one of its members says so with ReadAs:
//
//   template <> struct FieldTraits<game::JoystickEvent> : ReadAs<&game::JoystickEvent::listeners> {};
//
// A type read in its own way declares `static const TypeInfo& Type();` in its FieldTraits and
// defines it next to the loader's reading functions (platform/scene/FieldReading.h) with
// CustomType. Only the loader knows JSON; this header and the headers that describe fields do not.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Color32.h"
#include "platform/core/Vector.h"
#include "platform/scene/Describe.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Ref.h"

namespace platform {

class Scene;
class SceneObject;
struct LoadContext;
class JsonValue;

// Resolves a path for a reference field: the target, or nullptr with a reason in problem.
using RefResolver = const Object* (*)(const Scene& scene, const std::string& path, std::string& problem);

// Calls a function on each reference it is shown; borrows the function for the call only.
class RefVisitor {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, RefVisitor>>>
  RefVisitor(F&& f)  // NOLINT(google-explicit-constructor): made from the lambda at the call
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, RefBase& ref) { (*static_cast<std::remove_reference_t<F>*>(o))(ref); }) {}
  void operator()(RefBase& ref) const { call_(object_, ref); }

 private:
  void* object_;
  void (*call_)(void*, RefBase&);
};

// What a field holds, as the loader reads it (Alias: a type written as one of its members; Custom:
// a type read by its own functions).
enum class FieldType {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vector2,
  Vector3,
  Vector4,
  Rotation,
  Rgba32,
  Layers,
  Ref,
  List,
  Record,
  Alias,
  Custom
};

struct TypeInfo;

// Where a field lives inside the value that holds it (a component, a record, an asset).
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void* Get(void* holder) const = 0;
};

struct FieldInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  std::shared_ptr<const FieldAccess> access;

  void* In(void* holder) const { return access->Get(holder); }
};

struct TypeInfo {
  FieldType tag = FieldType::Bool;
  // Ref: how a path finds the target; templateRef for fields that name a template to clone.
  RefResolver resolve = nullptr;
  bool templateRef = false;
  // List: the element type and how to size and index the list. Alias: the member's type, and
  // `at` gives the member (the index is unused).
  const TypeInfo* element = nullptr;
  size_t (*size)(const void* list) = nullptr;
  void (*resize)(void* list, size_t size) = nullptr;
  void* (*at)(void* list, size_t index) = nullptr;
  // Record: its fields in the order Describe lists them.
  const std::vector<FieldInfo>& (*fields)() = nullptr;
  // Custom: reads the value (defined where JSON is known) and shows its references.
  void (*read)(const JsonValue& json, void* value, LoadContext& ctx) = nullptr;
  void (*visit)(void* value, const RefVisitor& visit) = nullptr;
};

template <class M, class Enable = void>
struct FieldTraits;

template <class M>
const TypeInfo& TypeOf() {
  return FieldTraits<M>::Type();
}

// Shows every reference inside a value of the given type.
void VisitRefs(const TypeInfo& type, void* value, const RefVisitor& visit);
// Reads a value of the given type from the JSON the loader hands over (a scene file's section).
void ReadValue(const JsonValue& json, const TypeInfo& type, void* value, LoadContext& ctx);
template <class M>
void ReadValue(const JsonValue& json, M& out, LoadContext& ctx) {
  ReadValue(json, TypeOf<M>(), &out, ctx);
}

template <FieldType Tag>
struct TaggedType {
  static const TypeInfo& Type() {
    static const TypeInfo type{Tag};
    return type;
  }
};

template <>
struct FieldTraits<bool> : TaggedType<FieldType::Bool> {};
template <>
struct FieldTraits<int> : TaggedType<FieldType::Int> {};
template <>
struct FieldTraits<float> : TaggedType<FieldType::Float> {};
template <>
struct FieldTraits<double> : TaggedType<FieldType::Double> {};
template <>
struct FieldTraits<std::string> : TaggedType<FieldType::String> {};
template <>
struct FieldTraits<Vec2> : TaggedType<FieldType::Vector2> {};
template <>
struct FieldTraits<Vec3> : TaggedType<FieldType::Vector3> {};
// Four numbers, or a colour "#rrggbb[aa]".
template <>
struct FieldTraits<Vec4> : TaggedType<FieldType::Vector4> {};
// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldTraits<Quat> : TaggedType<FieldType::Rotation> {};
// A colour as scene files write it: [r, g, b, a], each 0 to 255.
template <>
struct FieldTraits<Color32> : TaggedType<FieldType::Rgba32> {};
// Layer names from the scene's "layers" section, or the mask's number.
template <>
struct FieldTraits<LayerMask> : TaggedType<FieldType::Layers> {};

// Defined in RefResolve.h for scene objects, components and assets.
template <class T>
const Object* ResolveRef(const Scene& scene, const std::string& path, std::string& problem);

template <class T>
struct FieldTraits<Ref<T>> {
  static const TypeInfo& Type() {
    static const TypeInfo type{.tag = FieldType::Ref, .resolve = &ResolveRef<T>};
    return type;
  }
};

const Object* ResolveTemplate(const Scene& scene, const std::string& path, std::string& problem);

template <>
struct FieldTraits<TemplateRef> {
  static const TypeInfo& Type() {
    static const TypeInfo type{.tag = FieldType::Ref, .resolve = &ResolveTemplate, .templateRef = true};
    return type;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static_assert(!std::is_same_v<E, bool>, "a list of flags has no addressable elements");
  using List = std::vector<E>;
  static const TypeInfo& Type() {
    static const TypeInfo type{.tag = FieldType::List,
                               .element = &TypeOf<E>(),
                               .size = [](const void* list) { return static_cast<const List*>(list)->size(); },
                               .resize = [](void* list, size_t size) { static_cast<List*>(list)->resize(size); },
                               .at = [](void* list, size_t index) -> void* { return &(*static_cast<List*>(list))[index]; }};
    return type;
  }
};

// A type written in the scene file as its one member: ReadAs<&Holder::member>.
template <auto Member>
struct ReadAs;
template <class C, class M, M C::*Member>
struct ReadAs<Member> {
  static const TypeInfo& Type() {
    static const TypeInfo type{.tag = FieldType::Alias, .element = &TypeOf<M>(), .at = [](void* value, size_t) -> void* {
                                 return &(static_cast<C*>(value)->*Member);
                               }};
    return type;
  }
};

// A type read by its own functions, for a FieldTraits<M>::Type() defined in a .cpp file:
//   CustomType<NamedCall, &ReadCall, &VisitCall>()
template <class M, void (*Read)(const JsonValue&, M&, LoadContext&), void (*Visit)(M&, const RefVisitor&)>
TypeInfo CustomType() {
  return TypeInfo{.tag = FieldType::Custom,
                  .read = [](const JsonValue& json, void* value, LoadContext& ctx) { Read(json, *static_cast<M*>(value), ctx); },
                  .visit = [](void* value, const RefVisitor& visit) { Visit(*static_cast<M*>(value), visit); }};
}

// ---------------------------------------------------------------- records

// A member of Owner, reached from the pointer a holder is handed over as (Holder*).
template <class Holder, class Owner, class C, class M>
class MemberAccess final : public FieldAccess {
 public:
  explicit MemberAccess(M C::*member) : member_(member) {}
  void* Get(void* holder) const override { return &(static_cast<Owner*>(static_cast<Holder*>(holder))->*member_); }

 private:
  M C::*member_;
};

template <class R>
template <class M>
RecordBuilder<R>& RecordBuilder<R>::Field(const char* name, M R::*member) {
  fields.push_back(FieldInfo{name, &TypeOf<M>(), std::make_shared<MemberAccess<R, R, R, M>>(member)});
  return *this;
}

template <class R>
concept DescribedRecord = requires(RecordBuilder<R>& b) {
  R::Describe(b);
};

template <DescribedRecord R>
struct FieldTraits<R> {
  static const std::vector<FieldInfo>& Fields() {
    static const std::vector<FieldInfo> fields = [] {
      RecordBuilder<R> b;
      R::Describe(b);
      return b.fields;
    }();
    return fields;
  }
  static const TypeInfo& Type() {
    static const TypeInfo type{.tag = FieldType::Record, .fields = &Fields};
    return type;
  }
};

}  // namespace platform

#include "platform/scene/RefResolve.h"
