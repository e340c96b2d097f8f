// The dormitory houses of the shipped stage 1, driven through their records: the opening of a house at a bed
// level (beds, free flags, backpacks, the cloud), beds claimed, owned and freed by the stays of students placed
// by hand, the time level, the unlock bubble's opening with its fame, the tap, and a house without its row.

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
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameBootSupport.h"
#include "RoomFixture.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using roomtest::Near;

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

// Puts house 1001 and its saved record side by side. The tests mostly change the record and then
// read the house, because the house follows the record's observable values.
class DormitoryHouse : public roomtest::RoomFixture {
 protected:
  DormitoryHouse() : RoomFixture("kr_dormitory_house") {}
  void SetUp() override {
    RoomFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this return the
    // lines below would use a stage that may not be there.
    if (HasFatalFailure()) return;
    house = stage->GetHouse(1001);
    ASSERT_NE(house, nullptr);
    data = root->UserData().mainData->StageData->GetHouseData(1001);
    ASSERT_TRUE(data);
    WatchLog();
  }

  InGameSlot* Bed(int i) const { return house->bedList[static_cast<size_t>(i)].Get(); }
  engine::GameObject* Backpack(int i) const { return house->backpackList[static_cast<size_t>(i)].Get(); }
  // True means that nobody owns the bed. A student lying in a bed is tracked by its slot instead,
  // so a bed can be free here and still be busy.
  bool Free(int i) const { return data->vacancy[i]->Value(); }
  // The house opened with `beds` beds and set up again, as a reload would.
  void OpenHouse(int beds) {
    // Opening already gives the first bed, so the loop starts at 1: for 3 beds it calls AddBed
    // twice. Init comes last so that it sees the final bed level.
    data->OpenHouse(root->StageSupportManager());
    for (int b = 1; b < beds; ++b) data->AddBed();
    house->Init();
  }
  // A student standing on bed `i`, promised the house, `bed` its own bed or -1, with a next target or none.
  InGameStudent* AtBed(int i, int bed, bool hasNext = true) {
    // The student is placed at the bed's first progress point, so the stay can start without a
    // walk through the stage. A bed of -1 makes a newcomer, and a target order of -1 means there
    // is nowhere to go after the stay.
    InGameStudent* s = Students(1).at(0);
    s->transform()->SetPosition(Bed(i)->GetProgressTransform(0)->position());
    s->houseIdx = house->Index;
    s->houseBedIdx = bed;
    if (!hasNext) s->CurTargetOrder = -1;
    return s;
  }

  InGameHouse* house = nullptr;
  std::shared_ptr<HouseData> data;
};

