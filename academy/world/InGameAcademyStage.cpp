#include "academy/world/InGameAcademyStage.h"

#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomPromote.h"
#include "core/config/Config.h"

#include "core/sound/SoundPlayer.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void InGameAcademyStage::AddRoomNameDict(const std::string& key, InGameRoomBase* room) {
  RoomNameDict[key].emplace_back(room);
}

InGameRoomClass* InGameAcademyStage::GetClassRoomByIdx(int idx) const {
  for (const auto& ref : roomList)
    if (InGameRoomBase* room = ref.Get(); room && room->Index == idx) return dynamic_cast<InGameRoomClass*>(room);
  return nullptr;
}

InGameRoomCafeteria* InGameAcademyStage::GetCafeteriaRoomByIdx(int idx) const {
  for (const auto& ref : roomList)
    if (auto* room = dynamic_cast<InGameRoomCafeteria*>(ref.Get()); room && room->Index == idx) return room;
  return nullptr;
}

InGameRoomPromote* InGameAcademyStage::GetPromoteRoom(int idx) const {
  auto it = RoomNameDict.find(Config::PromoteRoomName);
  if (it == RoomNameDict.end()) return nullptr;
  for (const auto& ref : it->second)
    if (InGameRoomBase* room = ref.Get(); room && room->Index == idx) return dynamic_cast<InGameRoomPromote*>(room);
  return nullptr;
}

InGameHouse* InGameAcademyStage::GetHouse(int idx) const {
  for (const auto& ref : houseList)
    if (InGameHouse* house = ref.Get(); house && house->Index == idx) return house;
  return nullptr;
}

void InGameAcademyStage::Set() { StartDelayStart(); }

void InGameAcademyStage::StartDelayStart() {
  if (delayStartStarted_) return;
  delayStartStarted_ = true;
  delayStartRoutine = StartCoroutine(DelayStart());
}

engine::Routine InGameAcademyStage::DelayStart() {
  co_await engine::WaitNextFrame();
  if (GameRoot* root = GameRoot::GetInstance()) root->InGameSystem().InitPopups();
}

void InGameAcademyStage::UnLoad() {
  StopCoroutine(delayStartRoutine);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->Init(root->UserData().mainData->CurStageIdx);
}

}  // namespace Kestrune
