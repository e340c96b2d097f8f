/*
 * Carries what the minigame pages have in common: buttons, ticket count, remaining time, music,
 * the step bar, the idle hint and the way to the shop. Awake binds the buttons, and OnEnable calls
 * InitBase, which subscribes the page to the live values. OnShowAfter opens the help on the first
 * visit to a minigame type and starts the hint timer. Clear takes subscriptions, music and timer
 * down again, and a derived page such as PageMiniGameLuckyBeed calls it when leaving. Derived
 * pages set lastStep before SetStep and override the help and hint methods.
 */
#include "minigames/screens/PageMinigameBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/sound/SoundPlayer.h"
#include "core/tables/Define.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemMiniGameStepPoint.h"
#include "minigames/screens/MiniGameToolTip.h"
#include "minigames/screens/PopupDailyMission.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HudPackageListBtn.h"
#include "ui/ItemToolTip.h"
#include "ui/PopupGetReward.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMinigameBase);
ENGINE_DEFINE_FIELDS(PageMinigameBase) {
  fields.Add("touchLockObj", &PageMinigameBase::touchLockObj)
      .Add("lastRewardBtn", &PageMinigameBase::lastRewardBtn)
      .Add("toolTip", &PageMinigameBase::toolTip)
      .Add("stepPointList", &PageMinigameBase::stepPointList)
      .Add("stepSlider", &PageMinigameBase::stepSlider)
      .Add("ticketIcons", &PageMinigameBase::ticketIcons)
      .Add("ticketText", &PageMinigameBase::ticketText)
      .Add("ticketBtn", &PageMinigameBase::ticketBtn)
      .Add("timeText", &PageMinigameBase::timeText)
      .Add("descText", &PageMinigameBase::descText)
      .Add("infoBtn", &PageMinigameBase::infoBtn)
      .Add("shopBtn", &PageMinigameBase::shopBtn)
      .Add("missionBtn", &PageMinigameBase::missionBtn)
      .Add("packBtn", &PageMinigameBase::packBtn)
      .Add("cheatBtn", &PageMinigameBase::cheatBtn)
      .Add("toolTipTime", &PageMinigameBase::toolTipTime);
}

namespace {

// Steps shown at once on the step bar.
constexpr int kGroup = 5;

// Hands out a row just when its ratio is not 0, so callers may divide by it. Otherwise it logs a
// warning and gives null, which callers turn into 0.
const DefineData* DefineRow(const char* page, const char* key) {
  GameRoot* root = GameRoot::GetInstance();
  const Define* define = root ? root->Tables().GetTable<Define>() : nullptr;
  const DefineData* row = define ? define->GetData(key) : nullptr;
  if (!row || row->ratio() == 0) {
    engine::Log::Warning("{}: Define has no usable row \"{}\"; 0 is used", page, key);
    return nullptr;
  }
  return row;
}

}  // namespace

// ---- What the boards share

float PageMinigameBase::DefineRatio(const char* page, const char* key) {
  const DefineData* row = DefineRow(page, key);
  // A value of 25 with a ratio of 10 gives 2.5.
  return row ? static_cast<float>(row->value()) / static_cast<float>(row->ratio()) : 0.0f;
}

// Like DefineRatio but cut to a whole number: 25 over 10 gives 2.
int PageMinigameBase::DefineInt(const char* page, const char* key) {
  const DefineData* row = DefineRow(page, key);
  return row ? row->value() / row->ratio() : 0;
}

// Null until both the game root and the minigame record exist, so callers have to test it.
MiniGameData* PageMinigameBase::Record() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->UserData().Minigamedata.get() : nullptr;
}

void PageMinigameBase::PlaySound(const char* key) {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(key);
}

// ---- Creation and activation