TEST_F(DormitoryHouse, AHouseOpeningAtBedLevelThreeShowsThreeFreeBedsAndBindsTheirBackpacks) {
  // The checks below index beds and backpacks 0 to 4 directly, so a shorter list has to stop the
  // test here.
  ASSERT_GE(house->bedList.size(), 5u);
  ASSERT_EQ(house->backpackList.size(), house->bedList.size());
  EXPECT_FALSE(house->IsOpen.Value());
  EXPECT_FALSE(house->openObject->activeSelf());
  EXPECT_TRUE(house->closeObject->activeSelf());

  data->OpenHouse(root->StageSupportManager());
  data->AddBed();
  data->AddBed();
  // A saved bed flag from before: the opening frees every bed until the students' restore.
  data->vacancy[1]->SetValue(false);
  // Zero lies below the lowest time level, so Init has to raise it to 1 in the record itself, not
  // just in what it uses.
  data->timeLevel.SetValue(0);
  game->host.StepSeconds(2);
  // Counted right before Init, so the difference of one below comes from the opening alone: three
  // beds showing at once still make one cloud, not three.
  const size_t live = root->EffectSystem().LiveCount();
  house->Init();
  EXPECT_TRUE(house->IsOpen.Value());
  EXPECT_TRUE(house->openObject->activeSelf());
  EXPECT_FALSE(house->closeObject->activeSelf());
  EXPECT_EQ(house->activeSlotCount, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Bed(i)->gameObject()->activeSelf(), i < 3) << i;
  EXPECT_EQ(Bed(0)->RoomName, Config::HouseRoomName);
  EXPECT_FALSE(Bed(0)->isFailable);
  ASSERT_EQ(data->vacancy.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Free(i)) << i;
  EXPECT_EQ(house->vacancyCount.Value(), 3);
  EXPECT_EQ(data->timeLevel.Value(), 1) << "clamped and written back";
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Backpack(i)->activeSelf()) << i;
  game->host.Step(2);
  EXPECT_EQ(root->EffectSystem().LiveCount(), live + 1) << "one cloud, at bed 2";

  // Backpacks 0 and 1 (the loop) and 2 (the bed handler) follow their beds; 3 has no bed in use.
  for (int i = 0; i < 3; ++i) {
    // The backpack is the inverse of the free flag, and each flag is switched both ways to show
    // that the house listens to it and didn't just read it once during Init.
    data->vacancy[i]->SetValue(false);
    EXPECT_TRUE(Backpack(i)->activeSelf()) << i;
    data->vacancy[i]->SetValue(true);
    EXPECT_FALSE(Backpack(i)->activeSelf()) << i;
  }

  // A bed level beyond the house's maximum is ignored; a stored one is clamped at the next opening.
  StageSupportManager& economy = root->StageSupportManager();
  const int max = economy.GetHouseBedMaxLevel(1001);
  // The record keeps max + 3 for now, while the house stays at 3 beds in use. Only the Init below
  // writes max back, and then every bed up to it is in use.
  data->bed.SetValue(max + 3);
  EXPECT_EQ(house->activeSlotCount, 3);
  house->Init();
  EXPECT_EQ(data->bed.Value(), max);
  EXPECT_TRUE(data->IsBedMaxProp.Value());
  EXPECT_EQ(house->GetBedCount(), max);
}

TEST_F(DormitoryHouse, ABedIsClaimedOnlyWhenFreeAndNotBusyAndAnOwnersBedOnlyWhileItIsThere) {
  // This has to run before OpenHouse, while the house is still locked.
  InGameStudent* early = AtBed(0, -1);
  EXPECT_FALSE(house->CheckEnter(early)) << "a locked house";
  OpenHouse(2);
  struct Case {
    const char* what;
    int bed;        // the student's own bed, -1 none
    bool taken0;    // bed 0 holds a student already
    bool owned1;    // bed 1 is owned
    bool accepted;
    int bedAfter;
  };
  // Busy and owned are separate reasons to refuse. In the third row bed 0 is free but busy and bed
  // 1 is idle but owned, so a newcomer gets nothing. In the fifth row the owner is refused but
  // keeps bed 0 as its own, while in the last row bed 4 of a house using two is dropped and the
  // index goes back to -1.
  const Case cases[] = {
      {"a newcomer takes the first free bed", -1, false, false, true, 0},
      {"a newcomer passes a busy bed", -1, true, false, true, 1},
      {"a newcomer finds every free bed busy", -1, true, true, false, -1},
      {"an owner's own bed", 1, true, true, true, 1},
      {"an owner's bed held by another", 0, true, false, false, 0},
      {"a bed the house does not use", 4, false, false, false, -1},
  };
  for (const Case& c : cases) {
    // All cases share one house, and the students of the last case were destroyed without
    // finishing a stay. The slots are therefore emptied by hand and bed 1's flag is set anew; bed
    // 0's flag stays free throughout.
    for (int i = 0; i < 2; ++i) Bed(i)->ClearSlot();
    data->vacancy[1]->SetValue(!c.owned1);
    InGameStudent* other = nullptr;
    if (c.taken0) {
      other = AtBed(0, -1);
      Bed(0)->EnterSlot(other, 0);
    }
    InGameStudent* s = AtBed(0, c.bed);
    problems.clear();
    EXPECT_EQ(house->CheckEnter(s), c.accepted) << c.what;
    EXPECT_EQ(s->houseBedIdx, c.bedAfter) << c.what;
    if (c.accepted) {
      EXPECT_TRUE(In(Bed(c.bedAfter), s)) << c.what;
      // Only newcomers are checked for this mark, as an owner coming back already has its bed.
      if (c.bed < 0) {
        EXPECT_TRUE(s->EnterHouse) << c.what;
      }
    }
    if (c.bed == 4) {
      EXPECT_EQ(Logged("no bed 4"), 1) << c.what;
    }
    s->Destroy();
    if (other) other->Destroy();
  }
}

