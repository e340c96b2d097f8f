// The cafeteria of the shipped stage 1, driven through its record: seats from the table level, the line, the
// counter and the seats, restored students, meals paid, furniture levels and a room without its row.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

// Each test boots a whole game on its own temporary player folder, so nothing carries over between
// tests. The raw pointers below point into that running game and are only good while game lives.
// Because folder and settings are declared before game, the game is destroyed before the folder it
// was given.
class Cafeteria : public ::testing::Test {
 protected:
  // An ASSERT that fails here skips the test body, but TearDown still runs. The log subscription
  // comes last, so messages from booting never reach problems.
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    cafe = stage->GetCafeteriaRoomByIdx(1);
    ASSERT_NE(cafe, nullptr);
    data = root->UserData().mainData->StageData->GetCafeteriaData(1);
    ASSERT_TRUE(data);
    ASSERT_FALSE(cafe->IsOpenRoom()) << "a new player's cafeteria is locked";
    // Everything above Info is kept, so a test can check both how many complaints a step raised
    // and their wording.
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }
  // The callback writes to problems, and problems is destroyed before game because it is declared
  // after it. Unsubscribing here keeps messages logged while the game shuts down from reaching a
  // dead vector.
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  // Opens the room the way its bubble does, without the camera's move.
  void Open() {
    data->Open();
    cafe->InitOpen();
  }
  // The index is not checked, so it must be below slotList.size(). Seats that the table level has
  // not opened yet are returned too.
  InGameSlot* Seat(int i) const { return cafe->slotList[static_cast<size_t>(i)].Get(); }
  InGameSlot* Counter() const { return cafe->orderSlot.Get(); }
  // A new student of the stage, walking, handed to the cafeteria as the next room of its route.
  InGameStudent* NewStudent() {
    // CreateStudent hands nothing back here, so the new student is found by comparing the active
    // list with known. The result is null if none shows up within 120 steps, and callers must
    // check for that.
    stage->CreateStudent(1);
    InGameStudent* found = nullptr;
    game->host.StepUntil(
        [&] {
          // The loop has no early exit on purpose: every active student goes into known, so a
          // later call cannot mistake one of them for its own. If several are new, the last in the
          // list is returned.
          for (InGameStudent* s : stage->studentPool.GetActiveList())
            if (known.insert(s).second) found = s;
          return found != nullptr;
        },
        120);
    if (!found) return nullptr;
    // Its model loads first, then it sets off on its route; the room takes it over from there.
    game->host.StepUntil([&] { return found->IsMoving(); }, 120);
    found->CurTargetOrder = cafe->Order;
    return found;
  }
  bool Holds(const InGameSlot* slot, const InGameStudent* s) const {
    for (const auto& ref : slot->WorkingStudent)
      if (ref.Get() == s) return true;
    return false;
  }
  engine::BigInteger Money() const { return root->UserData().GetCurrency(Config::IdMoney); }
  PanAndZoom* Camera() const { return root->InGameSystem().CurInGame.Get()->IngameCamera(); }

  boottest::TempFolder folder{"kr_cafeteria"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomCafeteria* cafe = nullptr;
  std::shared_ptr<CafeteriaData> data;
  // Lasts for the whole test. An address already in it never counts as new again, even if the pool
  // hands the same object out a second time.
  std::set<InGameStudent*> known;
  int logId = 0;
  // Tests clear this just before the step they check, so a count of 1 belongs to that step alone.
  std::vector<std::string> problems;
};

TEST_F(Cafeteria, TheTemplateGivesACounterTwelveSeatsAndOneFurnitureGroupPerObject) {
  ASSERT_NE(Counter(), nullptr);
  EXPECT_EQ(cafe->slotList.size(), 12u) << "2 first seats + 5 tables of 2";
  EXPECT_EQ(cafe->objList.size(), data->objDatas.size());
  EXPECT_FLOAT_EQ(Counter()->GetWorkingTime(), 2.0f) << "student_meal_service_time";
  // The counter is not part of slotList. Its index -1 is also the number SetLoadSlot takes for it.
  EXPECT_EQ(Counter()->SlotIdx, -1);
  EXPECT_EQ(Counter()->RoomName, Config::AdmissionRoomName);
  EXPECT_EQ(cafe->maxWaitStudentCount, 8);
  EXPECT_FALSE(cafe->openObject->activeSelf());
  EXPECT_TRUE(cafe->closeObject->activeSelf());
  EXPECT_GT(cafe->pathHouseOrder, 0) << "the stage's dormitory step";
  // Students from the dormitory's supervisor take the house path first; the others come in directly.
  const auto fromHouse = cafe->GetEnterPointList(cafe->pathHouseOrder, cafe->pathHouseIdx);
  // Order 1 is not the dormitory step, so this list lacks the house path; the two lists differ in
  // length by exactly that path.
  const auto direct = cafe->GetEnterPointList(1, 0);
  EXPECT_EQ(fromHouse.size(), direct.size() + cafe->fromHousePath.size());
  EXPECT_EQ(direct.back(), cafe->TransferTrans->position());
}

