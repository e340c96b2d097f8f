// The class panel's three upgrade tracks: their refreshes, the buttons' states as money changes, and the step,
// seat and time upgrades.
#include <memory>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/UpgradeStep.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/PlayParticles.h"

namespace Kestrune {

namespace {

constexpr int kManagerTutorial = 9;

StageData* MainStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

engine::BigInteger StageMoney() {
  const StageData* stage = MainStage();
  return stage ? stage->Money.Value() : engine::BigInteger(0);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

template <class... A>
std::string Format(const std::string& key, const A&... args) {
  return LocalizeExtension::GetFormat(Config::Localize(), key, args...);
}

void Cancel(const engine::Ref<ButtonPressed>& button) {
  if (ButtonPressed* b = button.Get()) b->OnCancel();
}

}  // namespace

// Missing data reads as level 0: no class record, a track past the end of levelProp, or an empty
// slot in it. The index must not be negative, as just the upper end is checked.
int PopupBottomClass::Level(int which) const {
  if (!userData || which >= static_cast<int>(userData->levelProp.size())) return 0;
  const auto& level = userData->levelProp[static_cast<size_t>(which)];
  return level ? level->Value() : 0;
}

int PopupBottomClass::ManagerLevel() const { return managerData ? managerData->level.Value() : 0; }

// Init's share of the tracks, after the class and its rows are known.
void PopupBottomClass::InitTracks() {
  GameRoot* root = GameRoot::GetInstance();
  StageData* stage = MainStage();
  if (!root || !stage) return;
  if (!seatTable) seatTable = root->Tables().GetTable<Class_Seat>();
  // The seat count can go one past the number of the class's upgrade rows, hence the start at 1:
  // five rows for this class give maxSeat 6. The limits and managerData have to be known before
  // the refreshes below compare against them.
  maxSeat = 1;
  if (seatTable)
    for (const auto& row : seatTable->DataList())
      if (row && row->class_index() == classIdx) ++maxSeat;
  for (size_t i = 0; i < seatObjArr.size(); ++i)
    KrUtility::SetActiveCheck(seatObjArr[i], static_cast<int>(i) < maxSeat);
  maxTimeLv = root->StageSupportManager().GetClassTimeMaxLevel(classIdx);
  managerData = root->ManagerSystem().GetManagerData(infoTd->manager_index());
  if (PlayParticles* fx = stepFx.Get()) KrUtility::SetActiveCheck(fx->gameObject(), false);

  engine::Ref<PopupBottomClass> self(this);
  // The row of a class shown earlier is dropped, so that OnChangeStep does not compare steps
  // across two classes.
  stepTd = nullptr;
  OnChangeStep(true);
  stage->FamePoint
      .Subscribe([self](const int& fame) {
        if (PopupBottomClass* panel = self.Get()) panel->OnChangeFame(fame);
      })
      .AddTo(disposables);
  // The manager's level decides how many seats can be reached, so a level gained while the panel
  // is open redraws the seats. Without a record there is nothing to follow and one direct refresh
  // does.
  if (managerData) {
    managerData->level
        .Subscribe([self](const int&) {
          if (PopupBottomClass* panel = self.Get()) panel->OnChangeSeat();
        })
        .AddTo(disposables);
  } else {
    OnChangeSeat();
  }
  OnChangeTime();
  // Money comes last: CheckAllButton compares it with the prices that the three refreshes above
  // have stored.
  stage->Money
      .Subscribe([self](const engine::BigInteger& money) {
        if (PopupBottomClass* panel = self.Get()) panel->CheckAllButton(money);
      })
      .AddTo(disposables);
}

// ---- Step track

void PopupBottomClass::SetStepButtons(bool hasFame, int need) {
  // Reads isPromote, so OnChangeStep sets that flag first. At the last level everything here is
  // hidden. At a promotion level with a need above 0, exactly one of needFame and notEnoughFame
  // shows; with a need of 0 neither does.
  const int level = Level(Config::ClassLevelIndexStep);
  const bool below = infoTd && level < infoTd->max_level();
  KrUtility::SetActiveCheck(stepNextStatObj, below);
  KrUtility::SetActiveCheck(stepUpBtn, below && !isPromote);
  KrUtility::SetActiveCheck(stepPromoteBtn, below && isPromote);
  KrUtility::SetActiveCheck(needFame, below && isPromote && hasFame && need > 0);
  KrUtility::SetActiveCheck(notEnoughFame, below && isPromote && !hasFame && need > 0);
}

void PopupBottomClass::OnChangeStep(bool fromInit) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || !infoTd) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int level = Level(Config::ClassLevelIndexStep);
  // The old step is read before stepTd is replaced; that comparison is how a new step is noticed.
  // Without an old row, step 1 is assumed.
  const int prevStep = stepTd ? stepTd->step_level() : 1;
  stepTd = economy.GetStepTd(classIdx, level);
  if (!stepTd) {
    engine::Log::Warning("PopupBottomClass: table Class_Step has no row for class {} at level {}", classIdx, level);
    return;
  }
  const int need = stepTd->need_point();
  const bool hasFame = UpgradeStep::HasFame(need);
  bool newStepFail = false;
  // Effects and the piggy bank belong to a step reached by an upgrade, not to opening the panel,
  // so fromInit skips them. Levels within one step share a step_level and skip them too.
  if (!fromInit && prevStep != stepTd->step_level()) {
    if (PlayParticles* fx = stepFx.Get()) {
      KrUtility::SetActiveCheck(fx->gameObject(), true);
      fx->Play();
    }
    root->PiggyBankSystem().Fill(PiggyBankSystem::FillType::ClassLevel);
    newStepFail = stepTd->fail_percent() > 0;
  }
  isPromote = level % 10 == 9;
  // A hold stops at a promotion level: the next tap needs fame.
  if (isPromote) Cancel(stepUpBtn);
  SetStepButtons(hasFame, need);
  for (const engine::Ref<engine::Text>& text : fameText) SetText(text, std::to_string(need));
  const bool below = level < infoTd->max_level();
  // The bar runs over the current step rather than the whole track: for a range of 10 to 20, level
  // 14 fills four tenths of it. At the last level there is no next step, so a range of 0 to 1 with
  // value 1 draws it full.
  if (engine::Slider* slider = stepLevelSlider.Get()) {
    if (below) {
      const auto [first, next] = economy.GetStepLevelRange(classIdx, level);
      slider->SetMinValue(static_cast<float>(first));
      slider->SetMaxValue(static_cast<float>(next));
      slider->SetValueWithoutNotify(static_cast<float>(level));
    } else {
      slider->SetMinValue(0);
      slider->SetMaxValue(1);
      slider->SetValueWithoutNotify(1);
    }
  }
  if (below) {
    SetText(stepNextMoneyText, KrUtility::CalculateMoneyToShortString(engine::BigInteger(stepTd->plus_earn_gold())));
    KrUtility::SetActiveCheck(stepNextGoldObj, stepTd->plus_earn_gold() > 0);
    SetText(stepNextFameText, std::to_string(stepTd->get_point()));
    KrUtility::SetActiveCheck(stepNextFameObj, stepTd->get_point() > 0);
  }
  if (Config* config = Config::Instance())
    if (engine::Image* image = stepImg.Get())
      if (auto sprite = config->GetAtlasImg("icon_stage", stepTd->icon())) image->SetSprite(sprite.get());
  SetText(stepLevelText, Format("str_lv", level));
  SetText(stepNameText, LocalizeExtension::GetString(Config::Localize(), stepTd->step_name()));
  const std::string reward = KrUtility::CalculateMoneyToShortString(economy.GetClassReward(classIdx, level));
  for (const engine::Ref<engine::Text>& text : revenueTexts) SetText(text, reward);
  stepPrice = economy.GetClassUpPrice(classIdx, level);
  SetText(isPromote ? stepPromoteBtnText : stepUpBtnText, KrUtility::CalculateMoneyToString(stepPrice));
  const engine::BigInteger money = StageMoney();
  if (!isPromote)
    CheckButtonState(level, infoTd->max_level(), stepUpBtn.Get(), stepUpDisableBtn, stepPrice, money, -1, -1);
  else
    CheckButtonState(level, infoTd->max_level(), stepPromoteBtn.Get(), stepPromoteDisableBtn, stepPrice, money);
  // At most one skill unlocks per refresh; a hold stops there.
  const bool skillDue = activeSkillIdx < static_cast<int>(specialList.size()) &&
                        level >= specialList[static_cast<size_t>(activeSkillIdx)]->class_level();
  if (skillDue) {
    Cancel(stepUpBtn);
    // ShowNewSkill works on activeSkillIdx, so the index moves on after the call. With skills due
    // at levels 10 and 25, a refresh at level 30 unlocks the first and leaves the second to the
    // next refresh.
    ShowNewSkill(true);
    ++activeSkillIdx;
  } else if (!newStepFail) {
    return;
  }
  // A new skill or a step that costs success: the class's rate is computed again.
  economy.CalculateSuccessPercent(classIdx, -1);
  if (userData->successProp.Value() <= class_low_success_student_toast) PlayStudentFeedback();
}