TEST_F(DormitoryHouse, AFirstStayMakesTheBedOwnedAndTheOwnersLastStayFreesIt) {
  OpenHouse(2);
  data->timeLevel.SetValue(1);
  const float t = root->StageSupportManager().GetHouseTimeLevel(1001, 1);
  EXPECT_FLOAT_EQ(Bed(0)->GetWorkingTime(), t);
  // Two beds are free but the count says 1, as one is already promised to the student below. Its
  // first stay must not lower the count a second time.
  house->vacancyCount.SetValue(1);  // one bed promised by the office

  // The first stay on bed 1 (bed 0 busy).
  InGameStudent* sleeper = AtBed(0, -1);
  Bed(0)->EnterSlot(sleeper, 0);
  InGameStudent* s = AtBed(1, -1);
  ASSERT_TRUE(house->CheckEnter(s));
  ASSERT_EQ(s->houseBedIdx, 1);
  // Waiting for the slot to run comes first, then the wait for the student to leave. The limit on
  // the second wait is the stay's seconds at 60 frames each, plus 120 frames to spare.
  ASSERT_TRUE(game->host.StepUntil([&] { return Bed(1)->IsSlotRunning; }, 120));
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Bed(1), s); }, static_cast<int>(t * 60) + 120));
  EXPECT_FALSE(Free(1)) << "owned";
  EXPECT_TRUE(Backpack(1)->activeSelf());
  EXPECT_EQ(house->vacancyCount.Value(), 1) << "unchanged by the house";
  EXPECT_EQ(s->houseIdx, 1001);
  EXPECT_EQ(s->houseBedIdx, 1);
  EXPECT_TRUE(s->IsMoving()) << "on with its route";

  // The owner back: a raised time level reaches the stay; at its end the bed is free and counted again.
  s->transform()->SetPosition(Bed(1)->GetProgressTransform(0)->position());
  ASSERT_TRUE(house->CheckEnter(s));
  ASSERT_TRUE(game->host.StepUntil([&] { return Bed(1)->IsSlotRunning; }, 120));
  // Changed while the stay is running. The loop below also covers beds 2 to 4, which this house
  // doesn't use yet, so the new time has to reach the whole list.
  data->timeLevel.SetValue(10);
  const float t10 = root->StageSupportManager().GetHouseTimeLevel(1001, 10);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Bed(i)->GetWorkingTime(), t10) << i;
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Bed(1), s); }, static_cast<int>(t * 60) + 120));
  EXPECT_TRUE(Free(1));
  EXPECT_FALSE(Backpack(1)->activeSelf());
  // The end of the owner's last stay is what gives the bed back: the count goes from 1 to 2, and
  // the student forgets both house and bed.
  EXPECT_EQ(house->vacancyCount.Value(), 2);
  EXPECT_EQ(s->houseIdx, -1);
  EXPECT_EQ(s->houseBedIdx, -1);
}

TEST_F(DormitoryHouse, AStudentWithNoNextTargetLeavesTheAcademyFromTheHouseAndTheBedStaysFree) {
  OpenHouse(1);
  // Zero stands for the only bed being promised to this student. As it leaves for good after one
  // stay, the house returns that promise and the count ends at 1.
  house->vacancyCount.SetValue(0);
  InGameStudent* s = AtBed(0, -1, false);
  ASSERT_TRUE(house->CheckEnter(s));
  ASSERT_TRUE(game->host.StepUntil([&] { return !In(Bed(0), s); }, 60 * 60));
  EXPECT_EQ(s->houseIdx, -1);
  EXPECT_EQ(house->vacancyCount.Value(), 1);
  EXPECT_TRUE(Free(0)) << "nobody owns it";
  EXPECT_FALSE(Backpack(0)->activeSelf());
  EXPECT_EQ(s->saveState, InGameStudent::SaveState::OutAcademyFromHouse);
  // The bed can be claimed again.
  EXPECT_EQ(house->GetDirectEnterSlot(), Bed(0));
}

