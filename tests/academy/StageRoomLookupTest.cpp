/*
 * Checks how the stage finds rooms and houses by index, with a bare stage whose lists the tests
 * fill through Add. Set is not called here, so there is no registry beyond what Add puts in. The
 * order of the Add calls matters, because some lookups stop at the first room of an index.
 */
#include <gtest/gtest.h>

#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomPromote.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

class StageRoomLookupTest : public ::testing::Test {
 protected:
  template <class T>
  T* Add(int index) {
    T* room = engine::GameObject::Create("Room")->AddComponent<T>();
    room->Index = index;
    // Rooms go into the room list and the registry by name, which GetPromoteRoom searches; houses
    // have a list of their own. The choice is made at compile time for each type.
    if constexpr (std::is_base_of_v<InGameRoomBase, T>) {
      stage->roomList.emplace_back(room);
      stage->AddRoomNameDict(room->GetRoomName(), room);
    } else {
      stage->houseList.emplace_back(room);
    }
    return room;
  }

  engine::HeadlessHost host;
  // Declared after host, because members are initialised in order and creating an object needs the
  // host running.
  InGameAcademyStage* stage = engine::GameObject::Create("Stage")->AddComponent<InGameAcademyStage>();
};

TEST_F(StageRoomLookupTest, AStageWithoutRoomsAnswersNone) {
  EXPECT_EQ(stage->GetClassRoomByIdx(101), nullptr);
  EXPECT_EQ(stage->GetCafeteriaRoomByIdx(1), nullptr);
  EXPECT_EQ(stage->GetPromoteRoom(1), nullptr);
  EXPECT_EQ(stage->GetHouse(1001), nullptr);
}

TEST_F(StageRoomLookupTest, TheFirstRoomOfAnIndexDecidesForAClassButNotForACafeteria) {
  auto* cafeteria = Add<InGameRoomCafeteria>(7);
  auto* laterClass = Add<InGameRoomClass>(7);
  auto* otherClass = Add<InGameRoomClass>(101);
  EXPECT_EQ(stage->GetClassRoomByIdx(7), nullptr) << "a cafeteria of index 7 comes first";
  EXPECT_EQ(stage->GetCafeteriaRoomByIdx(7), cafeteria);
  EXPECT_EQ(stage->GetClassRoomByIdx(101), otherClass);
  EXPECT_EQ(stage->GetCafeteriaRoomByIdx(101), nullptr);
  (void)laterClass;
}

TEST_F(StageRoomLookupTest, PromotionRoomsAreFoundAmongTheRegisteredOnesAndHousesInTheirList) {
  Add<InGameRoomClass>(3);
  // Shares index 3 with the class added before it, which must not hide it.
  auto* promote = Add<InGameRoomPromote>(3);
  auto* house = Add<InGameHouse>(1001);
  EXPECT_EQ(stage->GetPromoteRoom(3), promote);
  EXPECT_EQ(stage->GetPromoteRoom(4), nullptr);
  EXPECT_EQ(stage->GetHouse(1001), house);
  EXPECT_EQ(stage->GetHouse(1002), nullptr);

  // The house list still has its entry, so GetHouse must notice that the object is gone.
  engine::DestroyImmediate(house->gameObject());
  EXPECT_EQ(stage->GetHouse(1001), nullptr) << "a destroyed house is not found";
}

}  // namespace
}  // namespace Kestrune
