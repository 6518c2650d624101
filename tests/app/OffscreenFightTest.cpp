// The shipped fight drawn for real, in an offscreen GL window (Mesa's llvmpipe where there is no
// display): the picture has something in it, the boss's shadow darkens the ground under it, and
// the short ways of drawing (the ground's shadow patches, the faces left out before GL, the
// letters' outlines) look as the long ways do.
// Skipped, saying why, where no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "game/boss/BossController.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/SceneRenderer.h"
#include "platform/ui/UIRect.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class OffscreenFight : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
    // Mesa's driver, loaded at run time, leaves allocations at exit that the leak checker cannot
    // trace to a module; the plain build runs this test.
    GTEST_SKIP() << "the GL driver's own allocations fail the leak check in sanitized builds";
#endif
    // Keeps what the caller chose; without a display SDL draws offscreen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = app::Window::Open("test", kWidth, kHeight, error);
    if (!window) GTEST_SKIP() << "no GL context can be made here (" << error << ")";
    gl = GlRenderer::Create(error);
    ASSERT_TRUE(gl) << error;
    ASSERT_EQ(window->width(), kWidth);
    ASSERT_EQ(window->height(), kHeight);

    // The boss alone in the meadow, the fight started: no warriors to stand in its shadow.
    world.prefs.WriteInt("TutorialEnd", 1);
    world.prefs.WriteInt("NumberOfBots", 0);
    world.engine.input().SetScreenSize(kWidth, kHeight);
    world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
    ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
    world.Step(2);
    const Vec2 start = world.scene().Find("/UI/Menu/StartButton")->GetComponent<UIRect>()->PixelRect().center();
    world.engine.input().Push({PointerEvent::Kind::Down, start});
    world.engine.input().Push({PointerEvent::Kind::Up, start});
    world.Step(90);
  }

  // The frame as the window shows it, RGBA rows from the top.
  std::vector<uint8_t> Draw() {
    BuildSceneDrawList(world.scene(), gl->font(), kWidth, kHeight, list);
    gl->Draw(list);
    return gl->ReadPixels(kWidth, kHeight);
  }

  // The mean brightness (0..255) of a 9 x 9 patch around a world point seen by the main camera.
  float BrightnessAt(const std::vector<uint8_t>& pixels, Vec3 world_) {
    const Vec3 screen = Camera::Main(world.scene())->WorldToScreenPoint(world_);
    EXPECT_GT(screen.z, 0.0f);
    const int cx = static_cast<int>(screen.x);
    const int cy = kHeight - 1 - static_cast<int>(screen.y);  // rows from the top
    float sum = 0.0f;
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y) {
      for (int x = cx - 4; x <= cx + 4; ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        sum += static_cast<float>(pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0f;
        ++n;
      }
    }
    EXPECT_GT(n, 0) << "the point is off the screen";
    return n ? sum / static_cast<float>(n) : 0.0f;
  }

  Vec3 BossPosition() { return world.scene().FindObjectOfType<game::BossController>()->transform().position(); }

  // The level way from a point to the main camera.
  Vec3 LevelTowardsCamera(Vec3 from) {
    Vec3 towards = Camera::Main(world.scene())->transform().position() - from;
    towards.y = 0.0f;
    return glm::normalize(towards);
  }

  // The brightness (0..255) of the one pixel that shows a world point.
  float PixelBrightnessAt(const std::vector<uint8_t>& pixels, Vec3 world_) {
    const Vec3 screen = Camera::Main(world.scene())->WorldToScreenPoint(world_);
    const int x = static_cast<int>(screen.x);
    const int y = kHeight - 1 - static_cast<int>(screen.y);
    EXPECT_TRUE(screen.z > 0.0f && x >= 0 && y >= 0 && x < kWidth && y < kHeight) << "the point is off the screen";
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0.0f;
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return static_cast<float>(pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0f;
  }

  std::unique_ptr<app::Window> window;
  std::unique_ptr<GlRenderer> gl;
  testing_support::TestWorld world;
  DrawList list;
};

