/*
 * Stores class descriptions and asset kinds, and answers look-ups by name or by C++ type. Insert
 * feeds one owning list and two indexes over it, and calls by name go from a component's type to
 * its description and then to the operation.
 */
#include "platform/scene/Registry.h"

#include <map>

#include "platform/core/Log.h"

namespace platform {

// classes owns the descriptions and the maps only point at them. Each sits in its own allocation,
// so those pointers survive growth of the vector; assetKinds holds values, whose addresses can
// change when a kind is added.
struct Registry::Tables {
  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::map<std::string, const ClassInfo*, std::less<>> byName;
  std::map<std::type_index, const ClassInfo*> byType;
  std::vector<AssetKindInfo> assetKinds;
};

Registry::Registry() : tables_(std::make_unique<Tables>()) {}
Registry::~Registry() = default;

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view operationName) const {
  for (const auto& op : operations) {
    if (op.name == operationName) return &op;
  }
  return nullptr;
}

// The free function is qualified because this method's own name hides it.
void ClassInfo::VisitRefs(Component& component, const RefVisitor& visit) const {
  for (const auto& f : fields) platform::VisitRefs(*f.type, f.In(&component), visit);
}

// The move comes last because both maps still read info. emplace keeps an existing key, so a name
// already taken goes on finding its first class.
void Registry::Insert(std::unique_ptr<ClassInfo> info) {
  tables_->byName.emplace(info->name, info.get());
  tables_->byType.emplace(info->type, info.get());
  tables_->classes.push_back(std::move(info));
}

void Registry::AddAssetKind(AssetKindInfo info) {
  if (FindAssetKind(info.kind)) return;
  tables_->assetKinds.push_back(std::move(info));
}

const AssetKindInfo* Registry::FindAssetKind(std::string_view kind) const {
  for (const auto& k : tables_->assetKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

const ClassInfo* Registry::Find(std::string_view name) const {
  auto it = tables_->byName.find(name);
  return it == tables_->byName.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
  auto it = tables_->byType.find(type);
  return it == tables_->byType.end() ? nullptr : it->second;
}

// typeid gives the object's most derived class, so an unregistered subclass is not found through a
// registered base.
const ClassInfo& Registry::Of(const Component& component) const {
  const ClassInfo* info = Find(typeid(component));
  ARCHER_ASSERT(info != nullptr, "component class is not registered");
  return *info;
}

bool CallByName(const Registry& registry, Component& target, std::string_view operation, const CallArgument& argument) {
  const ClassInfo* info = registry.Find(typeid(target));
  const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  if (!op) return false;
  op->call(target, argument);
  return true;
}

}  // namespace platform
