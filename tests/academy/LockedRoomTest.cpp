// Rooms of the shipped stage 1 that are not bought yet: what a tap on them does, and what their unlock bubble
// sells. Here the bubbles of the first house, class 103, the library and the store name no prerequisite; the
// cafeteria's still waits for class 102.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "RoomFixture.h"
#include "academy/screens/PopupBottomCafeteria.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/screens/PopupBottomLibrary.h"
#include "academy/screens/PopupBottomStore.h"
#include "academy/world/InGameFeedbackBubble.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomStore.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/GameBootSupport.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Runs the same checks over rooms of five different classes by reducing each to a row of plain
// values and functions.
class LockedRooms : public roomtest::RoomFixture {
 protected:
  LockedRooms() : RoomFixture("kr_locked_rooms") {}
  // Changes the bubble table in a copy of the data, before the game reads it, so that four bubbles
  // name no prerequisite and shipped files stay untouched.
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    const auto table = copy / "tables" / "Room_Open_Bubble.json";
    nlohmann::json bubbles = nlohmann::json::parse(std::ifstream(table));
    // Pairs of room type and index, the same numbers Rooms() uses: {5, 1} is the library and {6,
    // 1} the store. The cafeteria, type 3, is left out, and so its row keeps its prerequisite.
    const std::set<std::pair<int, int>> free{{2, 1001}, {1, 103}, {5, 1}, {6, 1}};
    for (auto& row : bubbles["rows"])
      if (free.contains({row[0].get<int>(), row[1].get<int>()})) row[2] = row[3] = -1;
    // The temporary stream is closed at the end of the statement, so the table is complete on disk
    // before the game loads it.
    std::ofstream(table) << bubbles.dump();
    settings.data = copy;
  }

  // One room not bought yet, seen through what the tests need of it.
  struct Locked {
    const char* what;
    int type;
    int index;
    // Taken when Rooms() runs, so it is null if the bubble has not arrived, and it should not be
    // read once the room's opening has hidden and released it.
    InGameOpenClassUI* bubble;
    engine::Transform* offer;
    std::function<void()> tap;
    std::function<bool()> panelShown;
  };
  // Call it after Ready(), when the bubbles exist. It builds a new list on each call, which lets a
  // test read fresh bubble pointers after rooms have been bought.
  std::vector<Locked> Rooms() {
    UISystem& ui = root->UISystem();
    InGameHouse* house = stage->GetHouse(1001);
    InGameRoomClass* charms = stage->GetClassRoomByIdx(103);
    auto* cafe = FirstRoom<InGameRoomCafeteria>();
    auto* library = FirstRoom<InGameRoomLibrary>();
    auto* store = FirstRoom<InGameRoomStore>();
    EXPECT_TRUE(house && charms && cafe && library && store);
    // The function returns a value, so ASSERT cannot be used in it. The early return keeps null
    // rooms away from the list below, and the callers then get an empty list.
    if (!house || !charms || !cafe || !library || !store) return {};
    // The order is part of the contract, since a test takes the cafeteria as element 2. The taps
    // copy the room pointers because they are called after this function has returned.
    return {
        {"the first house", 2, 1001, house->unlockUI.Get(), house->unlockMoneyTrans.Get(), [house] { house->OnClickRoom(); },
         [&ui] { return ui.GetUI<PopupBottomDormitory>() != nullptr; }},
        {"class 103", 1, 103, charms->unlockUI.Get(), charms->unlockMoneyTrans.Get(), [charms] { charms->OnClickRoom(); },
         [&ui] { return ui.GetUI<PopupBottomClass>() != nullptr; }},
        {"the cafeteria", 3, cafe->Index, cafe->unlockUI.Get(), cafe->unlockMoneyTrans.Get(), [cafe] { cafe->OnClickRoom(); },
         [&ui] { return ui.GetUI<PopupBottomCafeteria>() != nullptr; }},
        {"the library", 5, library->Index, library->unlockUI.Get(), library->unlockMoneyTrans.Get(),
         [library] { library->OnClickRoom(); }, [&ui] { return ui.GetUI<PopupBottomLibrary>() != nullptr; }},
        {"the store", 6, store->Index, store->unlockUI.Get(), store->unlockMoneyTrans.Get(), [store] { store->OnClickRoom(); },
         [&ui] { return ui.GetUI<PopupBottomStore>() != nullptr; }},
    };
  }
  // Every room's bubble is in and class 102 (the cafeteria's prerequisite) is closed.
  void Ready() {
    ASSERT_TRUE(game->host.StepUntil(
        [&] {
          return stage->GetHouse(1001)->unlockUI && stage->GetClassRoomByIdx(103)->unlockUI &&
                 FirstRoom<InGameRoomCafeteria>()->unlockUI && FirstRoom<InGameRoomLibrary>()->unlockUI &&
                 FirstRoom<InGameRoomStore>()->unlockUI;
        },
        300));
    // Closed after the bubbles are in, and followed by one step, so that the cafeteria's bubble
    // stands there without an offer.
    root->UserData().mainData->StageData->GetClassData(102)->isOpen.SetValue(false);
    game->host.Step();
  }
};

