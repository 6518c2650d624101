// Emitters and the particle pool, headless: bursts, streams by time and by distance, lives that
// end, size and colour over life as the draw list gets them, a pool that never grows, and a
// random stream of their own.
#include <gtest/gtest.h>

#include <string>

#include "platform/particles/ParticleDrawList.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/DrawList.h"
#include "platform/render/WorldDrawList.h"
#include "support/EngineWorld.h"

using namespace platform;
using testing_support::EngineWorld;

namespace {

// A scene with a camera and one emitter whose fields are the given JSON members.
std::string SceneWith(const std::string& emitterFields) {
  return R"({"objects": [
    {"name": "Cam", "position": [0, 2, -10], "components": [{"class": "Camera"}]},
    {"name": "Fx", "components": [{"class": "ParticleEmitter", "effect": "test")" +
         (emitterFields.empty() ? "" : ", " + emitterFields) + R"(}]}]})";
}

const ParticleSystem& Particles(EngineWorld& world) { return *world.scene().GetSystem<ParticleSystem>(); }

TEST(ParticleEmitter, ABurstSendsItsCountAndTheirLivesEnd) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(SceneWith(R"("burst": 12, "lifetime": [0.5, 1.0], "speed": [1, 2])"))) << world.lastError;
  world.Step();
  EXPECT_EQ(Particles(world).particles().size(), 12u);
  for (const Particle& p : Particles(world).particles()) {
    EXPECT_GE(p.lifetime, 0.5f);
    EXPECT_LE(p.lifetime, 1.0f);
    EXPECT_GE(glm::length(p.velocity), 1.0f - 1e-4f);
    EXPECT_LE(glm::length(p.velocity), 2.0f + 1e-4f);
  }
  world.Step(25);  // 0.43 s: none has lived half a second yet
  EXPECT_EQ(Particles(world).particles().size(), 12u);
  world.Step(40);  // past the longest life
  EXPECT_TRUE(Particles(world).particles().empty());
  // A burst plays again on demand, found by its effect's name.
  ParticleEmitter* fx = Particles(world).Find("test");
  ASSERT_NE(fx, nullptr);
  fx->Play();
  EXPECT_EQ(Particles(world).particles().size(), 12u);
  EXPECT_EQ(Particles(world).Find("other"), nullptr);
}

TEST(ParticleEmitter, SizeAndColourGoFromStartToEndOverLifeInTheDrawList) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(SceneWith(R"("burst": 1, "lifetime": [1, 1], "startSize": 1, "endSize": 3,
      "startColor": [255, 0, 0, 255], "endColor": [0, 0, 255, 0], "shape": "ring", "flat": true, "lift": 0.05)")))
      << world.lastError;
  world.Step();  // born this frame
  world.Step(30);  // half a second on
  DrawList list;
  BuildWorldDrawList(world.scene(), 540, 960, list);
  AddParticleDraws(world.scene(), list);
  ASSERT_EQ(list.particles.size(), 1u);
  const ParticleDraw& d = list.particles[0];
  EXPECT_NEAR(d.size, 2.0f, 0.05f);
  EXPECT_NEAR(d.color.r, 0.5f, 0.03f);
  EXPECT_NEAR(d.color.b, 0.5f, 0.03f);
  EXPECT_NEAR(d.color.a, 0.5f, 0.03f);
  EXPECT_TRUE(d.ring);
  EXPECT_TRUE(d.flat);
  EXPECT_FALSE(d.glow);
  // A decal lies above the ground it marks.
  EXPECT_FLOAT_EQ(d.position.y, 0.05f);
}

TEST(ParticleEmitter, DrawsComeFarToNear) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(SceneWith(R"("playOnStart": false, "lifetime": [5, 5])"))) << world.lastError;
  world.Step();
  ParticleEmitter* fx = world.scene().GetSystem<ParticleSystem>()->Find("test");
  for (float z : {0.0f, 20.0f, -5.0f, 8.0f}) fx->EmitAt(Vec3(0, 1, z), 1);
  DrawList list;
  BuildWorldDrawList(world.scene(), 540, 960, list);
  AddParticleDraws(world.scene(), list);
  ASSERT_EQ(list.particles.size(), 4u);
  for (size_t i = 0; i + 1 < list.particles.size(); ++i) {
    EXPECT_GT(glm::length(list.particles[i].position - list.view.eye), glm::length(list.particles[i + 1].position - list.view.eye));
  }
  // The next frame's list reuses the storage.
  const ParticleDraw* storage = list.particles.data();
  BuildWorldDrawList(world.scene(), 540, 960, list);
  AddParticleDraws(world.scene(), list);
  EXPECT_EQ(list.particles.data(), storage);
}