void PopupBottomClass::OnChangeFame(int) {
  // Acts just while the shortage sign is up, so the change it follows is from too little fame to
  // enough. A later loss of fame is caught by OnClickStepUp, which checks the need again before
  // paying.
  if (!stepTd || !notEnoughFame || !notEnoughFame->activeSelf()) return;
  const int need = stepTd->need_point();
  SetStepButtons(UpgradeStep::HasFame(need), need);
}

// ---- Seat track

void PopupBottomClass::OnChangeSeat() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const int seats = Level(Config::ClassLevelIndexSeat);
  const int managerLevel = ManagerLevel();
  // Seat i is open when i is below the count: with 3 seats, marks 0 to 2 lose their lock and the
  // rest keep it. The marks below maxSeat are switched on here first; the reach computed further
  // down hides some again.
  for (size_t i = 0; i < seatObjArr.size() && static_cast<int>(i) < maxSeat; ++i)
    if (ChildObjectPicker* mark = seatObjArr[i].Get()) {
      KrUtility::SetActiveCheck(mark->gameObject(), true);
      KrUtility::SetActiveCheck(mark->FindChild("lock"), static_cast<int>(i) >= seats);
    }
  SetText(seatCountText, Format("str_count", seats));
  const bool below = seats < maxSeat;
  KrUtility::SetActiveCheck(seatUpBtn, below);
  KrUtility::SetActiveCheck(seatUnMaxObj, below);
  KrUtility::SetActiveCheck(seatManagerBtn, below);
  KrUtility::SetActiveCheck(seatMaxObj, !below);
  if (below) {
    // The key holds the current seat count, so the row with 3 describes the step from 3 to 4
    // seats: its price, its manager level and its fame.
    const Class_SeatData* row = seatTable ? seatTable->GetData({seats, classIdx}) : nullptr;
    if (!row) {
      // No price for the next seat: nothing to offer.
      engine::Log::Warning("PopupBottomClass: table Class_Seat has no row ({}, {}); the seat upgrade is hidden", seats,
                           classIdx);
      KrUtility::SetActiveCheck(seatUpBtn, false);
      KrUtility::SetActiveCheck(seatManagerBtn, false);
      // The negative price makes CheckButtonState hide the button again on each later money
      // change, where the last real price would bring it back.
      seatPrice = engine::BigInteger(-1);
      return;
    }
    const Gold_MultipleData* multiple = root->StageSupportManager().goldMultipleData();
    seatPrice = ProjectUtility::Multiply(engine::BigInteger(row->upgrade_gold()), multiple ? multiple->upgrade_gold() : 1);
    // Both discounts are added up, in 64 bits, and taken off once rather than one after the other:
    // 10 and 5 count as 15.
    seatPrice = UpgradeStep::Discounted(seatPrice, int64_t{UpgradeStep::RoomCostDiscount()} +
                                                       root->ManagerSystem().GetLegendManagerStat(LegendManagerStat::DiscountSeat));
    SetText(seatUpBtnText, KrUtility::CalculateMoneyToString(seatPrice));
    const bool noManagers = !root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager) &&
                            !root->TutorialSystem().IsActive(kManagerTutorial);
    needSeatManagerLv = row->need_manager_level();
    // The seats the current manager level allows; the ones past them are not shown at all.
    int reach = seats;
    // Walks on from the current count while the next row exists and its manager level is met; the
    // first gap ends it, even if a later row would ask for less. With 3 seats of 6, manager level
    // 4 and rows 3, 4 and 5 asking for 2, 4 and 7, reach becomes 5, so marks 0 to 4 show and mark
    // 5 is hidden.
    while (reach < maxSeat) {
      const Class_SeatData* next = seatTable->GetData({reach, classIdx});
      if (!next || managerLevel < next->need_manager_level()) break;
      ++reach;
    }
    for (int j = maxSeat - 1; j >= 0; --j)
      if (j < static_cast<int>(seatObjArr.size())) KrUtility::SetActiveCheck(seatObjArr[static_cast<size_t>(j)], j < reach);
    // While managers are not offered the player has no way to lift the limit from here, so the
    // last reachable seat is presented as the end of the track and the manager button stays away.
    if (noManagers) {
      KrUtility::SetActiveCheck(seatUpBtn, seats < reach);
      KrUtility::SetActiveCheck(seatUnMaxObj, seats < reach);
      KrUtility::SetActiveCheck(seatMaxObj, seats >= reach);
      KrUtility::SetActiveCheck(seatManagerBtn, false);
    } else {
      KrUtility::SetActiveCheck(seatManagerBtn, managerLevel < needSeatManagerLv);
    }
  }
  CheckButtonState(seats, maxSeat, seatUpBtn.Get(), seatUpDisableBtn, seatPrice, StageMoney(), managerLevel,
                   needSeatManagerLv);
  // Without managers, the last reachable seat ends the track there.
  if (below && seatMaxObj && seatMaxObj->activeSelf()) {
    KrUtility::SetActiveCheck(seatUpBtn, false);
    KrUtility::SetActiveCheck(seatUpDisableBtn, false);
  }
}

