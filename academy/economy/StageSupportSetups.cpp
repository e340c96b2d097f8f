// The start-of-stage set-ups: each puts the academy back where its tutorial starts (closed rooms, levels 1,
// the money paid for them refunded) and says whether the tutorial can start now, or watches for the moment it
// can. Also the review popup's watch and the room analytics.
#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameRoomClass.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/PopupReview.h"

namespace Kestrune {

namespace {

using engine::BigInteger;
using Continuation = std::function<void()>;

constexpr int kTutoClassUpgrade = 2;
constexpr int kTutoMission = 3;
constexpr int kTutoAddClass = 4;
constexpr int kTutoStudentUpgrade = 6;
constexpr int kTutoSuccessPercent = 9;
constexpr int kTutoPromoteNew = 10;
constexpr int kTutoMoveStage = 11;
constexpr int kTutoSymbol = 19;

constexpr int kFirstClass = 101;
constexpr int kAddClass = 102;
constexpr int kMoveStageClass = 108;
constexpr int kFirstPromote = 1;
constexpr int kFirstHouse = 1001;
constexpr int kStudentCategory = 4;
constexpr int kMissionSlots = 3;

// Tutorial starts come before popups on the no-popup queue.
constexpr int kOrderTutorial = 1;
constexpr int kOrderPopup = 99;

GameRoot* Root() { return GameRoot::GetInstance(); }

int Level(const ClassData& record, size_t at) {
  return at < record.levelProp.size() && record.levelProp[at] ? record.levelProp[at]->Value() : 0;
}

void SetAllLevels(ClassData& record, int level) {
  for (auto& prop : record.levelProp)
    if (prop) prop->SetValue(level);
}

// Adds a price; a level without a price (-1) adds nothing.
void AddPrice(BigInteger& sum, const BigInteger& price) {
  if (price > 0) sum = sum + price;
}

InGameAcademyStage* LoadedStage() {
  GameRoot* root = Root();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

bool TutorialRuns(const TutorialSystem& tutorial) { return tutorial.isRunTutorial.Value(); }

// The queue action that starts tutorial `key` and hands the queue's continuation to its end; a cleared
// tutorial only continues the queue.
void StartTutorialAction(int key, const Continuation& next) {
  GameRoot* root = Root();
  if (!root || root->TutorialSystem().IsClearTuto(key)) return next();
  TutorialSystem& tutorial = root->TutorialSystem();
  tutorial.OnActiveTutoEnd.push_back(next);
  tutorial.StartTutorial(key, false);
}

void QueueTutorial(StageSupportManager& self, int key) {
  self.WaitNoPopupCallback([key](Continuation next) { StartTutorialAction(key, next); }, kOrderTutorial);
}

// Opens the review popup with `next` as its close action; a popup that cannot load continues the queue, since
// no close would ever come.
void OpenReviewPopup(Continuation next) {
  const std::string key = UISystem::GetUIPath<PopupReview>();
  engine::AssetStore::LoadAsync<engine::Template>(key).Completed(
      [key, next = std::move(next)](const engine::AsyncLoad<engine::Template>& load) {
        GameRoot* root = Root();
        if (!root || !load.Succeeded()) {
          engine::Log::Warning("Review popup: \"{}\" cannot be shown; the queue goes on", key);
          next();
          return;
        }
        root->UISystem().OpenUI<PopupReview>({}, next, false);
        engine::AssetStore::Release(load);  // the screen's instance holds its template from here on
      });
}

}  // namespace

void StageSupportManager::WaitNoPopupCallback(NoPopupAction action, int order) {
  if (noPopupQueue_) return noPopupQueue_(std::move(action), order);
  if (GameRoot* root = Root()) root->WaitNoPopupCallback(std::move(action), order);
}

// ---------------------------------------------------------------- refunds

void StageSupportManager::Refund(const BigInteger& amount) {
  if (amount <= 0) return;
  if (GameRoot* root = Root()) root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, amount, true);
}

bool StageSupportManager::ClassLevelsPaid(int classIdx, const ClassData& record, BigInteger& paid) {
  paid = BigInteger(0);
  const int seat = Level(record, Config::ClassLevelIndexSeat);
  const Class_Seat* seats = tables_.GetTable<Class_Seat>();
  for (int s = 1; s < seat; ++s) {
    const Class_SeatData* row = seats ? seats->GetData({s, classIdx}) : nullptr;
    if (!row) {
      engine::Log::Warning("Tutorial set-up: table Class_Seat has no row ({}, {}); class {} is left as it is", s,
                           classIdx, classIdx);
      return false;
    }
    AddPrice(paid, BigInteger(row->upgrade_gold()));
  }
  // A saved level may be any number; no level above the class's last was ever paid for.
  const Class_InfoData* info = classInfo() ? classInfo()->GetData(classIdx) : nullptr;
  const int top = info ? std::max(0, info->max_level()) : 0;
  const int step = std::min(Level(record, Config::ClassLevelIndexStep), top);
  const int time = std::min(Level(record, Config::ClassLevelIndexTime), top);
  for (int l = 1; l < step; ++l) AddPrice(paid, GetClassUpPrice(classIdx, l));
  for (int l = 1; l < time; ++l) AddPrice(paid, GetClassTimePrice(classIdx, l));
  return true;
}

// ---------------------------------------------------------------- the start tutorials 2 and 3

void StageSupportManager::CheckRestartTutorial(int key) {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 1 || root->TutorialSystem().IsClearTuto(key)) return;
  if (key == kTutoMission) {
    RestartMissions(*stage);
    std::shared_ptr<ClassData> first = stage->GetClassData(kFirstClass);
    if (!first || Config::ClassLevelIndexStep >= first->levelProp.size()) return;
    const int step = Level(*first, Config::ClassLevelIndexStep);
    if (step < 3) return;
    BigInteger paid(0);
    for (int l = 2; l < step; ++l) AddPrice(paid, GetClassUpPrice(kFirstClass, l));
    first->levelProp[Config::ClassLevelIndexStep]->SetValue(2);
    Refund(paid);
  } else if (key == kTutoClassUpgrade) {
    std::shared_ptr<ClassData> first = stage->GetClassData(kFirstClass);
    if (!first) return;
    BigInteger paid(0);
    if (!ClassLevelsPaid(kFirstClass, *first, paid)) return;
    first->isOpen.SetValue(false);
    SetAllLevels(*first, 1);
    Refund(paid);
  } else {
    return;
  }
  root->UserData().Save(false);
}