TEST_F(Cafeteria, SeatsFollowTheTableLevelAndAnUpgradeSendsTheWaitingStudentToTheCounter) {
  Open();
  EXPECT_TRUE(cafe->openObject->activeSelf());
  EXPECT_EQ(cafe->activeSlotCount, 2) << "table level 1 adds no seat";
  EXPECT_TRUE(Seat(1)->gameObject()->activeSelf());
  EXPECT_FALSE(Seat(2)->gameObject()->activeSelf());
  // Meals of 100 seconds outlast the longest wait below, 1800 steps or 30 seconds at 60 steps a
  // second. No seat can free itself, so only the table upgrade can let the third student order.
  for (auto& seat : cafe->slotList) seat->SetWorkingTime(100);

  InGameStudent* first = NewStudent();
  InGameStudent* second = NewStudent();
  InGameStudent* third = NewStudent();
  ASSERT_TRUE(first && second && third);
  ASSERT_TRUE(cafe->CheckEnterWaitLine(first));
  EXPECT_TRUE(Holds(Counter(), first)) << "an empty line and a free seat: straight to the counter";
  // The line is empty and a seat is free, but the counter is busy: the student lines up.
  ASSERT_TRUE(cafe->CheckEnterWaitLine(second));
  ASSERT_TRUE(cafe->CheckEnterWaitLine(third));
  // The first student went straight to the counter and never joined the line, so only the second
  // and third are counted.
  EXPECT_EQ(cafe->GetWaitLine(0)->Count(), 2);

  ASSERT_TRUE(game->host.StepUntil([&] { return Holds(Seat(1), second); }, 1800));
  EXPECT_TRUE(Holds(Seat(0), first));
  EXPECT_TRUE(Counter()->IsEmpty()) << "both seats taken: nobody orders";
  EXPECT_EQ(cafe->GetWaitLine(0)->Count(), 1);

  EffectSystem& effects = root->EffectSystem();
  // Taken before the upgrade, because the check below compares against it. Two seats open but only
  // one effect is expected.
  const size_t live = effects.LiveCount();
  data->AddTable();
  // Level 2 gives 2 first seats plus one table of 2. No step runs between AddTable and these
  // checks, so the seats and the move to the counter must happen inside the call.
  EXPECT_EQ(cafe->activeSlotCount, 4);
  EXPECT_TRUE(Seat(2)->gameObject()->activeSelf());
  EXPECT_TRUE(Seat(3)->gameObject()->activeSelf());
  EXPECT_FALSE(Seat(4)->gameObject()->activeSelf());
  EXPECT_TRUE(Holds(Counter(), third)) << "a seat came free: the front of the line orders";
  EXPECT_EQ(cafe->GetWaitLine(0)->Count(), 0);
  game->host.Step(2);
  EXPECT_EQ(effects.LiveCount(), live + 1) << "a cloud over the newest seat";
}

TEST_F(Cafeteria, AnOrderDoneWhileNoSeatIsFreeFailsTheStudent) {
  Open();
  InGameStudent* student = NewStudent();
  ASSERT_TRUE(student);
  // The student has to reach the counter before the seats are filled; with no free seat it would
  // be left waiting in the line. The other two are then put into the seats directly, past line and
  // counter.
  ASSERT_TRUE(cafe->CheckEnterWaitLine(student));
  // Both seats are taken while it orders.
  Seat(0)->EnterSlot(NewStudent(), 0);
  Seat(1)->EnterSlot(NewStudent(), 0);
  ASSERT_TRUE(game->host.StepUntil([&] { return Counter()->IsEmpty(); }, 900));
  for (int i = 0; i < cafe->activeSlotCount; ++i) EXPECT_FALSE(Holds(Seat(i), student)) << i;
  EXPECT_TRUE(student->IsStudyFail) << "the failed stay goes on as a failed study";
}

