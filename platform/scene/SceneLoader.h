// Builds a scene from its JSON file: templates, objects, components and their fields, and
// references by path. On any problem the scene is left unusable and the message names the
// file, the object path and the field; the caller throws the half-built scene away.
//
//   {
//     "templates": [ { "name": "Arrow", "components": [ {"class": "ArrowController", ...} ] } ],
//     "objects": [
//       { "name": "Boss", "layer": 8, "active": true, "navigationStatic": false,
//         "position": [0, 0, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1],
//         "components": [ {"class": "BossController", "healthPointBoss": 7200} ],
//         "children": [ ... ] }
//     ]
//   }
//
// A path starting with "/" names a scene object ("/Arena/Boss/Body"); any other path starts at a
// template root ("Arrow/Tip").
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Scene;

// A scene's text and what it parses to. Every fight loads the arena anew: kept, the document is
// parsed again only when its text changed, and each load builds from the parsed values.
class SceneDocument {
 public:
  SceneDocument();
  ~SceneDocument();
  SceneDocument(SceneDocument&&) noexcept;
  SceneDocument& operator=(SceneDocument&&) noexcept;

  // Takes the text (labelled as its file in messages); false with a message when it is not
  // well-formed JSON, and then holds nothing.
  bool Parse(std::string_view text, const std::string& fileLabel, std::string& error);

 private:
  friend bool LoadSceneDocument(Scene& scene, const SceneDocument& document, std::string& error);
  std::string text_;
  std::string label_;
  std::unique_ptr<nlohmann::json> root_;
};

// Fills an empty, not yet begun scene. False with a message on failure.
bool LoadSceneDocument(Scene& scene, const SceneDocument& document, std::string& error);
bool LoadSceneText(Scene& scene, std::string_view text, const std::string& fileLabel, std::string& error);
bool LoadSceneFile(Scene& scene, const std::string& path, std::string& error);
// The same, reading the file into a document kept by the caller.
bool LoadSceneFile(Scene& scene, const std::string& path, SceneDocument& document, std::string& error);

}  // namespace platform
