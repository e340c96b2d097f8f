/*
 * Shows one supervisor office and lets the player level it up or step to a neighbouring office.
 * Init binds the office, its record and its table row, then subscribes to the level, the stage's
 * money and fame, the waiting line and the vacant beds. OnChangeLevel caches the price and fame
 * hurdle that OnClickLevelUp later spends and checks, and the purchase raises the level, which
 * brings control back to OnChangeLevel. MoveTo finds the neighbour's record and room and runs Init
 * again on the same panel, so Init has to undo what the previous office left behind.
 */
#include "academy/screens/PopupBottomPrefect.h"

#include <algorithm>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemPrefectDormitoryInfo.h"
#include "academy/screens/UpgradeStep.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameHouse.h"
#include "academy/world/InGameRoomSupervisor.h"
#include "academy/world/PanAndZoom.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomPrefect);
ENGINE_DEFINE_FIELDS(PopupBottomPrefect) {
  fields.Add("popupCloseBtn", &PopupBottomPrefect::popupCloseBtn)
      .Add("titleText", &PopupBottomPrefect::titleText)
      .Add("nameText", &PopupBottomPrefect::nameText)
      .Add("leftBtn", &PopupBottomPrefect::leftBtn)
      .Add("rightBtn", &PopupBottomPrefect::rightBtn)
      .Add("levelText", &PopupBottomPrefect::levelText)
      .Add("timeText", &PopupBottomPrefect::timeText)
      .Add("waitText", &PopupBottomPrefect::waitText)
      .Add("waitReddot", &PopupBottomPrefect::waitReddot)
      .Add("upBtn", &PopupBottomPrefect::upBtn)
      .Add("upDisableBtn", &PopupBottomPrefect::upDisableBtn)
      .Add("needFame", &PopupBottomPrefect::needFame)
      .Add("notEnoughFame", &PopupBottomPrefect::notEnoughFame)
      .Add("fameText", &PopupBottomPrefect::fameText)
      .Add("priceText", &PopupBottomPrefect::priceText)
      .Add("totalCountText", &PopupBottomPrefect::totalCountText)
      .Add("totalTimeText", &PopupBottomPrefect::totalTimeText)
      .Add("itemList", &PopupBottomPrefect::itemList);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// A borrowed pointer, null as soon as the root, the main data or the stage is missing. Callers
// fetch it on each use and do not keep it.
StageData* MainStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

// -1 when there is no main data; it is used as part of the table key in Init.
int CurStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : -1;
}

InGameAcademyStage* AcademyStage() {
  GameRoot* root = GameRoot::GetInstance();
  const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

}  // namespace

void PopupBottomPrefect::Awake() {
  PopupBottomBase::Awake();
  engine::Ref<PopupBottomPrefect> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupBottomPrefect* popup = self.Get()) popup->Hide();
    });
  // Shared by the button and its disabled twin, so a press on the twin also runs the checks in
  // OnClickLevelUp.
  auto up = [self] {
    if (PopupBottomPrefect* panel = self.Get()) panel->OnClickLevelUp();
  };
  if (ButtonPressed* button = upBtn.Get()) button->OnPressed.AddListener(up);
  if (engine::Button* twin = upDisableBtn.Get()) twin->onClick().AddListener(up);
  if (engine::Button* b = leftBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupBottomPrefect* panel = self.Get()) panel->OnClickLeft();
    });
  if (engine::Button* b = rightBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupBottomPrefect* panel = self.Get()) panel->OnClickRight();
    });
}

// Counterpart of the call in Init that turns the guide on for an office. MoveTo also calls it
// before switching offices.
void PopupBottomPrefect::MissionGuideOff() {
  if (GameRoot* root = GameRoot::GetInstance()) root->MissionSystem().SetMissionUISupervisor(false, -1);
}

// Without a table row both limits are 0: any level of 0 or more then counts as the top, and any
// line as full.
int PopupBottomPrefect::MaxLevel() const { return tableData ? tableData->max_level() : 0; }
int PopupBottomPrefect::MaxStudent() const { return tableData ? tableData->max_student() : 0; }

