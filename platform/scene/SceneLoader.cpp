#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "platform/scene/SceneHost.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

const char* JsonTypeName(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    default: return "an unexpected value";
  }
}

namespace {

class Loader {
 public:
  Loader(Scene& scene, std::string file) : scene_(scene), registry_(scene.engine().registry()), file_(std::move(file)) {}

  void Load(const Json& root) {
    ctx_.where = file_;
    if (!root.is_object()) ctx_.Fail("the scene must be a JSON object");
    for (const auto& [key, value] : root.items()) {
      if (key == "templates" || key == "objects" || key == "assets") continue;
      ctx_.where = file_ + ": " + key;
      SceneSystem* reader = nullptr;
      for (const auto& system : scene_.systems()) {
        const char* section = system->SectionName();
        if (section && key == section) reader = system.get();
      }
      if (!reader) ctx_.Fail("unknown section");
      reader->ReadSection(value, ctx_);
    }
    if (root.contains("assets")) ReadAssets(root["assets"]);
    if (root.contains("templates")) ReadObjects(root["templates"], nullptr, true, "templates");
    if (root.contains("objects")) ReadObjects(root["objects"], nullptr, false, "objects");
    for (const RefRequest& r : ctx_.refs) {
      std::string problem;
      const Object* target = r.resolve(scene_, r.path, problem);
      if (!target) throw LoadError(r.where + ": " + problem);
      RefAccess::Retarget(*r.ref, target);
    }
    for (const auto& step : ctx_.deferred) step(scene_);
    for (const auto& asset : scene_.assets()) {
      const std::string problem = asset->Validate(registry_);
      if (!problem.empty()) throw LoadError(file_ + ": assets: " + asset->name + ": " + problem);
    }
    for (const auto& [component, where] : loaded_) {
      const std::string problem = component->Validate(registry_);
      if (!problem.empty()) throw LoadError(where + ": " + problem);
    }
  }

 private:
  void ReadAssets(const Json& assets) {
    ctx_.where = file_ + ": assets";
    if (!assets.is_object()) ctx_.Fail(std::string("expected an object of asset kinds, got ") + JsonTypeName(assets));
    for (const auto& [kind, entries] : assets.items()) {
      ctx_.where = file_ + ": assets: " + kind;
      const AssetKindInfo* info = registry_.FindAssetKind(kind);
      if (!info) ctx_.Fail("unknown kind of asset");
      if (!entries.is_object()) ctx_.Fail(std::string("expected an object of named assets, got ") + JsonTypeName(entries));
      for (const auto& [name, value] : entries.items()) {
        ctx_.where = file_ + ": assets: " + kind + ": " + name;
        if (scene_.FindAsset(name)) ctx_.Fail("another asset has this name");
        std::unique_ptr<Asset> asset = info->create();
        asset->name = name;
        info->read(*asset, value, ctx_);
        scene_.AddAsset(std::move(asset));
      }
    }
  }

  void ReadObjects(const Json& list, SceneObject* parent, bool templates, const std::string& where) {
    if (!list.is_array()) {
      ctx_.where = file_ + ": " + where;
      ctx_.Fail(std::string("expected a list of objects, got ") + JsonTypeName(list));
    }
    for (size_t i = 0; i < list.size(); ++i) {
      ReadObject(list[i], parent, templates, where + "[" + std::to_string(i) + "]");
    }
  }

  void ReadObject(const Json& j, SceneObject* parent, bool asTemplate, const std::string& where) {
    ctx_.where = file_ + ": " + where;
    if (!j.is_object()) ctx_.Fail(std::string("expected an object, got ") + JsonTypeName(j));
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      ctx_.Fail("every object needs a \"name\" string");
    }
    const std::string name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos) ctx_.Fail("an object name cannot hold '/'");
    SceneObject& o = asTemplate && !parent ? scene_.CreateTemplate(name) : scene_.CreateObject(name, parent);
    const std::string path = o.Path();
    for (const auto& [key, value] : j.items()) {
      ctx_.where = file_ + ": " + path + ": " + key;
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "layer") {
        int layer = 0;
        FieldTraits<int>::Read(value, layer, ctx_);
        if (layer < 0 || layer > 31) ctx_.Fail("a layer is a number from 0 to 31");
        o.layer = layer;
      } else if (key == "active") {
        bool active = true;
        FieldTraits<bool>::Read(value, active, ctx_);
        o.SetActive(active);
      } else if (key == "navigationStatic") {
        FieldTraits<bool>::Read(value, o.navigationStatic, ctx_);
      } else if (key == "position") {
        FieldTraits<Vec3>::Read(value, o.transform().localPosition, ctx_);
      } else if (key == "rotation") {
        FieldTraits<Quat>::Read(value, o.transform().localRotation, ctx_);
      } else if (key == "scale") {
        FieldTraits<Vec3>::Read(value, o.transform().localScale, ctx_);
      } else {
        ctx_.Fail("unknown field");
      }
    }
    if (j.contains("components")) {
      const Json& list = j["components"];
      ctx_.where = file_ + ": " + path + ": components";
      if (!list.is_array()) ctx_.Fail(std::string("expected a list, got ") + JsonTypeName(list));
      for (size_t i = 0; i < list.size(); ++i) ReadComponent(list[i], o, path, i);
    }
    if (j.contains("children")) ReadObjects(j["children"], &o, asTemplate, path + ": children");
  }

  void ReadComponent(const Json& j, SceneObject& o, const std::string& path, size_t index) {
    ctx_.where = file_ + ": " + path + ": components[" + std::to_string(index) + "]";
    if (!j.is_object()) ctx_.Fail(std::string("expected an object, got ") + JsonTypeName(j));
    if (!j.contains("class") || !j["class"].is_string()) ctx_.Fail("a component needs a \"class\" string");
    const std::string className = j["class"].get<std::string>();
    const ClassInfo* info = registry_.Find(className);
    if (!info) ctx_.Fail("unknown class \"" + className + "\"");
    std::unique_ptr<Component> component = info->create();
    Component& c = *component;
    // Fields are set before the component joins the scene; nothing wakes before Begin anyway.
    for (const auto& [key, value] : j.items()) {
      if (key == "class") continue;
      ctx_.where = file_ + ": " + path + ": " + className + "." + key;
      const FieldInfo* field = info->FindField(key);
      if (!field) ctx_.Fail("unknown field");
      field->read(c, value, ctx_);
    }
    loaded_.emplace_back(&c, file_ + ": " + path + ": " + className);
    o.Attach(std::move(component));
  }

  Scene& scene_;
  const Registry& registry_;
  std::string file_;
  LoadContext ctx_;
  std::vector<std::pair<const Component*, std::string>> loaded_;
};

}  // namespace

bool LoadSceneText(Scene& scene, std::string_view text, const std::string& fileLabel,
                   std::string& error) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // Line and column of the byte where parsing stopped.
    const size_t byte = std::min(static_cast<size_t>(e.byte), text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    const size_t colon = what.find(": ");
    if (what.rfind("[json.exception", 0) == 0 && colon != std::string::npos) what = what.substr(colon + 2);
    error = fileLabel + ":" + std::to_string(line) + ":" + std::to_string(column) +
            ": malformed JSON: " + what;
    return false;
  }
  try {
    Loader(scene, fileLabel).Load(root);
  } catch (const LoadError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool LoadSceneFile(Scene& scene, const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the scene file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadSceneText(scene, text.str(), path, error);
}

}  // namespace platform
