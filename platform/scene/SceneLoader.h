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

#include <string>
#include <string_view>

namespace platform {

class Scene;

// Fills an empty, not yet begun scene. False with a message on failure.
bool LoadSceneFile(Scene& scene, const std::string& path, std::string& error);
bool LoadSceneText(Scene& scene, std::string_view text, const std::string& fileLabel,
                   std::string& error);

}  // namespace platform
