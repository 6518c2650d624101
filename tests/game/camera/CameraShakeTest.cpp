// The camera shake, and the boss's dragon flight that moves the camera out and back.
#include "game/camera/CameraShake.h"

#include <gtest/gtest.h>

#include <string>

#include "app/AutoPlayer.h"
#include "game/boss/BossController.h"
#include "game/camera/CameraController.h"
#include "game/flow/UIController.h"
#include "game/hazards/AttackDragonController.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// The argument is spliced in after a trailing comma, so it must hold at least one JSON member and
// no comma at its end. The shake's start position repeats the camera's own, so any difference a
// test measures from (0, 9, -17) is the shake's displacement.
std::string ShakeScene(const std::string& shake) {
  return R"({"objects": [
    {"name": "Camera", "position": [0, 9, -17], "components": [{"class": "Camera"},
      {"class": "CameraController", "cameraTransformGamePlay": [0, 9, -17], "cameraTransformDragonFly": [0, 15, -25],
       "speedCameraDragonFly": 6}]},
    {"name": "Quake", "components": [{"class": "CameraShake", "startPositionCamera": [0, 9, -17], )" + shake + R"(}]}]})";
}

// Returns a copy, so a position kept from one frame can be compared after later steps have moved
// the camera.
Vec3 CameraAt(TestWorld& w) { return w.scene().Find("/Camera")->transform().localPosition; }

TEST(CameraShake, PushesTheCameraUpAndRightThenGlidesBack) {
  TestWorld world;
  ASSERT_TRUE(world.Load(ShakeScene(R"("durationShake": 0.5, "magnitude": 1, "noize": 2)")));
  world.Step();
  const Vec3 shaken = CameraAt(world);
  // Only lower bounds: the push depends on the noise and may be nearly nothing, but it goes
  // towards positive x and y and leaves the depth alone.
  EXPECT_GE(shaken.x, 0.0f);
  EXPECT_GE(shaken.y, 9.0f);
  EXPECT_FLOAT_EQ(shaken.z, -17.0f);
  // At 60 frames a second the first 30 steps cover the 0.5 s shake; the other 60 leave a second
  // for the glide back.
  world.Step(30 + 60);
  EXPECT_TRUE(PositionsEqual(CameraAt(world), Vec3(0, 9, -17)));
  // A routine still pending here would mean the shake goes on running after the camera has come to
  // rest.
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);
}

TEST(CameraShake, WithoutNoiseTheDisplacementHoldsAndNoDurationOnlyGlidesBack) {
  TestWorld world;
  ASSERT_TRUE(world.Load(ShakeScene(R"("durationShake": 0.5, "magnitude": 1, "noize": 0)")));
  world.Step();
  const Vec3 first = CameraAt(world);
  // Ten frames are about 0.17 s, well inside the 0.5 s shake, so the glide back has not begun.
  // Exact equality also shows that the push does not add up from frame to frame.
  world.Step(10);
  EXPECT_EQ(CameraAt(world), first);
  EXPECT_NEAR(first.x, 0.5f, 1e-5f);  // noise at the origin reads 0.5

  TestWorld still;
  ASSERT_TRUE(still.Load(ShakeScene(R"("durationShake": 0, "magnitude": 1, "noize": 1)")));
  still.Step();
  EXPECT_TRUE(PositionsEqual(CameraAt(still), Vec3(0, 9, -17)));
  EXPECT_EQ(still.scene().PendingRoutineCount(), 0u);
}

