// The admission office on the shipped stage 1 (its tutorial variant), driven through the player's admission
// record: desks unlocked and levelled, the reward changing between completions, the tutorial's short timing and
// an office whose index has no row.

#include <gtest/gtest.h>

#include <algorithm>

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
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/CloudEffect.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

class AdmissionOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    office = dynamic_cast<InGameRoomAdmissionTutorial*>(stage->GetRoomByOrder(1, true, -1, {}));
    ASSERT_NE(office, nullptr) << "stage 1's office is the tutorial's";
    data = root->UserData().mainData->StageData->AdmissionData;
    ASSERT_TRUE(data);
    logId = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t != engine::LogType::Info) problems.push_back(m);
    });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  InGameSlot* Desk(int i) const { return office->slotList[static_cast<size_t>(i)].Get(); }
  engine::BigInteger Money() const { return root->UserData().GetCurrency(Config::IdMoney); }
  // Sends one student from the gate and steps until desk `i` has finished with it; the seconds it worked.
  double ServeAt(int i) {
    InGameSlot* desk = Desk(i);
    stage->CreateStudent(1);
    if (!game->host.StepUntil([&] { return desk->IsSlotRunning; }, 1800)) return -1;
    int frames = 0;
    while (desk->IsSlotRunning && frames < 1200) {
      game->host.Step();
      ++frames;
    }
    return frames / 60.0;
  }

  boottest::TempFolder folder{"kr_admission_office"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameRoomAdmissionTutorial* office = nullptr;
  std::shared_ptr<AdmissionData> data;
  int logId = 0;
  std::vector<std::string> problems;
};

TEST_F(AdmissionOffice, UnlockedDesksAreShownWithACloudAndWorkTheirLevelsTimes) {
  ASSERT_EQ(data->slotLevelProp.Count(), 1);
  EXPECT_FALSE(Desk(1)->gameObject()->activeSelf());
  data->slotLevelProp[0]->SetValue(2);
  EXPECT_FLOAT_EQ(Desk(0)->GetWorkingTime(), 3.94f) << "level 2: base_time 400 less upgrade_time 6, hundredths";
  // Counted before the unlock: a pooled cloud (the class rooms' seats use them too) plays at once.
  EffectSystem& effects = root->EffectSystem();
  ASSERT_TRUE(game->host.StepUntil([&] { return effects.LiveCount() == 0; }, 600));
  const size_t live = effects.LiveCount();
  data->AddSlot();
  EXPECT_TRUE(Desk(1)->gameObject()->activeSelf());
  EXPECT_EQ(office->activeSlotCount, 2);
  EXPECT_EQ(office->activeWaitLineCount, 2);
  game->host.Step(2);
  EXPECT_EQ(effects.LiveCount(), live + 1) << "a cloud over the new desk";
  data->AddSlot();
  EXPECT_EQ(office->activeSlotCount, 3);
  EXPECT_FLOAT_EQ(Desk(1)->GetWorkingTime(), 4.0f);
  EXPECT_FLOAT_EQ(Desk(2)->GetWorkingTime(), 4.0f);
  game->host.StepSeconds(2);
  EXPECT_EQ(effects.LiveCount(), live) << "each cloud gone 1.5 s after it was ready";

  // A re-initialised office takes the same three desks and lines from the record.
  office->Init();
  EXPECT_EQ(office->activeSlotCount, 3);
  EXPECT_EQ(office->activeWaitLineCount, 3);
  EXPECT_FLOAT_EQ(Desk(0)->GetWorkingTime(), 3.94f);

  // A desk beyond the office's three is left out, with one line.
  problems.clear();
  data->AddSlot();
  EXPECT_EQ(office->activeSlotCount, 3);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("desk 3"), std::string::npos) << problems[0];
}

TEST_F(AdmissionOffice, EachStudentIsPaidWhatTheOfficeHeldAndTheNewRewardComesAfter) {
  // The tutorial's class closed itself after the office had counted it at the start.
  office->CheckNowReward();
  office->curReward = office->nowReward;
  const engine::BigInteger first = office->curReward;
  ASSERT_EQ(first, office->nowReward);
  InGameSlot* desk = Desk(0);
  stage->CreateStudent(1);
  ASSERT_TRUE(game->host.StepUntil([&] { return desk->IsSlotRunning; }, 1800));
  // A class opens mid-work: the reward grows, but this student is paid the old one.
  std::shared_ptr<ClassData> cls;
  for (const auto& c : root->UserData().mainData->StageData->ClassDataList)
    if (c && !c->isOpen.Value() && !cls) cls = c;
  ASSERT_TRUE(cls);
  cls->isOpen.SetValue(true);
  root->StageSupportManager().OpenFacilityEvent.OnNext();
  EXPECT_GT(office->nowReward, first);
  EXPECT_EQ(office->curReward, first);
  const engine::BigInteger before = Money();
  ASSERT_TRUE(game->host.StepUntil([&] { return !desk->IsSlotRunning; }, 600));
  EXPECT_EQ(Money(), before + first);
  EXPECT_EQ(office->curReward, office->nowReward) << "the next student gets the new reward";
}

