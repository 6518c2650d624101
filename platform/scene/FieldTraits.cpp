/*
 * Walks a value by its type's tag and shows the visitor each reference found, descending through
 * lists, aliases and records.
 */
#include "platform/scene/FieldTraits.h"

namespace platform {

void VisitRefs(const TypeInfo& type, void* value, const RefVisitor& visit) {
  switch (type.tag) {
    case FieldType::Ref: visit(*static_cast<RefBase*>(value)); break;
    case FieldType::List:
      // The size is taken once, so a visitor must not resize the list.
      for (size_t i = 0, n = type.size(value); i < n; ++i) VisitRefs(*type.element, type.at(value, i), visit);
      break;
    case FieldType::Alias: VisitRefs(*type.element, type.at(value, 0), visit); break;
    case FieldType::Record:
      for (const FieldInfo& f : type.fields()) VisitRefs(*f.type, f.In(value), visit);
      break;
    case FieldType::Custom: type.visit(value, visit); break;
    default: break;
  }
}

}  // namespace platform