TEST(DragonFlight, TheBodyFliesToWhereTheHeroStoodArmsTheBlastAndFliesBack) {
  TestWorld world;
  // The camera's two places are 6 apart in height and 8 in depth, so 10 m; at 60 m/s that takes
  // about 10 frames, well within the waits below. The spell's 10 s outlast the whole test, so the
  // blast can still be looked up after the flight.
  ASSERT_TRUE(world.Load(R"({
    "templates": [{"name": "Dragon", "children": [{"name": "Blast", "components": [
      {"class": "MeshCollider", "enabled": false},
      {"class": "AttackDragonController", "layerDamageObject": 2048, "damageSpell": 40, "timeToDestroySpell": 10}]}]}],
    "objects": [
      {"name": "Camera", "position": [0, 9, -17], "components": [{"class": "Camera"},
        {"class": "CameraController", "cameraTransformGamePlay": [0, 9, -17], "cameraTransformDragonFly": [0, 15, -25],
         "speedCameraDragonFly": 60}]},
      {"name": "Spells"},
      {"name": "Hero", "position": [0, 0, -6], "components": [{"class": "HeroController"}]},
      {"name": "Boss", "components": [{"class": "BossController", "speedFly": 12, "effectDragonPrefab": "Dragon",
                                       "spellsPlacement": "/Spells", "healthPointSlider": "/Bar",
                                       "otherSkinsBoss": [{}], "skins": ["/Boss/Body"]}],
       "children": [{"name": "Body"}]},
      {"name": "Bar", "components": [{"class": "Slider"}]}
    ]})")) << world.lastError;
  world.Step();
  auto* boss = world.scene().FindObjectOfType<game::BossController>();
  SceneObject& body = *world.scene().Find("/Boss/Body");
  boss->StartFlyDragon();
  boss->AttackDragon();
  // The hero steps away: the blast stays where it stood.
  world.scene().Find("/Hero")->transform().SetPosition(Vec3(4, 0, -6));
  world.Step(29);  // 6 m at 12 m/s
  // The hero has been at x = 4 since before the first of these frames, so arriving at x = 0 shows
  // the target was taken during the calls above and not followed afterwards.
  EXPECT_TRUE(PositionsEqual(body.transform().position(), Vec3(0, 0, -6)));
  // The first child of Spells is the spawned Dragon, and its first child is the Blast. The
  // template has the collider disabled, so arrival alone must not arm it.
  auto* blast = world.scene().Find("/Spells")->GetChild(0)->GetChild(0)->GetComponent<MeshCollider>();
  EXPECT_FALSE(blast->enabled());
  world.Step(31);
  EXPECT_TRUE(blast->enabled());
  EXPECT_TRUE(PositionsEqual(world.scene().Find("/Camera")->transform().localPosition, Vec3(0, 15, -25)));
  // Both returns share the next 31 frames: the body has 6 m to cover at 12 m/s, half a second, and
  // the camera its 10 m at 60 m/s.
  boss->StartRoutine(boss->FlyBackCoroutine());
  boss->EndFlyDragon();
  world.Step(31);
  EXPECT_TRUE(PositionsEqual(body.transform().position(), Vec3(0)));
  EXPECT_TRUE(PositionsEqual(world.scene().Find("/Camera")->transform().localPosition, Vec3(0, 9, -17)));
}

// The shipped arena played by the bot through a fight with a dragon attack: while the fight runs
// the camera only ever glides, out to the dragon-flight view and back, never leaping there in one
// frame (the blast's jolt comes once the camera is out, about the view it shakes around).
TEST(DragonFlight, TheShippedCameraGlidesOutAndBackWithoutALeap) {
  TestWorld world;
  app::AutoPlayer bot(app::AutoStyle::Careless, 7);
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  // Written out here and not read from the scene: if the arena's dragon view moves a metre or more
  // from this point, flewOut may stay false and the test fails even though the camera glides well.
  const Vec3 dragonView(0, 16, -24);
  bool wasRunning = false, flewOut = false;
  Vec3 last(0.0f);
  // Stops at the third recorded fight, or after 9000 frames, which is 150 s of play.
  for (int frame = 0; frame < 9000 && bot.fights().size() < 3; ++frame) {
    bot.BeforeFrame(world.engine);
    world.Step();
    bot.AfterFrame(world.engine);
    // Looked up afresh each frame, because going on to the next fight reloads the scene and
    // pointers kept from the old one would dangle.
    const auto* ui = world.scene().FindObjectOfType<game::UIController>();
    const Camera* camera = Camera::Main(world.scene());
    const bool running = ui && camera && ui->isStartGame;
    if (!running) {
      // Makes the next fight's first frame only record a position, so a camera moved between
      // fights does not count as a leap.
      wasRunning = false;
      continue;
    }
    const Vec3 at = camera->transform().localPosition;
    // Gliding at 8 m/s, a jolt's first push at most half a metre.
    if (wasRunning) {
      // One frame of gliding is 8 / 60, about 0.13 m; with a jolt of 0.5 m that makes 0.63 m, just
      // under the limit.
      ASSERT_LT(Distance(at, last), 0.7f) << "frame " << frame << " from " << last.y << "," << last.z;
    }
    if (Distance(at, dragonView) < 1.0f) flewOut = true;
    last = at;
    wasRunning = true;
  }
  // Without this the test would also pass when the camera never left its place.
  EXPECT_TRUE(flewOut) << "no dragon attack came";
}

}  // namespace