void StageSupportManager::RestartMissions(StageData& stage) {
  GameRoot* root = Root();
  UserDataSystem& user = root->UserData();
  const Mission_Data* missions = tables_.GetTable<Mission_Data>();
  for (size_t i = 0; i < stage.MissionDataList.size(); ++i) {
    const auto& slot = stage.MissionDataList[i];
    const int active = slot ? slot->activeOrder.Value() : -1;
    if (active <= 1 || !missions) continue;
    // A slot's missions are the stage's rows whose slot number modulo 10 is the slot's (stage 1: 11 to 13).
    for (const auto& row : missions->DataList()) {
      if (row->stage() != stage.StageIdx || row->slot() % 10 != static_cast<int>(i) + 1) continue;
      if (row->order() < 1 || row->order() >= active) continue;
      BigInteger amount(row->mission_reward_value());
      // A reward already spent is taken back as far as the player still holds it: no balance below 0.
      if (row->mission_reward_type() == Config::TypeCurrency)
        amount = std::min(amount, std::max(BigInteger(0), user.GetCurrency(row->mission_reward_index())));
      if (amount > 0) user.SetReward(row->mission_reward_type(), row->mission_reward_index(), -amount, true);
    }
  }
  stage.MissionDataList.clear();
  for (int i = 0; i < kMissionSlots; ++i) stage.MissionDataList.push_back(std::make_shared<MissionData>());
  root->MissionSystem().Init();
  root->ContentsOpenSystem().ReSubscribe(ContentsOpenCheckType::MissionClear);
}

// ---------------------------------------------------------------- tutorial 4

