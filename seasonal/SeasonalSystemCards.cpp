// The seasonal cards: what managers and facilities still need, the level a number of cards reaches, the manager
// level-up, and the level-up show that visits every facility a level-up or an upgrade improved.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/SeasonalStage.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/SeasonalCriticMask.h"

namespace Kestrune {

namespace {

// The sum of need_card from `from` up to the first missing row or the first -1. Every level needs a row of its
// own, so the walk ends within the table's size.
template <class Table>
int SumNeeded(const Table* table, int idx, int from) {
  // A missing table counts as no cards needed, the same answer as for an idx that has no further
  // level.
  if (!table) return 0;
  int64_t needed = 0;
  // With rows needing 3 and 5 cards followed by a row of -1, a walk from the first of them returns
  // 8. The sum is kept in 64 bits and capped at INT32_MAX on return, so large tables cannot wrap
  // to a negative count.
  for (size_t step = 0; step <= table->RowCount(); ++step) {
    const auto* row = table->GetData({from + static_cast<int>(step), idx});
    if (!row || row->need_card() == -1) break;
    needed += row->need_card();
  }
  return static_cast<int>(std::min<int64_t>(needed, INT32_MAX));
}

// The levels `value` cards pay for from `current`, over the rows of that index in ascending level: a level counts
// only while cards remain after paying for it.
template <class Table>
int NextLevel(const Table* table, int idx, int current, int value) {
  // With needs of 2 and then 3 from level 1, 5 cards give level 2: 5 - 2 leaves 3, which counts,
  // and 3 - 3 leaves 0, which does not. With 6 cards one is left over after the second payment and
  // the result is 3.
  int result = current;
  if (!table) return result;
  for (size_t step = 0; step <= table->RowCount(); ++step) {
    const auto* row = table->GetData({current + static_cast<int>(step), idx});
    if (!row || row->need_card() < 0) break;
    if (value <= 0) break;
    value -= row->need_card();
    if (value > 0) ++result;
  }
  return result;
}

std::string MultipleText(const engine::BigInteger& value) {
  return LocalizeExtension::GetFormat(Config::Localize(), "str_multiple", KrUtility::CalculateMoneyToShortString(value));
}

}  // namespace

int SeasonalSystem::CreateNeedCountDict(int idx, int level) const {
  // Levels of 0 and below read the same sum as level 1, so a manager not yet recruited is counted
  // from level 1 on.
  const int from = std::max(level, 1);
  auto& byLevel = needCountDict[idx];
  if (auto it = byLevel.find(from); it != byLevel.end()) return it->second;
  return byLevel[from] = SumNeeded(tables_.GetTable<Seasonal_Manager_Upgrade>(), idx, from);
}

int SeasonalSystem::CreateFacilityNeedCountDict(int idx, int level) const {
  const int from = std::max(level, 1);
  auto& byLevel = needCountDict[idx];
  if (auto it = byLevel.find(from); it != byLevel.end()) return it->second;
  return byLevel[from] = SumNeeded(tables_.GetTable<Seasonal_Facility_Enforce>(), idx, from);
}

// This is a forecast only: it changes neither the level nor the cards. It returns -1 when the
// stage has no record of the manager, so callers have to tell that apart from a level.
int SeasonalSystem::GetManagerNextLevel(int idx, int value) const {
  auto manager = GetManagerData(idx);
  if (!manager) return -1;
  const int level = manager->level.Value();
  // The first card of a manager not yet recruited recruits it.
  if (level == 0) value -= 1;
  return NextLevel(tables_.GetTable<Seasonal_Manager_Upgrade>(), idx, level, value);
}

int SeasonalSystem::GetFacilityNextLevel(int idx, int value) const {
  auto facility = GetFacilityData(idx);
  if (!facility) return -1;
  return NextLevel(tables_.GetTable<Seasonal_Facility_Enforce>(), idx, facility->upgradeProp.Value(), value);
}

void SeasonalSystem::LevelUp(int idx) {
  auto manager = GetManagerData(idx);
  if (!manager) return;
  const auto* infos = tables_.GetTable<Seasonal_Manager_Info>();
  // The cap can be checked only with an info row. Without one the level still rises, and the
  // method ends before any show is built.
  const Seasonal_Manager_InfoData* info = infos ? infos->GetData(idx) : nullptr;
  // At its top level already, nothing changed: no step to show and no HUD block for it.
  if (info && manager->level.Value() >= info->max_level()) return;
  manager->level.SetValue(manager->level.Value() + 1);
  const int level = manager->level.Value();
  // The level-up stands even when there is no stage to show it on. Past this line level is at
  // least 1, so the level - 1 used for the old value never becomes -1, which GetManagerStat reads
  // as "the current level".
  if (level < 1 || !stage_) return;
  SeasonalStageData* stage = Stage();
  if (!stage || !info) return;

  const int type = info->manager_stat_type();
  // Types 2 and 3 act on every facility, so each open one gets its own stop in the show: type 2
  // with its multiplier, type 3 with its time. Type 1 acts on the one facility named in the
  // manager's row.
  if (type == 2 || type == 3) {
    for (const auto& facility : stage->facilityData) {
      if (!facility || !facility->isOpen.Value()) continue;
      if (ISeasonalFacility* world = stage_->GetFacility(facility->idx))
        AddLevelUpAniData(world, idx, type == 2, level);
    }
  } else if (type == 1) {
    auto own = GetFacilityData(info->facility_index());
    ISeasonalFacility* world = own && own->isOpen.Value() ? stage_->GetFacility(own->idx) : nullptr;
    if (!world) return;
    AddLevelUpAniData(world, idx, true, level);
  }
  if (UpAniDatas.empty()) return;
  // The touch block goes up before the step is queued, because the end of the show lifts it: set
  // afterwards, it could outlast a show that had already finished. The popups are closed last, so
  // that the queued step no longer has to wait for them.
  SetHudTouchBlock(true);
  QueueLevelUpAnimation();
  ClosePopups();
}

void SeasonalSystem::FacilityUpgrade(int idx) {
  if (!stage_) return;
  auto facility = GetFacilityData(idx);
  if (!facility || !facility->isOpen.Value()) return;
  ISeasonalFacility* world = stage_->GetFacility(idx);
  if (!world) return;
  // Nothing is raised here. The method expects upgradeProp to hold the new upgrade already, as
  // UpgradeFacility leaves it: at upgrade 3 the show runs from the value of 2 to the value of 3.
  const int upgrade = facility->upgradeProp.Value();
  AddUpgradeAniData(world, idx, MultipleText(GetFacilityEnforceValue(idx, upgrade - 1)),
                    MultipleText(GetFacilityEnforceValue(idx, upgrade)));
  SetHudTouchBlock(true);
  QueueLevelUpAnimation();
  ClosePopups();
}

void SeasonalSystem::AddLevelUpAniData(ISeasonalFacility* facility, int idx, bool isMoney, int level) {
  if (!facility) return;
  LevelUpAniData data;
  // The entry carries the manager's idx here, while AddUpgradeAniData stores the facility's. The
  // transforms come from the facility in both cases.
  data.idx = idx;
  data.cam = facility->CamFocusTrans();
  data.zoom = facility->ZoomTrans();
  data.icon = facility->UpgradeIconTrans();
  data.isMoney = isMoney;
  if (isMoney) {
    data.old = MultipleText(GetManagerStat(idx, level - 1));
    data.now = MultipleText(GetManagerStat(idx, level));
  } else {
    // The facility's own base time, at the speed manager's level before and after.
    const auto* upgrades = tables_.GetTable<Seasonal_Facility_Upgrade>();
    const Seasonal_Facility_UpgradeData* row = upgrades ? upgrades->GetData(facility->FacilityIdx()) : nullptr;
    // Without a row the base time is 1, and GetFacilityTime then returns 1 for both levels, so the
    // old and new texts read the same.
    const int baseTime = row ? row->base_time() : 1;
    data.old = LocalizeExtension::GetFormat(Config::Localize(), "str_second", GetFacilityTime(baseTime, level - 1));
    data.now = LocalizeExtension::GetFormat(Config::Localize(), "str_second", GetFacilityTime(baseTime, level));
  }
  UpAniDatas.push_back(std::move(data));
}

void SeasonalSystem::AddUpgradeAniData(ISeasonalFacility* facility, int idx, const std::string& old,
                                       const std::string& now) {
  if (!facility) return;
  LevelUpAniData data;
  data.idx = idx;
  data.cam = facility->CamFocusTrans();
  data.zoom = facility->ZoomTrans();
  data.icon = facility->UpgradeIconTrans();
  data.isMoney = true;
  data.old = old;
  data.now = now;
  UpAniDatas.push_back(std::move(data));
}

void SeasonalSystem::PlayLevelUpAnimation(std::function<void()> next) {
  // Several level-ups can be queued before the first step runs. That step shows the entries of
  // them all and clears the list, so the later steps find it empty and only lift the block and
  // pass control on.
  if (UpAniDatas.empty()) {
    SetHudTouchBlock(false);
    if (next) next();
    UpAniDatas.clear();
    return;
  }
  IsPlayingLevelUpAni = true;
  // The entries are dropped before next runs, so a step that follows does not replay them.
  auto once = std::make_shared<std::function<void()>>([this, next = std::move(next)] {
    UpAniDatas.clear();
    if (next) next();
    SetHudTouchBlock(false);
    IsPlayingLevelUpAni = false;
  });
  // Every copy of done shares one function, and the exchange empties it before it runs. A second
  // call, from whichever path, therefore does nothing, and next runs once per show.
  auto done = [once] {
    if (auto run = std::exchange(*once, nullptr)) run();
  };
  if (neighbours_.playLevelUpShow) {
    // A show plugged in here has to call done when it ends. Until then the touches stay blocked,
    // IsPlayingLevelUpAni stays true and next is not called.
    neighbours_.playLevelUpShow(UpAniDatas, done);
    return;
  }
  PlayLevelUpMask(done);
}

void SeasonalSystem::PlayLevelUpMask(std::function<void()> done) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !engine::AssetStore::Exists(SeasonalCriticMask::kAssetKey)) {
    engine::Log::Warning("SeasonalSystem: the level-up show \"{}\" cannot be loaded; the level-up goes on without it",
                         SeasonalCriticMask::kAssetKey);
    // A show that cannot load still has to finish: done releases the touch block and lets the
    // queue go on.
    done();
    return;
  }
  // These lists run in parallel: index i in each belongs to the same entry. They are copied into
  // the callback because loading is asynchronous and UpAniDatas may have changed by the time it
  // completes.
  std::vector<engine::Transform*> cams, zooms, icons;
  std::vector<std::string> olds, nows;
  std::vector<bool> money;
  for (const LevelUpAniData& data : UpAniDatas) {
    cams.push_back(data.cam.Get());
    zooms.push_back(data.zoom.Get());
    icons.push_back(data.icon.Get());
    olds.push_back(data.old);
    nows.push_back(data.now);
    money.push_back(data.isMoney);
  }
  engine::AssetStore::InstantiateAsync(SeasonalCriticMask::kAssetKey, root->UISystem().UIRootT())
      .Completed([done, cams, zooms, icons, olds, nows, money](const engine::InstantiateOperation& op) {
        engine::GameObject* instance = op.Result();
        auto* mask = instance ? instance->GetComponent<SeasonalCriticMask>() : nullptr;
        if (!mask) {
          engine::Log::Warning("SeasonalSystem: \"{}\" holds no SeasonalCriticMask; the level-up goes on without it",
                               SeasonalCriticMask::kAssetKey);
          // An instance without the mask component has no further use and is given back here. With
          // the component, the mask takes over the duty to call done.
          if (instance) engine::AssetStore::ReleaseOrDestroy(instance);
          done();
          return;
        }
        mask->InitManagerUpgrade(done, cams, zooms, icons, olds, nows, money);
      });
}

void SeasonalSystem::QueueLevelUpAnimation() {
  auto step = [this](std::function<void()> next) { PlayLevelUpAnimation(std::move(next)); };
  if (neighbours_.waitNoPopup) {
    neighbours_.waitNoPopup(step, 1);
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    root->WaitNoPopupCallback(step, 1);
  }
}

// A function set in neighbours_ replaces the real HUD altogether. Without one, a missing GameRoot
// or a HUD that is not there makes the call do nothing.
void SeasonalSystem::SetHudTouchBlock(bool on) {
  if (neighbours_.hudTouchBlock) {
    neighbours_.hudTouchBlock(on);
    return;
  }
  if (GameRoot* root = GameRoot::GetInstance())
    if (HUDSeasonalTotal* hud = root->UISystem().GetUI<HUDSeasonalTotal>()) hud->SetTouchBlock(on);
}

void SeasonalSystem::ClosePopups() {
  if (neighbours_.closePopupAll) {
    neighbours_.closePopupAll();
    return;
  }
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().ClosePopupAll();
}

}  // namespace Kestrune
