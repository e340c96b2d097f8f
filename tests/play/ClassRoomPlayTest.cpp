// The class rooms as a stage-2 player meets them on the shipped data: students study in the open class 201
// and a successful one is paid the tuition and takes grade 12; class 202's bubble first asks for fame, then
// shows its price, and a tap with the money opens it with the camera on the bubble, the purchase reported, the
// fame of the opening granted and the camera back where it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "play/OfferPages.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "core/ui/UISystem.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

class ClassRoomPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    for (int key : {1, 2, 3, 4, 10, TutorialSystem::Tuto_SeasonalOpen}) root->TutorialSystem().TutoClear(key);
    root->InGameSystem().MoveGameStage(2);
    ASSERT_TRUE(game->host.StepUntil(
        [&] {
          const InGameAcademy* academy = InMainModeAt(*root, 2) ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
          stage = academy ? academy->stage.Get() : nullptr;
          return stage && stage->GetClassRoomByIdx(201);
        },
        600));
    game->host.Step(5);
    // Stage 2 opens the minigames: the first one's open popup is closed before the rooms are tapped.
    PopupMinigameOpen* open = nullptr;
    if (game->host.StepUntil([&] { return (open = root->UISystem().GetUI<PopupMinigameOpen>()) && open->IsShowDone(); },
                             120)) {
      open->Hide();
      game->host.StepSeconds(0.6);
    }
    // Arriving there also offers the 1+6, no-ads and theme packages, one after the other once the screen is
    // quiet: the player closes them too.
    playtest::CloseArrivalOffers(*root, [&] { game->host.Step(); });
    game->host.StepSeconds(0.6);
  }
  void TearDown() override { InGameRoomClass::draw = nullptr; }

  StageData& Data() const { return *root->UserData().mainData->StageData; }
  PanAndZoom* Camera() const { return root->InGameSystem().CurInGame.Get()->IngameCamera(); }

  boottest::TempFolder folder{"kr_class_room_play"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
};

TEST_F(ClassRoomPlay, StudentsStudyInTheOpenClassAndASuccessIsPaidTheTuitionAndTakesItsGrade) {
  InGameRoomClass* room = stage->GetClassRoomByIdx(201);
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(room->IsOpenRoom());
  EXPECT_TRUE(room->openObject->activeSelf());
  EXPECT_FALSE(room->closeObject->activeSelf());
  ASSERT_EQ(room->nextGrade, 12);
  // Every study succeeds, so the first student through is a success.
  InGameRoomClass::draw = [](int min, int) { return min; };
  // A newcomer sent on to the classes (route order 3) as the sorting hat does; it walks the class's way in.
  const auto walking = stage->studentPool.GetActiveList();
  stage->CreateStudent(1);
  InGameStudent* sent = nullptr;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        for (InGameStudent* s : stage->studentPool.GetActiveList())
          if (std::find(walking.begin(), walking.end(), s) == walking.end()) sent = s;
        return sent && sent->targetRoom;
      },
      120));
  ASSERT_EQ(sent->Grade, 11);
  sent->SetTargetRoom(3, 0);
  ASSERT_EQ(sent->targetRoom.Get(), room);
  InGameSlot* seat = nullptr;
  InGameStudent* student = nullptr;
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        for (const auto& ref : room->slotList)
          if (InGameSlot* s = ref.Get(); s && s->IsSlotRunning && !s->WorkingStudent.empty()) {
            seat = s;
            student = s->WorkingStudent[0].Get();
            return true;
          }
        return false;
      },
      60 * 120))
      << "a student reaches a seat of class 201";
  ASSERT_NE(student, nullptr);
  EXPECT_LT((student->transform()->position() - seat->GetProgressTransform(0)->position()).SqrMagnitude(), 1e-3f);
  const engine::BigInteger tuition = room->nowProgressReward;
  ASSERT_GT(tuition, 0);
  const engine::BigInteger before = Data().Money.Value();
  const int results = room->successMaxProp.Value();
  engine::Ref<InGameStudent> ref(student);
  ASSERT_TRUE(game->host.StepUntil([&] { return !seat->IsSlotRunning; }, 60 * 60));
  EXPECT_GE(Data().Money.Value(), before + tuition);
  ASSERT_TRUE(ref.Get());
  EXPECT_EQ(ref->Grade, 12);
  EXPECT_EQ(room->successMaxProp.Value(), results + 1);
  EXPECT_EQ(room->successCountProp.Value(), results + 1);
}

