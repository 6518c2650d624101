// The physics tests' scene: the engine's world with an empty scene and a 40 m floor.
#pragma once

#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineWorld.h"

namespace testing_support {

class FloorScene {
 public:
  void Build(int floorLayer) {
    scene = &world.Empty();
    physics = platform::PhysicsWorld::Of(*scene);
    platform::SceneObject& floor = Hidden("Floor");
    floor.layer = floorLayer;
    floor.transform().localPosition = platform::Vec3(0, -0.5f, 0);
    floor.AddComponent<platform::BoxCollider>().size = platform::Vec3(40, 1, 40);
    floor.SetActive(true);
  }

  // Colliders take their shape when they join the world: configure them on a hidden object.
  platform::SceneObject& Hidden(const std::string& name, platform::SceneObject* parent = nullptr) {
    platform::SceneObject& o = scene->CreateObject(name, parent);
    o.SetActive(false);
    return o;
  }

  EngineWorld world;
  platform::Scene* scene = nullptr;
  platform::PhysicsWorld* physics = nullptr;
};

}  // namespace testing_support