bool StageSupportManager::StartAddClassTutorial() {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 1 || root->TutorialSystem().IsClearTuto(kTutoAddClass)) return false;
  std::shared_ptr<ClassData> record = stage->GetClassData(kAddClass);
  if (!record) return false;
  const Class_InfoData* info = classInfo() ? classInfo()->GetData(kAddClass) : nullptr;
  if (!info) {
    engine::Log::Warning("Tutorial set-up: table Class_Info has no row {}; tutorial {} waits", kAddClass,
                         kTutoAddClass);
    return false;
  }
  const BigInteger target = info->class_unlock_gold();

  if (record->isOpen.Value()) {
    BigInteger paid(0);
    if (ClassLevelsPaid(kAddClass, *record, paid)) {
      record->isOpen.SetValue(false);
      record->successProp.SetValue(-1);
      SetAllLevels(*record, 1);
      Refund(paid + target);
      if (InGameRoomClass* room = GetClassRoomByIdx(kAddClass)) room->Init();
    }
  }
  if (stage->RecruitLevel.Value() > 1) {
    BigInteger paid(0);
    if (const auto* recruit = tables_.GetTable<Student_Recruit>())
      for (const auto& row : recruit->DataList())
        if (row->stage() == stage->StageIdx && row->level() < stage->RecruitLevel.Value())
          AddPrice(paid, BigInteger(row->upgrade_need_gold()));
    stage->RecruitLevel.SetValue(1);
    Refund(paid);
  }
  root->UserData().Save(false);
  // The tutorial has the class opened by a tap, which also asks for the class's fame: a player short of it
  // (a start tutorial skipped before its fame came in) would be held at a tap that cannot open anything.
  const int fame = info->class_unlock_point();
  auto affordable = [target, fame](const StageData& s) { return s.Money.Value() >= target && s.FamePoint.Value() >= fame; };
  if (affordable(*stage)) return true;

  // One watch at a time: a new stage entry replaces the old one.
  addClassDispose.Clear();
  auto check = [this, affordable] {
    GameRoot* r = Root();
    std::shared_ptr<StageData> watched = Stage();
    if (!r || !watched || TutorialRuns(r->TutorialSystem()) || !affordable(*watched)) return;
    addClassDispose.Clear();
    // The manager lives as long as the root whose queue holds the action.
    WaitNoPopupCallback(
        [this, affordable](Continuation next) {
          GameRoot* now = Root();
          if (!now || now->TutorialSystem().IsClearTuto(kTutoAddClass)) return next();
          std::shared_ptr<StageData> current = Stage();
          if (current && affordable(*current)) return StartTutorialAction(kTutoAddClass, next);
          // Spent again before the queue came round: watch again.
          addClassDispose.Clear();
          StartAddClassTutorial();
          next();
        },
        kOrderTutorial);
  };
  addClassDispose.Add(stage->Money.Subscribe([check](const BigInteger&) { check(); }));
  addClassDispose.Add(stage->FamePoint.Subscribe([check](const int&) { check(); }));
  return false;
}

// ---------------------------------------------------------------- tutorial 10

