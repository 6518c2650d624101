// The shipped arena: the hero, circling as the fight starts, runs into warriors on their way to
// the boss and shoves them; each then runs on to its spot from where it was left.
#include <gtest/gtest.h>

#include <map>

#include "app/InputScript.h"
#include "platform/navigation/NavAgent.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ShippedWarriors, TheHeroShovesWarriorsItRunsIntoAndTheyRunOnToTheirSpots) {
  TestWorld world;
  world.prefs.WriteInt("TutorialEnd", 1);
  world.engine.SetSceneFiles({std::string(ARCHER_SOURCE_ASSETS) + "/scenes/arena.json"});
  std::string error;
  ASSERT_TRUE(world.engine.LoadSceneNow(0, error)) << error;
  app::InputScript script;
  // Start, then steer right as soon as the hero is at the boss: the warriors come in from behind.
  ASSERT_TRUE(script.Parse("{\"frame\": 5, \"click\": \"/UI/Menu/StartButton\"}\n"
                           "{\"frame\": 100, \"pointer\": \"down\", \"x\": 540, \"y\": 300}\n"
                           "{\"frame\": 102, \"pointer\": \"move\", \"x\": 700, \"y\": 300}\n"
                           "{\"frame\": 400, \"pointer\": \"up\", \"x\": 700, \"y\": 300}\n",
                           "shove.jsonl", error))
      << error;
  SceneObject* hero = world.scene().Find("/Hero");
  ASSERT_NE(hero, nullptr);
  // For each warrior: how far it moved the way the hero ran, while the hero touched it.
  std::map<std::string, float> shoved;
  std::map<NavAgent*, Vec3> last;
  Vec3 heroWas = hero->transform().position();
  for (int frame = 0; frame < 900; ++frame) {
    script.Feed(frame, world.engine);
    world.Step();
    const Vec3 heroStep = hero->transform().position() - heroWas;
    heroWas = hero->transform().position();
    for (NavAgent* a : world.scene().FindObjectsOfType<NavAgent>()) {
      if (&a->gameObject() == hero) continue;
      const Vec3 at = a->transform().position();
      if (last.count(a) && a->followsBody() && glm::length(heroStep) > 0.0f) {
        shoved[a->gameObject().Path()] += glm::dot(at - last[a], glm::normalize(heroStep));
      }
      last[a] = at;
    }
  }
  ASSERT_FALSE(shoved.empty()) << "the hero touched no warrior";
  float most = 0.0f;
  for (const auto& [path, along] : shoved) most = std::max(most, along);
  EXPECT_GT(most, 0.15f) << "a warrior was pushed along the hero's way";
  for (NavAgent* a : world.scene().FindObjectsOfType<NavAgent>()) {
    if (&a->gameObject() == hero || !shoved.count(a->gameObject().Path())) continue;
    EXPECT_FALSE(a->followsBody()) << a->gameObject().Path();
    EXPECT_LT(a->remainingDistance(), 1.0f) << a->gameObject().Path() << " ran on to its spot";
  }
}

}  // namespace