// ---- Time track

void PopupBottomClass::OnChangeTime() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int level = Level(Config::ClassLevelIndexTime);
  timePrice = economy.GetClassTimePrice(classIdx, level);
  SetText(timeUpBtnText, KrUtility::CalculateMoneyToString(timePrice));
  // At level 3 of 12 the bar is a quarter full. A track without levels reads as finished, which
  // also avoids a division by zero.
  if (engine::Image* progress = timeProgress.Get())
    progress->SetFillAmount(maxTimeLv > 0 ? static_cast<float>(level) / static_cast<float>(maxTimeLv) : 1.0f);
  KrUtility::SetActiveCheck(timeMaxObj, level >= maxTimeLv);
  KrUtility::SetActiveCheck(timeUnMaxObj, level < maxTimeLv);
  SetText(timeText, Format("str_second", economy.GetClassTimeValue(classIdx, level)));
  CheckButtonState(level, maxTimeLv, timeUpBtn.Get(), timeUpDisableBtn, timePrice, StageMoney(), -1, -1);
}

// ---- Buttons

void PopupBottomClass::CheckAllButton(const engine::BigInteger& money) {
  if (!userData || !infoTd) return;
  const int step = Level(Config::ClassLevelIndexStep);
  CheckButtonState(step, infoTd->max_level(), stepUpBtn.Get(), stepUpDisableBtn, stepPrice, money, -1, -1);
  CheckButtonState(step, infoTd->max_level(), stepPromoteBtn.Get(), stepPromoteDisableBtn, stepPrice, money);
  // seatMaxObj doubles as the record that the seat track has ended, be it at maxSeat or at the
  // last reachable seat without managers. In the second case CheckButtonState would show the
  // button again with the next money change.
  const bool seatCapped = seatMaxObj && seatMaxObj->activeSelf();
  if (!seatCapped)
    CheckButtonState(Level(Config::ClassLevelIndexSeat), maxSeat, seatUpBtn.Get(), seatUpDisableBtn, seatPrice, money,
                     ManagerLevel(), needSeatManagerLv);
  CheckButtonState(Level(Config::ClassLevelIndexTime), maxTimeLv, timeUpBtn.Get(), timeUpDisableBtn, timePrice, money,
                   -1, -1);
}

