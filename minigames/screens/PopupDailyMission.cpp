/*
 * Shows the daily minigame missions straight from the player record and follows that record while
 * the popup is enabled. Enabling runs Reset, which sorts the record's list, binds the rows and
 * subscribes to the mission values, a one-second timer and the reward progress; Clear drops these
 * again on disable and destroy. A changed mission value leads back to SortMissionList, which
 * rebinds the rows and refreshes the reward button, while changed reward progress moves the bar
 * and the count. Callbacks hold an engine::Ref and look the popup up again on each call, since
 * they can fire long after they were made.
 */
#include "minigames/screens/PopupDailyMission.h"

#include <algorithm>
#include <string>

#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemDailyMission.h"
#include "minigames/screens/MiniGameToolTip.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/ItemToolTip.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupDailyMission);
ENGINE_DEFINE_FIELDS(PopupDailyMission) {
  fields.Add("rewardCountText", &PopupDailyMission::rewardCountText)
      .Add("rewardSlider", &PopupDailyMission::rewardSlider)
      .Add("rewardRoot", &PopupDailyMission::rewardRoot)
      .Add("rewardBtn", &PopupDailyMission::rewardBtn)
      .Add("rewardDoneObj", &PopupDailyMission::rewardDoneObj)
      .Add("rewardInfoBtn", &PopupDailyMission::rewardInfoBtn)
      .Add("toolTip", &PopupDailyMission::toolTip)
      .Add("timeText", &PopupDailyMission::timeText)
      .Add("itemList", &PopupDailyMission::itemList)
      .Add("missionRoot", &PopupDailyMission::missionRoot)
      .Add("completeRoot", &PopupDailyMission::completeRoot)
      .Add("toolTipTime", &PopupDailyMission::toolTipTime);
}

namespace {

// Null without a GameRoot or before the user data holds a minigame record, so callers check it
// before use.
MiniGameData* Record() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().Minigamedata.get() : nullptr;
}

}  // namespace

void PopupDailyMission::Awake() {
  UIBase::Awake();
  engine::Ref<PopupDailyMission> self(this);
  if (engine::Button* button = rewardBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupDailyMission* popup = self.Get()) popup->OnClickReward();
    });
  if (engine::Button* button = rewardInfoBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupDailyMission* popup = self.Get()) popup->OnClickTooltip();
    });
}

void PopupDailyMission::OnEnable() {
  UIBase::OnEnable();
  Reset();
}

void PopupDailyMission::OnDisable() {
  Clear();
  UIBase::OnDisable();
}

void PopupDailyMission::OnDestroy() {
  Clear();
  UIBase::OnDestroy();
}

// Called from Reset, OnDisable and OnDestroy, so it has to bear running several times in a row.
// Reset depends on it: without the clear, enabling again would leave two sets of subscriptions.
void PopupDailyMission::Clear() {
  disposable.Clear();
  timeProc.Dispose();
  sliderTween.Kill();
  KrUtility::SetActiveCheck(toolTip, false);
}

void PopupDailyMission::Reset() {
  Clear();
  MiniGameData* data = Record();
  GameRoot* root = GameRoot::GetInstance();
  if (!data || !root) return;
  // Has to be set before the sort, which returns at once while this pointer is null.
  userData = &data->Missiondatalist;
  SortMissionList();
  engine::Ref<PopupDailyMission> self(this);
  auto resort = [self](auto&&) {
    if (PopupDailyMission* popup = self.Get()) popup->SortMissionList();
  };
  // The list has just been sorted, so the first value of each observable is skipped. A resort
  // delivered during this loop would also reorder the very vector being walked here.
  for (const auto& mission : *userData) {
    if (!mission) continue;
    mission->Value.AsObservable().Skip(1).Subscribe(resort).AddTo(disposable);
    mission->isComplete.AsObservable().Skip(1).Subscribe(resort).AddTo(disposable);
    mission->Isrewarded.AsObservable().Skip(1).Subscribe(resort).AddTo(disposable);
  }
  // Called once by hand because the timer's first tick comes a second later and the label would
  // show old text until then.
  RefreshTime();
  timeProc = engine::FrameTimers::Interval(1.0).Subscribe([self](int64_t) {
    if (PopupDailyMission* popup = self.Get()) popup->RefreshTime();
  });
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(root->MiniGameSystem().GetDailyRewardList());
  RefreshCount();
  // The bar jumps to the current value when the popup opens; the subscription below animates it to
  // the values that follow.
  if (engine::Slider* slider = rewardSlider.Get()) slider->SetValue(root->MiniGameSystem().rewardProgressProp.Value());
  root->MiniGameSystem()
      .rewardProgressProp.Subscribe([self](float end) {
        if (PopupDailyMission* popup = self.Get()) popup->StartSliderTween(end);
      })
      .AddTo(disposable);
}

