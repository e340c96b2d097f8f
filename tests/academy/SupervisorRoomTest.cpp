// The supervisor office of the shipped stage 1, driven through its houses' records: it opens with the first
// house, serves one student at a time at its desk, hands each a bed in the richest open house with a free one and
// pays that house's income once; with no free bed the line fills and the no-bed bubble shows. Students are
// placed by hand; recruiting is held.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomPrefect.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleNoBed.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/FacilityTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "RoomFixture.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using roomtest::Near;

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

class SupervisorRoom : public roomtest::RoomFixture {
 protected:
  SupervisorRoom() : RoomFixture("kr_supervisor_room") {}
  void SetUp() override {
    RoomFixture::SetUp();
    if (HasFatalFailure()) return;
    office = FirstRoom<InGameRoomSupervisor>();
    ASSERT_NE(office, nullptr);
    ASSERT_EQ(office->HouseList().size(), 3u);
    WatchLog();
  }

  InGameHouse* House(int i) const { return office->HouseList()[static_cast<size_t>(i)].Get(); }
  std::shared_ptr<HouseData> Record(int i) const {
    return root->UserData().mainData->StageData->GetHouseData(House(i)->Index);
  }
  InGameSlot* Desk() const { return office->slotList[0].Get(); }
  // Opens house i with `beds` free beds and sets the office up again as a reload would.
  void OpenHouse(int i, int beds) {
    std::shared_ptr<HouseData> data = Record(i);
    data->OpenHouse(root->StageSupportManager());
    for (int b = 1; b < beds; ++b) data->AddBed();
    House(i)->Init();
  }
  void Reload() {
    office->Init();
    office->StudentLoadDone();
  }
  // A student put at the desk where it stands, `done` seconds into its work.
  InGameStudent* DeskStudent(float done) {
    InGameStudent* s = Students(1).at(0);
    s->transform()->SetPosition(Desk()->GetProgressTransform(0)->position());
    EXPECT_TRUE(office->SetLoadSlot(0, s, done));
    EXPECT_TRUE(game->host.StepUntil([&] { return Desk()->IsSlotRunning; }, 120));
    return s;
  }
  bool BubbleShown() const {
    const InGameBubbleNoBed* bubble = office->bubbleUi.Get();
    return bubble && !bubble->isHide && bubble->gameObject()->activeSelf();
  }

  InGameRoomSupervisor* office = nullptr;
};

TEST_F(SupervisorRoom, TheOfficeOpensWithItsFirstHouseAndFollowsItsLevel) {
  EXPECT_FALSE(office->IsOpenRoom());
  EXPECT_FALSE(office->openObject->activeSelf());
  EXPECT_TRUE(office->closeObject->activeSelf());
  EXPECT_FALSE(office->CheckEnterWaitLine(Students(1).at(0))) << "a closed office takes nobody";
  EXPECT_EQ(stage->GetSupervisorByHouseIdx(1002), office);

  // The second house opening opens the office at once, without a reload.
  OpenHouse(1, 2);
  EXPECT_TRUE(office->IsOpenRoom());
  EXPECT_TRUE(office->openObject->activeSelf());
  EXPECT_FALSE(office->closeObject->activeSelf());
  EXPECT_TRUE(Desk()->gameObject()->activeSelf());
  EXPECT_EQ(Desk()->RoomName, Config::SupervisorRoomName);
  EXPECT_FALSE(Desk()->isFailable);
  EXPECT_EQ(office->totalVacancyCount.Value(), 2) << "the opened house's beds";

  // The bubble loads hidden over the desk's time point, and follows the count from the next recount on.
  ASSERT_TRUE(game->host.StepUntil([&] { return office->bubbleUi.Get() != nullptr; }, 120));
  EXPECT_FALSE(BubbleShown());
  EXPECT_TRUE(Near(office->bubbleUi->FollowTrans->position(), Desk()->timeUITrans->position()));
  EXPECT_FALSE(BubbleShown());
  House(1)->vacancyCount.SetValue(0);
  EXPECT_EQ(office->totalVacancyCount.Value(), 0);
  EXPECT_TRUE(BubbleShown());
  House(1)->vacancyCount.SetValue(1);
  EXPECT_FALSE(BubbleShown());

  // The level sets the desk's time and, at the row's max_level, the maximum flag.
  StageSupportManager& economy = root->StageSupportManager();
  auto record = root->UserData().mainData->StageData->GetSupervisorData(1);
  ASSERT_TRUE(record);
  EXPECT_FLOAT_EQ(Desk()->GetWorkingTime(), economy.GetSupervisorLevelTime(1, record->level.Value()));
  record->level.SetValue(19);
  EXPECT_FLOAT_EQ(Desk()->GetWorkingTime(), economy.GetSupervisorLevelTime(1, 19));
  EXPECT_FALSE(record->IsMaxLevelProp.Value());
  record->level.SetValue(20);
  EXPECT_TRUE(record->IsMaxLevelProp.Value());
  EXPECT_LT(Desk()->GetWorkingTime(), economy.GetSupervisorLevelTime(1, 1));
}

