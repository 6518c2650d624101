/*
 * Parses scene text into a JSON tree, then builds a scene from it. Loader first creates assets,
 * templates and objects while noting references, deferred steps and places for messages; it then
 * resolves the references, looks for template rings, checks the navigation area, runs the deferred
 * steps and validates. Problems inside Loader travel as LoadError and become a false result with a
 * message in LoadSceneDocument. The parsed document is not changed by a load, so one document can
 * build many scenes.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/ReadFile.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/FieldReading.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneSystem.h"

namespace platform {

// Finds the whole template a field names, or returns null with the reason in problem. The second
// lookup, through Find, only chooses the message. LoadChecked also compares resolvers with this
// function's address to recognise template references.
const Object* ResolveTemplate(const Scene& scene, const std::string& path, std::string& problem) {
  if (!path.empty() && path.front() == '/') {
    problem = "names the live object \"" + path + "\"; this field clones a template (a name from \"templates\")";
    return nullptr;
  }
  SceneObject* t = scene.FindTemplate(path);
  if (!t) problem = scene.Find(path) ? "\"" + path + "\" is inside a template; this field names a whole template"
                                     : "no template named \"" + path + "\"";
  return t;
}

namespace {

// Objects nest at most this deep; the file's JSON a little deeper (each level is an object and
// its list of children, and the components inside).
constexpr int kMaxObjectDepth = 64;
// Comes to 2 * 64 + 32 = 160 levels.
constexpr int kMaxJsonDepth = 2 * kMaxObjectDepth + 32;
// Every position and scale lies within this of the origin (metres); navigation-static objects
// within the navigation area.
constexpr float kMaxCoordinate = 100000.0f;
constexpr float kMaxNavigationExtent = 2000.0f;

// Climbs to the topmost parent; null gives null, which CheckTemplateRef relies on for a request
// without a template owner.
const SceneObject* RootOf(const SceneObject* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

// Serves one load: the lists it gathers point at objects and components of the scene being filled,
// so these must keep their addresses until Load returns.
class Loader {
 public:
  Loader(Scene& scene, std::string file) : scene_(scene), registry_(scene.engine().registry()), file_(std::move(file)) {}

  // Lets nothing derived from std::exception out except as a LoadError, the one type
  // LoadSceneDocument catches. A LoadError passes unchanged because its text already names the
  // place; other exceptions get the place last stored in ctx_.where.
  void Load(const Json& root) {
    try {
      LoadChecked(root);
    } catch (const LoadError&) {
      throw;
    } catch (const std::exception& e) {
      // Whatever the JSON library or the standard library objects to is the file's mistake too.
      throw LoadError(ctx_.where + ": " + e.what());
    }
  }

 private:
  // Runs the load in phases. Objects are all created before references are resolved, so a field
  // may name an object that comes later in the file, and validation comes last, so it sees final
  // references and the results of deferred steps.
  void LoadChecked(const Json& root) {
    ctx_.where = file_;
    if (!root.is_object()) ctx_.Fail("the scene must be a JSON object");
    // Layer names first: sections and fields may name layers.
    if (root.contains("layers")) {
      ctx_.where = file_ + ": layers";
      ReadLayerNames(root["layers"], ctx_);
    }
    for (const auto& [key, value] : root.items()) {
      if (key == "templates" || key == "objects" || key == "assets" || key == "layers") continue;
      ctx_.where = file_ + ": " + key;
      SceneSystem* reader = nullptr;
      for (const auto& system : scene_.systems()) {
        const char* section = system->SectionName();
        if (section && key == section) reader = system.get();
      }
      // The code here and below counts on Fail not returning: the next line uses reader without
      // another test.
      if (!reader) ctx_.Fail("unknown section");
      reader->ReadSection(JsonValue(value), ctx_);
    }
    if (root.contains("assets")) ReadAssets(root["assets"]);
    if (root.contains("templates")) ReadObjects(root["templates"], nullptr, true, "templates");
    if (root.contains("objects")) ReadObjects(root["objects"], nullptr, false, "objects");
    for (const RefRequest& r : ctx_.refs) {
      std::string problem;
      const Object* target = r.resolve(scene_, r.path, problem);
      if (!target) throw LoadError(r.where + ": " + problem);
      // Until this point the field has only a recorded request; now it gets its target.
      RefAccess::Retarget(*r.ref, target);
      // The cast holds because ResolveTemplate returns nothing but scene objects. Other resolvers
      // may yield other kinds of Object, so they must not reach it.
      if (r.resolve == &ResolveTemplate) CheckTemplateRef(r, static_cast<const SceneObject*>(target));
    }
    CheckTemplateCycles();
    CheckNavigationArea();
    // Deferred steps run with references in place and before validation, which may depend on what
    // they set.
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

  // A template field inside a template may not name that same template: the clone would point at
  // itself, a live object, and clone itself again when it wakes.
  void CheckTemplateRef(const RefRequest& r, const SceneObject* target) {
    const SceneObject* ownerRoot = RootOf(r.templateOwner);
    if (ownerRoot == target) {
      throw LoadError(r.where + ": names \"" + r.path + "\", the template this field belongs to");
    }
    if (ownerRoot && ownerRoot->IsTemplate()) templateEdges_[ownerRoot].push_back({target, &r});
  }

  // Templates that clone each other in a ring would clone without end. A depth-first walk with
  // its own stack: a long chain of templates must not run out of the call stack.
  void CheckTemplateCycles() {
    // Open means on the path now being walked, Done means fully explored without a ring. With A to
    // B and B to A, the walk opens A, then B, and finds A still Open: a ring. If A names B and C
    // and both name D, D is Done at the second visit, which is allowed.
    enum class Mark { Open, Done };
    std::map<const SceneObject*, Mark> marks;
    struct Frame {
      const SceneObject* t;
      size_t next = 0;
    };
    for (const auto& [start, unused] : templateEdges_) {
      if (marks.count(start)) continue;
      std::vector<Frame> stack{{start}};
      marks[start] = Mark::Open;
      while (!stack.empty()) {
        Frame& f = stack.back();
        // For a template that names no other, this adds an empty list while the outer loop walks
        // the same map. std::map keeps iterators and references valid on insertion; a hash map or
        // vector here would not.
        const auto& edges = templateEdges_[f.t];
        if (f.next == edges.size()) {
          marks[f.t] = Mark::Done;
          stack.pop_back();
          continue;
        }
        // The edge index moves on before the push below, which may reallocate the stack and leave
        // f dangling; f is fetched afresh on the next turn.
        const auto& [target, request] = edges[f.next++];
        auto it = marks.find(target);
        if (it == marks.end()) {
          marks[target] = Mark::Open;
          stack.push_back({target});
        } else if (it->second == Mark::Open) {
          throw LoadError(request->where + ": names \"" + request->path +
                          "\", whose clones in turn clone this template again");
        }
      }
    }
  }

  // The navigation mesh is built over navigation-static objects; its grid must stay small.
  void CheckNavigationArea() {
    for (const auto& [object, where] : navigationStatic_) {
      // Position and scale are taken with the parents applied: a child at x 1500 under an
      // unrotated, unscaled parent at x 1000 stands at 2500 and is refused.
      const Vec3 p = object->transform().position();
      const Vec3 s = object->transform().lossyScale();
      // Written as a negated "within" test so that NaN, which fails every comparison, is refused
      // too.
      if (!(std::fabs(p.x) <= kMaxNavigationExtent && std::fabs(p.y) <= kMaxNavigationExtent &&
            std::fabs(p.z) <= kMaxNavigationExtent && std::fabs(s.x) <= kMaxNavigationExtent &&
            std::fabs(s.y) <= kMaxNavigationExtent && std::fabs(s.z) <= kMaxNavigationExtent)) {
        throw LoadError(where + ": navigationStatic: the object lies outside the navigation area (" +
                        std::to_string(static_cast<int>(kMaxNavigationExtent)) + " m from the origin)");
      }
    }
  }

  void CheckCoordinates(const Vec3& v) const {
    for (int i = 0; i < 3; ++i) {
      // Negated for the same reason as in CheckNavigationArea: NaN must fail. Rotation angles pass
      // through this check as well.
      if (!(std::fabs(v[i]) <= kMaxCoordinate)) {
        ctx_.Fail("values are at most " + std::to_string(static_cast<int>(kMaxCoordinate)) + " from 0");
      }
    }
  }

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
        // Names are shared across kinds, as FindAsset is given no kind: two assets of different
        // kinds cannot have the same name. Each asset joins the scene before the next is read, so
        // the check sees it.
        if (scene_.FindAsset(name)) ctx_.Fail("another asset has this name");
        std::unique_ptr<Asset> asset = info->create();
        asset->name = name;
        // The record is filled through the kind's type description, before the scene takes
        // ownership of the asset.
        ReadValue(value, *info->type, info->record(*asset), ctx_);
        scene_.AddAsset(std::move(asset));
      }
    }
  }

  // Passes an indexed place such as "objects[2]" down with each entry, because a faulty entry may
  // have no usable name to report.
  void ReadObjects(const Json& list, SceneObject* parent, bool templates, const std::string& where, int depth = 0) {
    if (!list.is_array()) {
      ctx_.where = file_ + ": " + where;
      ctx_.Fail(std::string("expected a list of objects, got ") + JsonTypeName(list));
    }
    for (size_t i = 0; i < list.size(); ++i) {
      ReadObject(list[i], parent, templates, where + "[" + std::to_string(i) + "]", depth);
    }
  }

  void ReadObject(const Json& j, SceneObject* parent, bool asTemplate, const std::string& where, int depth) {
    ctx_.where = file_ + ": " + where;
    // Depth starts at 0 for top-level entries, so levels 0 to 63 are accepted and the 65th nested
    // object is refused. This also bounds the recursion through ReadObjects.
    if (depth >= kMaxObjectDepth) {
      ctx_.Fail("objects nest at most " + std::to_string(kMaxObjectDepth) + " deep");
    }
    if (!j.is_object()) ctx_.Fail(std::string("expected an object, got ") + JsonTypeName(j));
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      ctx_.Fail("every object needs a \"name\" string");
    }
    const std::string name = j["name"].get<std::string>();
    // Paths are split at '/', so a name holding one could not be addressed.
    if (name.find('/') != std::string::npos) ctx_.Fail("an object name cannot hold '/'");
    // Only the root of a template is created as one; the objects below it are ordinary children
    // that belong to it through their parent.
    SceneObject& o = asTemplate && !parent ? scene_.CreateTemplate(name) : scene_.CreateObject(name, parent);
    const std::string path = o.Path();
    ctx_.object = &o;
    // nlohmann::json walks keys in sorted order, not file order, so no branch here may depend on
    // another having run.
    for (const auto& [key, value] : j.items()) {
      ctx_.where = file_ + ": " + path + ": " + key;
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "layer") {
        int layer = 0;
        ReadValue(value, layer, ctx_);
        if (layer < 0 || layer > 31) ctx_.Fail("a layer is a number from 0 to 31");
        o.layer = layer;
      } else if (key == "active") {
        bool active = true;
        ReadValue(value, active, ctx_);
        o.SetActive(active);
      } else if (key == "navigationStatic") {
        ReadValue(value, o.navigationStatic, ctx_);
      } else if (key == "position") {
        ReadValue(value, o.transform().localPosition, ctx_);
        CheckCoordinates(o.transform().localPosition);
      } else if (key == "rotation") {
        // Read into a temporary because the file gives three angles while the transform stores a
        // quaternion.
        Vec3 euler{0.0f};
        ReadValue(value, euler, ctx_);
        CheckCoordinates(euler);
        o.transform().localRotation = Euler(euler);
      } else if (key == "scale") {
        ReadValue(value, o.transform().localScale, ctx_);
        CheckCoordinates(o.transform().localScale);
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
    // Template objects are not collected for the navigation check; asTemplate is handed down, so
    // this holds at any depth inside a template.
    if (o.navigationStatic && !asTemplate) navigationStatic_.emplace_back(&o, file_ + ": " + path);
    if (j.contains("children")) ReadObjects(j["children"], &o, asTemplate, path + ": children", depth + 1);
  }

  // Creates the component by class name, then writes each JSON value into the member that the
  // class's FieldInfo describes. An unknown key is an error rather than ignored, so a misspelt
  // field is reported.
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
      ctx_.object = &o;
      // Handled before the field lookup because it goes through SetEnabled, not through a
      // FieldInfo.
      if (key == "enabled") {
        bool enabled = true;
        ReadValue(value, enabled, ctx_);
        c.SetEnabled(enabled);
        continue;
      }
      const FieldInfo* field = info->FindField(key);
      if (!field) ctx_.Fail("unknown field");
      ReadValue(value, *field->type, field->In(&c), ctx_);
    }
    // The address stays valid after the move below: only the owning pointer changes hands, not the
    // component.
    loaded_.emplace_back(&c, file_ + ": " + path + ": " + className);
    o.Attach(std::move(component));
  }

  Scene& scene_;
  const Registry& registry_;
  std::string file_;
  // Shared by all the reading steps. Its where must be set before each read, since both Fail and
  // the handler in Load build their messages from it.
  LoadContext ctx_;
  std::vector<std::pair<const Component*, std::string>> loaded_;
  std::vector<std::pair<const SceneObject*, std::string>> navigationStatic_;
  // Edges from a template's root to the templates its fields name. The request pointers lead into
  // ctx_.refs, so that list must not grow once edges are recorded.
  std::map<const SceneObject*, std::vector<std::pair<const SceneObject*, const RefRequest*>>> templateEdges_;
};

}  // namespace

// Defined here, where the JSON type is complete: the header only declares it, and unique_ptr needs
// the full type to destroy it.
SceneDocument::SceneDocument() = default;
SceneDocument::~SceneDocument() = default;
SceneDocument::SceneDocument(SceneDocument&&) noexcept = default;
SceneDocument& SceneDocument::operator=(SceneDocument&&) noexcept = default;

// Unchanged text keeps the parsed tree and takes just the new label. Otherwise the old tree is
// dropped before parsing, so a failure leaves the document empty.
bool SceneDocument::Parse(std::string_view text, const std::string& fileLabel, std::string& error) {
  if (root_ && text == text_) {
    label_ = fileLabel;
    return true;
  }
  root_.reset();
  text_.clear();
  Json root;
  // Deeper than any scene needs: refused while parsing, before anything is built.
  const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t, Json&) {
    // The exception leaves the parser and is caught below by its own handler. Returning true keeps
    // the value; false would make the parser discard it.
    if (depth > kMaxJsonDepth) throw std::length_error("values nest deeper than " + std::to_string(kMaxJsonDepth));
    return true;
  };
  try {
    root = Json::parse(text.begin(), text.end(), depthLimit);
  } catch (const std::length_error& e) {
    error = fileLabel + ": malformed JSON: " + e.what();
    return false;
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
    // Cuts the library's prefix and its own position, which end at the first ": ", as the place is
    // already given in front.
    if (what.rfind("[json.exception", 0) == 0 && colon != std::string::npos) what = what.substr(colon + 2);
    error = fileLabel + ":" + std::to_string(line) + ":" + std::to_string(column) +
            ": malformed JSON: " + what;
    return false;
  } catch (const Json::exception& e) {
    // A number beyond the range of a double, and the like: the message quotes the token, which
    // gives the place.
    std::string what = e.what();
    const size_t colon = what.find("] ");
    if (what.rfind("[json.exception", 0) == 0 && colon != std::string::npos) what = what.substr(colon + 2);
    std::string place;
    // Takes what stands between the first and last quote of the message; without a quoted token,
    // or if it is not found in the text, the message simply has no place.
    const size_t open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open + 1) {
      const size_t at = text.find(std::string_view(what).substr(open + 1, close - open - 1));
      if (at != std::string_view::npos) {
        const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        // Looks for the newline before the token. With "[", a newline, a space and 1e999, the
        // token is at 3 and the newline at 1, giving column 3 - 1 = 2; on the first line the
        // column is at + 1.
        const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t column = lineStart == std::string_view::npos || at == 0 ? at + 1 : at - lineStart;
        place = ":" + std::to_string(line) + ":" + std::to_string(column);
      }
    }
    error = fileLabel + place + ": malformed JSON: " + what;
    return false;
  }
  // Text and tree are stored together, only after a full parse, so the shortcut at the top never
  // pairs a text with another text's tree.
  root_ = std::make_unique<Json>(std::move(root));
  text_ = text;
  label_ = fileLabel;
  return true;
}

// On failure the scene keeps whatever was built up to that point; nothing is rolled back here.
bool LoadSceneDocument(Scene& scene, const SceneDocument& document, std::string& error) {
  if (!document.root_) {
    error = "no scene was read";
    return false;
  }
  try {
    Loader(scene, document.label_).Load(*document.root_);
  } catch (const LoadError& e) {
    error = e.what();
    return false;
  }
  return true;
}

// The document lives just for this call, so the parsed tree is not reused.
bool LoadSceneText(Scene& scene, std::string_view text, const std::string& fileLabel, std::string& error) {
  SceneDocument document;
  return document.Parse(text, fileLabel, error) && LoadSceneDocument(scene, document, error);
}

bool LoadSceneFile(Scene& scene, const std::string& path, SceneDocument& document, std::string& error) {
  std::string text, problem;
  // A failed read returns before Parse, so the caller's document keeps its earlier content.
  if (!ReadInputFile(path, text, problem)) {
    error = path + ": cannot load the scene: " + problem;
    return false;
  }
  return document.Parse(text, path, error) && LoadSceneDocument(scene, document, error);
}

bool LoadSceneFile(Scene& scene, const std::string& path, std::string& error) {
  SceneDocument document;
  return LoadSceneFile(scene, path, document, error);
}

}  // namespace platform
