// Opens every room of a stage with all its seats and slots, for the benchmarks that measure a busy academy.
#pragma once

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomAdmission.h"
#include "academy/world/InGameRoomCafeteria.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameRoomLibrary.h"
#include "academy/world/InGameRoomSortingHat.h"
#include "academy/world/InGameRoomStore.h"
#include "core/config/Config.h"
#include "game/GameRoot.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

// Each kind is opened through its record, as the panels raise them; the stage is to be entered again afterwards
// so that every room sets itself up from its record.
inline void OpenEverything(Kestrune::GameRoot& root, Kestrune::InGameAcademyStage& stage) {
  // The current stage's record is dereferenced unchecked, so the player's data and its stage must
  // be loaded before this is called.
  Kestrune::StageData& data = *root.UserData().mainData->StageData;
  Kestrune::StageSupportManager& economy = root.StageSupportManager();
  for (const auto& ref : stage.roomList) {
    Kestrune::InGameRoomBase* room = ref.Get();
    // A null room gives 0 slots and fails each cast below, so it is passed over. Otherwise the
    // count is the target: a class takes it as its seat level, while admission and sorting hat
    // rooms add slots until they have as many, so 1 open of 4 adds 3.
    const int slots = room ? static_cast<int>(room->slotList.size()) : 0;
    if (auto* c = dynamic_cast<Kestrune::InGameRoomClass*>(room); c && c->userData) {
      c->userData->isOpen.SetValue(true);
      if (c->userData->levelProp.size() > static_cast<size_t>(Kestrune::Config::ClassLevelIndexSeat))
        c->userData->levelProp[Kestrune::Config::ClassLevelIndexSeat]->SetValue(slots);
    } else if (auto* a = dynamic_cast<Kestrune::InGameRoomAdmission*>(room); a && a->userData) {
      while (a->userData->slotLevelProp.Count() < slots) a->userData->AddSlot();
    } else if (auto* h = dynamic_cast<Kestrune::InGameRoomSortingHat*>(room); h && h->userData) {
      while (h->userData->slotLevelProp.Count() < slots) h->userData->AddSlot();
    } else if (auto* f = dynamic_cast<Kestrune::InGameRoomCafeteria*>(room); f && f->userData) {
      // Opened first, then set straight to the highest table level the economy gives for this
      // room's index.
      f->userData->Open();
      f->userData->tablelevel.SetValue(economy.GetCafeteriaTableMaxLevel(f->Index));
    } else if (auto* l = dynamic_cast<Kestrune::InGameRoomLibrary*>(room); l && l->userData) {
      // As with the cafeteria, the seat level goes straight to the economy's maximum for this
      // index.
      l->userData->Open();
      l->userData->seatlevel.SetValue(economy.GetLibrarySeatMaxLevel(l->Index));
    } else if (auto* st = dynamic_cast<Kestrune::InGameRoomStore*>(room); st && st->userData) {
      // A store is only opened; no level is raised for it here.
      st->userData->Open();
    }
  }
  // Houses come from the stage's record, not from the room list. One already open is not opened
  // again, but it still gets beds until it has the economy's maximum for it.
  for (const auto& house : data.HouseDataList) {
    if (!house->isOpen.Value()) house->OpenHouse(economy);
    while (house->vacancy.Count() < economy.GetHouseBedMaxLevel(house->idx)) house->AddBed();
  }
  // Saved once, after the last change, so that the save holds every room and house opened above.
  root.UserData().Save(true);
}