TEST_F(SupervisorRoom, TheRichestOpenHouseWithAFreeBedGetsTheStudentTheFirstListedOnATie) {
  for (int i = 0; i < 3; ++i) OpenHouse(i, 1);
  Reload();
  struct Case {
    const char* what;
    int reward[3];
    bool open[3];
    int free[3];
    int expected;  // position in the list; -1 none
  };
  const Case cases[] = {
      {"the richest", {10, 30, 20}, {true, true, true}, {1, 1, 1}, 1},
      {"equal incomes: the first", {30, 30, 30}, {true, true, true}, {1, 1, 1}, 0},
      {"the richest has no bed", {10, 30, 20}, {true, true, true}, {1, 0, 1}, 2},
      {"the richest is closed", {10, 30, 20}, {true, false, true}, {1, 1, 1}, 2},
      {"a tie after the richest is skipped", {20, 30, 20}, {true, true, true}, {1, 0, 1}, 0},
      {"no free bed", {10, 30, 20}, {true, true, true}, {0, 0, 0}, -1},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      Record(i)->totalReward.SetValue(BigInteger(c.reward[i]));
      House(i)->IsOpen.SetValue(c.open[i]);
      House(i)->vacancyCount.SetValue(c.free[i]);
    }
    InGameHouse* found = office->FindNextHouse();
    EXPECT_EQ(found, c.expected < 0 ? nullptr : House(c.expected)) << c.what;
  }
}

TEST_F(SupervisorRoom, AHandOverPromisesTheBedPaysThatHouseOnceWhenTheTextIsReadyAndCallsTheNext) {
  OpenHouse(0, 1);
  OpenHouse(1, 1);
  Reload();
  Record(0)->totalReward.SetValue(BigInteger(700));
  Record(1)->totalReward.SetValue(BigInteger(900));
  const float t = Desk()->GetWorkingTime();
  InGameStudent* first = DeskStudent(t - 0.25f);
  EXPECT_TRUE(first->IsStudySuccess);
  InGameStudent* next = Students(1).at(0);
  ASSERT_TRUE(office->CheckEnterWaitLine(next));
  EXPECT_EQ(office->GetWaitLine(0)->Count(), 1) << "the desk is taken";
  game->host.Step(2);
  // The income text's pool emptied: the next one loads over later frames.
  root->EffectSystem().Clear();
  const BigInteger before = Money();
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Desk(), first); }, 120));
  EXPECT_EQ(first->houseIdx, House(1)->Index) << "the richer house";
  EXPECT_EQ(office->nextHouse.Get(), House(1));
  EXPECT_EQ(House(1)->vacancyCount.Value(), 0);
  EXPECT_EQ(office->totalVacancyCount.Value(), 1);
  EXPECT_TRUE(first->IsMoving()) << "on its way to the house";
  EXPECT_TRUE(In(Desk(), next)) << "the desk refilled from the line while a bed is free";
  EXPECT_EQ(Money(), before) << "not paid before the text is ready";
  ASSERT_TRUE(game->host.StepUntil([&] { return Money() != before; }, 30));
  EXPECT_EQ(Money(), before + 900);

  // The next goes to the other house; then nobody is left with a bed and the desk stays empty.
  const BigInteger second = Money();
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Desk(), next); }, 3000));
  EXPECT_EQ(next->houseIdx, House(0)->Index);
  ASSERT_TRUE(game->host.StepUntil([&] { return Money() != second; }, 30));
  EXPECT_EQ(Money(), second + 700);
  game->host.StepSeconds(2);
  EXPECT_EQ(Money(), second + 700) << "paid once";
  EXPECT_EQ(office->totalVacancyCount.Value(), 0);
  EXPECT_TRUE(BubbleShown());
}