void PopupBottomClass::CheckButtonState(int curLv, int maxLv, ButtonPressed* btn, engine::Ref<engine::Button>& twin,
                                        const engine::BigInteger& price, const engine::BigInteger& money,
                                        int curSubValue, int goalSubValue) {
  if (!btn) return;
  // A negative price stands for none and hides the button like a finished track, whatever the
  // balance; without this test the comparison below would count it as affordable.
  if (curLv >= maxLv || price < engine::BigInteger(0)) {
    KrUtility::SetActiveCheck(btn->gameObject(), false);
    KrUtility::SetActiveCheck(twin, false);
    return;
  }
  KrUtility::SetActiveCheck(btn->gameObject(), true);
  // Money equal to the price is enough. The pair -1, -1 passes as -1 >= -1, which leaves the price
  // to decide.
  const bool can = money >= price && curSubValue >= goalSubValue;
  btn->SetInteractable(can);
  KrUtility::SetActiveCheck(twin, !can);
}

void PopupBottomClass::CheckButtonState(int curLv, int maxLv, engine::Button* btn, engine::Ref<engine::Button>& twin,
                                        const engine::BigInteger& price, const engine::BigInteger& money) {
  if (!btn) return;
  if (curLv >= maxLv) {
    KrUtility::SetActiveCheck(btn->gameObject(), false);
    return;
  }
  // The button is not switched on here: SetStepButtons decides that, and the twin appears only
  // with the button itself visible.
  btn->SetInteractable(money >= price);
  KrUtility::SetActiveCheck(twin, btn->gameObject()->activeSelf() && money < price);
}

