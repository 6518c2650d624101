// The fight flow: start, win and loss sequences, the coin reward and the reloads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/boss/BossController.h"
#include "game/flow/FlowScene.h"
#include "game/flow/UIController.h"
#include "platform/ui/Graphic.h"
#include "support/ShippedArena.h"
#include "support/TestWorld.h"

using namespace platform;
using game::UIController;
using testing_support::FlowScene;
using testing_support::FlowSceneOptions;
using testing_support::TestWorld;

namespace {

// Each test gets its own world and store. Saved values go in first, then Load builds the scene and
// finds the controller, and the test drives it by direct calls and counted frames, 60 to a second.
class Flow : public ::testing::Test {
 protected:
  void Load(const FlowSceneOptions& o = {}) {
    // The upgrades (not in this scene) would write the 50-coin default.
    if (!world.prefs.HasKey("Coins")) world.prefs.WriteInt("Coins", 50);
    // A failed assertion here leaves only Load, not the test that called it.
    ASSERT_TRUE(world.Load(FlowScene(o))) << world.lastError;
    world.Step();
    ui = world.scene().FindObjectOfType<UIController>();
    ASSERT_NE(ui, nullptr);
  }
  // A path that does not exist counts as hidden, so a check that something is not shown also
  // passes on a misspelt path.
  bool Shown(const char* path) {
    SceneObject* o = world.scene().Find(path);
    return o && o->activeInHierarchy();
  }
  std::string Text(const char* path) { return world.scene().Find(path)->GetComponent<TextLabel>()->text; }
  int Pref(const char* key) { return world.prefs.ReadInt(key); }

  TestWorld world;
  UIController* ui = nullptr;
};

TEST_F(Flow, TheWinPaysTheRewardOnceWithBothCountersInStep) {
  world.prefs.WriteInt("Coins", 230);
  Load();
  EXPECT_EQ(Text("/UI/Header/Coins"), "230");
  ui->WinAction();
  EXPECT_FALSE(Shown("/Marks"));
  EXPECT_FALSE(Shown("/Spells"));
  // One frame short of two seconds, so the next step alone opens the window. Reading the commit
  // count between the two ties the single save to that frame.
  world.Step(119);
  EXPECT_FALSE(Shown("/UI/Win"));
  const int commits = world.prefs.commitCount();
  world.Step();  // 2 s: the win window
  // The next boss and the next level are saved together.
  EXPECT_EQ(world.prefs.commitCount(), commits + 1);
  EXPECT_TRUE(Shown("/UI/Win"));
  EXPECT_TRUE(Shown("/UI/Win/CoinPicture"));
  EXPECT_TRUE(Shown("/UI/Header"));
  EXPECT_EQ(Pref("SkinBoss"), 1);
  EXPECT_EQ(Pref("Level"), 1);
  // Each list takes a text only when it differs from the last one, so its size counts the distinct
  // values shown and not the frames. Empty reward texts, from before the count starts, are
  // skipped.
  std::vector<std::string> header, reward;
  for (int frame = 0; frame < 200; ++frame) {
    world.Step();
    const std::string h = Text("/UI/Header/Coins"), r = Text("/UI/Win/Reward");
    if (header.empty() || header.back() != h) header.push_back(h);
    if (!r.empty() && (reward.empty() || reward.back() != r)) reward.push_back(r);
    // The store holds the reward from the moment the win window opens; the count-up only shows it.
    EXPECT_EQ(Pref("Coins"), 330);
  }
  // From 230 to 330 in steps of 5 is 20 changes, and the starting value makes 21 entries. The
  // reward text runs from 100 down to 0 in as many entries, which keeps the two in step.
  ASSERT_EQ(header.size(), 21u);  // 230, 235, ..., 330
  EXPECT_EQ(header[0], "230");
  EXPECT_EQ(header[1], "235");
  EXPECT_EQ(header.back(), "330");
  EXPECT_EQ(Pref("Coins"), 330);
  ASSERT_EQ(reward.size(), 21u);
  EXPECT_EQ(reward.front(), "100");
  EXPECT_EQ(reward.back(), "0");
  EXPECT_TRUE(ui->isEnd);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shown(("/UI/Win/Coins/Coin" + std::to_string(i)).c_str()));
}