void PageMinigameBase::Awake() {
  UIBase::Awake();
  engine::Ref<PageMinigameBase> self(this);
  // The action gets the page as its base type, yet virtual calls such as OnClickInfo still reach
  // the derived page's version.
  auto bind = [&self](const engine::Ref<engine::Button>& button, auto action) {
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([self, action] {
        if (PageMinigameBase* page = self.Get()) action(*page);
      });
  };
  bind(lastRewardBtn, [](PageMinigameBase& p) { p.OnClickTooltip(); });
  bind(infoBtn, [](PageMinigameBase& p) { p.OnClickInfo(); });
  // Ticket and shop buttons lead to the same shop popup and differ in the location passed along.
  bind(ticketBtn, [](PageMinigameBase& p) { p.OnClickPackage(InAppPurchaseLocation::hud); });
  bind(shopBtn, [](PageMinigameBase& p) { p.OnClickPackage(InAppPurchaseLocation::shop); });
  bind(missionBtn, [](PageMinigameBase& p) { p.OnClickMinigameMission(); });
  minigame_hint_open_wait = DefineRatio("PageMinigameBase", "minigame_hint_open_wait");
  minigame_hint_try = static_cast<int>(DefineRatio("PageMinigameBase", "minigame_hint_try"));
}

void PageMinigameBase::OnEnable() {
  UIBase::OnEnable();
  InitBase();
}

void PageMinigameBase::InitBase() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data) return;
  MiniGameSystem& minigames = root->MiniGameSystem();
  // InitBase runs at each enable, so the old subscriptions go first; otherwise they would pile up
  // and handle a change several times.
  systemDispose.Clear();
  adsDispose.Clear();
  // Kept in a member because the images are given the bare pointer; a local would let go of its
  // share at the end of this method.
  ticketSprite_ = ProjectUtility::GetRewardIconImg(Config::TypeCurrency, Config::IdMiniGame);
  for (const auto& icon : ticketIcons)
    if (engine::Image* image = icon.Get()) image->SetSprite(ticketSprite_.get());
  engine::Ref<PageMinigameBase> self(this);
  data->Ticket
      .Subscribe([self](int tickets) {
        if (PageMinigameBase* page = self.Get())
          if (engine::Text* text = page->ticketText.Get()) text->SetText(std::to_string(tickets));
      })
      .AddTo(systemDispose);
  minigames.remainTimeProp
      .Subscribe([self](int seconds) {
        if (PageMinigameBase* page = self.Get())
          if (engine::Text* text = page->timeText.Get())
            text->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(systemDispose);
  if (engine::Text* text = descText.Get())
    if (minigames.curTd) text->SetText(LocalizeExtension::GetString(Config::Localize(), minigames.curTd->desc()));
  if ((ticketBtn || shopBtn) && minigames.curTd) {
    // The shop's open state depends on the type of the running minigame, and the buttons follow it
    // while the page is enabled.
    const ContentsOpenIndex key =
        MiniGameSystem::GetShopOpenIndex(static_cast<MiniGameSystem::MiniGameType>(minigames.curTd->minigame_type()));
    root->ContentsOpenSystem()
        .GetOpenProperty(key)
        ->Subscribe([self](bool open) {
          if (PageMinigameBase* page = self.Get()) {
            KrUtility::SetActiveCheck(page->ticketBtn, open);
            KrUtility::SetActiveCheck(page->shopBtn, open);
          }
        })
        .AddTo(systemDispose);
    auto badge = [] {
      if (GameRoot* r = GameRoot::GetInstance())
        r->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::MiniGameTicketAds, -1);
    };
    // Called once directly so that the badge is right before the timer's first tick; after that it
    // is renewed once a second until adsDispose is cleared.
    badge();
    engine::FrameTimers::Interval(1.0).Subscribe([badge](int64_t) { badge(); }).AddTo(adsDispose);
  }
  if (HudPackageListBtn* pack = packBtn.Get()) pack->Init();
  if (minigames.curTd) {
    if (SoundPlayer* sound = SoundPlayer::Instance()) {
      sound->PlayBGM(minigames.curTd->bgm(), true);
      // Remembered so that Clear brings back the earlier music just when this page has replaced
      // it.
      musicChanged_ = true;
    }
  }
  KrUtility::SetActiveCheck(cheatBtn, false);
}

void PageMinigameBase::OnShowAfter() {
  UIBase::OnShowAfter();
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    const int type = root->MiniGameSystem().GetMiniGameType();
    UserDataSystem& user = root->UserData();
    // A value of -1 marks a type whose help has not been shown. Writing 1 below keeps it from
    // opening by itself on later visits, separately for each minigame type.
    if (type > 0 && user.GetRecordValue(Config::RecordKeys::FirstMiniGamePlay, type) == -1) {
      OnClickInfo();
      user.SetRecordValue(Config::RecordKeys::FirstMiniGamePlay, 1, type);
    }
  }
  CheckHint();
}

