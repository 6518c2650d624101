// The registry of classes that scene files and calls by name can use, filled from each class's
// Describe (Describe.h):
//
//   registry.Add<UIController>("UIController");
//
// Names are resolved once, at load; an unknown name is a load error, never a silent no-op.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/Asset.h"
#include "platform/scene/ClassInfo.h"
#include "platform/scene/Component.h"
#include "platform/scene/MakeComponent.h"

namespace platform {

struct AssetKindInfo {
  std::string kind;  // the key in the scene file's "assets" section: "materials", "clips"...
  std::unique_ptr<Asset> (*create)() = nullptr;
  const TypeInfo* type = nullptr;     // the asset's record
  void* (*record)(Asset&) = nullptr;  // the asset as the record its fields are reached from
};

class Registry {
 public:
  Registry();
  ~Registry();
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
    info->clone = [](const Component& c) -> std::unique_ptr<Component> { return std::make_unique<T>(static_cast<const T&>(c)); };
    ClassBuilder<T> builder(*info);
    T::Describe(builder);
    Insert(std::move(info));
  }

  // Registers an asset type read from the scene file's "assets": {kind: {name: {...}}}.
  template <class A>
  void AddAssetKind(std::string kind) {
    static_assert(std::is_base_of_v<Asset, A> && DescribedRecord<A>, "assets are described records");
    AddAssetKind(AssetKindInfo{std::move(kind), []() -> std::unique_ptr<Asset> { return std::make_unique<A>(); }, &TypeOf<A>(),
                               [](Asset& a) -> void* { return static_cast<A*>(&a); }});
  }
  const AssetKindInfo* FindAssetKind(std::string_view kind) const;

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  const ClassInfo& Of(const Component& component) const;

 private:
  void Insert(std::unique_ptr<ClassInfo> info);
  void AddAssetKind(AssetKindInfo info);

  struct Tables;
  std::unique_ptr<Tables> tables_;
};

// Calls an operation by name on a component, through the registry. False when the class has no
// such operation.
bool CallByName(const Registry& registry, Component& target, std::string_view operation, const CallArgument& argument = {});

}  // namespace platform
