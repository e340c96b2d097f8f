/*
 * Shows and upgrades one slot of either of two facility kinds; a single flag picks between two
 * table rows and two sets of curves. Either Init stores its kind's row, table and player data,
 * then the shared InitRow lays out the widgets and calls Subscribe, whose handlers carry later
 * changes of level, wait line, slot count and money. A click pays first and then changes the
 * player data; the row redraws from the notifications that follow, not from the click handler.
 * curPrice links display, affordability and payment, so it must be set before the buttons are
 * judged.
 */
#include "academy/screens/ItemFacilityUpgrade.h"

#include <cmath>
#include <limits>
#include <utility>

#include "academy/economy/SlotCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/UpgradeStep.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/FacilityData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemFacilityUpgrade);
// Binds the widget references to string keys. State such as slotIdx, curPrice and isOpen is left
// out because Init fills it.
ENGINE_DEFINE_FIELDS(ItemFacilityUpgrade) {
  fields.Add("iconImage", &ItemFacilityUpgrade::iconImage)
      .Add("titleText", &ItemFacilityUpgrade::titleText)
      .Add("levelText", &ItemFacilityUpgrade::levelText)
      .Add("infoObj", &ItemFacilityUpgrade::infoObj)
      .Add("infoText", &ItemFacilityUpgrade::infoText)
      .Add("valueText", &ItemFacilityUpgrade::valueText)
      .Add("waitText", &ItemFacilityUpgrade::waitText)
      .Add("waitReddot", &ItemFacilityUpgrade::waitReddot)
      .Add("addObj", &ItemFacilityUpgrade::addObj)
      .Add("upBtn", &ItemFacilityUpgrade::upBtn)
      .Add("upPriceText", &ItemFacilityUpgrade::upPriceText)
      .Add("upDisableBtn", &ItemFacilityUpgrade::upDisableBtn)
      .Add("addBtn", &ItemFacilityUpgrade::addBtn)
      .Add("addDisableBtn", &ItemFacilityUpgrade::addDisableBtn)
      .Add("addPriceText", &ItemFacilityUpgrade::addPriceText)
      .Add("needFame", &ItemFacilityUpgrade::needFame)
      .Add("notEnoughFame", &ItemFacilityUpgrade::notEnoughFame)
      .Add("fameText", &ItemFacilityUpgrade::fameText);
}