TEST_F(Cafeteria, RestoredStudentsOrderAgainOrEatOnAndEachMealIsPaidAtItsEnd) {
  Open();
  data->AddTable();
  ASSERT_EQ(cafe->activeSlotCount, 4);
  InGameStudent* ordering = NewStudent();
  InGameStudent* eating = NewStudent();
  ASSERT_TRUE(ordering && eating);
  // Valid numbers are -1 for the counter and 0 to 11 for the seats, so -2 and 12 are the nearest
  // ones outside on each side.
  EXPECT_FALSE(cafe->SetLoadSlot(-2, ordering, 0));
  EXPECT_FALSE(cafe->SetLoadSlot(12, ordering, 0));
  EXPECT_TRUE(cafe->SetLoadSlot(-1, ordering, 1.5f));
  EXPECT_FLOAT_EQ(Counter()->saveProgress, 0) << "an order starts over";
  EXPECT_FALSE(cafe->SetLoadSlot(-1, eating, 0)) << "the counter is taken";
  // Seat 3 is the last of the four open at table level 2. Unlike an order, a meal keeps its saved
  // progress.
  ASSERT_TRUE(cafe->SetLoadSlot(3, eating, 4.5f));
  EXPECT_FALSE(cafe->SetLoadSlot(3, ordering, 0));
  EXPECT_FLOAT_EQ(Seat(3)->saveProgress, 4.5f);
  EXPECT_EQ(eating->transform()->position(), Seat(3)->GetProgressTransform(0)->position()) << "put there at once";

  const float mealTime = Seat(3)->GetWorkingTime();
  ASSERT_GT(mealTime, 4.5f);
  ASSERT_TRUE(game->host.StepUntil([&] { return Seat(3)->IsSlotRunning; }, 60));
  const engine::BigInteger reward = root->StageSupportManager().GetCafeteriaTotalReward(1);
  // Without a reward above zero, the money check below would also pass if nothing were paid.
  ASSERT_GT(reward, 0);
  const engine::BigInteger before = Money();
  int frames = 0;
  // Stepping one frame at a time measures the meal and stops in the very frame it ends. The other
  // student still has a 2 second order and a full meal ahead, so its payment cannot fall into this
  // loop. The cap is one minute.
  while (Seat(3)->IsSlotRunning && frames < 60 * 60) {
    game->host.Step();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, mealTime - 4.5, 0.1) << "resumed from its saved time";
  // Paid in the frame the meal ended, whatever its money text does.
  EXPECT_EQ(Money(), before + reward);
  EXPECT_TRUE(Seat(3)->IsEmpty());
  EXPECT_FALSE(Holds(Seat(3), eating));
}

TEST_F(Cafeteria, TableLevelsPastTheSeatsOrWithoutACurveUseTheSeatsTheRoomHas) {
  Open();
  // With three seats left, level 2 asks for 4 and is cut to 3, with a single message.
  cafe->slotList.resize(3);
  problems.clear();
  data->AddTable();
  EXPECT_EQ(cafe->activeSlotCount, 3);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("4 seats over the room's 3"), std::string::npos) << problems[0];

  problems.clear();
  // No table curve exists for index 9, so level 3 falls back to the 2 first seats.
  cafe->Index = 9;
  cafe->OnChangeSlotLevel(3);
  EXPECT_EQ(cafe->activeSlotCount, 2) << "no curve: no seat added";
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no table curve"), std::string::npos) << problems[0];
}

TEST_F(Cafeteria, FurnitureShowsItsLevelAndTheCameraGoesToTheFirstGroupThatRevealsOne) {
  Open();
  ASSERT_FALSE(cafe->objList.empty());
  CafeteriaDecoList& entry = cafe->objList[0];
  EXPECT_EQ(entry.Index, data->objDatas[0]->Index);
  ASSERT_EQ(entry.DecoList.size(), 1u);
  InGameRoomDecoControl* shipped = entry.DecoList[0].Get();
  ASSERT_EQ(shipped->decoList.size(), 3u);
  EXPECT_TRUE(shipped->decoList[0]->gameObject()->activeSelf()) << "the first object is bought with the room";
  EXPECT_FALSE(shipped->decoList[1]->gameObject()->activeSelf());

  // A second group in the same entry, whose newest decoration at level 5 is its third.
  engine::GameObject* extra = engine::GameObject::Create("Extra");
  extra->transform()->SetParent(cafe->openObject->transform(), false);
  auto* group = extra->AddComponent<InGameRoomDecoControl>();
  group->inactiveBefore = true;
  for (int level : {1, 2, 5}) {
    engine::GameObject* deco = engine::GameObject::Create("Deco");
    deco->transform()->SetParent(extra->transform(), false);
    auto* d = deco->AddComponent<InGameRoomDeco>();
    d->OpenLevel = level;
    group->decoList.emplace_back(d);
  }
  // Brings the group to level 1 before it joins the entry. The result is -1, no reveal to focus
  // on, although its first decoration already opens at level 1.
  ASSERT_EQ(group->CheckDecoObj(1), -1);
  entry.DecoList.emplace_back(group);

  // Both groups reveal one at level 5 (1 and 2); the camera takes the first group's.
  data->objDatas[0]->Level.SetValue(5);
  // Either sign is enough: the second decoration is already active, or the group has noted a last
  // opened object.
  EXPECT_TRUE(shipped->decoList[1]->gameObject()->activeSelf() || shipped->lastOpenObj.Get());
  const engine::Vector3 target = cafe->GetLevelUpFocusTrans(1)->position();
  EXPECT_FLOAT_EQ(Camera()->focusTargetPos.x, target.x);
  EXPECT_FLOAT_EQ(Camera()->focusTargetPos.y, target.y);
  // The two targets must lie apart, or the camera check above could not tell which group was
  // chosen.
  EXPECT_NE(cafe->GetLevelUpFocusTrans(2)->position(), target);
}