bool StageSupportManager::StartPromoteTuto() {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 1 || root->TutorialSystem().IsClearTuto(kTutoPromoteNew)) return false;
  std::shared_ptr<PromoteData> promote = stage->GetPromoteData(kFirstPromote);
  if (!promote) return false;
  bool changed = false;
  if (!promote->levelProp.empty() && promote->levelProp[0] && promote->levelProp[0]->Value() > 1) {
    BigInteger paid(0);
    const auto* promotes = tables_.GetTable<Student_Promote>();
    const Student_PromoteData* info = promotes ? promotes->GetData(kFirstPromote) : nullptr;
    // No level above the room's last was ever paid for, whatever the save says.
    const int top = std::min(promote->levelProp[0]->Value(), info ? std::max(0, info->time_max_level()) : 0);
    for (int l = 1; l < top; ++l) AddPrice(paid, GetPromoteLevelPrice(0, kFirstPromote, l));
    promote->levelProp[0]->SetValue(1);
    Refund(paid);
    changed = true;
  }
  std::shared_ptr<HouseData> house = stage->GetHouseData(kFirstHouse);
  if (house && house->isOpen.Value()) {
    // Its bubble charged the unlock price less the room-cost trophy percent.
    const auto* infos = tables_.GetTable<House_Info>();
    const House_InfoData* info = infos ? infos->GetData(kFirstHouse) : nullptr;
    if (info) {
      BigInteger price = info->unlock_gold();
      const int64_t discount = std::clamp<int64_t>(Trophy(TrophySystem::TrophyType::Main_Cost_Room), 0, 99);
      if (discount > 0) price = price - price * discount / 100;
      Refund(price);
    } else {
      engine::Log::Warning("Tutorial set-up: table House_Info has no row {}; its unlock price is not refunded",
                           kFirstHouse);
    }
    house->isOpen.SetValue(false);
    if (InGameAcademyStage* loaded = LoadedStage())
      if (InGameHouse* object = loaded->GetHouse(kFirstHouse)) object->Init();
    changed = true;
  }
  if (changed) root->UserData().Save(false);
  return false;
}

// ---------------------------------------------------------------- tutorial 6

bool StageSupportManager::StartStudentTuto() {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 1 || root->TutorialSystem().IsClearTuto(kTutoStudentUpgrade))
    return false;
  const auto* record = stage->StudentDataDict.TryGetValue(kStudentCategory);
  if (!record || !*record || (*record)->exp.Value() <= 0) return false;
  if (HUDTotal* hud = root->UISystem().GetUI<HUDTotal>())
    if (HUDBottom* bottom = hud->GetHudBottom()) bottom->PlayUnlockAni(HUDBottom::Category::Collection);
  return true;
}

// ---------------------------------------------------------------- tutorial 11

bool StageSupportManager::StartMoveStageTutorial() {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 1 || root->TutorialSystem().IsClearTuto(kTutoMoveStage)) return false;
  std::shared_ptr<ClassData> record = stage->GetClassData(kMoveStageClass);
  if (!record) return false;
  if (record->isOpen.Value()) return true;
  moveStageDispose.Clear();
  moveStageDispose.Add(record->isOpen.Subscribe([this](bool open) {
    if (!open) return;
    moveStageDispose.Clear();
    GameRoot* r = Root();
    if (!r) return;
    TutorialSystem& tutorial = r->TutorialSystem();
    if (!TutorialRuns(tutorial)) {
      if (!tutorial.IsClearTuto(kTutoMoveStage)) tutorial.StartTutorial(kTutoMoveStage, false);
      return;
    }
    QueueTutorial(*this, kTutoMoveStage);
  }));
  return false;
}

// ---------------------------------------------------------------- tutorial 9

void StageSupportManager::ResetManager(int managerIdx) {
  GameRoot* root = Root();
  UserDataMain& main = *root->UserData().mainData;
  auto it = std::find_if(main.ManagerList.begin(), main.ManagerList.end(),
                         [managerIdx](const auto& m) { return m && m->idx == managerIdx; });
  if (it == main.ManagerList.end() || (*it)->level.Value() <= 0) return;
  ManagerData& manager = **it;
  // Every raise from level l (0: owning it) took the (l, manager) row's cards and potions.
  int64_t cards = manager.count.Value();
  int64_t potions = 0;
  const Manager_Upgrade* upgrades = tables_.GetTable<Manager_Upgrade>();
  // The table's rows below the saved level, not every level up to it: a saved level may be any number.
  if (upgrades)
    for (const auto& [l, idx] : upgrades->GetKeys()) {
      if (idx != managerIdx || l < 0 || l >= manager.level.Value()) continue;
      const Manager_UpgradeData* row = upgrades->GetData({l, idx});
      cards += std::max(0, row->need_card());
      potions += std::max(0, row->need_potion());
    }
  manager.level.SetValue(0);
  manager.count.SetValue(static_cast<int>(std::min<int64_t>(cards, std::numeric_limits<int>::max())));
  if (potions > 0)
    root->UserData().SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(potions), true);
}