void PageMinigameBase::Clear() {
  if (musicChanged_) {
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->RecoveryBGM();
    // Reset so that a second Clear does not ask for the earlier music again.
    musicChanged_ = false;
  }
  systemDispose.Clear();
  adsDispose.Clear();
  if (HudPackageListBtn* pack = packBtn.Get()) pack->Clear();
  StopHint();
}

// ---- The step bar

PageMinigameBase::StepLayout PageMinigameBase::LayoutSteps(int curStep, int lastStep, int markers, float x0,
                                                           float xe) {
  StepLayout layout;
  const int regular = std::max(0, markers - 1);
  // Number of steps before the current group. Step 7 gives 6 / 5 * 5 = 5, so its group begins at
  // 6; step 5 gives 0 and still belongs to the first group.
  const int g = ((curStep - 1) / kGroup) * kGroup;
  // Regular markers needed in this group. The table's last step is not counted, since the final
  // marker stands for it: with 8 steps and g 5 that leaves 6 and 7, so 2.
  const int count = std::max(0, std::min(lastStep - g - 1, kGroup));
  const float span = xe - x0;
  const bool moreGroups = g + kGroup < lastStep;
  // Divides the span into equal parts. With later groups to come it counts all regular markers, in
  // the last group just those in use, so these spread over the whole bar.
  const int d = moreGroups ? regular : count;
  layout.shown.assign(regular, false);
  layout.steps.assign(regular, 0);
  layout.x.assign(regular, x0);
  for (int i = 0; i < regular; ++i) {
    if (i >= count) continue;
    layout.shown[i] = true;
    layout.steps[i] = g + 1 + i;
    // A one-step group divides by nothing: its marker stays at the start.
    if (i >= 1 && d > 0) layout.x[i] = x0 + span * static_cast<float>(i) / static_cast<float>(d);
  }
  // With later groups to come the bar ends at the group's last regular marker, short of the final
  // one. For 5 regular markers and a span of 500 it is 500 * 4 / 5 = 400 wide; the last group uses
  // the full 500.
  if (moreGroups && d > 0)
    layout.barWidth = std::fabs(span * static_cast<float>(count - 1) / static_cast<float>(d));
  else
    layout.barWidth = std::fabs(span);
  // With no regular marker in the group the bar is drawn full (a table of one step).
  layout.value = count > 0 ? std::clamp(static_cast<float>(curStep - g - 1) / static_cast<float>(count), 0.0f, 1.0f)
                           : 1.0f;
  // Traced for step 7 of 8 with 6 markers and a span of 400: g is 5 and count 2, steps 6 and 7
  // stand at 0 and 200 from the start, and the value is (7 - 5 - 1) / 2 = 0.5, which fills the bar
  // up to step 7.
  return layout;
}

void PageMinigameBase::SetStep(int curStep) {
  if (stepPointList.empty()) return;
  ItemMiniGameStepPoint* first = stepPointList.front().Get();
  ItemMiniGameStepPoint* last = stepPointList.back().Get();
  if (!first || !last) return;
  // The first and last markers are the fixed ends. The loop below moves neither, so repeated calls
  // measure the same span.
  const float x0 = first->Rt()->anchoredPosition().x;
  const float xe = last->Rt()->anchoredPosition().x;
  const StepLayout layout = LayoutSteps(curStep, lastStep, static_cast<int>(stepPointList.size()), x0, xe);
  for (size_t i = 0; i + 1 < stepPointList.size(); ++i) {
    ItemMiniGameStepPoint* point = stepPointList[i].Get();
    if (!point) continue;
    point->gameObject()->SetActive(layout.shown[i]);
    if (!layout.shown[i]) continue;
    point->SetStep(layout.steps[i], curStep);
    if (i >= 1) {
      // Just x is replaced, so a marker keeps the height it was given in the layout.
      engine::Vector2 at = point->Rt()->anchoredPosition();
      at.x = layout.x[i];
      point->Rt()->SetAnchoredPosition(at);
    }
  }
  last->SetLast(lastStep);
  if (engine::Slider* slider = stepSlider.Get()) {
    auto* rt = static_cast<engine::RectTransform*>(slider->transform());
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, layout.barWidth);
    slider->SetValue(layout.value);
  }
}

