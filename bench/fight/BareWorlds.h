// Bare engines rebuilt from a running scene, to set the engine's own work beside: a Bullet world
// of the same shapes, bodies, layers and poses, kept as the engine keeps its own (the bodies it
// holds held where they are, colliders on a free body taken along; the broadphase margin the
// engine sets is Bullet's for the whole process), and a Detour crowd on the same mesh with the
// same agents walking on from where they are: the same paths and speeds.
#pragma once

#include <memory>

namespace platform {
class PhysicsWorld;
class NavigationSystem;
}  // namespace platform

namespace fight_bench {

class BareBullet {
 public:
  explicit BareBullet(const platform::PhysicsWorld& from);
  ~BareBullet();
  // Takes where the engine will put what follows its object (the bodies it holds or moves, the
  // colliders on their own) at its next step: the next Step puts them there (else where they
  // were copied), at the speed they were carried.
  void TakePoses(const platform::PhysicsWorld& from, float dt);
  // Lets go of the copies of what the engine has dropped or made again since (a contact's handler
  // may do so within the engine's step): their shapes are gone with them. TakePoses does it too.
  void DropGone(const platform::PhysicsWorld& from);
  void Step(float dt);
  int manifolds() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

class BareCrowd {
 public:
  explicit BareCrowd(const platform::NavigationSystem& from);
  ~BareCrowd();
  void Update(float dt);
  int agents() const { return agents_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  int agents_ = 0;
};

}  // namespace fight_bench