TEST_F(OffscreenFight, ThePictureHasTheWorldAndTheWidgetsInIt) {
  const std::vector<uint8_t> pixels = Draw();
  EXPECT_GT(gl->stats().drawCalls, 2);
  // Not one flat colour: sky, ground, the boss and the bars give many.
  std::vector<bool> seen(1 << 15, false);
  int colours = 0;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const int key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3);
    if (!seen[static_cast<size_t>(key)]) ++colours;
    seen[static_cast<size_t>(key)] = true;
  }
  EXPECT_GT(colours, 50);
}

TEST_F(OffscreenFight, TheBossShadowDarkensTheGroundUnderIt) {
  // The sun behind the boss as the camera sees it, so that the shadow falls towards the camera.
  const Vec3 boss = BossPosition();
  const Vec3 towardsCamera = LevelTowardsCamera(boss);
  auto& settings = RenderSettings::Of(world.scene()).values;
  settings.sunDirection = towardsCamera * 0.6f + Vec3(0.0f, -1.0f, 0.0f);
  // Where the sun's ray through the boss's belly meets the ground, and ground beside the boss.
  const Vec3 belly = boss + Vec3(0.0f, 1.6f, 0.0f);
  const Vec3 shadowed = belly + settings.sunDirection * (belly.y / -settings.sunDirection.y);
  const Vec3 side = glm::cross(towardsCamera, kUp);
  const Vec3 open = shadowed + side * 5.0f;

  settings.shadows = false;
  const std::vector<uint8_t> unshadowed = Draw();
  settings.shadows = true;
  const std::vector<uint8_t> pixels = Draw();
  EXPECT_LT(BrightnessAt(pixels, shadowed), 0.8f * BrightnessAt(unshadowed, shadowed));
  // Open ground looks the same either way.
  EXPECT_NEAR(BrightnessAt(pixels, open), BrightnessAt(unshadowed, open), 3.0f);
}

TEST_F(OffscreenFight, AStickThinnerThanTheShadowMapsTexelsCastsAnUnbrokenShadow) {
  // A blade 3 cm thick lying level a metre over open ground between the boss and the camera,
  // slanting across the map's texels, with the sun straight overhead.
  const Vec3 boss = BossPosition();
  const Vec3 towardsCamera = LevelTowardsCamera(boss);
  const Vec3 side = glm::cross(towardsCamera, kUp);
  const Vec3 along = glm::normalize(side + 0.4f * towardsCamera);
  const Vec3 under = boss + towardsCamera * 5.0f;
  SceneObject& stick = world.scene().CreateObject("Stick");
  stick.transform().SetPosition(under + Vec3(0.0f, 1.0f, 0.0f));
  stick.transform().SetRotation(LookRotation(along, kUp));
  auto& blade = stick.AddComponent<MeshRenderer>();
  blade.mesh = "box";
  blade.size = Vec3(0.03f, 0.03f, 4.0f);
  auto& settings = RenderSettings::Of(world.scene()).values;
  settings.sunDirection = Vec3(0.0f, -1.0f, 0.0f);
  const std::vector<uint8_t> pixels = Draw();
  // Every pixel on the line under the blade is in its shadow; open ground beside it is not.
  const float open = BrightnessAt(pixels, under + towardsCamera * 1.5f);
  int lit = 0;
  for (int i = -15; i <= 15; ++i) {
    const Vec3 ground = under + along * (0.1f * static_cast<float>(i));
    if (PixelBrightnessAt(pixels, ground) > 0.8f * open) ++lit;
  }
  EXPECT_EQ(lit, 0) << "of 31 points under the blade";
}