TEST_F(SupervisorRoom, WithEveryBedTakenStudentsQueueToCapacityAndABedFreedCallsTheHead) {
  OpenHouse(0, 1);
  Reload();
  House(0)->vacancyCount.SetValue(0);
  ASSERT_TRUE(game->host.StepUntil([&] { return office->bubbleUi.Get() != nullptr; }, 120));
  office->OnChangeVacancyCount();
  EXPECT_TRUE(BubbleShown());
  const int capacity = office->td->max_student();
  std::vector<InGameStudent*> line = Students(capacity + 1);
  for (int i = 0; i < capacity; ++i) EXPECT_TRUE(office->CheckEnterWaitLine(line[static_cast<size_t>(i)])) << i;
  EXPECT_FALSE(office->CheckEnterWaitLine(line.back())) << "the line is full";
  EXPECT_FALSE(line.back()->EnterHouse) << "a first-visit student is only refused";
  game->host.StepSeconds(3);
  EXPECT_TRUE(Desk()->WorkingStudent.empty()) << "nobody is called without a bed";
  EXPECT_EQ(office->GetWaitLine(0)->Count(), capacity);

  House(0)->vacancyCount.SetValue(1);
  EXPECT_TRUE(In(Desk(), line[0])) << "the head of the line";
  EXPECT_EQ(office->GetWaitLine(0)->Count(), capacity - 1);
  EXPECT_FALSE(BubbleShown());
  EXPECT_EQ(line[1]->waitNum, 0) << "the line moves up";
}

TEST_F(SupervisorRoom, BedHoldersGoToTheirHouseAndLaterStudentsAreTurnedAwayRatherThanQueue) {
  OpenHouse(0, 1);
  Reload();
  House(0)->vacancyCount.SetValue(0);
  std::vector<InGameStudent*> s = Students(3);

  // A bed holder of this office's house gets the house's answer and never the desk or the line.
  s[0]->houseIdx = House(0)->Index;
  s[0]->houseBedIdx = 0;
  EXPECT_TRUE(office->CheckEnterWaitLine(s[0]));
  EXPECT_TRUE(In(House(0)->GetSlot(0), s[0])) << "into its own bed";
  EXPECT_TRUE(Desk()->WorkingStudent.empty());
  EXPECT_EQ(office->GetWaitLine(0)->Count(), 0);

  // A bed of another office's house counts for nothing here: the student queues like anyone.
  s[1]->houseIdx = 2001;
  s[1]->houseBedIdx = 0;
  EXPECT_TRUE(office->CheckEnterWaitLine(s[1]));
  EXPECT_EQ(office->GetWaitLine(0)->Count(), 1);

  // Later on its route, with no bed free: refused at once and marked for the dormitory's way out.
  s[2]->logicIdx = 1;
  EXPECT_FALSE(office->CheckEnterWaitLine(s[2]));
  EXPECT_TRUE(s[2]->EnterHouse);
  EXPECT_EQ(office->GetWaitLine(0)->Count(), 1);

  // With a free bed and a free desk, the same later student is seated directly. The line is emptied first: a
  // direct seat needs an empty line.
  office->GetWaitLine(0)->Clear();
  s[2]->EnterHouse = false;
  House(0)->vacancyCount.SetValue(1);
  EXPECT_TRUE(office->CheckEnterWaitLine(s[2]));
  EXPECT_TRUE(In(Desk(), s[2]));
}

TEST_F(SupervisorRoom, ADeskStudentWithoutAFreeBedMovesOnAsAFailedVisit) {
  OpenHouse(0, 1);
  Reload();
  InGameStudent* s = DeskStudent(Desk()->GetWorkingTime() - 0.25f);
  House(0)->vacancyCount.SetValue(0);
  const BigInteger before = Money();
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Desk(), s); }, 120));
  EXPECT_EQ(s->houseIdx, -1);
  EXPECT_EQ(office->nextHouse.Get(), nullptr);
  game->host.StepSeconds(2);
  EXPECT_EQ(Money(), before);
}

