// The boss's skin lists are checked when the scene loads: a record and a model for every skin, and
// a weak-point record for each in the marks; a list that does not line up is named in the error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct SkinLists {
  const char* name;
  int records;  // entries in the boss's otherSkinsBoss
  int models;   // entries in the boss's skins
  int marks;    // entries in the marks' otherSkinsBosses; -1: no marks in the scene
  std::vector<std::string> mustMention;  // empty: the scene loads
  friend void PrintTo(const SkinLists& c, std::ostream* os) { *os << c.name; }
};

std::string Repeat(int n, const std::string& item) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? ", " : "") + item;
  return out;
}

std::string Scene(const SkinLists& c) {
  std::string children;
  std::string skins;
  for (int i = 0; i < c.models; ++i) {
    children += std::string(i ? ", " : "") + R"({"name": "Skin)" + std::to_string(i) + R"("})";
    skins += std::string(i ? ", " : "") + R"("/Boss/Skin)" + std::to_string(i) + R"(")";
  }
  std::string json = R"({"objects": [
    {"name": "Boss", "components": [{"class": "BossController", "otherSkinsBoss": [)" + Repeat(c.records, "{}") +
                     R"(], "skins": [)" + skins + R"(]}], "children": [)" + children + "]}";
  if (c.marks >= 0) {
    json += R"(, {"name": "Marks", "components": [{"class": "MarksController", "otherSkinsBosses": [)" +
            Repeat(c.marks, R"({"distanceToMark": 10})") + "]}]}";
  }
  return json + "]}";
}

class BossSkinLists : public ::testing::TestWithParam<SkinLists> {};

TEST_P(BossSkinLists, LoadOnlyWhenTheyLineUp) {
  TestWorld world;
  const SkinLists& c = GetParam();
  const bool loaded = world.Load(Scene(c));
  if (c.mustMention.empty()) {
    EXPECT_TRUE(loaded) << world.lastError;
    return;
  }
  EXPECT_FALSE(loaded);
  for (const std::string& part : c.mustMention) {
    EXPECT_NE(world.lastError.find(part), std::string::npos) << world.lastError << " lacks " << part;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BossSkinLists,
    ::testing::Values(SkinLists{"ThreeOfEach", 3, 3, 3, {}},
                      SkinLists{"OneSkinAndNoMarks", 1, 1, -1, {}},
                      SkinLists{"NoRecord", 0, 0, -1, {"test.json", "/Boss", "otherSkinsBoss"}},
                      SkinLists{"AModelShort", 3, 2, 3, {"test.json", "/Boss", "skins", "2", "3"}},
                      SkinLists{"AModelTooMany", 1, 2, -1, {"/Boss", "skins"}},
                      SkinLists{"AMarksRecordShort", 3, 3, 2, {"test.json", "/Marks", "otherSkinsBosses", "/Boss"}},
                      SkinLists{"AMarksRecordTooMany", 1, 1, 2, {"/Marks", "otherSkinsBosses"}}));

}  // namespace
