// The shipped sounds, heard through the mixer as the player would hear them: each one sounds,
// stays under full scale and comes out the same every time; one-shots end softly and loops go
// round without a seam; whole fights played by the bot start every event's sound and never reach
// full scale; the shop's sounds answer a purchase and a refusal; the switch silences it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/audio/MixingOutput.h"
#include "platform/audio/Synth.h"
#include "platform/ui/UIRect.h"
#include "support/BotRun.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr int kFramesPerStep = AudioClip::kSampleRate / 60;

// The engine's sound through a real mixer, pulled one game frame at a time.
class Listener {
 public:
  explicit Listener(TestWorld& world) {
    auto out = std::make_unique<MixingOutput>();
    out_ = out.get();
    out_->onStart = [this](const AudioClip& clip, uint64_t) {
      ++started[clip.name];
      starts[clip.name].push_back(frame_);
    };
    world.engine.audio().SetOutput(std::move(out));
  }
  // The loudest sample of the next game frame's sound.
  float Listen() {
    out_->Render(block_.data(), kFramesPerStep);
    float peak = 0.0f;
    for (float s : block_) peak = std::max(peak, std::fabs(s));
    loudest = std::max(loudest, peak);
    first = block_[0];
    last = block_[block_.size() - 2];
    ++frame_;
    return peak;
  }
  // The most starts of one sound within any second.
  int Busiest(const std::string& name) {
    const std::vector<int>& at = starts[name];
    int most = 0;
    for (size_t i = 0; i < at.size(); ++i) {
      const auto end = std::lower_bound(at.begin() + static_cast<std::ptrdiff_t>(i), at.end(), at[i] + 60);
      most = std::max(most, static_cast<int>(end - at.begin() - static_cast<std::ptrdiff_t>(i)));
    }
    return most;
  }
  std::map<std::string, int> started;
  std::map<std::string, std::vector<int>> starts;  // the game frames each sound started at
  float loudest = 0.0f;
  float first = 0.0f, last = 0.0f;  // the left channel's first and last sample of the last frame

 private:
  MixingOutput* out_ = nullptr;
  int frame_ = 0;
  std::vector<float> block_ = std::vector<float>(kFramesPerStep * 2);
};

void LoadShipped(TestWorld& world) {
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
}

float PeakOf(const SampleBuffer& s, size_t from, size_t to) {
  float peak = 0.0f;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

TEST(ShippedSounds, EachSoundsStaysUnderItsVolumeRepeatsExactlyAndEndsOrLoopsCleanly) {
  TestWorld world;
  ASSERT_NO_FATAL_FAILURE(LoadShipped(world));
  int sounds = 0, loops = 0;
  for (const auto& asset : world.scene().assets()) {
    const auto* clip = dynamic_cast<const AudioClip*>(asset.get());
    if (!clip) continue;
    SCOPED_TRACE(clip->name);
    ++sounds;
    const SampleBuffer s = Synthesize(*clip);
    const float peak = PeakOf(s, 0, s.size());
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, clip->volume + 1e-6f);
    EXPECT_EQ(s, Synthesize(*clip));
    // Nothing starts with a click.
    EXPECT_LT(PeakOf(s, 0, 2), 0.01f);
    constexpr size_t kFiveMs = AudioClip::kSampleRate / 200 * 2;
    if (clip->loopLength > 0.0f) {
      ++loops;
      EXPECT_GE(clip->loopLength, 6.0f) << "a loop short enough to tire of";
      // Round the seam the wave goes on as it goes anywhere else.
      for (size_t c = 0; c < 2; ++c) EXPECT_NEAR(s[s.size() - 2 + c], s[c], 0.05f);
      // Each line of notes fits the loop: the steps of one that runs on fold back over its start
      // and sound again on top of its first ones, twice as loud (a note's ring may run past).
      for (const SynthLayer& layer : clip->layers) {
        std::string error;
        const size_t steps = ParseNotes(layer.notes, error).value_or(std::vector<float>{}).size();
        EXPECT_LE(layer.delay + static_cast<float>(steps) * layer.step, clip->loopLength + 1e-3f) << layer.notes;
      }
    } else {
      EXPECT_LE(clip->length(), 2.0f) << "an effect that outstays its event";
      EXPECT_LT(PeakOf(s, s.size() - kFiveMs, s.size()), 0.02f * peak) << "an effect that ends with a click";
    }
  }
  EXPECT_EQ(loops, 4);  // one for each arena
  EXPECT_GE(sounds, 26);
}