TEST_F(SupervisorRoom, TheRestoreSendsHouseHoldersHomeSeatsTheDeskAndCountsBedsBeforeCallingAnyone) {
  OpenHouse(0, 3);
  // As a freshly loaded stage: before its restore, with bed 1 owned by a saved student.
  office->Init();
  office->isInitComplete = false;
  Record(0)->vacancy[1]->SetValue(false);
  office->ReadyLoadStudent();
  std::vector<InGameStudent*> s = Students(4);

  // A student of a house of this office goes straight to it; of another office's house, refused.
  s[0]->houseIdx = House(0)->Index;
  EXPECT_TRUE(office->SetLoadSlot(-1, s[0], 0));
  EXPECT_EQ(s[0]->houseIdx, House(0)->Index);
  s[1]->houseIdx = 2001;
  EXPECT_FALSE(office->SetLoadSlot(0, s[1], 0));
  s[1]->houseIdx = -1;

  // A desk student: only at an existing, free desk.
  EXPECT_FALSE(office->SetLoadSlot(1, s[1], 0));
  EXPECT_TRUE(office->SetLoadSlot(0, s[1], 1.0f));
  EXPECT_FALSE(office->SetLoadSlot(0, s[2], 0)) << "the desk is taken";
  EXPECT_FLOAT_EQ(Desk()->saveProgress, 1.0f);
  EXPECT_TRUE(office->SetLoadWaitLine(0, 0, s[2]));

  // Before the restore is done nobody waiting moves to the desk; then the count is the saved free flags.
  EXPECT_FALSE(office->isInitComplete);
  office->StudentLoadDone();
  EXPECT_TRUE(office->isInitComplete);
  EXPECT_EQ(House(0)->vacancyCount.Value(), 2);
  EXPECT_EQ(office->totalVacancyCount.Value(), 2);
  EXPECT_EQ(office->GetWaitLine(0)->Count(), 1) << "the desk is still busy";
}

TEST_F(SupervisorRoom, ATapPlaysFocusesAndOpensThePanelWithTheOfficeUnlessTheTutorialForbids) {
  ASSERT_NE(camera, nullptr);
  TutorialSystem::tutorialNoPopup = true;
  office->OnClickRoom();
  game->host.Step(5);
  EXPECT_FALSE(camera->focusing);
  EXPECT_EQ(root->UISystem().GetUI<PopupBottomPrefect>(), nullptr);
  TutorialSystem::tutorialNoPopup = false;
  // Closed: the tap opens the panel all the same.
  ASSERT_FALSE(office->IsOpenRoom());
  office->OnClickRoom();
  EXPECT_TRUE(camera->focusing);
  EXPECT_TRUE(Near(camera->focusTargetPos, office->FocusTrans->position()));
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupBottomPrefect>() != nullptr; }, 120));
  const PopupBottomPrefect* panel = root->UISystem().GetUI<PopupBottomPrefect>();
  EXPECT_EQ(panel->supervisor.Get(), office);
  EXPECT_EQ(panel->order, office->Order);
  EXPECT_EQ(panel->userData, office->userData);
}

TEST_F(SupervisorRoom, WithoutARowTheOfficeStaysClosedAndAHouseMissingFromTheMapIsLeftOut) {
  OpenHouse(0, 1);
  OpenHouse(2, 1);
  Reload();
  ASSERT_TRUE(office->IsOpenRoom());

  // The third house gone from the map: said once per set-up, the others still counted.
  office->houseList.pop_back();
  problems.clear();
  Reload();
  EXPECT_EQ(Logged("lists house 1003"), 1) << (problems.empty() ? "" : problems[0]);
  EXPECT_EQ(office->totalVacancyCount.Value(), 1);
  EXPECT_TRUE(office->IsOpenRoom());

  problems.clear();
  office->Index = 99;
  office->Init();
  EXPECT_FALSE(office->IsOpenRoom());
  ASSERT_EQ(Logged("room 99 of stage 1"), 1) << (problems.empty() ? "" : problems[0]);
  EXPECT_FALSE(office->CheckEnterWaitLine(Students(1).at(0)));
}

// The same office on data without the income text.
class SupervisorRoomBareData : public SupervisorRoom {
 protected:
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "Effect" / "IconText.json");
    settings.data = copy;
  }
};