namespace {

// Gives a borrowed pointer, looked up again on each call, and null without a game root or main
// data, so callers must test it.
StageData* CurrentStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

// Without a stage the money counts as 0, which leaves any positive price unaffordable.
engine::BigInteger StageMoney() {
  const StageData* stage = CurrentStage();
  return stage ? stage->Money.Value() : engine::BigInteger(0);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

template <class... A>
std::string Format(const std::string& key, const A&... args) {
  return LocalizeExtension::GetFormat(Config::Localize(), key, args...);
}

}  // namespace

// ---- Creation

void ItemFacilityUpgrade::Awake() {
  // The handlers capture a Ref and resolve it at call time, so a press that arrives once the row
  // is gone does nothing.
  engine::Ref<ItemFacilityUpgrade> self(this);
  auto levelUp = [self] {
    if (ItemFacilityUpgrade* item = self.Get()) item->OnClickLevelUp();
  };
  auto add = [self] {
    if (ItemFacilityUpgrade* item = self.Get()) item->OnClickAdd();
  };
  // A held button can run levelUp many times in a row, so OnClickLevelUp has to repeat all its
  // checks on each run.
  if (ButtonPressed* up = upBtn.Get()) up->OnPressed.AddListener(levelUp);
  if (engine::Button* twin = upDisableBtn.Get()) twin->onClick().AddListener(levelUp);
  if (engine::Button* button = addBtn.Get()) button->onClick().AddListener(add);
  if (engine::Button* twin = addDisableBtn.Get()) twin->onClick().AddListener(add);
}

// Disabling drops the level, wait line and money updates. Nothing here restores them on enable, so
// a row that is shown again needs a new Init.
void ItemFacilityUpgrade::OnDisable() { UnSubscribe(); }
void ItemFacilityUpgrade::OnDestroy() { UnSubscribe(); }

// ---- The row's data

int ItemFacilityUpgrade::RowIndex() const {
  // Table rows count from 1 while slotIdx counts from 0: slotIdx 2 belongs to the row with index
  // 3.
  return isAdmission ? (admissionTd ? admissionTd->index() : 0) : (hatTd ? hatTd->index() : 0);
}
// A missing row gives a maximum of 0, so OnClickLevelUp finds even level 0 at its limit and stops.
int ItemFacilityUpgrade::MaxLevel() const {
  return isAdmission ? (admissionTd ? admissionTd->max_level() : 0) : (hatTd ? hatTd->max_level() : 0);
}
int ItemFacilityUpgrade::MaxStudent() const {
  return isAdmission ? (admissionTd ? admissionTd->max_student() : 0) : (hatTd ? hatTd->max_student() : 0);
}
int ItemFacilityUpgrade::UnlockHurdle() const {
  return isAdmission ? (admissionTd ? admissionTd->unlock_point_hurdle() : 0)
                     : (hatTd ? hatTd->unlock_point_hurdle() : 0);
}
int ItemFacilityUpgrade::BuildGetPoint() const {
  return isAdmission ? (admissionTd ? admissionTd->build_get_point() : 0) : (hatTd ? hatTd->build_get_point() : 0);
}

// The three curve lookups go by the table and slotIdx, not by the stored row, so both must be set
// before a level is shown.
float ItemFacilityUpgrade::LevelTime(int level) const {
  return isAdmission ? Admissions_OfficeExtension::GetLevelTime(admissionTable, slotIdx, level)
                     : Sorting_HatExtension::GetLevelTime(hatTable, slotIdx, level);
}
engine::BigInteger ItemFacilityUpgrade::LevelUpPrice(int level) const {
  return isAdmission ? Admissions_OfficeExtension::GetLevelUpPrice(admissionTable, slotIdx, level)
                     : Sorting_HatExtension::GetLevelUpPrice(hatTable, slotIdx, level);
}
int ItemFacilityUpgrade::LevelHurdle(int level) const {
  return isAdmission ? Admissions_OfficeExtension::GetLevelHurdle(admissionTable, slotIdx, level)
                     : Sorting_HatExtension::GetLevelHurdle(hatTable, slotIdx, level);
}

std::string ItemFacilityUpgrade::SlotTitle(int number, bool forToast) const {
  if (isAdmission) return Format("str_admissions_officer", number);
  const StageData* stage = CurrentStage();
  const bool fourth = !forToast && stage && stage->StageIdx == 4;
  return Format(fourth ? "str_hat_stage4" : "str_hat", number);
}

// Reads the level from the player data rather than from the label. A closed slot, missing data and
// an empty entry all give 0.
int ItemFacilityUpgrade::SlotLevel() const {
  if (!userData || slotIdx < 0 || slotIdx >= userData->slotLevelProp.Count()) return 0;
  const FacilityData::SlotLevel& level = userData->slotLevelProp[slotIdx];
  return level ? level->Value() : 0;
}

// All earlier slots are open: the slot count reaches this row's number less one.
bool ItemFacilityUpgrade::SlotCountCovers() const {
  // Row index 3 needs at least 2 slots, since 2 >= 3 - 1; row index 1 needs none.
  return userData && userData->slotLevelProp.Count() >= RowIndex() - 1;
}

engine::Transform* ItemFacilityUpgrade::GetLevelBtnTrans() const {
  const ButtonPressed* up = upBtn.Get();
  return up ? up->transform() : nullptr;
}

engine::Transform* ItemFacilityUpgrade::GetAddBtnTrans() const {
  const engine::Button* add = addBtn.Get();
  return add ? add->transform() : nullptr;
}

// Adds up rates, not times: slots of 20 and 30 seconds give 3 + 2 = 5 a minute.
int ItemFacilityUpgrade::StudentsPerMinute(const std::vector<float>& times) {
  float perMinute = 0;
  for (float t : times)
    if (t > 0) perMinute += 60.0f / t;
  // A time so small that the sum runs past an int is shown as the most an int holds.
  if (!std::isfinite(perMinute) || perMinute >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  // With the default rounding mode, 20 and 40 seconds give 3 + 1.5 = 4.5, shown as 4, and a
  // further 60 second slot makes 5.5, shown as 6. The largest int becomes 2147483648 as a float,
  // so whatever passes the check above fits the cast.
  return static_cast<int>(std::nearbyint(perMinute));
}

// ---- Set-up

void ItemFacilityUpgrade::Init(const Admissions_OfficeData* row, int index, int order,
                               std::function<void()> changeLevel) {
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = CurrentStage();
  // Only the other kind's row is cleared below. Its table may remain from an earlier Init, and
  // isAdmission keeps it from being read.
  admissionTd = row;
  admissionTable = root ? root->StageSupportManager().admissionOffice() : nullptr;
  hatTd = nullptr;
  isAdmission = true;
  // The row shares ownership of the facility data. Without a stage it is null, and InitRow then
  // treats the slot as closed.
  userData = stage ? std::static_pointer_cast<FacilityData>(stage->AdmissionData) : nullptr;
  InitRow(index, order, std::move(changeLevel));
}

void ItemFacilityUpgrade::Init(const Sorting_HatData* row, int index, int order, std::function<void()> changeLevel) {
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = CurrentStage();
  hatTd = row;
  hatTable = root ? root->StageSupportManager().sortingHat() : nullptr;
  admissionTd = nullptr;
  isAdmission = false;
  userData = stage ? std::static_pointer_cast<FacilityData>(stage->SortingHatData) : nullptr;
  InitRow(index, order, std::move(changeLevel));
}

void ItemFacilityUpgrade::InitRow(int index, int order, std::function<void()> changeLevel) {
  // slotIdx has to be in place before the title, the curves and the subscriptions use it.
  slotIdx = index;
  roomOrder = order;
  onChangeLevel = std::move(changeLevel);
  SetText(titleText, SlotTitle(index + 1, false));
  // With 2 slots in the data, indexes 0 and 1 are open and index 2 is closed.
  isOpen = userData && index < userData->slotLevelProp.Count();
  // Clears a count left by an earlier Init; a closed slot, or one without a wait line, gets no
  // later update.
  OnChangeWaitCount(0);

  // The buttons' active state must be settled before SetAddInteractable or SetUpInteractable runs,
  // because both read it to decide whether the twin shows.
  KrUtility::SetActiveCheck(upBtn, isOpen);
  KrUtility::SetActiveCheck(addBtn, !isOpen);
  KrUtility::SetActiveCheck(infoObj, isOpen);
  SetText(infoText, LocalizeExtension::GetString(Config::Localize(),
                                                 isAdmission ? "str_add_admissions_officer" : "str_add_hat"));
  KrUtility::SetActiveCheck(addObj, !isOpen);
  // A closed slot has no level to observe, so its texts and price are filled here; an open one
  // gets them from OnChangeLevel.
  if (!isOpen) {
    curPrice = engine::BigInteger(isAdmission ? (admissionTd ? admissionTd->unlock_gold() : -1)
                                              : (hatTd ? hatTd->unlock_gold() : -1));
    SetText(addPriceText, KrUtility::CalculateMoneyToString(curPrice));
    ShowHurdle(UnlockHurdle());
    SetText(levelText, Format("str_lv", 0));
    SetText(valueText, Format("str_second_person", 0));
    havePrevItem = SlotCountCovers();
    SetAddInteractable(havePrevItem && StageMoney() >= curPrice);
  }
  Subscribe();
}

void ItemFacilityUpgrade::Subscribe() {
  // Dropping the old subscriptions first keeps a repeated Init from stacking handlers, and removes
  // the closed row's add handler once the slot opens.
  disposables.Clear();
  if (!userData) return;
  engine::Ref<ItemFacilityUpgrade> self(this);
  if (isOpen) {
    if (const FacilityData::SlotLevel& level = userData->slotLevelProp[slotIdx]) {
      level
          ->Subscribe([self](const int& value) {
            if (ItemFacilityUpgrade* item = self.Get()) item->OnChangeLevel(value);
          })
          .AddTo(disposables);
    }
    GameRoot* root = GameRoot::GetInstance();
    const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
    const InGameAcademyStage* stage = academy ? academy->stage.Get() : nullptr;
    const InGameRoomBase* room = stage ? stage->GetRoomByOrder(roomOrder, false, -1, {}) : nullptr;
    // No room or no line for this slot: the count stays at 0, unobserved.
    if (const InGameRoomBase::WaitLine* line = room ? room->GetWaitLine(slotIdx) : nullptr) {
      line->ObserveCountChanged()
          .Subscribe([self](const int& count) {
            if (ItemFacilityUpgrade* item = self.Get()) item->OnChangeWaitCount(count);
          })
          .AddTo(disposables);
      // The observer reports changes, so the count already in the line is shown by hand.
      OnChangeWaitCount(line->Count());
    }
  } else {
    userData->slotLevelProp.ObserveAdd()
        .Subscribe([self](const engine::ListAddEvent<FacilityData::SlotLevel>& added) {
          ItemFacilityUpgrade* item = self.Get();
          if (!item) return;
          if (added.index == item->slotIdx) {
            // This slot was added: the row turns open (and re-subscribes).
            if (item->isAdmission)
              item->Init(item->admissionTd, item->slotIdx, item->roomOrder, item->onChangeLevel);
            else
              item->Init(item->hatTd, item->slotIdx, item->roomOrder, item->onChangeLevel);
          }
          // Stops if the Init above has just opened this row. Otherwise another slot was added,
          // perhaps the one this row waited for: growing from 1 slot to 2 lets row index 3 be
          // added.
          if (item->isOpen) return;
          item->havePrevItem = item->SlotCountCovers();
          item->SetAddInteractable(item->havePrevItem && StageMoney() >= item->curPrice);
        })
        .AddTo(disposables);
  }
  if (StageData* stage = CurrentStage()) {
    stage->Money
        .Subscribe([self](const engine::BigInteger& money) {
          if (ItemFacilityUpgrade* item = self.Get()) item->OnChangeMoney(money);
        })
        .AddTo(disposables);
  }
}

// ---- Changes

void ItemFacilityUpgrade::OnChangeLevel(int level) {
  // The price is looked up by the current level and pays for the step to the next one.
  const engine::BigInteger price = LevelUpPrice(level);
  // A level the curve has no price for offers nothing, like the highest one.
  KrUtility::SetActiveCheck(upBtn, level < MaxLevel() && isOpen && UpgradeStep::HasPrice(price));
  KrUtility::SetActiveCheck(addBtn, !isOpen);
  // The callback runs before curPrice is replaced, so during it the row still holds the previous
  // price.
  if (onChangeLevel) onChangeLevel();
  SetText(levelText, Format("str_lv", level));
  SetText(valueText, Format("str_second_person", LevelTime(level)));
  curPrice = price;
  SetText(upPriceText, KrUtility::CalculateMoneyToString(curPrice));
  // A new price can change what is affordable though the money stayed the same, and the twin must
  // follow the button's new visibility. This needs curPrice to be set already.
  OnChangeMoney(StageMoney());
  OnChangeFame(level);
}

void ItemFacilityUpgrade::OnChangeMoney(const engine::BigInteger&) {
  // The stage's money as it stands: a notification may come from a setter that has not finished.
  const engine::BigInteger money = StageMoney();
  if (isOpen) {
    // Money equal to the price is enough.
    SetUpInteractable(money >= curPrice);
  } else {
    havePrevItem = SlotCountCovers();
    SetAddInteractable(havePrevItem && money >= curPrice);
  }
}

void ItemFacilityUpgrade::OnChangeFame(int level) { ShowHurdle(LevelHurdle(level)); }

void ItemFacilityUpgrade::OnChangeWaitCount(int count) {
  // The line is full on reaching the limit: with a limit of 5, a count of 5 turns red and 4 does
  // not.
  const bool full = count >= MaxStudent();
  if (engine::Text* text = waitText.Get()) {
    text->SetText(std::to_string(count));
    if (const Config* config = Config::Instance())
      text->SetColor(config->GetTextColor(full ? "TextColor_Red" : "TextColor_D2_Desc"));
  }
  KrUtility::SetActiveCheck(waitReddot, full);
}

// At most one of the two fame marks shows, and a hurdle of 0 hides both.
void ItemFacilityUpgrade::ShowHurdle(int hurdle) {
  for (const engine::Ref<engine::Text>& text : fameText) SetText(text, std::to_string(hurdle));
  const bool enough = UpgradeStep::HasFame(hurdle);
  KrUtility::SetActiveCheck(needFame, hurdle > 0 && enough);
  KrUtility::SetActiveCheck(notEnoughFame, hurdle > 0 && !enough);
}

// The disabled-look twin stands in for its button whenever the button is shown but not interactable.
void ItemFacilityUpgrade::SetUpInteractable(bool value) {
  ButtonPressed* up = upBtn.Get();
  if (up) up->SetInteractable(value);
  // A missing or hidden button hides its twin as well, so at the highest level neither one
  // remains.
  const bool shown = up && up->gameObject()->activeSelf();
  KrUtility::SetActiveCheck(upDisableBtn, shown && !value);
}

void ItemFacilityUpgrade::SetAddInteractable(bool value) {
  engine::Button* add = addBtn.Get();
  if (add) add->SetInteractable(value);
  const bool shown = add && add->gameObject()->activeSelf();
  KrUtility::SetActiveCheck(addDisableBtn, shown && !value);
}

bool ItemFacilityUpgrade::IsEnoughUnlockHurdle() const { return UpgradeStep::HasFame(UnlockHurdle()); }
// Judges the step from the slot's present level, the same hurdle that OnClickLevelUp checks.
bool ItemFacilityUpgrade::IsEnoughHurdle() const { return UpgradeStep::HasFame(LevelHurdle(SlotLevel())); }

// ---- Upgrades

void ItemFacilityUpgrade::OnClickLevelUp() {
  if (!isOpen || !userData) return;
  const int level = SlotLevel();
  if (level >= MaxLevel()) return;
  const int hurdle = LevelHurdle(level);
  // The price is copied: the raise below replaces curPrice through the level subscription.
  const engine::BigInteger price = curPrice;
  // The checks stop at the first failure, so the fame check is reached only when the money
  // suffices.
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price) || !UpgradeStep::CheckFame(hurdle)) return;
  UpgradeStep::Pay(price);
  // Raising the level notifies the subscription, which redraws the row and sets the next price.
  userData->SlotLevelUp(slotIdx);
  // SlotLevel is read again after the raise, so going from 4 to 5 logs 5. The slot is logged
  // counting from 1.
  UpgradeStep::LogUpgrade(Config::FacilityType::AdmissionHat, isAdmission ? 1 : 2, SlotLevel(), slotIdx + 1);
  UpgradeStep::CountForMinigame();
}