TEST_F(DormitoryHouse, TheBubbleOpensTheHouseOnceWithItsFameAndTheOfficeOpensWithIt) {
  // The bubble is loaded over several frames, so it has to be awaited before its fields can be
  // read.
  ASSERT_TRUE(game->host.StepUntil([&] { return house->unlockUI.Get() != nullptr; }, 120));
  InGameOpenClassUI* bubble = house->unlockUI.Get();
  EXPECT_TRUE(house->IsUnlockUILoaded());
  ASSERT_NE(bubble->td, nullptr);
  EXPECT_EQ(bubble->td->type(), 2);
  EXPECT_EQ(bubble->td->type_index(), 1001);
  EXPECT_EQ(bubble->nameKey, "str_house_name_1001");
  EXPECT_EQ(house->GetUnlockTrans(), bubble->transform());

  // Class 101 closed: nothing opens.
  for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
    if (c && c->idx == 101) c->isOpen.SetValue(false);
  // Cleared before the refused click, so the single purchase event expected further down covers
  // all three clicks: none from the refused one and one from the pair.
  KrAnalyticsProp::ClearRecord();
  house->OnClickRoomOpen();
  EXPECT_FALSE(data->isOpen.Value());
  for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
    if (c && c->idx == 101) c->isOpen.SetValue(true);

  InGameRoomSupervisor* office = stage->GetSupervisorByHouseIdx(1001);
  ASSERT_NE(office, nullptr);
  EXPECT_FALSE(office->IsOpenRoom());
  const BigInteger fame = Fame();
  // Both clicks land in the same frame, before the house has had time to change its look. The
  // second must be stopped by the record, which opens at once.
  house->OnClickRoomOpen();
  house->OnClickRoomOpen();
  EXPECT_TRUE(data->isOpen.Value());
  ASSERT_EQ(boottest::EventsNamed("m_room_buy").size(), 1u) << "opened once";
  EXPECT_FALSE(house->IsOpen.Value()) << "the house opens after the camera and the hide";
  ASSERT_TRUE(game->host.StepUntil([&] { return house->IsOpen.Value(); }, 600));
  EXPECT_TRUE(office->IsOpenRoom()) << "the office opens with its first house";
  EXPECT_EQ(house->unlockUI.Get(), nullptr);
  game->host.StepSeconds(2);
  // Read two seconds after the opening to give the fame time to arrive. Exactly 5 also shows that
  // the double click didn't grant it twice.
  EXPECT_EQ(Fame(), fame + 5) << "build_get_point";
  EXPECT_EQ(house->vacancyCount.Value(), 1);
}

TEST_F(DormitoryHouse, ATapFocusesAndOpensThePanelWithTheRecordAndBedArguments) {
  ASSERT_NE(camera, nullptr);
  OpenHouse(1);
  ASSERT_TRUE(house->IsOpen.Value());
  // Set by hand on the house after Init, so the panel can only show these two values if the tap
  // passes them on.
  house->isBunkBed = true;
  house->bedType = 2;
  house->OnClickRoom();
  EXPECT_TRUE(camera->focusing);
  EXPECT_TRUE(Near(camera->focusTargetPos, house->FocusTrans->position()));
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupBottomDormitory>() != nullptr; }, 120));
  const PopupBottomDormitory* panel = root->UISystem().GetUI<PopupBottomDormitory>();
  EXPECT_EQ(panel->userData, data);
  EXPECT_TRUE(panel->isBunkBed);
  EXPECT_EQ(panel->bedType, 2);
}

TEST_F(DormitoryHouse, AHouseSetUpWithoutItsRowWarnsOnceAndTakesNobody) {
  const size_t listed = stage->houseList.size();
  problems.clear();
  // The object is already in the stage's list under 1001. Changing its index and running Init
  // again must not add it a second time, and the lookup by 1099 finds it because it goes by the
  // current index.
  house->Index = 1099;
  house->Init();
  EXPECT_EQ(Logged("house 1099 has no row in table House_Info"), 1) << (problems.empty() ? "" : problems[0]);
  EXPECT_FALSE(house->IsOpen.Value());
  EXPECT_EQ(stage->houseList.size(), listed) << "listed once, from before";
  EXPECT_EQ(stage->GetHouse(1099), house) << "the same object";
  EXPECT_FALSE(house->CheckEnter(Students(1).at(0)));
}