bool StageSupportManager::StartSuccessPercentTuto() {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 2 || root->TutorialSystem().IsClearTuto(kTutoSuccessPercent))
    return false;
  std::shared_ptr<ClassData> chosen;
  for (const auto& record : stage->ClassDataList)
    if (record && record->isOpen.Value() && record->successProp.Value() < 100) {
      chosen = record;
      break;
    }
  if (!chosen) return false;
  // Only the chosen class's manager starts over: the others' levels were earned elsewhere.
  const Class_InfoData* info = classInfo() ? classInfo()->GetData(chosen->idx) : nullptr;
  if (info) {
    ResetManager(info->manager_index());
    root->UserData().Save(false);
  } else {
    engine::Log::Warning("Tutorial set-up: table Class_Info has no row {}; no manager is reset", chosen->idx);
  }
  InGameRoomClass* room = GetClassRoomByIdx(chosen->idx);
  if (!room) return false;
  // The figure follows its record again: a manager back at level 0 is not hired.
  if (InGameManager* figure = room->manager.Get()) {
    const InGameAcademy* academy = root->InGameSystem().GetInGame<InGameAcademy>();
    figure->InitManager(academy ? academy->stage.Get() : nullptr);
  }
  return true;
}

// ---------------------------------------------------------------- tutorial 19

bool StageSupportManager::StartSymbolTutorial() {
  GameRoot* root = Root();
  std::shared_ptr<StageData> stage = Stage();
  if (!root || !stage || CurStageIdx() != 3 || root->TutorialSystem().IsClearTuto(kTutoSymbol)) return false;
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  if (contents.IsOpen(ContentsOpenIndex::Symbol)) {
    // The gems paid for the levels the tutorial takes back are given back.
    int64_t gems = 0;
    const Symbol_Upgrade* upgrades = symbolUpgrade();
    bool changed = false;
    for (const auto& record : stage->ClassDataList) {
      if (!record || record->symbolLevel.Value() <= 0) continue;
      auto symbol = classSymbols_.find(record->idx);
      // The table's rows below the saved level, not every level up to it: a saved level may be any number.
      if (symbol != classSymbols_.end() && symbol->second.info && upgrades)
        for (const auto& [l, idx] : upgrades->GetKeys())
          if (idx == symbol->second.info->index() && l >= 0 && l < record->symbolLevel.Value())
            gems += std::max(0, upgrades->GetData({l, idx})->symbol_upgrade_gem());
      record->symbolLevel.SetValue(0);
      changed = true;
    }
    if (gems > 0) root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(gems), true);
    if (changed) root->UserData().Save(false);
    return true;
  }
  symbolDispose.Clear();
  contents.Subscribe(ContentsOpenIndex::Symbol, [this] { QueueTutorial(*this, kTutoSymbol); }, &symbolDispose);
  return false;
}

// ---------------------------------------------------------------- the review popup

bool StageSupportManager::StartReviewPopup() {
  GameRoot* root = Root();
  if (!root) return false;
  UserDataSystem& user = root->UserData();
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  if (contents.IsOpen(ContentsOpenIndex::ReviewPopup)) {
    if (user.GetRecordValue(Config::RecordKeys::OpenReviewPopup) != 1) {
      user.SetRecordValue(Config::RecordKeys::OpenReviewPopup, 1);
      user.Save(false);
    }
    return false;
  }
  if (user.GetRecordValue(Config::RecordKeys::OpenReviewPopup) != -1) return false;
  reviewDispose.Clear();
  contents.Subscribe(
      ContentsOpenIndex::ReviewPopup,
      [this] {
        GameRoot* r = Root();
        if (!r) return;
        // Asked once: a later boot finds the record set.
        r->UserData().SetRecordValue(Config::RecordKeys::OpenReviewPopup, 1);
        r->UserData().Save(false);
        WaitNoPopupCallback([](Continuation next) { OpenReviewPopup(std::move(next)); }, kOrderPopup);
      },
      &reviewDispose);
  return false;
}

}  // namespace Kestrune