// ---- Rewards, hints, the prompt

void PageMinigameBase::GetLevelReward(const std::vector<Config::RewardInfo>& rewardList,
                                      std::function<void()> endAction) {
  GameRoot* root = GameRoot::GetInstance();
  // With nothing to show the end action still runs, so the caller's flow does not stop here.
  if (rewardList.empty() || !root) {
    if (endAction) endAction();
    return;
  }
  // The popup just shows the list, so the caller has to grant it beforehand, as
  // PageMiniGameLuckyBeed does. The list is captured by copy, since the caller's vector may be
  // gone when the popup is set up.
  root->UISystem().OpenUI<PopupGetReward>([rewardList](PopupGetReward* popup) { popup->ShowOnly(rewardList); },
                                          std::move(endAction));
}

void PageMinigameBase::CheckHint() {
  // Stops the running timer first, so there is one at a time and the wait starts over.
  StopHint();
  hintProc = StartCoroutine(HintTimer());
}

engine::Routine PageMinigameBase::HintTimer() {
  co_await engine::WaitForSeconds(minigame_hint_open_wait);
  if (CanShowHint()) ShowHint();
  // Emptied at the end so that StopHint does not try to stop a routine that is over.
  hintProc = {};
}

bool PageMinigameBase::CanShowHint() {
  MiniGameData* data = Record();
  if (!data) return false;
  // A mission that is complete but not yet rewarded holds the hint back.
  for (const auto& mission : data->Missiondatalist)
    if (mission && mission->isComplete.Value() && !mission->Isrewarded.Value()) return false;
  // If the Define row is unusable the limit is 0, and a count of 0 is then already enough.
  return data->Hintcount >= minigame_hint_try;
}

void PageMinigameBase::ShowHint() {
  // Starts the count again, so CanShowHint needs the full number of tries before the next hint.
  if (MiniGameData* data = Record()) data->Hintcount = 0;
}

void PageMinigameBase::StopHint() {
  if (hintProc) StopCoroutine(hintProc);
  hintProc = {};
}

void PageMinigameBase::CheckShopPopup(int needFailCount) {
  MiniGameData* data = Record();
  GameRoot* root = GameRoot::GetInstance();
  if (!data || !root) return;
  // Comes up just when the tickets have run out and the fails have reached the limit; one of the
  // two is not enough.
  if (data->Ticket.Value() > 0 || data->Failcount < needFailCount) return;
  if (root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::MiniGameEndlessPack))
    root->ShopSystem().OpenPackagePopup(43, static_cast<int>(InAppPurchaseLocation::popup), {}, -1);
  else
    root->MiniGameSystem().OpenShopPopup(InAppPurchaseLocation::popup, {});
  // Reset after either popup, so the player has to fail needFailCount times more before the next
  // offer.
  data->Failcount = 0;
}

void PageMinigameBase::SetTouchLock(bool isLock) { KrUtility::SetActiveCheck(touchLockObj, isLock); }

// Both parameters are taken by value because the routine outlives the call; a reference to the
// caller's function could be dead when the wait ends.
engine::Routine PageMinigameBase::WaitAction(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds(seconds);
  if (action) action();
}

// ---- Buttons

void PageMinigameBase::OnClickPackage(InAppPurchaseLocation location) {
  if (GameRoot* root = GameRoot::GetInstance()) root->MiniGameSystem().OpenShopPopup(location, {});
}

void PageMinigameBase::OnClickMinigameMission() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupDailyMission>();
}

void PageMinigameBase::OnClickTooltip() { ShowToolTip(toolTip.Get()); }

// Tips shown through here share toolTipProc and toolTipTime, so a page with several tips should
// use this method for them.
void PageMinigameBase::ShowToolTip(ItemToolTip* tip) { MiniGameToolTip::Show(*this, toolTipProc, tip, toolTipTime); }

}  // namespace Kestrune
