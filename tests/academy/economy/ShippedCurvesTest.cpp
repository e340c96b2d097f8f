// The level curves over the shipped design tables, built the way a stage entry builds them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/CurveFixtures.h"
#include "academy/economy/LevelCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "engine/base/Log.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Collects the log lines of warning level and above while it lives.
class LogProblems {
 public:
  // The callback holds `this`, so the object must stay where it was built. `lines` is declared
  // before `id_` and is therefore constructed before the subscription that writes to it, and the
  // destructor unsubscribes before either member goes away.
  LogProblems()
      : id_(engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
          if (type != engine::LogType::Info) lines.push_back(text);
        })) {}
  ~LogProblems() { engine::Log::Unsubscribe(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

// The manager asks for the current stage through a callback that reads `curStage`, so a test sets
// `curStage` first and then builds that stage. The stage data callback yields a null pointer: the
// curves here are built from the design tables alone. Since that callback captures `this`, an
// Economy must not be copied or moved.
struct Economy {
  const Tables& tables = curvetest::ShippedTables();
  int curStage = 1;
  StageSupportManager manager{tables, [] { return std::shared_ptr<StageData>(); }, [this] { return curStage; }};
};

// One answer of a getter about a room, with what the getter answers for a room the stage does not have.
struct Answer {
  std::string what;
  std::string value;
  std::string sentinel;
};

// Answers are compared as text, so that one struct can hold BigInteger, int and float results.
// Floats go through std::to_string and keep six decimals; a smaller difference would not show.
template <class T>
std::string Text(const T& v) {
  if constexpr (std::is_same_v<T, BigInteger>) return v.ToString();
  else return std::to_string(v);
}

// Every getter about every room of `stage` except the slots (their keys, 0, 1, ..., are every stage's), over
// each level the room has and one beyond.
std::vector<Answer> RoomAnswers(const Tables& t, int stage) {
  std::vector<Answer> out;
  // The sentinel must have the getter's own type, because both sides are turned to text. A float
  // getter answering -1 gives "-1.000000", which would never equal the "-1" of an int sentinel,
  // and the answer would wrongly count as coming from a curve.
  auto add = [&](std::string what, const auto& value, const auto& sentinel) {
    out.push_back({std::move(what), Text(value), Text(sentinel)});
  };
  const BigInteger minusOne(-1), zero(0);
  for (const auto& r : t.GetTable<Class_Info>()->DataList()) {
    // The stage of a class is the hundreds of its index: 308 / 100 = 3. Houses further down carry
    // it in the thousands, so house 1001 belongs to stage 1.
    if (r->index() / 100 != stage) continue;
    const int c = r->index();
    for (int l = 0; l <= r->max_level() + 1; ++l) {
      const std::string at = "class " + std::to_string(c) + " level " + std::to_string(l);
      add(at + " price", Class_InfoExtension::GetLevelPrice(nullptr, c, l), minusOne);
      add(at + " tuition", Class_InfoExtension::GetLevelReward(nullptr, c, l), minusOne);
      add(at + " fail", Class_StepExtension::GetFailPercent(nullptr, c, l), -1);
      add(at + " range", Class_StepExtension::GetLevelRange(nullptr, c, l).second, -1);
      add(at + " special", Class_SpecialExtension::GetPromotePercent(nullptr, c, l), -1);
      add(at + " time price", Class_TimeExtension::GetTimePrice(nullptr, c, l), minusOne);
      add(at + " time", Class_TimeExtension::GetTimeValue(nullptr, c, l), -1.0f);
      add(at + " time fame", Class_TimeExtension::GetFamePointLevel(nullptr, c, l), -1);
    }
  }
  for (const auto& s : t.GetTable<House_Supervisor>()->DataList()) {
    if (s->stage() != stage) continue;
    for (int l = 0; l <= s->max_level() + 1; ++l) {
      const std::string at = "supervisor " + std::to_string(s->index()) + " level " + std::to_string(l);
      add(at + " price", House_SupervisorExtension::GetLevelUpPrice(nullptr, s->index(), l), minusOne);
      add(at + " time", House_SupervisorExtension::GetLevelTime(nullptr, s->index(), l), -1.0f);
      add(at + " hurdle", House_SupervisorExtension::GetLevelHurdle(nullptr, s->index(), l), -1);
    }
    // Houses are reached through their supervisor, which carries the stage. Their time levels run
    // over a fixed 0 to 12 instead of a maximum read from a row, so a longer house curve would
    // need a higher bound here.
    for (int h : s->house_index())
      for (int l = 0; l <= 12; ++l) {
        const std::string at = "house " + std::to_string(h) + " level " + std::to_string(l);
        add(at + " time price", House_TimeExtension::GetPriceLevel(nullptr, h, l), minusOne);
        add(at + " time", House_TimeExtension::GetTimeLevel(nullptr, h, l), -1.0f);
      }
  }
  for (const auto& o : t.GetTable<House_Upgrade>()->DataList())
    for (int l = 0; l <= o->max_level() + 1; ++l) {
      const std::string at = "house object " + std::to_string(o->index()) + " level " + std::to_string(l);
      const int h = o->house_index();
      if (h / 1000 != stage) continue;
      add(at + " price", House_UpgradeExtension::GetObjPriceLevel(nullptr, h, o->index(), l), minusOne);
      // Income is the one getter here whose answer for an absent room is 0 and not -1. A curve
      // that really pays 0 at some level therefore looks the same as no curve.
      add(at + " income", House_UpgradeExtension::GetObjRewardLevel(nullptr, h, o->index(), l), zero);
    }
  // Sweeps one price and time pair over the fixed levels 0 to 30. `kind` goes into the label
  // because a store is swept twice under the same index, for pay and for view, and a failure must
  // tell the two apart.
  auto facility = [&](const char* kind, int f, auto price, auto time) {
    for (int l = 0; l <= 30; ++l) {
      const std::string at = std::string(kind) + " " + std::to_string(f) + " level " + std::to_string(l);
      add(at + " price", price(f, l), minusOne);
      add(at + " time", time(f, l), -1.0f);
    }
  };
  for (const auto& c : t.GetTable<Cafeteria_Info>()->DataList()) {
    if (c->stage() != stage) continue;
    facility("cafeteria", c->index(), [](int f, int l) { return Cafeteria_TimeExtension::GetPriceLevel(nullptr, f, l); },
             [](int f, int l) { return Cafeteria_TimeExtension::GetTimeLevel(nullptr, f, l); });
    add("cafeteria tables", Cafeteria_TableExtension::GetMaxLevel(nullptr, c->index()), -1);
  }
  for (const auto& c : t.GetTable<Library_Info>()->DataList())
    if (c->stage() == stage)
      facility("library", c->index(), [](int f, int l) { return Library_TimeExtension::GetPriceLevel(nullptr, f, l); },
               [](int f, int l) { return Library_TimeExtension::GetTimeLevel(nullptr, f, l); });
  for (const auto& c : t.GetTable<Store_Info>()->DataList())
    if (c->stage() == stage) {
      facility("store pay", c->index(), [](int f, int l) { return Store_Pay_TimeExtension::GetPriceLevel(nullptr, f, l); },
               [](int f, int l) { return Store_Pay_TimeExtension::GetTimeLevel(nullptr, f, l); });
      facility("store view", c->index(),
               [](int f, int l) { return Store_View_TimeExtension::GetPriceLevel(nullptr, f, l); },
               [](int f, int l) { return Store_View_TimeExtension::GetTimeLevel(nullptr, f, l); });
    }
  for (const auto& p : t.GetTable<Student_Promote>()->DataList()) {
    if (p->stage() != stage) continue;
    for (int l = 0; l <= p->person_max_level() + 1; ++l) {
      const std::string at = "promotion " + std::to_string(p->index()) + " level " + std::to_string(l);
      add(at + " time price", Student_PromoteExtension::GetTimeLevelPrice(nullptr, p->index(), l), minusOne);
      add(at + " time", Student_PromoteExtension::GetTimeLevelValue(nullptr, p->index(), l), -1.0f);
      add(at + " person price", Student_PromoteExtension::GetPersonLevelPrice(nullptr, p->index(), l), minusOne);
      add(at + " person", Student_PromoteExtension::GetPersonLevelValue(nullptr, p->index(), l), -1);
    }
  }
  return out;
}

// The slot curves of a stage, which share their keys with every other stage.
std::vector<std::string> SlotAnswers(const Tables& t, int stage) {
  std::vector<std::string> out;
  // The getters take a slot key counted from 0, while the rows count from 1, hence index() - 1:
  // row 1 is asked as key 0. The Sorting_Hat curves are swept over the same rows and up to the
  // same maximum level.
  for (const auto& r : t.GetTable<Admissions_Office>()->DataList()) {
    if (r->stage() != stage) continue;
    for (int l = 0; l <= r->max_level() + 1; ++l) {
      out.push_back(Admissions_OfficeExtension::GetLevelUpPrice(nullptr, r->index() - 1, l).ToString());
      out.push_back(std::to_string(Admissions_OfficeExtension::GetLevelTime(nullptr, r->index() - 1, l)));
      out.push_back(std::to_string(Sorting_HatExtension::GetLevelTime(nullptr, r->index() - 1, l)));
      out.push_back(Sorting_HatExtension::GetLevelUpPrice(nullptr, r->index() - 1, l).ToString());
    }
  }
  return out;
}

// Joins label and value, so that a mismatch between two whole sweeps prints which room, level and
// getter differ. The sentinel is left out, as it is the same in both.
std::vector<std::string> Values(const std::vector<Answer>& answers) {
  std::vector<std::string> out;
  for (const Answer& a : answers) out.push_back(a.what + " = " + a.value);
  return out;
}

TEST(ShippedCurves, EveryStageBuildsWithoutAReportAndAStageBuiltAgainAnswersAsTheFirstTime) {
  Economy e;
  // Created after the tables are loaded and kept to the end, so it hears all four stage builds and
  // the getter calls between them, but nothing logged while the fixture was set up.
  LogProblems log;
  e.manager.InitStageTableData(1);
  const std::vector<Answer> first = RoomAnswers(e.tables, 1);
  const std::vector<std::string> firstSlots = SlotAnswers(e.tables, 1);
  // The stage has rooms, and they answer from their curves.
  ASSERT_GT(first.size(), 1000u);
  size_t priced = 0;
  for (const Answer& a : first) priced += a.value != a.sentinel;
  // Some answers are sentinels even for a built stage, for example the price at a class's maximum
  // level, so only a share is demanded. Without this check the comparisons below could pass on
  // curves that are all empty.
  EXPECT_GT(priced, first.size() / 3);

  for (int stage : {2, 3}) {
    e.curStage = stage;
    e.manager.InitStageTableData(stage);
    // Building another stage must drop the curves of stage 1, so each of its rooms answers like an
    // unknown one. The slots cannot be checked this way, because the new stage fills the same
    // keys.
    for (const Answer& a : RoomAnswers(e.tables, 1))
      EXPECT_EQ(a.value, a.sentinel) << "stage " << stage << " is built: " << a.what;
  }
  e.curStage = 1;
  e.manager.InitStageTableData(1);
  EXPECT_EQ(Values(RoomAnswers(e.tables, 1)), Values(first));
  EXPECT_EQ(SlotAnswers(e.tables, 1), firstSlots);
  // front() is evaluated only when the expectation fails, which means there is at least one line;
  // on success the streamed part is not run.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Class 308's price passes 2^31 in its fourth step: the running price must not wrap.
TEST(ShippedCurves, Class308IsPricedAtEveryLevelWithoutWrapping) {
  Economy e;
  e.curStage = 3;
  e.manager.InitStageTableData(3);
  const Class_InfoData& cls = *e.tables.GetTable<Class_Info>()->GetData(308);
  const Gold_MultipleData& gold = *e.tables.GetTable<Gold_Multiple>()->GetData(3);
  // Keyed by the class level at which a step begins, so finding `level + 1` tells whether `level`
  // is the last one of its step.
  std::map<int, const Class_StepData*> steps;
  for (const auto& s : e.tables.GetTable<Class_Step>()->DataList())
    if (s->class_index() == 308) steps.emplace(s->step_level(), s.get());

  // The reference, in 64 bits (enough for this class): each level costs the running price, a step's last
  // level the next step's evolve price; the running price grows by the step's increment except at a step's end.
  int64_t running = static_cast<int64_t>(gold.base_upgrade_gold() * static_cast<float>(cls.base_upgrade_gold()));
  const Class_StepData* step = steps.at(1);
  bool passed31 = false;
  for (int level = 1; level < cls.max_level(); ++level) {
    auto next = steps.find(level + 1);
    // With steps beginning at levels 1 and 5, running price R and increment A, levels 1 to 3 cost
    // R, R+A and R+2A, level 4 costs the evolve price of the second step, and level 5 costs R+3A.
    // From there on the second step's increment applies.
    const BigInteger expected = next != steps.end() ? next->second->evolve_gold() : BigInteger(running);
    EXPECT_EQ(Class_InfoExtension::GetLevelPrice(nullptr, 308, level), expected) << "level " << level;
    if (next != steps.end()) {
      step = next->second;
    } else {
      // The product is taken in float and cut to whole gold at each level, before it is added.
      // Summing first and cutting once could give another total.
      running += static_cast<int64_t>(gold.add_upgrade_gold() * static_cast<float>(step->add_upgrade_gold()));
      passed31 = passed31 || running > INT32_MAX;
    }
  }
  // Proves that the reference really went past INT32_MAX. If the design rows became cheaper, the
  // loop above would still pass without testing any wrapping.
  EXPECT_TRUE(passed31);
  EXPECT_EQ(Class_InfoExtension::GetLevelPrice(nullptr, 308, cls.max_level()), -1);
}

}  // namespace
}  // namespace Kestrune