TEST_F(Flow, ContinueWaitsForTheCountDownThenReloads) {
  Load();
  ui->WinAction();
  // Two seconds to the win window, one more before the counters move, then 30 frames of counting.
  world.Step(180 + 30);  // counters half way
  // The reference turns false when its object is destroyed, so it tells whether the scene was
  // reloaded. The first Continue comes while isEnd is still false and must leave it alive.
  Ref<SceneObject> before = world.scene().Find("/Flow");
  ui->Continue();
  world.Step();
  EXPECT_TRUE(before);
  world.Step(60);
  ASSERT_TRUE(ui->isEnd);
  ui->Continue();
  // The reload happens in this step, not inside Continue. From here ui points into the old scene,
  // so the remaining checks go by path and by store.
  world.Step();
  EXPECT_FALSE(before);
  // The new scene dresses the next environment.
  world.Step();
  EXPECT_TRUE(Shown("/Env1"));
  EXPECT_FALSE(Shown("/Env0"));
  EXPECT_EQ(Pref("Coins"), 150);
}

TEST_F(Flow, RestartBeforeTheCountUpEndsKeepsTheAdvanceAndTheReward) {
  Load();
  const int coins = Pref("Coins");
  ui->WinAction();
  // Stops 20 frames into the count-up, when the display is still short of the full sum. Restart
  // may cut it off because coins, boss and level were already stored when the window opened.
  world.Step(120 + 60 + 20);
  ui->Restart();
  world.Step(2);
  EXPECT_EQ(Pref("Coins"), coins + game::UIController::kWinReward);
  EXPECT_EQ(Pref("SkinBoss"), 1);
  EXPECT_EQ(Pref("Level"), 1);
}

// A loss moves the level on just as a win does, but pays nothing and leaves the boss skin alone.
// The skin is checked by the absence of its key, since a stored 0 would also mean that something
// had written it.
TEST_F(Flow, ALossHidesTheMarksAtOnceAndOpensTheLoseWindowTwoSecondsLater) {
  world.prefs.WriteInt("Coins", 70);
  Load();
  ui->LoseAction();
  EXPECT_FALSE(Shown("/Marks"));
  world.Step(119);
  EXPECT_FALSE(Shown("/UI/Lose"));
  world.Step();
  EXPECT_TRUE(Shown("/UI/Lose"));
  EXPECT_FALSE(Shown("/UI/Game"));
  EXPECT_EQ(Pref("Level"), 1);
  EXPECT_EQ(Pref("Coins"), 70);
  EXPECT_FALSE(world.prefs.HasKey("SkinBoss"));
  // Continue does nothing after a loss alone.
  ui->Continue();
  Ref<SceneObject> before = world.scene().Find("/Flow");
  // The reference was taken after Continue but before any step, and a reload waits for a step, so
  // these 400 frames would still reveal one.
  world.Step(400);
  EXPECT_TRUE(before);
}

// The win starts half a second into the loss sequence and neither cancels the other. Each adds one
// to the level, giving 2, while the reward is paid once: 50 + 100 = 150.
TEST_F(Flow, AFightWithBothAWinAndALossAdvancesTheLevelTwice) {
  Load();
  ui->LoseAction();
  world.Step(30);
  ui->WinAction();
  world.Step(300);
  EXPECT_EQ(Pref("Level"), 2);
  EXPECT_TRUE(Shown("/UI/Lose"));
  EXPECT_TRUE(Shown("/UI/Win"));
  EXPECT_EQ(Pref("Coins"), 150);
}

TEST_F(Flow, NoCoinPicturesLeavesTheCountersAsTheyAre) {
  FlowSceneOptions o;
  // Without pictures there is no coin animation to carry the counters, yet the sequence must still
  // reach isEnd, or Continue would stay blocked.
  o.coinPictures = 0;
  Load(o);
  ui->WinAction();
  world.Step(120 + 60 + 70);
  EXPECT_TRUE(ui->isEnd);
  EXPECT_EQ(Pref("Coins"), 150);
}

// StartGame reads TutorialEnd on each call, so setting it between two calls in the same scene is
// enough to bring up the fight display.
TEST_F(Flow, StartGameShowsTheFightDisplayOnlyAfterTheTutorial) {
  Load();
  ui->StartGame();
  EXPECT_FALSE(Shown("/UI/Game"));
  EXPECT_FALSE(Shown("/UI/Menu"));
  EXPECT_FALSE(Shown("/UI/Header"));
  EXPECT_TRUE(Shown("/BossCanvas"));
  world.prefs.WriteInt("TutorialEnd", 1);
  ui->StartGame();
  EXPECT_TRUE(Shown("/UI/Game"));
}