void PopupDailyMission::SortMissionList() {
  if (!userData) return;
  // Null entries go last, then each key decides only when the ones before it tie. A rewarded
  // mission, a complete unpaid one and two open ones with progress 3 and 1 come out as complete,
  // 3, 1, rewarded. Order settles equal progress, lower first.
  std::stable_sort(userData->begin(), userData->end(), [](const auto& a, const auto& b) {
    if (!a || !b) return static_cast<bool>(a) && !b;
    if (a->Isrewarded.Value() != b->Isrewarded.Value()) return !a->Isrewarded.Value();
    if (a->isComplete.Value() != b->isComplete.Value()) return a->isComplete.Value();
    if (a->progress != b->progress) return a->progress > b->progress;
    return a->Order < b->Order;
  });
  GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = root ? &root->Tables() : nullptr;
  const Minigame_Daily_Mission_Data* rows = root ? root->MiniGameSystem().GetABTable() : nullptr;
  const Minigame_Daily_Mission_Type* types = tables ? tables->GetTable<Minigame_Daily_Mission_Type>() : nullptr;
  // Cells are matched to missions by position, so after a sort a cell may show another mission.
  // Cells past the end of the list or facing a null entry are hidden, and missions beyond the last
  // cell get no row.
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemDailyMission* item = itemList[i].Get();
    if (!item) continue;
    if (i >= userData->size() || !(*userData)[i]) {
      item->gameObject()->SetActive(false);
      continue;
    }
    MiniGameMissionData* mission = (*userData)[i].get();
    // The table row is keyed by the pair of Order and Set within the table GetABTable picks.
    // Either lookup may yield null, and Init is then handed that null.
    const Minigame_Daily_Mission_DataData* row = rows ? rows->GetData({mission->Order, mission->Set}) : nullptr;
    const Minigame_Daily_Mission_TypeData* type = row && types ? types->GetData(row->daily_mission_type()) : nullptr;
    item->gameObject()->SetActive(true);
    item->Init(row, type, mission);
  }
  RefreshRewardButton();
}

void PopupDailyMission::RefreshTime() {
  MiniGameData* data = Record();
  if (!data) return;
  // The cast cuts fractions toward zero, so 0.6 seconds left already counts as 0 and closes the
  // popup. A time already past, such as -3, is shown as 0.
  const int seconds = static_cast<int>((data->Missionendtime - TimeSystem::GetCurTime()).TotalSeconds());
  if (engine::Text* text = timeText.Get())
    text->SetText(ProjectUtility::GetTimeStringFormattingShort(std::max(0, seconds), true, true));
  // The active check keeps later ticks from hiding a popup that is already inactive.
  if (seconds <= 0 && gameObject()->activeSelf()) Hide();
}

void PopupDailyMission::RefreshRewardButton() {
  MiniGameData* data = Record();
  GameRoot* root = GameRoot::GetInstance();
  if (!data || !root) return;
  // Open missions show missionRoot; once all are rewarded completeRoot replaces it, with the claim
  // part visible until the daily reward is taken.
  const bool all = root->MiniGameSystem().AllMissionsRewarded();
  KrUtility::SetActiveCheck(rewardRoot, all && !data->Isdailyrewarded);
  KrUtility::SetActiveCheck(rewardDoneObj, data->Isdailyrewarded);
  KrUtility::SetActiveCheck(missionRoot, !all);
  KrUtility::SetActiveCheck(completeRoot, all);
}

void PopupDailyMission::RefreshCount() {
  MiniGameData* data = Record();
  if (!data) return;
  int rewarded = 0;
  // Each rewarded mission adds 1, so two rewarded out of five reads "2/5". A null entry adds
  // nothing but still counts in the total.
  for (const auto& mission : data->Missiondatalist) rewarded += mission && mission->Isrewarded.Value();
  if (engine::Text* text = rewardCountText.Get())
    text->SetText(std::to_string(rewarded) + "/" + std::to_string(data->Missiondatalist.size()));
}

// The previous tween is killed first, otherwise two would write to the same slider. The new one
// reads its start from the slider, so a bar caught at 0.3 on its way to 0.4 carries on from 0.3 to
// the new end.
void PopupDailyMission::StartSliderTween(float end) {
  sliderTween.Kill();
  RefreshCount();
  engine::Slider* slider = rewardSlider.Get();
  if (!slider) return;
  engine::Ref<engine::Slider> target(slider);
  sliderTween = engine::Tweens::To(
      [target] { return target ? target->value() : 0.0f; },
      [target](float v) {
        if (engine::Slider* s = target.Get()) s->SetValue(v);
      },
      end, kSliderSeconds);
}

void PopupDailyMission::OnClickReward() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The reward's start position is the button, or the popup itself when no button is assigned.
  engine::Transform* at = rewardBtn ? rewardBtn->transform() : transform();
  root->MiniGameSystem().GetDailyReward(at->position());
  // Isdailyrewarded is not among the subscribed values, so the claim has to refresh the button
  // itself.
  RefreshRewardButton();
}

void PopupDailyMission::OnClickTooltip() { MiniGameToolTip::Show(*this, toolTipProc, toolTip.Get(), toolTipTime); }

}  // namespace Kestrune