void PopupBottomPrefect::Init(InGameRoomSupervisor* office, int roomOrder, std::shared_ptr<SupervisorData> data) {
  // Subscriptions, houses and table row of the previous office go before the null test. A call
  // with no office or no record thus leaves no callback from the old office and no row that
  // belongs to it.
  disposables.Clear();
  supervisor = engine::Ref<InGameRoomSupervisor>(office);
  order = roomOrder;
  userData = std::move(data);
  houseList.clear();
  tableData = nullptr;
  if (!office || !userData) return;
  const Tables* tables = Tables::Instance();
  const House_Supervisor* table = tables ? tables->GetTable<House_Supervisor>() : nullptr;
  // The row is borrowed from the table and keyed by office and stage. It has to be set before the
  // steps below, as MaxLevel() and MaxStudent() read it.
  tableData = table ? table->GetData({office->Index, CurStage()}) : nullptr;
  if (!tableData) {
    // Without its row the office has no level, line or name to show.
    engine::Log::Warning("PopupBottomPrefect: table House_Supervisor has no row for office {} on stage {}; the panel "
                         "hides",
                         office->Index, CurStage());
    Hide();
    return;
  }
  // Filled before the vacancy subscription at the end, because OnChangeVacancyCount adds up the
  // beds of these houses.
  houseList = office->HouseList();
  GameRoot* root = GameRoot::GetInstance();
  if (root) root->MissionSystem().SetMissionUISupervisor(true, office->Index);
  SetText(titleText, LocalizeExtension::GetString(Config::Localize(), "str_house_management_office"));
  SetText(nameText, LocalizeExtension::GetFormat(Config::Localize(), tableData->name(), userData->idx));
  RefreshLeftRightBtn();
  // Starting value for an office whose room or waiting line is not found below; otherwise the
  // line's own count replaces it.
  OnChangeWaitCount(0);
  // Rows are matched to houses by position. With three houses and four rows, the row at index 3 is
  // hidden; a null house hides its row too and leaves a gap, as the later houses do not move up.
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemPrefectDormitoryInfo* item = itemList[i].Get();
    if (!item) continue;
    const bool shown = i < houseList.size() && houseList[i];
    KrUtility::SetActiveCheck(item->gameObject(), shown);
    if (shown) item->Set(houseList[i].Get());
  }
  if (houseList.size() > itemList.size())
    engine::Log::Warning("PopupBottomPrefect: office {} has {} houses, the template {} rows; the extra are not shown",
                         office->Index, houseList.size(), itemList.size());

  engine::Ref<PopupBottomPrefect> self(this);
  userData->level
      .Subscribe([self](const int& level) {
        if (PopupBottomPrefect* panel = self.Get()) panel->OnChangeLevel(level);
      })
      .AddTo(disposables);
  // Money and fame lead to the same handler, which reads the current state itself and ignores the
  // value passed in.
  if (StageData* stage = MainStage()) {
    stage->Money
        .Subscribe([self](const engine::BigInteger&) {
          if (PopupBottomPrefect* panel = self.Get()) panel->OnChangeButtonState();
        })
        .AddTo(disposables);
    stage->FamePoint
        .Subscribe([self](const int&) {
          if (PopupBottomPrefect* panel = self.Get()) panel->OnChangeButtonState();
        })
        .AddTo(disposables);
  }
  const InGameAcademyStage* academy = AcademyStage();
  const InGameRoomBase* room = academy ? academy->GetRoomByIndexOrder(office->Index, roomOrder) : nullptr;
  if (const InGameRoomBase::WaitLine* line = room ? room->GetWaitLine(0) : nullptr) {
    line->ObserveCountChanged()
        .Subscribe([self](const int& count) {
          if (PopupBottomPrefect* panel = self.Get()) panel->OnChangeWaitCount(count);
        })
        .AddTo(disposables);
    // The subscription above is to changes in the count, so the number already waiting is passed
    // in by hand.
    OnChangeWaitCount(line->Count());
  }
  office->totalVacancyCount
      .Subscribe([self](const int& count) {
        if (PopupBottomPrefect* panel = self.Get()) panel->OnChangeVacancyCount(count);
      })
      .AddTo(disposables);
}

