// The sound and vibration switch, and the start-up of the analytics and social services.
#include <gtest/gtest.h>

#include "game/flow/SoundVibrationController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Graphic.h"
#include "support/FakeSocialService.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::FakeSocialService;
using testing_support::TestWorld;

namespace {

// One scene serves both suites: a switch in the middle of a canvas, and an object that starts the
// analytics and social services. The Services tests therefore load the switch too, and the Switch
// tests start the services.
constexpr const char* kSwitchScene = R"({
  "assets": {"sprites": {"On": {"shape": "speaker"}, "Off": {"shape": "speakerMuted"}}},
  "objects": [
    {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
      {"name": "Switch", "components": [{"class": "UIRect", "anchoredPosition": [0, 0]}, {"class": "Image"},
                                        {"class": "SoundVibrationController", "soundOn": "On", "soundOff": "Off"}]}]},
    {"name": "Services", "components": [{"class": "AnalyticsManager"}, {"class": "SocialSdkManager"}]}
  ]})";

// Start is called by each test, not by SetUp, so that stored flags can be written before the
// switch reads them. The image pointer is null until then.
class Switch : public ::testing::Test {
 protected:
  void Start() {
    ASSERT_TRUE(world.Load(kSwitchScene)) << world.lastError;
    world.Step();
    image = world.scene().Find("/Canvas/Switch")->GetComponent<Image>();
  }
  // Press and release are queued before a single step, so one call makes one complete tap and
  // flips the switch once.
  void Tap() {
    // The switch sits in the middle of the screen.
    world.engine.input().Push({PointerEvent::Kind::Down, Vec2(540, 960)});
    world.engine.input().Push({PointerEvent::Kind::Up, Vec2(540, 960)});
    world.Step();
  }
  TestWorld world;
  Image* image = nullptr;
};

TEST_F(Switch, AFreshInstallTurnsBothOnAndOneTapTurnsBothOff) {
  Start();
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 1);
  EXPECT_EQ(world.prefs.ReadInt("VibrationEnable"), 1);
  EXPECT_EQ(image->sprite.get(), world.scene().FindAsset("On"));
  EXPECT_EQ(world.engine.audio().masterVolume, 1.0f);
  // Counted after the start, which may commit the defaults, so that the difference belongs to the
  // tap alone.
  const int commits = world.prefs.commitCount();
  Tap();
  // Both flags in one commit: a crash cannot leave them unequal.
  EXPECT_EQ(world.prefs.commitCount(), commits + 1);
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 0);
  EXPECT_EQ(world.prefs.ReadInt("VibrationEnable"), 0);
  EXPECT_EQ(image->sprite.get(), world.scene().FindAsset("Off"));
  EXPECT_EQ(world.engine.audio().masterVolume, 0.0f);
  Tap();
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 1);
}

// The tap leaves the switch off, then both flags are set to 1 behind its back. Quitting must write
// 0 again, which shows that the switch saves its own state and does not trust what the store holds
// at that moment.
TEST_F(Switch, QuittingSavesWhatThePictureShows) {
  Start();
  Tap();
  world.prefs.WriteInt("SoundEnable", 1);
  world.prefs.WriteInt("VibrationEnable", 1);
  world.engine.Quit();
  EXPECT_EQ(world.prefs.ReadInt("SoundEnable"), 0);
  EXPECT_EQ(world.prefs.ReadInt("VibrationEnable"), 0);
}

// Only the sound flag is stored. The vibration flag still ends at 0, since the two are kept equal
// and the sound flag decides.
TEST_F(Switch, AStoredOffIsAppliedAtStart) {
  world.prefs.WriteInt("SoundEnable", 0);
  Start();
  EXPECT_EQ(image->sprite.get(), world.scene().FindAsset("Off"));
  EXPECT_EQ(world.prefs.ReadInt("VibrationEnable"), 0);
}

// A social service that cannot start must not stop the rest: analytics is still initialized once,
// and activation, which follows a successful start, does not happen.
TEST(Services, AFailedSocialStartLogsOneLineAndTheGameGoesOn) {
  TestWorld world;
  auto fake = std::make_unique<FakeSocialService>();
  fake->failInitialization = true;
  // The raw pointer is taken before the fake is moved into the engine, which owns it from then on;
  // it may be used only while the world lives.
  FakeSocialService* social = fake.get();
  world.engine.SetSocial(std::move(fake));
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(world.Load(kSwitchScene)) << world.lastError;
  world.Step(10);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Ten steps have run by now, so a single newline also shows that the failure is not reported
  // again on each frame.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("social service failed"), std::string::npos);
  EXPECT_EQ(social->activations, 0);
  EXPECT_EQ(static_cast<LocalAnalytics&>(world.engine.analytics()).initializations, 1);
}

// Initialization happens once for the engine, while each scene load activates again: after two
// loads the counts are 1 and 2. The hide callback reaches the engine's clock, where false stops
// game time and true sets it going.
TEST(Services, TheSocialScreensPauseAndResumeGameTimeAndAReloadOnlyActivates) {
  TestWorld world;
  auto fake = std::make_unique<FakeSocialService>();
  FakeSocialService* social = fake.get();
  world.engine.SetSocial(std::move(fake));
  ASSERT_TRUE(world.Load(kSwitchScene)) << world.lastError;
  world.Step();
  EXPECT_EQ(social->activations, 1);
  social->RaiseHide(false);
  EXPECT_EQ(world.engine.time().timeScale, 0.0f);
  // The scene is replaced while time is stopped, so the call that resumes it arrives when the
  // objects of the first scene are gone.
  ASSERT_TRUE(world.Load(kSwitchScene));
  EXPECT_EQ(social->initializations, 1);
  EXPECT_EQ(social->activations, 2);
  // The callback outlives the scene that registered it.
  social->RaiseHide(true);
  EXPECT_EQ(world.engine.time().timeScale, 1.0f);
}

}  // namespace