TEST(ShippedSounds, WholeFightsStartEveryEventsSoundAndNeverReachFullScale) {
  TestWorld world;
  Listener ears(world);
  world.engine.random().Seed(3);
  app::AutoPlayer bot(app::AutoStyle::Careless, 3);
  ASSERT_NO_FATAL_FAILURE(LoadShipped(world));
  // Three fights as they come, then fights with a hero that falls to the first blow until one
  // lands, and the lose window after it.
  auto lost = [&bot] {
    for (const app::FightRecord& f : bot.fights()) {
      if (f.outcome == app::FightRecord::Outcome::Lost) return true;
    }
    return false;
  };
  int after = 0;
  for (int frame = 0; frame < 60 * 60 * 8 && after < 4 * 60; ++frame) {
    if (bot.fights().size() >= 3) world.prefs.WriteInt("HealthPointHero", 1);
    if (bot.fights().size() >= 4 && lost()) ++after;
    bot.BeforeFrame(world.engine);
    world.Step();
    bot.AfterFrame(world.engine);
    ears.Listen();
  }
  ASSERT_GE(bot.fights().size(), 4u);
  ASSERT_TRUE(lost());
  std::string heard;
  for (const auto& [name, count] : ears.started) heard += name + " " + std::to_string(count) + ", ";
  for (const char* sound : {"BowShot", "ArrowHitBoss", "ArrowHitMark", "ArrowHitGround", "HeroHurt", "BossHurt",
                            "StoneFall", "StoneImpact", "PuddleCast", "FireRayCast", "GolemRise", "DragonFly",
                            "DragonDive", "DragonBlast", "WarriorStrike", "WarriorDown", "BossDown", "Win", "Lose",
                            "CoinTick", "Click", "Purchase", "MusicMeadow", "MusicDesert"}) {
    EXPECT_GT(ears.started[sound], 0) << sound << " never started; heard: " << heard;
  }
  // The hero's fall is heard, as the boss's and the warriors' are: once for each lost fight, not at
  // each blow that follows it.
  const auto losses = std::count_if(bot.fights().begin(), bot.fights().end(),
                                    [](const app::FightRecord& f) { return f.outcome == app::FightRecord::Outcome::Lost; });
  EXPECT_EQ(ears.started["HeroDown"], losses);
  // Nothing nags: at most eight starts of one sound in any second, but for the count-up's ticks.
  for (const auto& [name, count] : ears.started) EXPECT_LE(ears.Busiest(name), name == "CoinTick" ? 21 : 8) << name;
  EXPECT_GT(ears.loudest, 0.3f);
  EXPECT_LE(ears.loudest, Mixer::kCeiling);
}

TEST(ShippedSounds, TheShopAnswersAPurchaseAndARefusalAndTheSwitchSilencesEverything) {
  TestWorld world;
  Listener ears(world);
  world.prefs.WriteInt("TutorialEnd", 1);
  world.prefs.WriteInt("Coins", 0);
  ASSERT_NO_FATAL_FAILURE(LoadShipped(world));
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("{\"frame\": 5, \"click\": \"/UI/Menu/Shop/Health\"}\n"
                           "{\"frame\": 15, \"click\": \"/UI/Menu/Shop/Health\"}\n"
                           "{\"frame\": 25, \"click\": \"/UI/Menu/StartButton\"}\n"
                           "{\"frame\": 100, \"click\": \"/UI/SoundSwitch\"}\n"
                           "{\"frame\": 200, \"click\": \"/UI/SoundSwitch\"}\n",
                           "sounds.jsonl", error))
      << error;
  float loudestMuted = 0.0f, loudestAfter = 0.0f;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame == 10) {
      EXPECT_EQ(ears.started["NoCoins"], 1);
      EXPECT_EQ(ears.started["Purchase"], 0);
      world.prefs.WriteInt("Coins", 100);
    }
    if (frame == 20) {
      EXPECT_EQ(ears.started["Purchase"], 1);
    }
    script.Feed(frame, world.engine);
    world.Step();
    const float peak = ears.Listen();
    // The switch glides the sound out within the frame after the tap.
    if (frame > 101 && frame < 200) loudestMuted = std::max(loudestMuted, peak);
    if (frame > 201) loudestAfter = std::max(loudestAfter, peak);
  }
  // The start button and both taps on the switch; the one that turns sound off is not heard.
  EXPECT_EQ(ears.started["Click"], 3);
  EXPECT_EQ(loudestMuted, 0.0f);
  EXPECT_GT(loudestAfter, 0.05f);  // the arena's music plays on under the switch
}