TEST_F(OffscreenFight, TheGroundDrawnWithShadowPatchesLooksAsIfLookedUpEverywhere) {
  // The boss, the hero and the rocks casting, in the arena's own sun.
  for (int i = 0; i < 3; ++i) world.Step(60);
  BuildSceneDrawList(world.scene(), gl->font(), kWidth, kHeight, list);
  ASSERT_NE(list.shadowedGround, DrawList::kNoGround);
  ASSERT_FALSE(list.groundShadowPatches.empty());
  gl->Draw(list);
  const std::vector<uint8_t> patched = gl->ReadPixels(kWidth, kHeight);
  list.shadowedGround = DrawList::kNoGround;
  list.groundShadowPatches.clear();
  gl->Draw(list);
  const std::vector<uint8_t> everywhere = gl->ReadPixels(kWidth, kHeight);
  int differing = 0;
  for (size_t i = 0; i < patched.size(); ++i) {
    if (std::abs(static_cast<int>(patched[i]) - static_cast<int>(everywhere[i])) > 2) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(OffscreenFight, TheFacesLeftOutBeforeGlAreThoseGlLeavesOut) {
  // The boss, the hero and the rocks, lit and casting, with the sun low and from the side so that
  // many faces are turned from it but not from the camera.
  for (int i = 0; i < 3; ++i) world.Step(60);
  auto& settings = RenderSettings::Of(world.scene()).values;
  settings.shadows = true;
  settings.sunDirection = glm::cross(LevelTowardsCamera(BossPosition()), kUp) - Vec3(0.0f, 0.5f, 0.0f);
  BuildSceneDrawList(world.scene(), gl->font(), kWidth, kHeight, list);
  gl->Draw(list);
  const long leftOut = gl->stats().meshTriangles;
  const std::vector<uint8_t> shortWay = gl->ReadPixels(kWidth, kHeight);
  gl->LeaveOutTurnedAwayFaces(false);
  gl->Draw(list);
  const long handed = gl->stats().meshTriangles;
  const std::vector<uint8_t> longWay = gl->ReadPixels(kWidth, kHeight);
  gl->LeaveOutTurnedAwayFaces(true);
  // Closed meshes turn about half their faces away from each of the two.
  EXPECT_LT(leftOut, handed * 6 / 10);
  int differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < shortWay.size(); ++i) {
    if (shortWay[i] != longWay[i] && differing++ == 0) first = i / 4;
  }
  EXPECT_EQ(differing, 0) << "first at pixel " << first % kWidth << "," << first / kWidth << " from the top";
}

TEST_F(OffscreenFight, EachLettersOutlineLooksAsIfItsCopiesWereDrawnOneAfterAnother) {
  // The fight's header ("BOSS 1 OF 3", the boss's name, the bars' figures) is outlined.
  BuildSceneDrawList(world.scene(), gl->font(), kWidth, kHeight, list);
  // The same list with each outline drawn the long way: the letter at each offset in turn.
  DrawList copies = list;
  copies.quads.clear();
  int outlines = 0;
  for (const QuadDraw& q : list.quads) {
    if (q.shape != QuadShape::GlyphOutline) {
      copies.quads.push_back(q);
      continue;
    }
    ++outlines;
    const Vec2 low = Vec2(kOutlineMargins.x, kOutlineMargins.y) * q.reach;
    const Vec2 letter = q.size - low - Vec2(kOutlineMargins.z, kOutlineMargins.w) * q.reach;
    for (const Vec2 offset : kOutlineOffsets) {
      QuadDraw copy = q;
      copy.shape = QuadShape::Glyph;
      copy.min = q.min + low + offset * q.reach;
      copy.size = letter;
      copy.reach = 0.0f;
      copies.quads.push_back(copy);
    }
  }
  ASSERT_GT(outlines, 10);
  gl->Draw(list);
  const std::vector<uint8_t> once = gl->ReadPixels(kWidth, kHeight);
  gl->Draw(copies);
  const std::vector<uint8_t> inTurn = gl->ReadPixels(kWidth, kHeight);
  int differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < once.size(); ++i) {
    if (std::abs(static_cast<int>(once[i]) - static_cast<int>(inTurn[i])) > 2 && differing++ == 0) first = i / 4;
  }
  EXPECT_EQ(differing, 0) << "first at pixel " << first % kWidth << "," << first / kWidth << " from the top";
}

}  // namespace
