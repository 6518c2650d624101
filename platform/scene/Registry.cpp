#include "platform/scene/Registry.h"

#include "platform/core/Log.h"

namespace platform {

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

void ClassInfo::VisitRefs(Component& component, const RefVisitor& visit) const {
  for (const auto& f : fields) {
    if (f.visitRefs) f.visitRefs(component, visit);
  }
}

void Registry::AddEnabledField(ClassInfo& info) {
  info.fields.push_back(FieldInfo{
      "enabled",
      [](Component& c, const Json& json, LoadContext& ctx) {
        bool enabled = true;
        FieldTraits<bool>::Read(json, enabled, ctx);
        c.SetEnabled(enabled);
      },
      {}});
}

void Registry::Insert(std::unique_ptr<ClassInfo> info) {
  byName_.emplace(info->name, info.get());
  byType_.emplace(info->type, info.get());
  classes_.push_back(std::move(info));
}

const AssetKindInfo* Registry::FindAssetKind(std::string_view kind) const {
  for (const auto& k : assetKinds_) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

const ClassInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo& Registry::Of(const Component& component) const {
  const ClassInfo* info = Find(typeid(component));
  ARCHER_ASSERT(info != nullptr, "component class is not registered");
  return *info;
}

bool CallByName(const Registry& registry, Component& target, std::string_view operation,
                const CallArgument& argument) {
  const ClassInfo* info = registry.Find(typeid(target));
  const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  if (!op) return false;
  op->call(target, argument);
  return true;
}

}  // namespace platform
