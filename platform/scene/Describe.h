// How a class lists, in one place (its static Describe), its configurable fields and its
// operations callable by name:
//
//   void UIController::Describe(ClassBuilder<UIController>& c) {
//     c.Field("gameUI", &UIController::gameUI).Operation("StartGame", &UIController::StartGame);
//   }
//
// and how a plain record lists its fields (RecordBuilder). This header only declares the calls, so
// that a class's header can hold its Describe without seeing how fields are read: the registry
// (Registry.h, with ClassInfo.h and FieldTraits.h) keeps what Describe lists, and the scene loader
// reads the fields by their type tags.
#pragma once

#include <vector>

namespace platform {

class Routine;
struct ClassInfo;
struct FieldInfo;

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M, class C>
  ClassBuilder& Field(const char* name, M C::*member);
  // A timed routine callable by name: calling it starts the routine on the component.
  template <class C>
  ClassBuilder& Operation(const char* name, Routine (C::*fn)());
  // An operation with no argument or one bool, int, float, string or Vec2.
  template <class C, class... A>
  ClassBuilder& Operation(const char* name, void (C::*fn)(A...));

 private:
  ClassInfo& info_;
};

template <class R>
class RecordBuilder {
 public:
  template <class M>
  RecordBuilder& Field(const char* name, M R::*member);
  std::vector<FieldInfo> fields;
};

}  // namespace platform