// The level only grows, and the environment is picked by wrapping it at the number of
// environments: with four, the fifth fight is back at 0, and with one every fight uses 0.
TEST_F(Flow, FiveFightsWalkThroughFourEnvironmentsAndWrap) {
  struct Case {
    int levels;
    std::vector<int> shown;
  } cases[] = {{4, {0, 1, 2, 3, 0}}, {1, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    // A fresh world for each case starts with an empty store, so the level reached in the first
    // case does not carry over.
    TestWorld w;
    FlowSceneOptions o;
    o.levels = c.levels;
    ASSERT_TRUE(w.Load(FlowScene(o))) << w.lastError;
    std::vector<int> shown;
    for (int fight = 0; fight < 5; ++fight) {
      w.Step();
      for (int i = 0; i < c.levels; ++i) {
        // Every active environment is recorded, so two shown at once would lengthen the list and
        // fail the comparison.
        if (w.scene().Find(("/Env" + std::to_string(i)).c_str())->activeInHierarchy()) shown.push_back(i);
      }
      // Looked up again for each fight, because the reload at the end of the previous one
      // destroyed the old controller.
      auto* flow = w.scene().FindObjectOfType<UIController>();
      (fight % 2 ? static_cast<void>(flow->LoseAction()) : flow->WinAction());
      // Just over two seconds, so the level is saved before Restart. Wins and losses alternate,
      // and both must advance it by one.
      w.Step(125);
      flow->Restart();
      w.Step();
    }
    EXPECT_EQ(shown, c.shown) << c.levels;
  }
}

// The shipped fight started with 230 coins; with fell, the boss's bar run down and the boss fallen.
void StartTheShippedFight(TestWorld& world, bool fell) {
  world.prefs.WriteInt("Coins", 230);
  ASSERT_NO_FATAL_FAILURE(testing_support::LoadShippedArena(world, 540, 960, false));
  ASSERT_NO_FATAL_FAILURE(testing_support::TapWidget(world, "/UI/Menu/StartButton", 150));
  auto* boss = world.scene().FindObjectOfType<game::BossController>();
  ASSERT_TRUE(boss);
  if (!fell) return;
  boss->GetDamage(world.prefs.ReadInt("BossHP"));
  for (int frame = 0; frame < 600 && !boss->isDead; ++frame) world.Step();
  ASSERT_TRUE(boss->isDead);
}

// The boss falls and the game is closed before the win window opens: the reward, the next boss and
// the next arena are kept all the same, and a quit after the window does not pay a second time.
TEST(QuitAfterAWin, KeepsTheWinOnce) {
  struct Row {
    int framesAfterTheFall;
    bool bossFalls;
  } rows[] = {{1, true}, {60, true}, {150, true}, {400, true}, {60, false}};
  for (const Row& row : rows) {
    TestWorld world;
    ASSERT_NO_FATAL_FAILURE(StartTheShippedFight(world, row.bossFalls));
    world.Step(row.framesAfterTheFall);
    world.engine.Quit();
    const int won = row.bossFalls ? 1 : 0;
    EXPECT_EQ(world.prefs.ReadInt("Coins"), 230 + 100 * won) << row.framesAfterTheFall;
    EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), won) << row.framesAfterTheFall;
    EXPECT_EQ(world.prefs.ReadInt("Level"), won) << row.framesAfterTheFall;
  }
}

// The boss falls and the game goes to the background before the win window opens (a page hidden,
// a phone switching apps), where it may be closed without a quit: the win is saved as it goes, and
// back in front the window opens as ever without paying a second time.
TEST(BackgroundAfterAWin, KeepsTheWinOnce) {
  for (const int framesAfterTheFall : {1, 60, 115}) {
    TestWorld world;
    ASSERT_NO_FATAL_FAILURE(StartTheShippedFight(world, true));
    world.Step(framesAfterTheFall);
    world.engine.ApplicationPause(true);
    EXPECT_EQ(world.prefs.ReadInt("Coins"), 330) << framesAfterTheFall;
    EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 1) << framesAfterTheFall;
    EXPECT_EQ(world.prefs.ReadInt("Level"), 1) << framesAfterTheFall;
    world.engine.ApplicationPause(false);
    world.engine.ApplicationPause(true);
    world.engine.ApplicationPause(false);
    world.Step(300);
    const auto* ui = world.scene().FindObjectOfType<UIController>();
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->isEnd) << "the win window did not open and count";
    world.engine.Quit();
    EXPECT_EQ(world.prefs.ReadInt("Coins"), 330) << framesAfterTheFall;
    EXPECT_EQ(world.prefs.ReadInt("SkinBoss"), 1) << framesAfterTheFall;
    EXPECT_EQ(world.prefs.ReadInt("Level"), 1) << framesAfterTheFall;
  }
}

}  // namespace