void PopupBottomPrefect::OnChangeLevel(int level) {
  if (!userData) return;
  GameRoot* root = GameRoot::GetInstance();
  StageSupportManager* economy = root ? &root->StageSupportManager() : nullptr;
  const int idx = userData->idx;
  // Has to come before OnChangeButtonState at the end, which reads whether upBtn is active to
  // decide about the disabled twin.
  KrUtility::SetActiveCheck(upBtn, level < MaxLevel());
  if (level >= MaxLevel()) KrUtility::SetActiveCheck(upDisableBtn, false);
  const float time = economy ? economy->GetSupervisorLevelTime(idx, level) : 0.0f;
  curHurdle = economy ? economy->GetSupervisorLevelHurdle(idx, level) : 0;
  const bool enough = UpgradeStep::HasFame(curHurdle);
  // At most one of the two marks is shown. A hurdle of 0 hides both; a hurdle of 30 shows needFame
  // when HasFame accepts it and notEnoughFame when it does not.
  KrUtility::SetActiveCheck(needFame, curHurdle > 0 && enough);
  KrUtility::SetActiveCheck(notEnoughFame, curHurdle > 0 && !enough);
  for (const engine::Ref<engine::Text>& text : fameText) SetText(text, std::to_string(curHurdle));
  SetText(levelText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level));
  SetText(timeText, LocalizeExtension::GetFormat(Config::Localize(), "str_second_person", time));
  // Cached for the click and for the button state; -1 without an economy. It must be set before
  // OnChangeButtonState, which compares the stage's money with it.
  curPrice = economy ? economy->GetSupervisorLevelPrice(idx, level) : engine::BigInteger(-1);
  SetText(priceText, KrUtility::CalculateMoneyToString(curPrice));
  // A time of 0 or below registers nobody: 60 over it would be infinite or negative.
  SetText(totalTimeText,
          LocalizeExtension::GetFormat(Config::Localize(), "str_house_register_efficiency", time > 0 ? 60.0f / time : 0.0f));
  // Called directly because a new level changes the price even when money and fame stay the same.
  OnChangeButtonState();
}

void PopupBottomPrefect::OnChangeWaitCount(int count) {
  // The limit itself counts as full: with room for 10 students, 10 waiting turns the number red
  // and shows the red dot, while 9 does neither.
  const bool full = count >= MaxStudent();
  if (engine::Text* text = waitText.Get()) {
    text->SetText(std::to_string(count));
    if (const Config* config = Config::Instance())
      text->SetColor(config->GetTextColor(full ? "TextColor_Red" : "TextColor_D2_Desc"));
  }
  KrUtility::SetActiveCheck(waitReddot, full);
}

// The count is of free beds, while the text shows beds taken out of the total. Open houses with 4
// and 6 beds and 3 vacancies give 7 of 10. Closed houses add no beds, so the count must refer to
// the same open houses for the result to be right.
void PopupBottomPrefect::OnChangeVacancyCount(int count) {
  int beds = 0;
  for (const engine::Ref<InGameHouse>& ref : houseList)
    if (const InGameHouse* house = ref.Get(); house && house->IsOpen.Value()) beds += house->GetBedCount();
  SetText(totalCountText, LocalizeExtension::GetFormat(Config::Localize(), "str_house_student_personnel", beds - count, beds));
}

// Only money decides here, and a missing stage counts as not affordable; the fame hurdle is tested
// on the click. The twin appears only while upBtn itself is active, so at the top level, where
// OnChangeLevel has hidden upBtn, the twin stays hidden as well.
void PopupBottomPrefect::OnChangeButtonState() {
  const StageData* stage = MainStage();
  const bool affordable = stage && stage->Money.Value() >= curPrice;
  ButtonPressed* up = upBtn.Get();
  if (up) up->SetInteractable(affordable);
  KrUtility::SetActiveCheck(upDisableBtn, up && up->gameObject()->activeSelf() && !affordable);
}