// Taps each closed room in turn and expects the camera to go to the bubble's offer where there is
// one. The cafeteria, whose prerequisite is closed, gets no reaction.
TEST_F(LockedRooms, ATapOnARoomNotBoughtShowsItsBubblesOfferOrNothingAndNeverAPanel) {
  Ready();
  ASSERT_NE(camera, nullptr);
  KrAnalyticsProp::ClearRecord();
  for (const Locked& room : Rooms()) {
    SCOPED_TRACE(room.what);
    ASSERT_FALSE(ProjectUtility::IsOpenTarget(room.type, room.index)) << "not bought";
    // The previous room's camera move must be over, or its flag would still be up and be taken for
    // an answer to this tap.
    ASSERT_TRUE(game->host.StepUntil([&] { return !camera->focusing; }, 300));
    const bool offered = room.type != 3;
    EXPECT_EQ(InGameOpenClassUI::HasOffer(room.bubble), offered);
    room.tap();
    // Read straight after the tap with no frame between, so the move has to begin within the tap
    // itself.
    EXPECT_EQ(camera->focusing, offered) << "the camera goes to the offer, or stays";
    if (offered) {
      EXPECT_TRUE(roomtest::Near(camera->focusTargetPos, room.offer->position()));
    }
    // A panel needs some frames to load; 60 are given so that one opened by mistake would be seen.
    game->host.Step(60);
    EXPECT_FALSE(room.panelShown()) << "no panel to buy upgrades from";
  }
  EXPECT_TRUE(boottest::EventsNamed("m_room_slot").empty());
  EXPECT_TRUE(boottest::EventsNamed("m_room_buy").empty());
}

// Buys the four rooms whose bubbles were freed, one after another, and last tries the cafeteria,
// which has to refuse.
TEST_F(LockedRooms, ABubbleNamingNoPrerequisiteOpensItsRoomOfEveryKindForItsPrice) {
  Ready();
  for (const Locked& room : Rooms()) {
    if (room.type == 3) continue;
    SCOPED_TRACE(room.what);
    ASSERT_NE(room.bubble, nullptr);
    // Money and fame are given before each purchase, so that what earlier rooms cost cannot stop a
    // later one. The balance is read only afterwards, so the difference below is the price alone.
    root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(1000000000), true);
    root->UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(100000), true);
    const BigInteger money = Money();
    room.bubble->OnClickOpen();
    EXPECT_TRUE(ProjectUtility::IsOpenTarget(room.type, room.index)) << "the price buys the room";
    // The bubble's price is read before any further frame, while the bubble is still there; the
    // opening releases it later.
    EXPECT_EQ(Money(), money - room.bubble->needMoney);
    // Lets the camera move and the hide of this opening run out before the next room is bought.
    game->host.StepSeconds(4);
  }
  // A bubble whose prerequisite is closed takes nothing.
  const Locked cafe = Rooms()[2];
  const BigInteger money = Money();
  cafe.bubble->OnClickOpen();
  EXPECT_EQ(Money(), money);
  EXPECT_FALSE(ProjectUtility::IsOpenTarget(cafe.type, cafe.index));
}


// Calls the student's reaction directly and follows the pooled bubble through its life: it
// appears, names the room, follows the student and is gone again.
TEST_F(LockedRooms, AStudentFindingAClassClosedSaysSoInAnAngryBubbleThatFollowsItForASecond) {
  InGameRoomClass* charms = stage->GetClassRoomByIdx(103);
  ASSERT_FALSE(charms->IsOpenRoom());
  InGameStudent* s = Students(1).at(0);
  // Set by hand, as if the student had been on its way to this class.
  s->targetRoom = charms;
  engine::Transform* eye = root->InGameSystem().CurInGame->MainCamera()->transform();
  const engine::Vector3 at = s->transform()->position();
  // Only x and y change, so the camera comes over the student and keeps its own depth.
  eye->SetPosition({at.x, at.y, eye->position().z});
  // Goes through the whole scene but counts only bubbles active in the hierarchy, so those resting
  // in the pool are left out.
  auto bubbles = [] {
    std::vector<InGameFeedbackBubble*> out;
    for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects())
      if (auto* b = go->GetComponent<InGameFeedbackBubble>(); b && go->activeInHierarchy()) out.push_back(b);
    return out;
  };
  ASSERT_TRUE(bubbles().empty());
  s->ShowCloseRoomBubble(charms->GetRoomNameString());
  ASSERT_TRUE(s->isCloseRoomWait);
  ASSERT_TRUE(game->host.StepUntil([&] { return bubbles().size() == 1; }, 60)) << "a bubble from the pool";
  InGameFeedbackBubble* bubble = bubbles()[0];
  EXPECT_TRUE(bubble->angryObj && bubble->angryObj->activeSelf()) << "its angry look";
  // A bubble without this object passes as well, whereas the angry one above has to exist and be
  // shown.
  EXPECT_FALSE(bubble->goolObj && bubble->goolObj->activeSelf());
  ASSERT_TRUE(bubble->text);
  const std::string said = bubble->text->text();
  EXPECT_NE(said.find(charms->GetRoomNameString()), std::string::npos) << said;
  // The sentence has a place for the room's name; a {0} left in it would mean that the name was
  // not filled in.
  EXPECT_EQ(said.find("{0}"), std::string::npos) << said;
  EXPECT_EQ(bubble->FollowTrans.Get(), s->GetResultTrans()) << "it follows the student";
  game->host.StepSeconds(1.1);
  EXPECT_TRUE(bubbles().empty()) << "gone after a second";
  // The student's flag is lowered together with the bubble, which ends its wait.
  EXPECT_FALSE(s->isCloseRoomWait);
}

}  // namespace
}  // namespace Kestrune