TEST(ParticleEmitter, AStreamRunsByTimeAndByDistanceUntilItsDurationEnds) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(SceneWith(R"("rate": 60, "ratePerMetre": 10, "duration": 1, "lifetime": [5, 5])"))) << world.lastError;
  world.Step(30);
  EXPECT_NEAR(static_cast<double>(Particles(world).particles().size()), 30.0, 1.0);
  // Two metres in one frame: twenty more along the way, besides the one a frame the clock owes.
  SceneObject* fx = world.scene().Find("/Fx");
  fx->transform().localPosition = Vec3(2, 0, 0);
  const size_t before = Particles(world).particles().size();
  world.Step();
  const auto& all = Particles(world).particles();
  EXPECT_EQ(all.size() - before, 21u);
  float nearest = 2.0f;
  for (size_t i = before; i < all.size(); ++i) nearest = std::min(nearest, all[i].position.x);
  EXPECT_LT(nearest, 0.25f);
  world.Step(60);  // past its duration: the stream has stopped
  const size_t after = Particles(world).particles().size();
  world.Step(10);
  EXPECT_EQ(Particles(world).particles().size(), after);
  EXPECT_FALSE(world.scene().GetSystem<ParticleSystem>()->Find("test")->emitting());
}

TEST(ParticleEmitter, ThePoolNeverGrowsAndReusesThePlacesOfTheDead) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(SceneWith(R"("rate": 600, "lifetime": [0.1, 0.2])"))) << world.lastError;
  world.Step(60);
  const ParticleSystem& system = Particles(world);
  const Particle* storage = system.particles().data();
  const size_t capacity = system.capacity();
  world.Step(600);
  EXPECT_EQ(system.particles().data(), storage);
  EXPECT_EQ(system.capacity(), capacity);
  EXPECT_LE(system.particles().size(), 130u);
  EXPECT_EQ(system.dropped(), 0u);

  // A pool that is full turns new particles away instead of growing.
  system.Find("test")->Emit(static_cast<int>(capacity) + 100);
  EXPECT_EQ(system.particles().size(), capacity);
  EXPECT_GE(system.dropped(), 100u);
  EXPECT_EQ(system.particles().data(), storage);
}

TEST(ParticleEmitter, DisablingStopsTheStreamButWhatWasSentFadesOnItsOwn) {
  EngineWorld world;
  ASSERT_TRUE(world.Load(SceneWith(R"("rate": 60, "lifetime": [0.5, 0.5])"))) << world.lastError;
  world.Step(10);
  const size_t sent = Particles(world).particles().size();
  ASSERT_GT(sent, 5u);
  world.scene().Find("/Fx")->SetActive(false);
  world.Step();
  EXPECT_EQ(Particles(world).particles().size(), sent);
  world.Step(40);
  EXPECT_TRUE(Particles(world).particles().empty());
}

// A mark tied to its object goes with it, hidden or destroyed, the moment it goes; what the
// other emitters sent fades on its own.
TEST(ParticleEmitter, ATiedEmittersParticlesGoWithItsObject) {
  EngineWorld world;
  const auto fx = [](const char* name, int burst, bool tied) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"class": "ParticleEmitter", "burst": )" +
           std::to_string(burst) + R"(, "lifetime": [2, 2], "tiedToObject": )" + (tied ? "true" : "false") + "}]}";
  };
  ASSERT_TRUE(world.Load(R"({"objects": [)" + fx("Hidden", 3, true) + ", " + fx("Destroyed", 4, true) + ", " +
                         fx("Dust", 5, false) + ", " + fx("DustHidden", 6, false) + "]}"))
      << world.lastError;
  world.Step();
  ASSERT_EQ(Particles(world).particles().size(), 18u);
  world.scene().Find("/Hidden")->SetActive(false);
  world.scene().Find("/DustHidden")->SetActive(false);
  world.Step();
  EXPECT_EQ(Particles(world).particles().size(), 15u) << "a hidden tied emitter's particles stayed";
  world.scene().Destroy(*world.scene().Find("/Destroyed"));
  world.Step();
  EXPECT_EQ(Particles(world).particles().size(), 11u) << "a destroyed tied emitter's particles stayed";
  // Shown again, it has no particles left to bring back.
  world.scene().Find("/Hidden")->SetActive(true);
  world.Step();
  EXPECT_EQ(Particles(world).particles().size(), 11u);
  world.Step(120);
  EXPECT_TRUE(Particles(world).particles().empty());
}

TEST(ParticleEmitter, ParticlesDrawNothingFromTheEnginesRandomNumbers) {
  EngineWorld quiet, busy;
  ASSERT_TRUE(quiet.Load(SceneWith(R"("burst": 0)"))) << quiet.lastError;
  ASSERT_TRUE(busy.Load(SceneWith(R"("burst": 50, "rate": 100, "speed": [1, 3], "area": [1, 1, 1])"))) << busy.lastError;
  quiet.Step(30);
  busy.Step(30);
  EXPECT_EQ(quiet.engine.random().NextU32(), busy.engine.random().NextU32());
}

TEST(ParticleEmitter, TheLoaderRefusesWhatCannotEmit) {
  struct Case {
    const char* fields;
    const char* says;
  };
  for (const Case& c : {Case{R"("shape": "star")", "unknown particle shape"},
                        Case{R"("burst": -1)", "cannot be negative"},
                        Case{R"("lifetime": [0, 1])", "lifetime"},
                        Case{R"("speed": [3, 1])", "speed"}}) {
    EngineWorld world;
    EXPECT_FALSE(world.Load(SceneWith(c.fields))) << c.fields;
    EXPECT_NE(world.lastError.find(c.says), std::string::npos) << world.lastError;
  }
}

}  // namespace
