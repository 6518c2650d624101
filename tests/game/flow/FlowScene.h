// A small fight scene for the flow's tests: the flow object, the windows, the camera rig and a
// hero, with as many environments and coin pictures as a test asks for.
#pragma once

#include <string>

namespace testing_support {

// Turns a handful of options into the JSON text of a scene, which a test passes to
// TestWorld::Load. Positions and rotations are pasted in unquoted, so each must be a valid JSON
// array. With the defaults the camera has 10 units to fly at speed 10, about one second, and 15
// degrees of pitch to lose. The two counts each drive a list of references and the objects they
// point to, and the two sides must keep matching names.
struct FlowSceneOptions {
  // The index is also the decimal of the fog's red, 0.0 to 0.9, so reds stay distinct only up to
  // ten levels: 10 would give 0.10, the same as 1.
  int levels = 4;
  int coinPictures = 5;
  std::string cameraPosition = "[0, 10, -20]";  // the menu view
  std::string cameraRotation = "[50, 0, 0]";
  std::string fightPosition = "[0, 10, -10]";
  std::string fightRotation = "[35, 0, 0]";
  float speedCamera = 10.0f;
};

inline std::string FlowScene(const FlowSceneOptions& o = {}) {
  std::string levels, roots, coins, coinPaths;
  // Values differ by level so a test can tell which one was applied: level 2 has Sky2, fog from 12
  // to 52 and an intensity of 2.5.
  for (int i = 0; i < o.levels; ++i) {
    const std::string n = std::to_string(i);
    levels += std::string(i ? "," : "") + R"({"level": "/Env)" + n + R"(", "skybox": "Sky)" + n +
              R"(", "fogColor": [0.)" + n + R"(, 0.5, 0.5, 1], "fogStart": )" + std::to_string(10 + i) +
              R"(, "fodEnd": )" + std::to_string(50 + i) + R"(, "intensityMultiplier": )" + std::to_string(0.5 + i) + "}";
    // Each root begins with a comma because the list follows the Hero object; with no levels it is
    // empty and the JSON stays valid.
    roots += R"(, {"name": "Env)" + n + R"(", "active": false})";
  }
  std::string skies;
  // At least one sky is written, so Sky0 exists even with no levels.
  for (int i = 0; i < std::max(o.levels, 1); ++i) skies += std::string(i ? "," : "") + "\"Sky" + std::to_string(i) + "\": {}";
  for (int i = 0; i < o.coinPictures; ++i) {
    coins += std::string(i ? "," : "") + R"({"name": "Coin)" + std::to_string(i) + R"(", "active": false})";
    // The path must follow the nesting in the scene below, Win, then Coins, then the picture, or
    // the reference would point to nothing.
    coinPaths += std::string(i ? "," : "") + "\"/UI/Win/Coins/Coin" + std::to_string(i) + "\"";
  }
  return R"({
  "assets": {"materials": {)" + skies + R"(}},
  "objects": [
    {"name": "Flow", "components": [
      {"class": "UIController", "gameUI": "/UI/Game", "menuUI": "/UI/Menu", "loseWindow": "/UI/Lose", "marks": "/Marks",
       "canvasBoss": "/BossCanvas", "header": "/UI/Header", "coinsText": "/UI/Header/Coins", "winCoins": "/UI/Win/Reward",
       "coinObject": "/UI/Win/CoinPicture", "winWindow": "/UI/Win", "animationCoinsWin": [)" + coinPaths + R"(],
       "spellsPlacement": "/Spells"},
      {"class": "LevelController", "levels": [)" + levels + R"(]}]},
    {"name": "UI", "components": [{"class": "Canvas"}], "children": [
      {"name": "Game", "active": false},
      {"name": "Menu"},
      {"name": "Header", "children": [{"name": "Coins", "components": [{"class": "TextLabel"}]}]},
      {"name": "Win", "active": false, "children": [
        {"name": "Reward", "components": [{"class": "TextLabel"}]}, {"name": "CoinPicture", "active": false},
        {"name": "Coins", "children": [)" + coins + R"(]}]},
      {"name": "Lose", "active": false}]},
    {"name": "Marks"}, {"name": "Spells"}, {"name": "BossCanvas", "active": false},
    {"name": "Camera", "position": )" + o.cameraPosition + R"(, "rotation": )" + o.cameraRotation + R"(, "components": [
      {"class": "CameraController", "cameraTransformGamePlay": )" + o.fightPosition + R"(, "cameraRotationGamePlay": )" +
         o.fightRotation + R"(, "speedCamera": )" + std::to_string(o.speedCamera) + R"(}]},
    {"name": "Hero", "components": [{"class": "HeroController"}, {"class": "HeroMovement"}]})" + roots + R"(
  ]})";
}

}  // namespace testing_support