// ---- Upgrades

void PopupBottomClass::OnClickStepUp() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || !infoTd || !stepTd) return;
  const int level = Level(Config::ClassLevelIndexStep);
  if (level >= infoTd->max_level()) return;
  // A level without a price offers nothing (the curve's -1 would otherwise pass the money check and pay).
  const engine::BigInteger price = stepPrice;
  if (!UpgradeStep::HasPrice(price)) return;
  if (!UpgradeStep::CheckMoney(price)) {
    Cancel(stepUpBtn);
    return;
  }
  // The checks all stand before Pay, so a refused upgrade costs nothing.
  if (isPromote && !UpgradeStep::CheckFame(stepTd->need_point())) return;
  UpgradeStep::Pay(price);
  // The row is taken before the level changes: the fame comes from the step being left, not from
  // the one entered.
  const Class_StepData* completed = stepTd;
  userData->levelProp[Config::ClassLevelIndexStep]->SetValue(level + 1);
  const int now = level + 1;
  // A level that opens its own range is the start of a new step. If the ranges are 10 to 20 and 20
  // to 30, going from 19 to 20 pays the fame, going from 14 to 15 does not.
  if (root->StageSupportManager().GetStepLevelRange(classIdx, now).first == now && completed->get_point() > 0)
    UpgradeStep::GainFame(completed->get_point(), stepUpBtn ? stepUpBtn->transform() : nullptr);
  OnChangeStep(false);
  UpgradeStep::LogUpgrade(Config::FacilityType::Class, classIdx, now, 0);
  SendUpgradeLog(classIdx, now);
  UpgradeStep::CountForMinigame();
}

