// Input scripts: parsing, and playing clicks and pointer events into a running scene.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/Behaviour.h"
#include "platform/ui/PointerHandler.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Input scripts, one JSON object a line, are parsed, checked against a scene and fed to a running
// engine frame by frame, and the tests look at what comes out at each stage. A script is filled by
// Parse, its click paths are looked up by CheckPaths once a scene is loaded, and Feed hands over
// one frame's input before that frame is stepped. The component here counts the clicks that reach
// it through a button's onClick, so a click played by a script can be told from one that was lost
// or doubled.
class Counter : public Behaviour {
 public:
  int clicks = 0;
  // The name given here is the one the button's onClick entry uses in the scene JSON below; the
  // two must change together.
  static void Describe(ClassBuilder<Counter>& c) { c.Operation("Clicked", &Counter::Clicked); }
  void Clicked() { ++clicks; }
};

TEST(InputScript, ClicksAndPointerEventsArePlayedAtTheirFrames) {
  TestWorld world;
  // Registered before the load, because the scene text names this class.
  world.registry.Add<Counter>("Counter");
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Logic", "components": [{"class": "Counter"}]},
    {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
      {"name": "Go", "components": [{"class": "UIRect", "anchoredPosition": [0, 300]}, {"class": "Image"},
                                    {"class": "Button", "onClick": [{"target": "/Logic", "operation": "Clicked"}]}]}]}
  ]})")) << world.lastError;
  app::InputScript script;
  std::string error;
  // The lines are out of frame order on purpose, with an empty line among them: the click for
  // frame 3 stands first, yet the press must show at frame 1. The press and release of frames 1
  // and 2 are near the corner, away from the button, so they add no click.
  ASSERT_TRUE(
      script.Parse("{\"frame\": 3, \"click\": \"/Canvas/Go\"}\n\n"
                   "{\"frame\": 1, \"pointer\": \"down\", \"x\": 10, \"y\": 20}\n"
                   "{\"frame\": 2, \"pointer\": \"up\", \"x\": 10, \"y\": 25}\n"
                   // a press on the button that the window's going away cancels: no click
                   "{\"frame\": 4, \"pointer\": \"down\", \"x\": 540, \"y\": 1260}\n"
                   "{\"frame\": 5, \"pointer\": \"cancel\", \"x\": 540, \"y\": 1260}\n",
                   "replay.jsonl", error))
      << error;
  ASSERT_TRUE(script.CheckPaths(world.scene(), error)) << error;
  auto* counter = world.scene().Find("/Logic")->GetComponent<Counter>();
  bool pressedAt1 = false, releasedAt2 = false, releasedAt5 = false;
  for (int64_t frame = 0; frame < 8; ++frame) {
    // Feeding comes before the step, so that the step of frame 3 already handles the click of
    // frame 3 and the count is 1 straight after it.
    script.Feed(frame, world.engine);
    world.Step();
    if (frame == 1) pressedAt1 = world.engine.input().pressedThisFrame();
    if (frame == 2) releasedAt2 = world.engine.input().releasedThisFrame();
    if (frame == 5) releasedAt5 = world.engine.input().releasedThisFrame();
    // Checked on every frame, not just at the end: 0 for frames 0 to 2, then 1 for frames 3 to 7.
    // A click made by the cancelled press would show as 2 from frame 5.
    EXPECT_EQ(counter->clicks, frame >= 3 ? 1 : 0) << frame;
  }
  EXPECT_TRUE(pressedAt1);
  EXPECT_TRUE(releasedAt2);
  // A cancel ends the press as a release does for the input state, though it clicks nothing.
  EXPECT_TRUE(releasedAt5);
  EXPECT_EQ(world.engine.input().position(), Vec2(540, 1260));  // the button's centre
}

// A recording's header: the build, the scene, the seed, the screen and the stored values.
const std::string kHeader =
    "{\"recording\": 1, \"build\": \"b\", \"scene\": \"s.json\", \"sceneHash\": \"0\", \"seed\": 7, "
    "\"screen\": [540, 960], \"prefs\": {\"Coins\": 50}}\n";