// The same houses on data whose first house's opening grants no fame and whose third house has no row.
class DormitoryHouseNoFame : public DormitoryHouse {
 protected:
  void PrepareData() override {
    // The edits go into a copy in the test's temporary folder, so the shipped tables stay as they
    // are for other tests. The game reads the copy through settings.data.
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    const auto table = copy / "tables" / "House_Info.json";
    nlohmann::json info = nlohmann::json::parse(std::ifstream(table));
    nlohmann::json rows = nlohmann::json::array();
    for (auto& row : info["rows"]) {
      // Column 0 is the house index and column 4 the fame granted on opening. House 1001 keeps its
      // row with a fame of 0, while 1003 loses its row altogether.
      if (row[0] == 1001) row[4] = 0;
      if (row[0] != 1003) rows.push_back(row);
    }
    info["rows"] = rows;
    // The temporary stream closes at the end of this statement, so the table is fully written
    // before anything loads it.
    std::ofstream(table) << info.dump();
    settings.data = copy;
  }
};

TEST_F(DormitoryHouseNoFame, AHouseWithoutItsRowIsNeitherListedNorOpenedByItsRecord) {
  EXPECT_EQ(stage->GetHouse(1003), nullptr) << "not registered";
  InGameRoomSupervisor* office = stage->GetSupervisorByHouseIdx(1001);
  ASSERT_NE(office, nullptr);
  // The stage can't find this house by index, so it is reached through the office's own list,
  // where it is the third entry. The scene object exists even though its row doesn't.
  InGameHouse* third = office->HouseList()[2].Get();
  ASSERT_NE(third, nullptr);
  auto record = root->UserData().mainData->StageData->GetHouseData(1003);
  ASSERT_TRUE(record);
  // The record does open, which leaves the missing row as the reason that Init keeps the house
  // shut.
  record->OpenHouse(root->StageSupportManager());
  third->Init();
  EXPECT_FALSE(third->IsOpen.Value()) << "inert";
  EXPECT_FALSE(third->CheckEnter(Students(1).at(0)));
  EXPECT_EQ(stage->GetHouse(1003), nullptr);
}

// Goes through the same opening as the test with fame, including the two seconds at the end, so an
// unchanged total isn't just a reading taken too early.
TEST_F(DormitoryHouseNoFame, AnOpeningWithoutFamePlaysNoFameEffect) {
  ASSERT_TRUE(game->host.StepUntil([&] { return house->unlockUI.Get() != nullptr; }, 120));
  const BigInteger fame = Fame();
  house->OnClickRoomOpen();
  ASSERT_TRUE(game->host.StepUntil([&] { return house->IsOpen.Value(); }, 600));
  game->host.StepSeconds(2);
  EXPECT_EQ(Fame(), fame);
}