void PopupBottomClass::OnClickSeatUp() {
  if (!userData || !seatTable) return;
  const int seats = Level(Config::ClassLevelIndexSeat);
  if (seats >= maxSeat) return;
  if (ManagerLevel() < needSeatManagerLv) return;
  const engine::BigInteger price = seatPrice;
  if (!UpgradeStep::HasPrice(price)) return;
  if (!UpgradeStep::CheckMoney(price)) {
    Cancel(seatUpBtn);
    return;
  }
  UpgradeStep::Pay(price);
  // Uses the count from before the upgrade: that row held the price, so its fame belongs to the
  // same step. Going from 3 to 4 seats reads row 3.
  if (const Class_SeatData* row = seatTable->GetData({seats, classIdx}))
    UpgradeStep::GainFame(row->get_point(), seatUpBtn ? seatUpBtn->transform() : nullptr);
  userData->levelProp[Config::ClassLevelIndexSeat]->SetValue(seats + 1);
  // Reads the new count, then renews price, needed manager level and marks, so the next press of a
  // hold works with the values of the following seat.
  OnChangeSeat();
  UpgradeStep::PlayOpenSound();
  UpgradeStep::FillPiggy();
  UpgradeStep::LogSlot(Config::FacilityType::Class, classIdx, seats + 1);
  UpgradeStep::CountForMinigame();
}

void PopupBottomClass::OnClickTimeUp() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const int level = Level(Config::ClassLevelIndexTime);
  if (level >= maxTimeLv) return;
  const engine::BigInteger price = timePrice;
  if (!UpgradeStep::HasPrice(price)) return;
  if (!UpgradeStep::CheckMoney(price)) {
    Cancel(timeUpBtn);
    return;
  }
  UpgradeStep::Pay(price);
  userData->levelProp[Config::ClassLevelIndexTime]->SetValue(level + 1);
  // Here the fame is looked up by the level just reached, unlike the seats, whose row is keyed by
  // the count left behind: going from 4 to 5 asks for level 5.
  UpgradeStep::GainFame(root->StageSupportManager().GetClassTimeFameLevel(classIdx, level + 1),
                        timeUpBtn ? timeUpBtn->transform() : nullptr);
  OnChangeTime();
  UpgradeStep::LogTime(Config::FacilityType::Class, classIdx, level + 1);
  UpgradeStep::CountForMinigame();
}

void PopupBottomClass::SendUpgradeLog(int idx, int lv) {
  const StageData* stage = MainStage();
  // The parameter lv carries the stage's fame; the level reached by the class goes out as upgrade.
  // Without stage data both stage values are sent as 0.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_class_upgrade",
                            {KrParameter("stage", static_cast<int64_t>(stage ? stage->StageIdx : 0)),
                             KrParameter("lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0)),
                             KrParameter("idx", static_cast<int64_t>(idx)),
                             KrParameter("upgrade", static_cast<int64_t>(lv))});
}

// These return the transform even while the button is hidden; null means that no button is bound.
engine::Transform* PopupBottomClass::GetLevelBtnTrans() const { return stepUpBtn ? stepUpBtn->transform() : nullptr; }
engine::Transform* PopupBottomClass::GetSeatBtnTrans() const { return seatUpBtn ? seatUpBtn->transform() : nullptr; }
engine::Transform* PopupBottomClass::GetTimeBtnTrans() const { return timeUpBtn ? timeUpBtn->transform() : nullptr; }

}  // namespace Kestrune