TEST_F(Cafeteria, ALockedRoomWaitsForItsBubbleAndARoomWithoutItsRowStops) {
  cafe->Init();
  ASSERT_TRUE(game->host.StepUntil([&] { return cafe->unlockUI.Get() != nullptr; }, 120));
  EXPECT_FALSE(cafe->CheckEnterWaitLine(NewStudent()));
  // The class room it waits for is still locked: the open step does nothing.
  cafe->OnClickRoomOpen();
  EXPECT_FALSE(data->isOpen.Value());

  problems.clear();
  cafe->Index = 7;
  cafe->Init();
  std::vector<std::string> told;
  // Only messages naming the table are counted, so other complaints from the same Init do not
  // disturb the check.
  for (const std::string& m : problems)
    if (m.find("Cafeteria_Info") != std::string::npos) told.push_back(m);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("(7, 1)"), std::string::npos) << told[0];
  EXPECT_EQ(cafe->td, nullptr);
}

// Every name a shipped cafeteria's slots can play (the counter "Admission", the seats "Cafeteria", with the
// facing of the standing point) is a state of the students' controller; a missing one would warn at every meal.
TEST(CafeteriaData, EveryCounterAndSeatAnimationIsAStudentState) {
  // The last two parse arguments turn on exceptions and allow comments in the data files, so a
  // missing or malformed file fails the test by throwing.
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(KR_SOURCE_DIR) + "/data/" + file);
    return nlohmann::json::parse(in, nullptr, true, true);
  };
  std::set<std::string> states;
  const nlohmann::json student = read("Anim/Student.json");
  for (const auto& state : student["fields"]["states"]) states.insert(state["name"]);
  int counters = 0;
  int seats = 0;
  for (const char* file : {"Stage_001.json", "Stage_002.json", "Stage_003.json"}) {
    // inCafe is passed by value: once the cafeteria component is met it holds for that node's
    // later components and for everything beneath it, but not for sibling nodes. That keeps the
    // slots of other rooms out.
    std::function<void(const nlohmann::json&, bool)> walk = [&](const nlohmann::json& node, bool inCafe) {
      for (const auto& c : node.value("components", nlohmann::json::array())) {
        if (c.value("type", "") == "InGameRoomCafeteria") inCafe = true;
        if (c.value("type", "") != "InGameSlot" || !inCafe) continue;
        const bool counter = node.value("name", "") == "Counter";
        ++(counter ? counters : seats);
        for (const auto& point : c["fields"]["SlotProgress"]) {
          // A point without a direction counts as Front_Left, so such a seat needs the state
          // "Cafeteria_Front_Left".
          const std::string name =
              (counter ? "Admission_" : "Cafeteria_") + point.value("direction", std::string("Front_Left"));
          EXPECT_TRUE(states.count(name)) << file << ": " << name;
        }
      }
      for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, inCafe);
    };
    const nlohmann::json stage = read(file);
    walk(stage["root"], false);
  }
  // The totals also guard the walk itself: if it found no slots, no animation name would be
  // checked and the test would pass empty. One counter and twelve seats in each of three stages
  // give 3 and 36.
  EXPECT_EQ(counters, 3);
  EXPECT_EQ(seats, 36) << "twelve seats in each stage's cafeteria";
}

}  // namespace
}  // namespace Kestrune