// Every shipped house: a bed per House_Bed row plus the first, each with its backpack; a decoration group per
// house object; both looks, the unlock anchor; each bed's poses (stay and move-out) are student states.
TEST(DormitoryHouseData, EachShippedHouseMatchesItsRows) {
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(KR_SOURCE_DIR) + "/data/" + file);
    // The last two arguments make a malformed file throw, which fails the test, and let the data
    // files contain comments.
    return nlohmann::json::parse(in, nullptr, true, true);
  };
  std::set<std::string> states;
  // Kept in a named variable because a range-for over a member of a temporary would leave the loop
  // reading a destroyed object.
  const nlohmann::json student = read("Anim/Student.json");
  for (const auto& state : student["fields"]["states"]) states.insert(state["name"]);
  std::map<int, int> bedRows, objectRows;
  const nlohmann::json beds = read("tables/House_Bed.json");
  // Column 1 holds the house index in both tables. A house without rows counts as 0, so it is
  // expected to have one bed and no decoration groups.
  for (const auto& r : beds["rows"]) ++bedRows[r[1].get<int>()];
  const nlohmann::json objects = read("tables/House_Upgrade.json");
  for (const auto& r : objects["rows"]) ++objectRows[r[1].get<int>()];
  int houses = 0;
  for (const char* file : {"Stage_001.json", "Stage_002.json", "Stage_003.json"}) {
    const nlohmann::json stageJson = read(file);
    std::map<std::string, nlohmann::json> byPath;
    // A std::function because the lambda calls itself. Paths are built like "A/B/C", without the
    // root's name, which is the form the "$ref" entries use.
    std::function<void(const nlohmann::json&, const std::string&)> index = [&](const nlohmann::json& node,
                                                                             const std::string& path) {
      byPath[path] = node;
      for (const auto& child : node.value("children", nlohmann::json::array()))
        index(child, path + "/" + child.value("name", std::string()));
    };
    for (const auto& top : stageJson["root"].value("children", nlohmann::json::array()))
      index(top, top.value("name", std::string()));
    // Null means the object has no such component, while a component without fields gives an empty
    // object, so callers can tell the two apart.
    auto component = [&](const std::string& path, const std::string& type) -> nlohmann::json {
      for (const auto& c : byPath[path].value("components", nlohmann::json::array()))
        if (c.value("type", "") == type) return c.value("fields", nlohmann::json::object());
      return nullptr;
    };
    // The paths are copied first because component() looks nodes up with operator[], which can add
    // entries to the map being walked.
    std::vector<std::string> paths;
    for (const auto& [path, node] : byPath) paths.push_back(path);
    for (const std::string& path : paths) {
      const nlohmann::json fields = component(path, "InGameHouse");
      if (fields.is_null()) continue;
      ++houses;
      const int idx = fields.value("Index", 0);
      const std::string what = std::string(file) + " house " + std::to_string(idx);
      ASSERT_TRUE(fields.contains("bedList")) << what;
      // The first bed comes with the house and has no row: with 4 rows the list needs 5 beds.
      EXPECT_EQ(static_cast<int>(fields.at("bedList").size()), bedRows[idx] + 1) << what;
      ASSERT_TRUE(fields.contains("backpackList")) << what;
      EXPECT_EQ(fields.at("backpackList").size(), fields.at("bedList").size()) << what;
      for (const auto& ref : fields.at("backpackList")) {
        EXPECT_TRUE(byPath.count(ref.at("$ref").get<std::string>())) << what;
        // An object without an "active" entry counts as shown, so each backpack has to be switched
        // off explicitly in the stage file.
        EXPECT_FALSE(byPath[ref.at("$ref").get<std::string>()].value("active", true)) << what << ": hidden at first";
      }
      ASSERT_TRUE(fields.contains("objList")) << what;
      EXPECT_EQ(static_cast<int>(fields.at("objList").size()), objectRows[idx]) << what;
      for (const auto& group : fields.at("objList"))
        for (const auto& ref : group.at("DecoList"))
          EXPECT_FALSE(component(ref.at("$ref"), "InGameRoomDecoControl").is_null()) << what;
      for (const char* key : {"openObject", "closeObject", "unlockMoneyTrans", "FocusTrans", "TransferTrans"}) {
        ASSERT_TRUE(fields.contains(key)) << what << ": " << key;
        EXPECT_TRUE(byPath.count(fields.at(key).at("$ref").get<std::string>())) << what << ": " << key;
      }
      for (const auto& ref : fields.at("bedList")) {
        const nlohmann::json bed = component(ref.at("$ref"), "InGameSlot");
        ASSERT_FALSE(bed.is_null()) << what;
        // A point with no direction counts as Front_Left, so it needs both "House_Front_Left" and
        // "Leave_Front_Left" among the student's states.
        for (const auto& point : bed.at("SlotProgress"))
          for (const char* pose : {"House_", "Leave_"})
            EXPECT_TRUE(states.count(pose + point.value("direction", std::string("Front_Left")))) << what << pose;
      }
    }
  }
  // Without this total the test would also pass if no house were found at all, since every check
  // above sits inside the loop.
  EXPECT_EQ(houses, 9);
}

}  // namespace
}  // namespace Kestrune