TEST_F(ClassRoomPlay, TheNextClassAsksForFameThenItsPriceAndATapWithTheMoneyOpensIt) {
  InGameRoomClass* room = stage->GetClassRoomByIdx(202);
  ASSERT_NE(room, nullptr);
  ASSERT_FALSE(room->IsOpenRoom());
  EXPECT_FALSE(room->openObject->activeSelf());
  EXPECT_TRUE(room->closeObject->activeSelf());
  ASSERT_TRUE(game->host.StepUntil([&] { return room->IsUnlockUILoaded(); }, 120));
  InGameOpenClassUI* bubble = room->GetOpenBubbleUI();
  ASSERT_NE(bubble, nullptr);
  ASSERT_TRUE(room->IsOpenBubbleActive()) << "class 201 is open";
  const Class_InfoData* row = Tables::Instance()->GetTable<Class_Info>()->GetData(202);
  ASSERT_NE(row, nullptr);
  ASSERT_GT(row->class_unlock_point(), 0);
  ASSERT_GT(row->build_get_point(), 0);
  ASSERT_LT(Data().FamePoint.Value(), row->class_unlock_point());
  EXPECT_TRUE(bubble->fameRoot->activeSelf());
  EXPECT_FALSE(bubble->moneyRoot->activeSelf());
  EXPECT_EQ(bubble->fameValueText->text(), std::to_string(row->class_unlock_point()));

  root->UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint,
                             engine::BigInteger(row->class_unlock_point() - Data().FamePoint.Value()), true);
  game->host.Step(2);
  EXPECT_FALSE(bubble->fameRoot->activeSelf());
  EXPECT_TRUE(bubble->moneyRoot->activeSelf());
  EXPECT_FALSE(bubble->openableObj->activeSelf()) << "not enough money yet";
  root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, row->class_unlock_gold(), true);
  game->host.Step(2);
  EXPECT_TRUE(bubble->openableObj->activeSelf());

  PanAndZoom* camera = Camera();
  ASSERT_NE(camera, nullptr);
  engine::Camera* eye = root->InGameSystem().CurInGame.Get()->MainCamera();
  // The player looks at the bubble first.
  const engine::Vector3 anchor = room->unlockMoneyTrans->position();
  eye->transform()->SetPosition({anchor.x + 1, anchor.y + 1, eye->transform()->position().z});
  game->host.Step(2);
  const float startSize = eye->orthographicSize();
  ASSERT_NE(startSize, Config::BasicZoom);
  const int fame = Data().FamePoint.Value();
  const engine::BigInteger money = Data().Money.Value();
  // The tap at the open button on the screen.
  engine::Vector3 c[4];
  static_cast<engine::RectTransform*>(bubble->openBtn->transform())->GetWorldCorners(c);
  const engine::Vector3 screen = eye->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  std::vector<KrAnalyticsEvent> events;
  const int listening =
      KrAnalyticsProp::Listeners().Connect([&](const KrAnalyticsEvent& e) { events.push_back(e); });
  engine::Input::InjectClick({screen.x, screen.y});
  ASSERT_TRUE(game->host.StepUntil([&] { return room->IsOpenRoom(); }, 30)) << "the tap opens the class";
  KrAnalyticsProp::Listeners().Disconnect(listening);
  // The purchase is reported once, with the stage and fame first.
  std::vector<std::vector<std::pair<std::string, int64_t>>> bought;
  for (const KrAnalyticsEvent& e : events) {
    if (e.eventName != "m_room_buy") continue;
    bought.emplace_back();
    for (const auto& p : e.parameters) bought.back().emplace_back(p._key, p._value);
  }
  const std::vector<std::pair<std::string, int64_t>> expected{
      {"stage", 2}, {"lv", fame}, {"type", static_cast<int64_t>(Config::FacilityType::Class)}, {"idx", 202}};
  EXPECT_EQ(bought, (std::vector<std::vector<std::pair<std::string, int64_t>>>{expected}));
  std::shared_ptr<ClassData> record = Data().GetClassData(202);
  ASSERT_TRUE(record && record->isOpen.Value());
  EXPECT_EQ(Data().Money.Value(), money - bubble->needMoney) << "the price is paid";
  EXPECT_FLOAT_EQ(camera->focusTargetPos.x, room->unlockMoneyTrans->position().x);
  EXPECT_FLOAT_EQ(camera->focusTargetPos.y, room->unlockMoneyTrans->position().y);
  EXPECT_FLOAT_EQ(camera->focusSize, Config::BasicZoom);
  EXPECT_FALSE(room->openObject->activeSelf()) << "the class shows open only after the bubble's hide";
  ASSERT_TRUE(game->host.StepUntil([&] { return room->openObject->activeSelf(); }, 60 * 5));
  EXPECT_FALSE(room->closeObject->activeSelf());
  ASSERT_TRUE(game->host.StepUntil([&] { return !room->IsUnlockUILoaded(); }, 60 * 3)) << "the bubble is let go";
  EXPECT_EQ(Data().FamePoint.Value(), fame + row->build_get_point());
  // The camera zooms back out to where it was before the opening, staying over the new class.
  ASSERT_TRUE(game->host.StepUntil([&] { return std::abs(eye->orthographicSize() - startSize) < 1e-3f; }, 60 * 5))
      << "the camera returns to " << startSize << ", at " << eye->orthographicSize();
  EXPECT_NEAR(eye->transform()->position().x, anchor.x, 0.1f);
  EXPECT_NEAR(eye->transform()->position().y, anchor.y, 0.1f);
  EXPECT_EQ(room->activeSlotCount, record->levelProp[Config::ClassLevelIndexSeat]->Value());
}

// The success-rate tutorial of stage 2 starts its class's manager over: the figure follows its record again and
// waits for the hire.
TEST_F(ClassRoomPlay, TheSuccessTutorialsSetUpSendsTheClassManagerBackToItsHire) {
  InGameRoomClass* room = stage->GetClassRoomByIdx(201);
  ASSERT_NE(room, nullptr);
  InGameManager* figure = room->manager.Get();
  ASSERT_NE(figure, nullptr);
  const Class_InfoData* row = Tables::Instance()->GetTable<Class_Info>()->GetData(201);
  std::shared_ptr<ManagerData> manager = root->ManagerSystem().GetManagerData(row->manager_index());
  ASSERT_TRUE(manager);
  manager->level.SetValue(2);
  figure->InitManager(stage);
  ASSERT_TRUE(figure->gameObject()->activeSelf()) << "a hired manager stands in its class";
  Data().GetClassData(201)->successProp.SetValue(60);
  // The boot clears it for free play.
  root->TutorialSystem().InitTuto(9);
  ASSERT_FALSE(root->TutorialSystem().IsClearTuto(9));

  EXPECT_TRUE(root->StageSupportManager().StartSuccessPercentTuto());
  EXPECT_EQ(manager->level.Value(), 0);
  EXPECT_FALSE(figure->gameObject()->activeSelf()) << "back to waiting for the hire";
}

}  // namespace
}  // namespace Kestrune
