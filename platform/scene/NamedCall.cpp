#include "platform/scene/NamedCall.h"

#include "platform/scene/SceneHost.h"
#include "platform/scene/Scene.h"

namespace platform {

void NamedCall::Invoke() const { Invoke(argument); }

void NamedCall::Invoke(const CallArgument& value) const {
  Component* c = component.get();
  if (!c || c->IsDestroyed() || !resolved) return;
  resolved->call(*c, value);
}

std::string ResolveNamedCall(const Registry& registry, NamedCall& call) {
  SceneObject* target = call.target.get();
  if (!target) return "the call has no target";
  for (const auto& c : target->components()) {
    const ClassInfo* info = registry.Find(TypeOf(*c));
    const OperationInfo* op = info ? info->FindOperation(call.operation) : nullptr;
    if (op) {
      call.component = Ref<Component>(c.get());
      call.resolved = op;
      return {};
    }
  }
  return "no component of \"" + target->Path() + "\" has an operation \"" + call.operation + "\"";
}

void FieldTraits<NamedCall>::Read(const Json& j, NamedCall& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail(std::string("expected {\"target\", \"operation\"}, got ") + JsonTypeName(j));
  const std::string where = ctx.where;
  for (const auto& [key, value] : j.items()) {
    ctx.where = where + "." + key;
    if (key == "target") {
      FieldTraits<Ref<SceneObject>>::Read(value, out.target, ctx);
    } else if (key == "operation") {
      FieldTraits<std::string>::Read(value, out.operation, ctx);
    } else if (key == "argument") {
      FieldTraits<CallArgument>::Read(value, out.argument, ctx);
    } else {
      ctx.Fail("unknown field");
    }
  }
  ctx.where = where;
  if (!j.contains("target") || !j.contains("operation")) ctx.Fail("a call needs \"target\" and \"operation\"");
  NamedCall* call = &out;
  ctx.deferred.push_back([call, where](const Scene& scene) {
    const std::string problem = ResolveNamedCall(scene.engine().registry(), *call);
    if (!problem.empty()) throw LoadError(where + ": " + problem);
  });
}

}  // namespace platform
