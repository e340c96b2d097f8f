// A stage-2 player buys the cafeteria through its unlock bubble; a student orders at the counter, eats at a
// seat and pays the meal; the ambience plays when the camera comes near, one at a time.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/world/Camera.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

bool Holds(const InGameSlot* slot, const InGameStudent* s) {
  for (const auto& ref : slot->WorkingStudent)
    if (ref.Get() == s) return true;
  return false;
}

// Spatial sources at the room that are playing.
int PlayingAtRoom(const InGameRoomCafeteria* cafe) {
  int n = 0;
  for (const engine::AudioSource* source : cafe->gameObject()->GetComponentsInChildren<engine::AudioSource>())
    if (source->isPlaying()) ++n;
  return n;
}

TEST(CafeteriaPlay, BoughtThroughItsBubbleItFeedsAStudentAndPlaysItsAmbienceNearTheCamera) {
  boottest::TempFolder folder{"kr_cafeteria_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  root.InGameSystem().MoveGameStage(2);
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 2); }, 600));
  UserDataSystem& user = root.UserData();
  const auto& record = user.mainData->StageData;
  InGameAcademyStage* stage = root.InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  InGameRoomCafeteria* cafe = stage->GetCafeteriaRoomByIdx(2);
  ASSERT_NE(cafe, nullptr);
  std::shared_ptr<CafeteriaData> data = record->GetCafeteriaData(2);
  ASSERT_TRUE(data);
  ASSERT_FALSE(cafe->IsOpenRoom());
  engine::Camera* camera = root.InGameSystem().CurInGame.Get()->MainCamera();
  ASSERT_NE(camera, nullptr);

  // The class room its bubble waits for is open, and the player has the fame and the price.
  record->GetClassData(202)->isOpen.SetValue(true);
  user.SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(1000000), true);
  user.SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(100), true);
  ASSERT_TRUE(game.host.StepUntil([&] { return cafe->unlockUI.Get() != nullptr; }, 120));
  InGameOpenClassUI* bubble = cafe->unlockUI.Get();
  bubble->CheckState();
  ASSERT_TRUE(cafe->IsOpenBubbleActive());

  // The player presses its open button (as the button does on a tap; the world layer's taps are the bubble
  // widgets' own tests).
  const BigInteger money = user.GetCurrency(Config::IdMoney);
  const BigInteger fame = user.GetCurrency(Config::IdFamePoint);
  ASSERT_NE(bubble->openBtn.Get(), nullptr);
  bubble->openBtn->Press();
  ASSERT_TRUE(game.host.StepUntil([&] { return data->isOpen.Value(); }, 30)) << "the press opened the cafeteria";
  EXPECT_EQ(user.GetCurrency(Config::IdMoney), money - BigInteger(cafe->td->unlock_gold()));
  ASSERT_TRUE(game.host.StepUntil([&] { return cafe->openObject->activeSelf(); }, 600)) << "after the focus and hide";
  EXPECT_EQ(user.GetCurrency(Config::IdFamePoint), fame + BigInteger(cafe->td->build_get_point()));
  EXPECT_EQ(cafe->unlockUI.Get(), nullptr) << "the bubble is gone";

  // A student whose route reaches order 6 comes in, orders, sits and eats.
  stage->CreateStudent(1);
  InGameStudent* student = nullptr;
  ASSERT_TRUE(game.host.StepUntil(
      [&] {
        for (InGameStudent* s : stage->studentPool.GetActiveList())
          if (s->IsMoving() && s->CurTargetOrder < cafe->Order) student = s;
        return student != nullptr;
      },
      300));
  student->SetTargetRoom(cafe->Order, 0);
  InGameSlot* counter = cafe->orderSlot.Get();
  ASSERT_TRUE(game.host.StepUntil([&] { return Holds(counter, student) && counter->IsSlotRunning; }, 60 * 60));
  int frames = 0;
  while (Holds(counter, student) && frames < 60 * 10) {
    game.host.Step();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 2.0, 0.1) << "the meal-service time";
  InGameSlot* seat = nullptr;
  for (int i = 0; i < cafe->activeSlotCount && !seat; ++i)
    if (Holds(cafe->slotList[static_cast<size_t>(i)].Get(), student))
      seat = cafe->slotList[static_cast<size_t>(i)].Get();
  ASSERT_NE(seat, nullptr) << "the order done, it has a seat";
  ASSERT_TRUE(game.host.StepUntil([&] { return seat->IsSlotRunning; }, 60 * 20));
  const float meal = root.StageSupportManager().GetCafeteriaTimeLevel(2, data->timeLevel.Value());
  EXPECT_FLOAT_EQ(seat->GetWorkingTime(), meal);
  const BigInteger reward = root.StageSupportManager().GetCafeteriaTotalReward(2);
  ASSERT_GT(reward, 0);
  const BigInteger beforeMeal = user.GetCurrency(Config::IdMoney);
  frames = 0;
  while (Holds(seat, student) && frames < 60 * 60) {
    game.host.Step();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, meal, 0.1) << "the time level's time";
  EXPECT_GE(user.GetCurrency(Config::IdMoney), beforeMeal + reward) << "the meal is paid";

  // The ambience: far from the room the camera moves and nothing plays; near, one plays for its length.
  ASSERT_TRUE(game.host.StepUntil([&] { return !cafe->isPlayCafeSound; }, 600));
  const engine::Vector3 room = cafe->transform()->position();
  const float z = camera->transform()->position().z;
  for (int i = 0; i < 120; ++i) {
    camera->transform()->SetPosition({room.x + 30 + i * 0.01f, room.y + 30, z});
    game.host.Step();
    ASSERT_FALSE(cafe->isPlayCafeSound) << "frame " << i;
  }
  // Near, it plays on while the camera moves, one sound after another (a new one starts in the frame the last
  // one ends), never two at once.
  int most = 0;
  int nearFrames = 0;
  for (int i = 0; i < 60 * 5; ++i) {
    camera->transform()->SetPosition({room.x + (i % 2) * 0.1f, room.y, z});
    game.host.Step();
    if (cafe->isPlayCafeSound) ++nearFrames;
    most = std::max(most, PlayingAtRoom(cafe));
  }
  EXPECT_EQ(nearFrames, 60 * 5) << "it started in the first frame near the room and played on";
  EXPECT_EQ(most, 1) << "never two at once";
  // Left alone, the last one plays out and nothing follows while the camera stands still.
  ASSERT_TRUE(game.host.StepUntil([&] { return !cafe->isPlayCafeSound; }, 200));
  game.host.Step(200);
  EXPECT_FALSE(cafe->isPlayCafeSound);
}

}  // namespace
}  // namespace Kestrune