TEST_F(AdmissionOffice, TutorialTimingLastsThreeCompletionsAndHoldsOffLevelChanges) {
  office->SetTutorialWorkingTime(true);
  EXPECT_FLOAT_EQ(Desk(0)->GetWorkingTime(), 1.5f);
  data->slotLevelProp[0]->SetValue(2);
  EXPECT_FLOAT_EQ(Desk(0)->GetWorkingTime(), 1.5f) << "a level change waits for the tutorial";
  for (int served = 1; served <= 3; ++served) {
    EXPECT_NEAR(ServeAt(0), 1.5, 0.05) << served;
    EXPECT_EQ(office->tutoCount, 3 - served);
  }
  EXPECT_FALSE(office->tutorialTimeSet);
  EXPECT_FLOAT_EQ(Desk(0)->GetWorkingTime(), 3.94f) << "back to its level's time";
  EXPECT_NEAR(ServeAt(0), 3.94, 0.05);
}

TEST_F(AdmissionOffice, TheActionOfADirectArrivalRunsOnceBeforeTheWork) {
  int ran = 0;
  bool runningWhenRan = true;
  office->onSlotAction = [&] {
    ++ran;
    runningWhenRan = Desk(0)->IsSlotRunning;
  };
  EXPECT_GT(ServeAt(0), 0);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(runningWhenRan) << "before the work starts";
  EXPECT_FALSE(office->onSlotAction);
  EXPECT_GT(ServeAt(0), 0);
  EXPECT_EQ(ran, 1);
}

TEST_F(AdmissionOffice, OfTwoSentStraightToDesksTheFirstToArriveRunsTheAction) {
  data->AddSlot();
  ASSERT_EQ(office->activeSlotCount, 2);
  const auto before = stage->studentPool.GetActiveList();
  stage->CreateStudent(2);
  std::vector<InGameStudent*> two;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        two.clear();
        for (InGameStudent* s : stage->studentPool.GetActiveList())
          if (std::find(before.begin(), before.end(), s) == before.end() && s->charLoadDone) two.push_back(s);
        return two.size() == 2;
      },
      300));
  // Desk 0's student stands at its desk; desk 1's is still at the gate.
  two[0]->transform()->SetPosition(Desk(0)->GetProgressTransform(0)->position());
  two[1]->transform()->SetPosition(stage->outTrans->position());
  int ran = 0;
  InGameStudent* ranFor = nullptr;
  office->onSlotAction = [&] {
    ++ran;
    ranFor = two[1]->IsMoving() ? two[0] : two[1];
  };
  ASSERT_TRUE(office->CheckEnterWaitLine(two[0]));
  ASSERT_TRUE(office->CheckEnterWaitLine(two[1]));
  ASSERT_TRUE(game->host.StepUntil([&] { return Desk(0)->IsSlotRunning && Desk(1)->IsSlotRunning; }, 1800));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ranFor, two[0]) << "the first arrival, not the last desk a student was sent to";
}

TEST_F(AdmissionOffice, AnIndexWithoutARowStopsTheSetUp) {
  // The tutorial's office stops quietly; the plain office names what is missing.
  office->Index = 7;
  problems.clear();
  office->Init();
  EXPECT_TRUE(problems.empty());
  auto* plain = engine::GameObject::Create("Office")->AddComponent<InGameRoomAdmission>();
  plain->Index = 7;
  plain->Init();
  std::vector<std::string> told;
  for (const std::string& m : problems)
    if (m.find("Admissions_Office") != std::string::npos) told.push_back(m);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("stage 1"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("index 7"), std::string::npos) << told[0];
  EXPECT_TRUE(plain->slotList.empty());
}

// Every name the desks of a shipped admission office can play ("Admission" and the facing of the desk's
// standing point) is a state of the students' controller; a missing one would warn at every play.
TEST(AdmissionOfficeData, EveryDeskAnimationIsAStudentState) {
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(KR_SOURCE_DIR) + "/data/" + file);
    return nlohmann::json::parse(in, nullptr, true, true);
  };
  std::set<std::string> states;
  const nlohmann::json student = read("Anim/Student.json");
  for (const auto& state : student["fields"]["states"]) states.insert(state["name"]);
  int desks = 0;
  for (const char* file : {"Stage_001.json", "Stage_002.json", "Stage_003.json"}) {
    std::function<void(const nlohmann::json&, bool)> walk = [&](const nlohmann::json& node, bool inOffice) {
      for (const auto& c : node.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        if (type.rfind("InGameRoomAdmission", 0) == 0) inOffice = true;
        if (type != "InGameSlot" || !inOffice) continue;
        ++desks;
        for (const auto& point : c["fields"]["SlotProgress"]) {
          const std::string name = "Admission_" + point.value("direction", std::string("Front_Left"));
          EXPECT_TRUE(states.count(name)) << file << ": " << name;
        }
      }
      for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, inOffice);
    };
    walk(read(file)["root"], false);
  }
  EXPECT_EQ(desks, 9) << "three desks in each stage's office";
}

}  // namespace
}  // namespace Kestrune
