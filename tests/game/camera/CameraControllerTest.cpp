// The camera's flight from the menu view to the fight pose.
#include "game/camera/CameraController.h"

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"
#include "game/flow/UIController.h"
#include "support/TestWorld.h"

using namespace platform;
using game::UIController;
using testing_support::FlowScene;
using testing_support::FlowSceneOptions;
using testing_support::TestWorld;

namespace {

// Frames from StartGame until the fight starts, or -1 within the limit.
int FramesUntilFight(const FlowSceneOptions& o, int limit, TestWorld& world) {
  EXPECT_TRUE(world.Load(FlowScene(o))) << world.lastError;
  // The scene runs one frame before StartGame, and that frame is not counted.
  world.Step();
  auto* ui = world.scene().FindObjectOfType<UIController>();
  ui->StartGame();
  // The flag can already be set when StartGame returns. That case gives 0, while 1 means the fight
  // began during the first Step after the call.
  if (ui->isStartGame) return 0;
  for (int frame = 1; frame <= limit; ++frame) {
    world.Step();
    if (ui->isStartGame) return frame;
  }
  return -1;
}

TEST(CameraController, TenUnitsAtSpeedTwoTakeFiveSecondsThenThePitchDecides) {
  TestWorld world;
  FlowSceneOptions o;
  o.speedCamera = 2;
  o.cameraPosition = "[0, 10, -20]";
  o.fightPosition = "[0, 10, -10]";
  o.cameraRotation = "[50, 0, 0]";
  o.fightRotation = "[35, 0, 0]";
  // The limit is far above the expected 300, so a flight that is too slow reports its real frame
  // count instead of -1.
  const int frames = FramesUntilFight(o, 2000, world);
  // 5 s of movement is 300 frames; the pitch (falling from 50) has long dropped below 36 by then.
  EXPECT_EQ(frames, 300);
  const Transform& t = world.scene().Find("/Camera")->transform();
  EXPECT_TRUE(PositionsEqual(t.localPosition, Vec3(0, 10, -10)));
}

// The pitch loses its fraction before it is compared with the target: 35.99 becomes 35 and matches
// 35, while no whole number can equal 30.5.
TEST(CameraController, TheTruncatedPitchMustMatch) {
  struct Case {
    const char* start;
    const char* target;
    bool arrives;
  } cases[] = {
      {"[35.99, 0, 0]", "[35, 0, 0]", true},   // already at 35.99: truncates to 35
      {"[50, 0, 0]", "[30.5, 0, 0]", false},   // a target that is not whole never matches
      {"[20, 0, 0]", "[35, 0, 0]", true},      // from below, too
  };
  for (const Case& c : cases) {
    TestWorld world;
    FlowSceneOptions o;
    // The camera starts at the fight position, so the pitch alone decides whether the fight
    // starts.
    o.cameraPosition = o.fightPosition;
    o.cameraRotation = c.start;
    o.fightRotation = c.target;
    // The case that never matches uses up all 1200 frames, 20 seconds of game time, and returns
    // -1.
    const int frames = FramesUntilFight(o, 1200, world);
    // Any count from 0 up is an arrival, so a pose that matches within StartGame itself passes
    // too.
    EXPECT_EQ(frames >= 0, c.arrives) << c.start << " -> " << c.target << ": " << frames;
  }
}

TEST(CameraController, AlreadyAtTheFightPoseStartsTheFightWithStartGame) {
  TestWorld world;
  FlowSceneOptions o;
  o.cameraPosition = o.fightPosition;
  o.cameraRotation = o.fightRotation;
  EXPECT_EQ(FramesUntilFight(o, 10, world), 0);
}

// With the default options the camera has 10 units to cover at speed 10, about 60 frames. After 3
// steps it is still on its way, so standing still later can only come from the frozen time.
TEST(CameraController, TheMoveHoldsStillWhileTimeIsFrozen) {
  TestWorld world;
  ASSERT_TRUE(world.Load(FlowScene())) << world.lastError;
  world.Step();
  world.scene().FindObjectOfType<UIController>()->StartGame();
  world.Step(3);
  const Vec3 at = world.scene().Find("/Camera")->transform().localPosition;
  world.engine.time().timeScale = 0;
  world.Step(30);
  // The comparison is exact, with no tolerance, because even a tiny drift over the 30 frames would
  // mean the move still advances.
  EXPECT_EQ(world.scene().Find("/Camera")->transform().localPosition, at);
}

TEST(CameraController, ADragonFlightMoveToWhereItIsEndsAtOnce) {
  TestWorld world;
  ASSERT_TRUE(world.Load(FlowScene())) << world.lastError;
  world.Step();
  auto* rig = world.scene().FindObjectOfType<game::CameraController>();
  rig->StartChangedPostionCameraDragonFly(rig->transform().localPosition);
  // The count is read with no Step after the call: a move of zero length must leave no routine
  // behind. The move one unit up, below, must leave exactly one.
  EXPECT_EQ(world.scene().PendingRoutineCount(), 0u);
  rig->StartChangedPostionCameraDragonFly(rig->transform().localPosition + Vec3(0, 1, 0));
  EXPECT_EQ(world.scene().PendingRoutineCount(), 1u);
}

}  // namespace
