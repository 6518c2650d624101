// The pause while the window is in the background, and the time scale it gives back.
#include "app/FocusPause.h"

#include <gtest/gtest.h>

namespace {

TEST(FocusPause, HoldsTimeWhileAwayAndGivesBackWhatTheGameHadOrSetMeanwhile) {
  struct Case {
    const char* name;
    float before;      // the game's time scale when the window goes to the background
    float setWhileAway;  // what the game sets while away; negative: nothing
    float after;
  } cases[] = {
      {"playing", 1.0f, -1.0f, 1.0f},
      {"the tutorial's own freeze", 0.0f, -1.0f, 0.0f},
      {"slowed", 0.5f, -1.0f, 0.5f},
      {"the tutorial released its freeze meanwhile", 0.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    app::FocusPause pause;
    platform::GameTime time;
    time.timeScale = c.before;
    EXPECT_FALSE(pause.Update(true, time)) << c.name;
    EXPECT_TRUE(pause.Update(false, time)) << c.name;
    EXPECT_TRUE(pause.paused());
    EXPECT_EQ(time.scale(), 0.0f) << c.name;
    EXPECT_FALSE(pause.Update(false, time)) << c.name;  // still away: nothing new
    if (c.setWhileAway >= 0.0f) time.timeScale = c.setWhileAway;
    EXPECT_TRUE(pause.Update(true, time)) << c.name;
    EXPECT_FALSE(pause.paused());
    EXPECT_EQ(time.scale(), c.after) << c.name;
  }
}

}  // namespace
