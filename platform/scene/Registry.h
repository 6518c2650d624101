// The registry of classes that scene files and calls by name can use. Each class lists, in one
// place (its static Describe), its configurable fields and its operations callable by name:
//
//   void UIController::Describe(ClassBuilder<UIController>& c) {
//     c.Field("gameUI", &UIController::gameUI).Operation("StartGame", &UIController::StartGame);
//   }
//   registry.Add<UIController>("UIController");
//
// Names are resolved once, at load; an unknown name is a load error, never a silent no-op.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Scene.h"

namespace platform {

class Behaviour;

// The argument an operation called by name takes, if any.
using CallArgument = std::variant<std::monostate, bool, int, float, std::string, Vec2>;
enum class ArgumentKind { None, Bool, Int, Float, String, Vector2 };

template <>
struct FieldTraits<CallArgument> {
  static void Read(const Json& j, CallArgument& out, LoadContext& ctx) {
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
  static void Visit(CallArgument&, const RefVisitor&) {}
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<void(Component&, const RefVisitor&)> visitRefs;
};

struct OperationInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  std::function<void(Component&, const CallArgument&)> call;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
  void VisitRefs(Component& component, const RefVisitor& visit) const;
};

namespace detail {
template <class A>
using Plain = std::remove_cvref_t<A>;

template <class A>
constexpr ArgumentKind KindOf() {
  using P = Plain<A>;
  if constexpr (std::is_same_v<P, bool>) return ArgumentKind::Bool;
  else if constexpr (std::is_same_v<P, int>) return ArgumentKind::Int;
  else if constexpr (std::is_same_v<P, float>) return ArgumentKind::Float;
  else if constexpr (std::is_same_v<P, std::string>) return ArgumentKind::String;
  else if constexpr (std::is_same_v<P, Vec2>) return ArgumentKind::Vector2;
  else static_assert(sizeof(A) == 0, "operations called by name take no argument or one bool, int, float, string or Vec2");
}

// Reads the argument a call carries, converting between int and float as a scene file may write.
template <class A>
Plain<A> ArgumentAs(const CallArgument& value) {
  using P = Plain<A>;
  if constexpr (std::is_same_v<P, float>) {
    if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
  }
  if (auto* v = std::get_if<P>(&value)) return *v;
  return P{};
}
}  // namespace detail

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M, class C>
  ClassBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base of it");
    info_.fields.push_back(FieldInfo{
        name,
        [member](Component& c, const Json& json, LoadContext& ctx) {
          FieldTraits<M>::Read(json, static_cast<T&>(c).*member, ctx);
        },
        [member](Component& c, const RefVisitor& visit) {
          FieldTraits<M>::Visit(static_cast<T&>(c).*member, visit);
        }});
    return *this;
  }

  // A timed routine callable by name: calling it starts the routine on the component.
  template <class C>
  ClassBuilder& Operation(const char* name, Routine (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base of it");
    info_.operations.push_back(OperationInfo{name, ArgumentKind::None, [fn](Component& c, const CallArgument&) {
                                               c.scene().StartRoutine(c, (static_cast<T&>(c).*fn)());
                                             }});
    return *this;
  }

  template <class C, class... A>
  ClassBuilder& Operation(const char* name, void (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base of it");
    static_assert(sizeof...(A) <= 1, "operations called by name take at most one argument");
    OperationInfo op{name, ArgumentKind::None, {}};
    if constexpr (sizeof...(A) == 0) {
      op.call = [fn](Component& c, const CallArgument&) { (static_cast<T&>(c).*fn)(); };
    } else {
      op.argument = (detail::KindOf<A>(), ...);
      op.call = [fn](Component& c, const CallArgument& arg) {
        (static_cast<T&>(c).*fn)(detail::ArgumentAs<A>(arg)...);
      };
    }
    info_.operations.push_back(std::move(op));
    return *this;
  }

 private:
  ClassInfo& info_;
};

struct AssetKindInfo {
  std::string kind;  // the key in the scene file's "assets" section: "materials", "clips"...
  std::unique_ptr<Asset> (*create)() = nullptr;
  std::function<void(Asset&, const Json&, LoadContext&)> read;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers T under name; T::Describe(ClassBuilder<T>&) lists its fields and operations.
  // Registering a class twice keeps the first entry.
  template <class T>
  void Add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    if (Find(typeid(T))) return;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->create = []() -> std::unique_ptr<Component> { return MakeComponent<T>(); };
    info->clone = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
    AddEnabledField(*info);
    ClassBuilder<T> builder(*info);
    T::Describe(builder);
    Insert(std::move(info));
  }

  // Registers an asset type read from the scene file's "assets": {kind: {name: {...}}}.
  template <class A>
  void AddAssetKind(std::string kind) {
    static_assert(std::is_base_of_v<Asset, A> && DescribedRecord<A>, "assets are described records");
    if (FindAssetKind(kind)) return;
    AssetKindInfo info;
    info.kind = std::move(kind);
    info.create = []() -> std::unique_ptr<Asset> { return std::make_unique<A>(); };
    info.read = [](Asset& a, const Json& j, LoadContext& ctx) { FieldTraits<A>::Read(j, static_cast<A&>(a), ctx); };
    assetKinds_.push_back(std::move(info));
  }
  const AssetKindInfo* FindAssetKind(std::string_view kind) const;

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  const ClassInfo& Of(const Component& component) const;

 private:
  static void AddEnabledField(ClassInfo& info);
  void Insert(std::unique_ptr<ClassInfo> info);

  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::map<std::string, const ClassInfo*, std::less<>> byName_;
  std::map<std::type_index, const ClassInfo*> byType_;
  std::vector<AssetKindInfo> assetKinds_;
};

// Calls an operation by name on a component, through the registry. False when the class has no
// such operation.
bool CallByName(const Registry& registry, Component& target, std::string_view operation,
                const CallArgument& argument = {});

}  // namespace platform