TEST_F(SupervisorRoomBareData, AnIncomeTextThatCannotBeMadePaysTheHouseAtOnce) {
  OpenHouse(0, 1);
  Reload();
  Record(0)->totalReward.SetValue(BigInteger(450));
  InGameStudent* s = DeskStudent(Desk()->GetWorkingTime() - 0.25f);
  const BigInteger before = Money();
  problems.clear();
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Desk(), s); }, 120));
  EXPECT_EQ(Money(), before + 450) << "paid in the frame of the hand-over";
  EXPECT_EQ(s->houseIdx, House(0)->Index);
  EXPECT_EQ(Logged("Effect/IconText"), 1);
  game->host.StepSeconds(2);
  EXPECT_EQ(Money(), before + 450);
}

// What the authoring step checks of each shipped office: its houses are its row's, in order; one desk; its first
// line has a spot for each of the row's max_student; each desk pose is a state of the students' controller.
TEST(SupervisorRoomData, EachShippedOfficeMatchesItsRow) {
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(KR_SOURCE_DIR) + "/data/" + file);
    return nlohmann::json::parse(in, nullptr, true, true);
  };
  std::set<std::string> states;
  const nlohmann::json student = read("Anim/Student.json");
  for (const auto& state : student["fields"]["states"]) states.insert(state["name"]);
  const nlohmann::json rows = read("tables/House_Supervisor.json")["rows"];
  int offices = 0;
  for (int stageIdx : {1, 2, 3}) {
    const std::string file = "Stage_00" + std::to_string(stageIdx) + ".json";
    const nlohmann::json stageJson = read(file);
    // Objects by path, for the references.
    std::map<std::string, nlohmann::json> byPath;
    std::function<void(const nlohmann::json&, const std::string&)> index = [&](const nlohmann::json& node,
                                                                             const std::string& path) {
      byPath[path] = node;
      for (const auto& child : node.value("children", nlohmann::json::array()))
        index(child, (path.empty() ? "" : path + "/") + child.value("name", std::string()));
    };
    for (const auto& top : stageJson["root"].value("children", nlohmann::json::array())) index(top, top.value("name", std::string()));
    auto component = [&](const std::string& path, const std::string& type) -> nlohmann::json {
      for (const auto& c : byPath[path].value("components", nlohmann::json::array()))
        if (c.value("type", "") == type) return c.value("fields", nlohmann::json::object());
      return nullptr;
    };
    for (const auto& [path, node] : byPath) {
      const nlohmann::json fields = component(path, "InGameRoomSupervisor");
      if (fields.is_null()) continue;
      ++offices;
      const int idx = fields.value("Index", 0);
      const nlohmann::json* row = nullptr;
      for (const auto& r : rows)
        if (r[0] == idx && r[1] == stageIdx) row = &r;
      ASSERT_NE(row, nullptr) << file << ": office " << idx;
      std::vector<int> houses;
      for (const auto& ref : fields.at("houseList")) {
        const nlohmann::json house = component(ref.at("$ref"), "InGameHouse");
        ASSERT_FALSE(house.is_null()) << file << ": " << ref.at("$ref");
        houses.push_back(house.value("Index", 0));
      }
      EXPECT_EQ(houses, (*row)[4].get<std::vector<int>>()) << file;
      ASSERT_EQ(fields.at("slotList").size(), 1u) << file << ": one desk";
      ASSERT_FALSE(fields.at("waitSpotList").empty()) << file;
      EXPECT_EQ(fields.at("waitSpotList")[0]["spotList"].size(), (*row)[5].get<size_t>()) << file;
      const nlohmann::json desk = component(fields.at("slotList")[0]["$ref"], "InGameSlot");
      ASSERT_FALSE(desk.is_null()) << file;
      EXPECT_TRUE(desk.contains("timeUITrans")) << file << ": the no-bed bubble's point";
      for (const auto& point : desk.at("SlotProgress"))
        EXPECT_TRUE(states.count("Supervisor_" + point.value("direction", std::string("Front_Left")))) << file;
      for (const char* look : {"openObject", "closeObject"}) EXPECT_TRUE(fields.contains(look)) << file << look;
    }
  }
  EXPECT_EQ(offices, 3);
}

}  // namespace
}  // namespace Kestrune
