// The primary pointer among several fingers, and presses that belong to widgets.
#include "platform/input/PointerInput.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

using Kind = PointerEvent::Kind;

// The events pushed before one BeginFrame and the state expected after it. Pressed and released
// tell what happened during the frame, while held is the state at its end, so a quick tap gives
// true, false, true.
struct Frame {
  std::vector<PointerEvent> events;
  bool pressed, held, released;
  Vec2 position;
};

// The frames run in order through one PointerInput, so what a frame expects depends on those
// before it, such as which finger is the primary one.
struct Sequence {
  const char* name;
  std::vector<Frame> frames;
};

TEST(PointerInput, TheFirstFingerDownIsThePrimaryPointerUntilItLifts) {
  const Sequence sequences[] = {
      {"a second finger neither moves nor releases the first",
       {{{{Kind::Down, Vec2(100, 100), 1}}, true, true, false, Vec2(100, 100)},
        {{{Kind::Down, Vec2(500, 1500), 2}, {Kind::Move, Vec2(520, 1500), 2}}, false, true, false, Vec2(100, 100)},
        {{{Kind::Move, Vec2(130, 100), 1}, {Kind::Up, Vec2(520, 1500), 2}}, false, true, false, Vec2(130, 100)},
        {{{Kind::Up, Vec2(140, 100), 1}}, false, false, true, Vec2(140, 100)}}},
      {"a finger still down when the primary lifts does not take over",
       {{{{Kind::Down, Vec2(100, 100), 1}, {Kind::Down, Vec2(300, 300), 2}}, true, true, false, Vec2(100, 100)},
        {{{Kind::Up, Vec2(100, 100), 1}, {Kind::Move, Vec2(310, 300), 2}}, false, false, true, Vec2(100, 100)},
        {{{Kind::Up, Vec2(310, 300), 2}}, false, false, false, Vec2(100, 100)},
        {{{Kind::Down, Vec2(700, 900), 3}}, true, true, false, Vec2(700, 900)}}},
      {"a tap within one frame presses and releases",
       {{{{Kind::Down, Vec2(10, 20)}, {Kind::Up, Vec2(10, 25)}}, true, false, true, Vec2(10, 25)},
        {{{Kind::Move, Vec2(50, 60)}}, false, false, false, Vec2(50, 60)}}},  // the mouse hovering
      {"a repeated down or an up of a finger that is not down changes nothing",
       {{{{Kind::Up, Vec2(5, 5), 4}}, false, false, false, Vec2(0, 0)},
        {{{Kind::Down, Vec2(10, 10), 1}}, true, true, false, Vec2(10, 10)},
        {{{Kind::Down, Vec2(90, 90), 1}}, false, true, false, Vec2(10, 10)}}},
  };
  for (const Sequence& s : sequences) {
    // Each sequence gets a fresh input, so a finger left down at the end of one cannot leak into
    // the next.
    PointerInput input;
    for (size_t i = 0; i < s.frames.size(); ++i) {
      const Frame& f = s.frames[i];
      for (const PointerEvent& e : f.events) input.Push(e);
      // The events are pushed first and the state is read only after this call, which takes in the
      // whole frame's batch at once.
      input.BeginFrame();
      SCOPED_TRACE(std::string(s.name) + ", frame " + std::to_string(i));
      EXPECT_EQ(input.pressedThisFrame(), f.pressed);
      EXPECT_EQ(input.held(), f.held);
      EXPECT_EQ(input.releasedThisFrame(), f.released);
      // Other fingers must not move this, and it keeps its last value after the primary lifts.
      // Before any accepted event it is (0, 0), which the stray up of finger 4 leaves as it is.
      EXPECT_EQ(input.position(), f.position);
      // Widgets are meant to see one finger only, so a batch that mixes two has to be filtered. An
      // empty list skips the loop, so front() is not called on it.
      for (const PointerEvent& e : input.frameEvents()) {
        EXPECT_EQ(e.finger, input.frameEvents().front().finger) << "one finger's events reach the widgets";
      }
    }
  }
}

// Screen 1080 x 1920: a button in the lower left, a plain picture (no click handler) beside it.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Canvas", "components": [{"class": "Canvas"}, {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [
       {"name": "Go", "components": [
          {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]},
          {"class": "Image"}, {"class": "Button", "interactable": false}]},
       {"name": "Picture", "components": [
          {"class": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [300, 0], "sizeDelta": [200, 100]},
          {"class": "Image"}]}]}
  ]})";

TEST(PointerInput, APressOnAClickHandlerBelongsToTheWidgetUntilTheNextPress) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(kScene)) << world.lastError;
  world.Step();
  PointerInput& input = world.engine.input();
  // Pushes the event and runs one whole frame, so the engine has dealt with the press before the
  // caller looks at the result. The finger defaults to 0, the primary one in this test.
  auto press = [&](Vec2 p, int64_t finger = 0) {
    input.Push({Kind::Down, p, finger});
    world.Step();
  };
  auto lift = [&](Vec2 p, int64_t finger = 0) {
    input.Push({Kind::Up, p, finger});
    world.Step();
  };
  press(Vec2(50, 50));  // on the button, greyed out or not
  // The button covers x 0 to 200 and y 0 to 100, so (50, 50) is on it. It is not interactable, yet
  // the press still counts as the widget's and does not fall through to the game.
  EXPECT_TRUE(input.pressOnWidget());
  input.Push({Kind::Move, Vec2(600, 1500)});  // dragged off it: still the widget's press
  world.Step();
  EXPECT_TRUE(input.pressOnWidget());
  lift(Vec2(600, 1500));
  press(Vec2(350, 50));  // a picture takes no clicks
  // The picture starts at x = 300, so the press does land on it, but without a click handler it
  // does not claim the press. This also shows that the earlier press on the button is forgotten.
  EXPECT_FALSE(input.pressOnWidget());
  press(Vec2(50, 50), 2);  // a second finger on the button is not the primary pointer
  EXPECT_FALSE(input.pressOnWidget());
  // Lifts finger 0 while finger 2 stays down on the button. The next press is by finger 0 again,
  // over empty screen, and the finger still resting on the button must not make it the widget's.
  lift(Vec2(350, 50));
  press(Vec2(600, 1500));
  EXPECT_FALSE(input.pressOnWidget());
}

}  // namespace
