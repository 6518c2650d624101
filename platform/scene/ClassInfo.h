// What the registry keeps of a class (ClassInfo: its fields and its operations callable by name)
// and the bodies of ClassBuilder's calls that fill it from the class's Describe (Describe.h). Only
// the registry, the loader and what calls operations by name include this.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describe.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

namespace platform {

// The argument an operation called by name takes, if any.
using CallArgument = std::variant<std::monostate, bool, int, float, std::string, Vec2>;
enum class ArgumentKind { None, Bool, Int, Float, String, Vector2 };

// A number, true/false or a string; defined by the loader.
template <>
struct FieldTraits<CallArgument> {
  static const TypeInfo& Type();
};

// Calls an operation on a component of the class that listed it.
class OperationCall {
 public:
  virtual ~OperationCall() = default;
  virtual void Call(Component& c, const CallArgument& argument) const = 0;
};

struct OperationInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  std::shared_ptr<const OperationCall> invoke;

  void call(Component& c, const CallArgument& value) const { invoke->Call(c, value); }
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;  // each reached from the component (a Component*)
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
  if constexpr (std::is_same_v<P, bool>)
    return ArgumentKind::Bool;
  else if constexpr (std::is_same_v<P, int>)
    return ArgumentKind::Int;
  else if constexpr (std::is_same_v<P, float>)
    return ArgumentKind::Float;
  else if constexpr (std::is_same_v<P, std::string>)
    return ArgumentKind::String;
  else if constexpr (std::is_same_v<P, Vec2>)
    return ArgumentKind::Vector2;
  else
    static_assert(sizeof(A) == 0, "operations called by name take no argument or one bool, int, float, string or Vec2");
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

// A timed routine: calling it starts the routine on the component.
template <class T, class C>
class RoutineCall final : public OperationCall {
 public:
  explicit RoutineCall(Routine (C::*fn)()) : fn_(fn) {}
  void Call(Component& c, const CallArgument&) const override { c.scene().StartRoutine(c, (static_cast<T&>(c).*fn_)()); }

 private:
  Routine (C::*fn_)();
};

template <class T, class C, class... A>
class MethodCall final : public OperationCall {
 public:
  explicit MethodCall(void (C::*fn)(A...)) : fn_(fn) {}
  void Call(Component& c, const CallArgument& argument) const override {
    if constexpr (sizeof...(A) == 0) {
      (static_cast<T&>(c).*fn_)();
    } else {
      (static_cast<T&>(c).*fn_)(ArgumentAs<A>(argument)...);
    }
  }

 private:
  void (C::*fn_)(A...);
};
}  // namespace detail

template <class T>
template <class M, class C>
ClassBuilder<T>& ClassBuilder<T>::Field(const char* name, M C::*member) {
  static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base of it");
  info_.fields.push_back(FieldInfo{name, &TypeOf<M>(), std::make_shared<MemberAccess<Component, T, C, M>>(member)});
  return *this;
}

template <class T>
template <class C>
ClassBuilder<T>& ClassBuilder<T>::Operation(const char* name, Routine (C::*fn)()) {
  static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base of it");
  info_.operations.push_back(OperationInfo{name, ArgumentKind::None, std::make_shared<detail::RoutineCall<T, C>>(fn)});
  return *this;
}

template <class T>
template <class C, class... A>
ClassBuilder<T>& ClassBuilder<T>::Operation(const char* name, void (C::*fn)(A...)) {
  static_assert(std::is_base_of_v<C, T>, "the operation must belong to the class or a base of it");
  static_assert(sizeof...(A) <= 1, "operations called by name take at most one argument");
  ArgumentKind argument = ArgumentKind::None;
  if constexpr (sizeof...(A) == 1) argument = (detail::KindOf<A>(), ...);
  info_.operations.push_back(OperationInfo{name, argument, std::make_shared<detail::MethodCall<T, C, A...>>(fn)});
  return *this;
}

}  // namespace platform
