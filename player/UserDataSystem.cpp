/*
 * Gives one access point to currencies, records and the data mode over values held in several
 * roots. A currency is read from its holder on each call, while a HUD entry is a separate copy
 * that receives the value when it is synchronised. Records live in maps keyed by text, and their
 * lookups create no entry; setting a value or a time marks a deferred save, while counting does
 * not. Changing the mode points CurMode at one of the roots without taking ownership.
 */
#include "player/UserDataSystem.h"

#include <vector>

#include "player/SaturatingInt.h"

namespace Kestrune {

UserDataSystem::UserDataSystem() = default;
UserDataSystem::~UserDataSystem() = default;

// ---- Currencies ----------------------------------------------------------------------------------------------

engine::BigInteger UserDataSystem::GetCurrency(int currencyId) const {
  // A missing main root or stage makes Money and FamePoint read as 0.
  const StageData* stage = mainData ? mainData->StageData.get() : nullptr;
  const SeasonalStageData* seasonal = HasSeasonalStage() ? seasonalData->StageData.get() : nullptr;
  switch (static_cast<Config::CurrencyID>(currencyId)) {
    case Config::CurrencyID::Money: return stage ? stage->Money.Value() : engine::BigInteger(0);
    case Config::CurrencyID::Cash: return Cash.Value();
    case Config::CurrencyID::FamePoint: return stage ? stage->FamePoint.Value() : 0;
    case Config::CurrencyID::MagicStone: return MagicStone.Value();
    case Config::CurrencyID::Potion: return Potion.Value();
    case Config::CurrencyID::SeasonalMoney: return seasonal ? seasonal->Money.Value() : engine::BigInteger(0);
    case Config::CurrencyID::SeasonalMaterial: return seasonal ? seasonal->material.Value() : engine::BigInteger(0);
    case Config::CurrencyID::MiniGameTicket: return Minigamedata ? Minigamedata->Ticket.Value() : 0;
    case Config::CurrencyID::TrophyMat: return Trophymat.Value();
    default: return 0;
  }
}

void UserDataSystem::SyncHUDCurrency(int currencyID) {
  if (currencyID >= 0) {
    SyncHUDCurrency(static_cast<Config::CurrencyID>(currencyID));
    return;
  }
  // A subscriber may add entries while it is told; visit the entries there were.
  std::vector<Config::CurrencyID> ids;
  for (const auto& [id, entry] : HUDCurrency) ids.push_back(id);
  // Each id is looked up again, so an entry removed by an earlier subscriber is skipped.
  for (Config::CurrencyID id : ids) SyncHUDCurrency(id);
}

void UserDataSystem::SyncHUDCurrency(Config::CurrencyID id) {
  auto it = HUDCurrency.find(id);
  if (it == HUDCurrency.end() || !it->second) return;
  // An id outside this list keeps its entry as it is; GetCurrency would return 0 for it and
  // overwrite what is shown.
  switch (id) {
    case Config::CurrencyID::Money:
    case Config::CurrencyID::Cash:
    case Config::CurrencyID::FamePoint:
    case Config::CurrencyID::MagicStone:
    case Config::CurrencyID::Potion:
    case Config::CurrencyID::SeasonalMoney:
    case Config::CurrencyID::SeasonalMaterial:
    case Config::CurrencyID::MiniGameTicket:
    case Config::CurrencyID::TrophyMat: {
      auto entry = it->second;  // the entry stays alive while its subscribers are told
      entry->SetValue(GetCurrency(static_cast<int>(id)));
      break;
    }
    default: break;
  }
}

// ---- Records -------------------------------------------------------------------------------------------------

void UserDataSystem::SetRecordValueAt(const std::string& key, int value) {
  RecordValue[key] = value;
  RequestDeferredSave();
}

int UserDataSystem::GetRecordValueAt(const std::string& key) const {
  auto it = RecordValue.find(key);
  return it == RecordValue.end() ? Config::RecordValueDefault : it->second;
}

void UserDataSystem::AddRecordCountAt(const std::string& key, int count) {
  // try_emplace leaves an existing count alone and reports that, so the amount is added once: a
  // new key given 3 starts at 3, and a further 2 makes it 5. A plain + could overflow int.
  auto [it, added] = RecordCount.try_emplace(key, count);
  if (!added) it->second = SaturatingAdd(it->second, count);
}

int UserDataSystem::GetRecordCountAt(const std::string& key) const {
  auto it = RecordCount.find(key);
  return it == RecordCount.end() ? Config::RecordCountDefault : it->second;
}

void UserDataSystem::ResetRecordCountAt(const std::string& key) {
  auto it = RecordCount.find(key);
  if (it != RecordCount.end()) it->second = 0;
}

void UserDataSystem::SetRecordTimeAt(const std::string& key, engine::DateTime value) {
  RecordTime[key] = value;
  RequestDeferredSave();
}

engine::DateTime UserDataSystem::GetRecordTimeAt(const std::string& key) const {
  auto it = RecordTime.find(key);
  return it == RecordTime.end() ? engine::DateTime() : it->second;
}

// ---- Data mode -----------------------------------------------------------------------------------------------

void UserDataSystem::InitDataState() { DataState = Kestrune::DataState::None; }

void UserDataSystem::ChangeDataMode(Kestrune::DataState state) {
  // CurMode is a raw pointer, and an equal state returns before it is set. After a root is
  // replaced within the same mode, InitDataState has to put the state back to None first, so that
  // the next change points CurMode at the new root.
  if (state == DataState) return;
  if (state == Kestrune::DataState::Seasonal) CurMode = seasonalData.get();
  else if (state == Kestrune::DataState::Main) CurMode = mainData.get();
  DataState = state;
}

}  // namespace Kestrune