void PopupBottomPrefect::OnClickLevelUp() {
  if (!userData || !tableData) return;
  const int level = userData->level.Value();
  if (level >= MaxLevel()) return;
  // Copied because SetValue below runs OnChangeLevel, which replaces curPrice with the price of
  // the following level.
  const engine::BigInteger price = curPrice;
  // The tests run in this order and stop at the first failure, so fame is not checked when the
  // money is short. Payment follows only when the three have passed.
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price) || !UpgradeStep::CheckFame(curHurdle)) return;
  UpgradeStep::Pay(price);
  // The level subscription refreshes the texts, price, hurdle and buttons from here, so the
  // handler updates none of them itself.
  userData->level.SetValue(level + 1);
  UpgradeStep::CountForMinigame();
}

void PopupBottomPrefect::RefreshLeftRightBtn() {
  // Cleared first, so an end of the list or a room that is not found leaves -1, which MoveTo
  // refuses.
  leftIdx = -1;
  rightIdx = -1;
  const StageData* stage = MainStage();
  const InGameAcademyStage* academy = AcademyStage();
  bool leftOpen = false;
  bool rightOpen = false;
  if (stage && academy && userData) {
    const auto& list = stage->SupervisorDataList;
    const auto at = std::find(list.begin(), list.end(), userData);
    // The position in the list tells whether a neighbour exists, while its room is looked up by
    // idx minus or plus 1. For idx 2 at position 1 that means offices 1 and 3. The two agree only
    // while the list is kept in idx order without gaps.
    if (at != list.end()) {
      const size_t p = static_cast<size_t>(at - list.begin());
      if (p > 0 && list[p - 1])
        if (const InGameRoomBase* room = academy->GetRoomByName(Config::SupervisorRoomName, userData->idx - 1)) {
          // The index is stored even when the neighbour is closed; it is the hidden button that
          // keeps the player from going there.
          leftIdx = room->Index;
          leftOpen = room->IsOpenRoom();
        }
      if (p + 1 < list.size() && list[p + 1])
        if (const InGameRoomBase* room = academy->GetRoomByName(Config::SupervisorRoomName, userData->idx + 1)) {
          rightIdx = room->Index;
          rightOpen = room->IsOpenRoom();
        }
    }
  }
  KrUtility::SetActiveCheck(leftBtn, leftOpen);
  KrUtility::SetActiveCheck(rightBtn, rightOpen);
}

void PopupBottomPrefect::MoveTo(int officeIdx) {
  const StageData* stage = MainStage();
  InGameAcademyStage* academy = AcademyStage();
  // Covers the -1 that RefreshLeftRightBtn leaves when there is no neighbour.
  if (!stage || !academy || officeIdx < 0) return;
  std::shared_ptr<SupervisorData> record;
  // There is no break, so if two records shared an index the last one would be used. The shared
  // pointer keeps the record alive through the Init call.
  for (const auto& s : stage->SupervisorDataList)
    if (s && s->idx == officeIdx) record = s;
  // The cast yields null both when no room is found and when the room is of another type, so the
  // one test below covers both cases.
  auto* room = dynamic_cast<InGameRoomSupervisor*>(academy->GetRoomByName(Config::SupervisorRoomName, officeIdx));
  // Both lookups have to succeed before anything changes; otherwise the panel stays on the current
  // office with its subscriptions intact.
  if (!record || !room) return;
  // Must precede Init, which turns the guide on for the new office; called afterwards, it would
  // switch that one off again.
  MissionGuideOff();
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  // No backup: closing still returns to the zoom from before the first opening.
  if (PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr)
    if (const engine::Transform* focus = room->GetFocusTrans())
      camera->FocusPosition(focus->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
  // Runs even when there is no camera or focus point, in which case the panel changes office and
  // the view stays where it is.
  Init(room, room->Order, record);
}

// Null when the button is not set, so callers have to test it.
engine::Transform* PopupBottomPrefect::GetLevelBtnTrans() const { return upBtn ? upBtn->transform() : nullptr; }

}  // namespace Kestrune