TEST(InputScript, ABadLineIsReportedWithItsNumber) {
  struct Case {
    std::string text;
    std::string mention;
  } cases[] = {
      {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 2}\nnot json\n", "s.jsonl:2:"},
      {"{\"frame\": -1, \"click\": \"/A\"}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"pointer\": \"hover\", \"x\": 1, \"y\": 2}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"click\": \"Canvas\"}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"tap\": 3}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 2, \"finger\": -1}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 2, \"finger\": \"left\"}\n", "s.jsonl:1:"},
      // Numbers beyond their type: a frame past 2^63, pixels beyond any screen or a float.
      {"{\"frame\": 18446744073709551615, \"click\": \"/A\"}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1e308, \"y\": 2}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 1e400}\n", "s.jsonl:1:"},
      // The header comes first, once, with a sensible size.
      {"{\"screen\": [0, 960]}\n", "s.jsonl:1:"},
      {"{\"screen\": [540, 100000]}\n", "s.jsonl:1:"},
      {"{\"screen\": [540, 960], \"frame\": 1}\n", "s.jsonl:1:"},
      {"{\"frame\": 1, \"click\": \"/A\"}\n{\"screen\": [540, 960]}\n", "s.jsonl:2:"},
      // Frame times, focus and screen changes come only in a recording, and within bounds.
      {"{\"frame\": 1, \"dt\": 0.01}\n", "s.jsonl:1:"},
      {kHeader + "{\"frame\": 1, \"dt\": 0}\n", "s.jsonl:2:"},
      {kHeader + "{\"frame\": 1, \"dt\": 0.2}\n", "s.jsonl:2:"},
      {kHeader + "{\"frame\": 1, \"focus\": \"yes\"}\n", "s.jsonl:2:"},
      {kHeader + "{\"frame\": 1, \"screen\": [0, 5]}\n", "s.jsonl:2:"},
      {kHeader + "{\"end\": {\"frames\": 5, \"hash\": \"xyz\"}}\n", "s.jsonl:2:"},
      {kHeader + "{\"end\": {\"frames\": 5, \"hash\": \"0123456789abcdef\"}}\n{\"frame\": 1, \"click\": \"/A\"}\n", "s.jsonl:3:"},
      {"{\"recording\": 2}\n", "s.jsonl:1: this recording's format"},
      {"{\"recording\": 1, \"seed\": -3}\n", "s.jsonl:1:"},
  };
  for (const Case& c : cases) {
    app::InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, "s.jsonl", error)) << c.text;
    // Searching backwards from position 0 can match only at the very start, so a mention further
    // into the message gives npos and fails.
    EXPECT_EQ(error.rfind(c.mention, 0), 0u) << error;
  }
}

TEST(InputScript, ARecordingsHeaderNamesItsScreen) {
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("\n{\"screen\": [1080, 1920]}\n{\"frame\": 2, \"click\": \"/A\"}\n", "s.jsonl", error)) << error;
  ASSERT_TRUE(script.screen());
  EXPECT_EQ(script.screen()->width, 1080);
  EXPECT_EQ(script.screen()->height, 1920);
  ASSERT_EQ(script.lines().size(), 1u);
  EXPECT_EQ(script.lines()[0].lineNumber, 3);
  // The same script object is parsed again, now without a header: the screen of the earlier text
  // must not linger.
  ASSERT_TRUE(script.Parse("{\"frame\": 2, \"click\": \"/A\"}\n", "s.jsonl", error)) << error;
  EXPECT_FALSE(script.screen());
}

TEST(InputScript, ARecordingBringsItsFrameTimesFocusAndScreen) {
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(kHeader + "{\"frame\": 0, \"dt\": 0.0171}\n{\"frame\": 1, \"focus\": false}\n"
                                     "{\"frame\": 1, \"screen\": [600, 900]}\n{\"end\": {\"frames\": 2, \"hash\": \"00000000000000ff\"}}\n",
                           "r.jsonl", error))
      << error;
  ASSERT_TRUE(script.header());
  EXPECT_EQ(script.header()->seed, 7u);
  EXPECT_EQ(script.header()->prefs.at("Coins"), 50);
  ASSERT_TRUE(script.end());
  EXPECT_EQ(script.end()->frames, 2);
  // The hash is written as sixteen hex digits, so "00000000000000ff" reads as 255.
  EXPECT_EQ(script.end()->hash, 0xffu);
  TestWorld world;
  // An empty scene is enough, since no line here clicks on an object.
  world.engine.StartEmptyScene();
  const app::FrameInput first = script.Feed(0, world.engine);
  EXPECT_EQ(first.frameTime, 0.0171f);
  EXPECT_FALSE(first.inFront);
  const app::FrameInput second = script.Feed(1, world.engine);
  EXPECT_FALSE(second.frameTime);
  // Compared with false rather than tested for falsehood, which a focus that was never set would
  // pass too, as on frame 0.
  EXPECT_EQ(second.inFront, false);
  // Frame time and focus are handed back to the caller, but the screen change is applied to the
  // engine's input by Feed itself, with no step in between: 600 x 900 in place of the header's 540
  // x 960.
  EXPECT_EQ(world.engine.input().screenWidth(), 600);
  EXPECT_EQ(world.engine.input().screenHeight(), 900);
}

TEST(InputScript, AClickOnAMissingObjectStopsTheRunBeforeItStarts) {
  TestWorld world;
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "A"}]})"));
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("{\"frame\": 0, \"click\": \"/A\"}\n{\"frame\": 0, \"click\": \"/B\"}\n", "s.jsonl", error));
  EXPECT_FALSE(script.CheckPaths(world.scene(), error));
  EXPECT_EQ(error, "s.jsonl:2: no object at \"/B\"");
}

}  // namespace