void ItemFacilityUpgrade::OnClickAdd() {
  if (isOpen || !userData) return;
  if (!havePrevItem) {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) return;
    // slotIdx counts from 0, so used as a 1-based number it names the slot before: slotIdx 2, the
    // third slot, asks for number 2.
    const std::string previous = SlotTitle(slotIdx, true);
    root->UISystem().OpenUI<PopupToastmessageSimple>([previous](PopupToastmessageSimple* toast) {
      if (toast) toast->ShowKey("str_need_something", std::vector<std::string>{previous});
    });
    return;
  }
  const engine::BigInteger price = curPrice;
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price) || !UpgradeStep::CheckFame(UnlockHurdle()))
    return;
  UpgradeStep::Pay(price);
  engine::Ref<ItemFacilityUpgrade> self(this);
  // A closed row with its earlier slots open means the count equals slotIdx, so a slot appended
  // here is this row's own. The add handler then runs Init again, which replaces curPrice and the
  // subscriptions.
  userData->AddSlot();
  // The row turned open inside the add; its level-up button is where the fame starts from.
  if (!self) return;
  UpgradeStep::GainFame(BuildGetPoint(), GetLevelBtnTrans());
  UpgradeStep::PlayOpenSound();
  UpgradeStep::FillPiggy();
  // Read after the add, the count is the new slot's number counting from 1.
  UpgradeStep::LogSlot(Config::FacilityType::AdmissionHat, isAdmission ? 1 : 2, userData->slotLevelProp.Count());
  UpgradeStep::CountForMinigame();
}

}  // namespace Kestrune