// Pausing and going on again answer with the buttons' click, heard though the game stands still.
TEST(ShippedSounds, PauseAndResumeClickAsTheOtherButtonsDo) {
  TestWorld world;
  Listener ears(world);
  world.prefs.WriteInt("TutorialEnd", 1);
  ASSERT_NO_FATAL_FAILURE(LoadShipped(world));
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.Parse("{\"frame\": 5, \"click\": \"/UI/Menu/StartButton\"}\n"
                   "{\"frame\": 100, \"click\": \"/UI/GameUI/PauseButton\"}\n"
                   "{\"frame\": 150, \"click\": \"/UI/Pause/Window/Panel/Resume\"}\n",
                   "pause.jsonl", error))
      << error;
  float loudestPaused = 0.0f;
  for (int frame = 0; frame < 200; ++frame) {
    script.Feed(frame, world.engine);
    world.Step();
    const float peak = ears.Listen();
    if (frame > 100 && frame < 110) loudestPaused = std::max(loudestPaused, peak);
  }
  ASSERT_EQ(ears.starts["Click"].size(), 3u);
  EXPECT_GT(loudestPaused, 0.01f);
}

// CONTINUE reloads the scene and the next arena's music takes over: the last one fades out
// rather than stopping dead in mid-swing, which clicks.
TEST(ShippedSounds, TheMusicChangesBetweenArenasWithoutAClick) {
  TestWorld world;
  Listener ears(world);
  world.engine.random().Seed(3);
  app::AutoPlayer bot(app::AutoStyle::Careless, 3);
  ASSERT_NO_FATAL_FAILURE(LoadShipped(world));
  constexpr const char* kContinue = "/UI/WinWindow/ContinueButton";
  int changes = 0, winShown = 0;
  for (int frame = 0; frame < 60 * 60 * 3 && changes < 2; ++frame) {
    const SceneObject* button = world.scene().Find(kContinue);
    winShown = button && button->activeInHierarchy() ? winShown + 1 : 0;
    // The bot fights; the test taps CONTINUE itself, again and again until the window takes it,
    // and only at moments the music swings wide.
    if (winShown == 0) {
      bot.BeforeFrame(world.engine);
    } else if (winShown % 10 == 0 && std::fabs(ears.last) > 0.05f) {
      const Vec2 centre = button->GetComponent<UIRect>()->PixelRect().center();
      world.engine.input().Push({PointerEvent::Kind::Down, centre});
      world.engine.input().Push({PointerEvent::Kind::Up, centre});
    }
    const float last = ears.last;
    world.Step();
    if (winShown == 0) bot.AfterFrame(world.engine);
    ears.Listen();
    const SceneObject* after = world.scene().Find(kContinue);
    if (winShown == 0 || (after && after->activeInHierarchy())) continue;
    ++changes;
    winShown = 0;
    EXPECT_LT(std::fabs(ears.first - last), 0.01f) << "frame " << frame << ": " << last << " then " << ears.first;
  }
  for (int frame = 0; frame < 5; ++frame) {
    world.Step();
    ears.Listen();
  }
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(ears.started["MusicDesert"], 1);
  EXPECT_EQ(ears.started["MusicGlacier"], 1);
}

// The arena's music starts as the scene wakes; a player who switched the sound off hears none of
// it, from the first sample on, and one who left it on hears it from the first frame.
TEST(ShippedSounds, TheSavedSwitchHoldsFromTheFirstSample) {
  for (const int saved : {0, 1}) {
    TestWorld world;
    Listener ears(world);
    world.prefs.WriteInt("TutorialEnd", 1);
    world.prefs.WriteInt("SoundEnable", saved);
    world.prefs.WriteInt("VibrationEnable", saved);
    ASSERT_NO_FATAL_FAILURE(LoadShipped(world));
    float loudest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
      world.Step();
      loudest = std::max(loudest, ears.Listen());
    }
    EXPECT_EQ(ears.started["MusicMeadow"], 1) << "saved " << saved;
    if (saved == 0) {
      EXPECT_EQ(loudest, 0.0f);
    } else {
      EXPECT_GT(loudest, 0.05f);
    }
  }
}

}  // namespace
