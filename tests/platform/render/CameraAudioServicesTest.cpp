// The camera's screen rays, audio sources and the local services.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Haptics.h"
#include "platform/services/SocialService.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

TEST(Camera, ScreenPointsAndRaysAgree) {
  EngineWorld world;
  // From 10 up and 10 back, a pitch of 45 degrees looks straight at the origin.
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Cam", "position": [0, 10, -10], "rotation": [45, 0, 0],
                                          "components": [{"class": "Camera", "fieldOfView": 60}]}]})"))
      << world.lastError;
  Camera* cam = Camera::Main(world.scene());
  ASSERT_NE(cam, nullptr);
  const Ray centre = cam->ScreenPointToRay(Vec2(540, 960));
  EXPECT_NEAR(glm::length(centre.direction - cam->transform().forward()), 0.0f, 1e-5f);
  // The ray through the centre of the screen meets the ground at the origin.
  const Vec3 hit = centre.origin + centre.direction * (centre.origin.y / -centre.direction.y);
  // The direction's y is about -0.707, so the ray runs 10 / 0.707, about 14.14 units, to reach the
  // ground.
  EXPECT_NEAR(glm::length(hit), 0.0f, 1e-3f);
  // Every point along a pixel's ray must project back to that pixel; 7 is just some distance along
  // it. Points off the centre, on both sides, would show a flipped or swapped axis.
  for (Vec2 p : {Vec2(100, 300), Vec2(1000, 1800)}) {
    const Ray r = cam->ScreenPointToRay(p);
    const Vec3 s = cam->WorldToScreenPoint(r.origin + r.direction * 7.0f);
    EXPECT_NEAR(s.x, p.x, 1e-2f);
    EXPECT_NEAR(s.y, p.y, 1e-2f);
  }
  // Upper half of the screen looks further up.
  EXPECT_GT(cam->ScreenPointToRay(Vec2(540, 1500)).direction.y, centre.direction.y);
}

// The clip lasts 0.5 seconds, or 30 steps of a sixtieth: still playing after 29, done after one
// more.
TEST(AudioSource, ReportsPlayingForTheClipsLengthInGameTime) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(R"({"assets": {"sounds": {"Shot": {"layers": [{"wave": "noise", "length": 0.5}]}}},
                             "objects": [{"name": "Hero", "components": [{"class": "AudioSource", "clip": "Shot"}]}]})"))
      << world.lastError;
  auto* source = world.scene().Find("/Hero")->GetComponent<AudioSource>();
  world.Step();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  world.Step(29);
  EXPECT_TRUE(source->isPlaying());
  // With game time stopped, 100 steps use up none of the clip, though they are over three times
  // its length.
  world.engine.time().timeScale = 0;
  world.Step(100);
  EXPECT_TRUE(source->isPlaying());
  world.engine.time().timeScale = 1;
  world.Step(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST(RenderSettings, ComeFromTheSceneFile) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(R"({"assets": {"materials": {"Sky": {"color": "#336699"}}},
                             "renderSettings": {"fog": true, "fogColor": [0.1, 0.2, 0.3, 1], "fogStartDistance": 5,
                                                "fogEndDistance": 60, "skybox": "Sky", "reflectionIntensity": 0.4}})"))
      << world.lastError;
  const auto& v = RenderSettings::Of(world.scene()).values;
  EXPECT_TRUE(v.fog);
  EXPECT_FLOAT_EQ(v.fogEndDistance, 60);
  // Compares addresses: the name in the settings must lead to the scene's own asset, not to a
  // copy.
  EXPECT_EQ(v.skybox.get(), world.scene().FindAsset("Sky"));
  EXPECT_FLOAT_EQ(v.reflectionIntensity, 0.4f);
}

TEST(Services, LocalOnesRecordWhatTheGameAsked) {
  EngineWorld world;
  world.engine.haptics().PlayRigidImpact();
  // The cast is unchecked, so it holds only while the engine's default haptics are the local ones.
  EXPECT_EQ(static_cast<LocalHaptics&>(world.engine.haptics()).rigidImpacts, 1);
  bool completed = false;
  EXPECT_FALSE(world.engine.social().IsInitialized());
  world.engine.social().Initialize([&] { completed = true; }, nullptr);
  // No step is run in between: the local service calls back before Initialize returns.
  EXPECT_TRUE(completed);
  EXPECT_TRUE(world.engine.social().IsInitialized());
}

}  // namespace
