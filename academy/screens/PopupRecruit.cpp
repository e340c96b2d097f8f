/*
 * Runs the recruitment screen: raising the stage's recruit level, showing the recruit rate with
 * its mood, and starting a campaign for money, gems or an advertisement. Awake binds the buttons
 * and keeps the tables, and OnEnable subscribes to the stage, currency and marketing values. Those
 * subscriptions repaint the texts and buttons, so the click handlers mainly change data and let
 * the display follow. InitMarketing switches the campaign part between its running and idle looks.
 * Starting a campaign sets startMarketing, which OnHideAfter reads to play the follow-up in the
 * academy.
 */
#include "academy/screens/PopupRecruit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/screens/PopupFeedbackEffciency.h"
#include "academy/screens/PopupManageReview.h"
#include "academy/screens/PromotePageParts.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/ToastMessageMission.h"
#include "services/KrAnalyticsProp.h"
#include "services/KrMaxProp.h"
#include "shop/AdsButton.h"
#include "ui/ButtonPressed.h"
#include "ui/PopupToastmessageSimple.h"
#include "ui/ToggleAnimController.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupRecruit);
ENGINE_DEFINE_FIELDS(PopupRecruit) {
  using P = PopupRecruit;
  fields.Add("popupCloseBtn", &P::popupCloseBtn)
      .Add("manageBtn", &P::manageBtn)
      .Add("valueText", &P::valueText)
      .Add("effectValueText", &P::effectValueText)
      .Add("effectEffIcon", &P::effectEffIcon)
      .Add("warningObjs", &P::warningObjs)
      .Add("ratioInfo", &P::ratioInfo)
      .Add("levelText", &P::levelText)
      .Add("levelSlider", &P::levelSlider)
      .Add("upBtn", &P::upBtn)
      .Add("upDisableBtn", &P::upDisableBtn)
      .Add("upBtnText", &P::upBtnText)
      .Add("upBtnIconObj", &P::upBtnIconObj)
      .Add("marketingToggleList", &P::marketingToggleList)
      .Add("toggleAnimList", &P::toggleAnimList)
      .Add("toggleChildArr", &P::toggleChildArr)
      .Add("marketingCountList", &P::marketingCountList)
      .Add("timeSlider", &P::timeSlider)
      .Add("marketingNameText", &P::marketingNameText)
      .Add("timeText", &P::timeText)
      .Add("personText", &P::personText)
      .Add("moneyMarketingBtn", &P::moneyMarketingBtn)
      .Add("moneyDisableBtn", &P::moneyDisableBtn)
      .Add("moneyTitleText", &P::moneyTitleText)
      .Add("priceText", &P::priceText)
      .Add("goodsImg", &P::goodsImg)
      .Add("adsMarketingBtn", &P::adsMarketingBtn)
      .Add("runMarketingObj", &P::runMarketingObj)
      .Add("missionParent", &P::missionParent);
}

namespace {

// These are the values a campaign row's type() is compared with: two currency ids, and -1 for the
// row started through the advertisement button.
constexpr int MoneyType = Config::IdMoney;
constexpr int GemType = Config::IdCash;
constexpr int AdsType = -1;

GameRoot* Root() { return GameRoot::GetInstance(); }

// Any missing link, from the root to the main data, gives null, so callers need a single check.
StageData* Stage() {
  GameRoot* root = Root();
  UserDataMain* main = root ? root->UserData().mainData.get() : nullptr;
  return main ? main->StageData.get() : nullptr;
}

int CurStageIdx() {
  GameRoot* root = Root();
  const UserDataMain* main = root ? root->UserData().mainData.get() : nullptr;
  return main ? main->CurStageIdx : 0;
}

// The pointer is borrowed from the current stage's data, which is why OnEnable fetches it again
// instead of trusting the one from Awake.
MarketingData* CurMarketing() {
  StageData* stage = Stage();
  return stage ? stage->MarketingData.get() : nullptr;
}

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

// Looks at the object's own active flag only, so a button counts as shown even while a parent is
// inactive.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }

// A missing stage reads as no money, so priced buttons turn out unaffordable instead of failing.
engine::BigInteger StageMoney() {
  const StageData* stage = Stage();
  return stage ? stage->Money.Value() : engine::BigInteger(0);
}

int Gems() {
  GameRoot* root = Root();
  return root ? root->UserData().Cash.Value() : 0;
}

InGameAcademyStage* AcademyStage() {
  GameRoot* root = Root();
  auto* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
  return academy ? academy->stage.Get() : nullptr;
}

}  // namespace

// ---- Creation and opening

void PopupRecruit::Awake() {
  UIBase::Awake();
  engine::Ref<PopupRecruit> self(this);
  // Wraps a member function as a listener that holds a Ref instead of this, so a click delivered
  // after the popup is destroyed does nothing.
  auto on = [self](void (PopupRecruit::*handler)()) {
    return [self, handler] {
      if (PopupRecruit* popup = self.Get()) (popup->*handler)();
    };
  };
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupRecruit* popup = self.Get()) popup->Hide();
    });
  GameRoot* root = Root();
  userData = CurMarketing();
  // Campaigns are matched by position throughout: entry i of tdList, marketingToggleList,
  // marketingCountList and userData's countList is the same campaign. Reordering one list alone
  // would mix them up.
  if (root) tdList = root->MarketingSystem().tdList();

  // Both looks of the raise button share one handler; when the money is short it stops at
  // CheckCost.
  if (ButtonPressed* up = upBtn.Get()) up->OnPressed.AddListener(on(&PopupRecruit::OnClickLvUp));
  if (engine::Button* up = upDisableBtn.Get()) up->onClick().AddListener(on(&PopupRecruit::OnClickLvUp));
  if (engine::Button* manage = manageBtn.Get()) manage->onClick().AddListener(on(&PopupRecruit::OnClickManage));
  if (engine::Button* info = ratioInfo.Get())
    info->onClick().AddListener([] {
      if (GameRoot* r = GameRoot::GetInstance()) r->UISystem().OpenUI<PopupFeedbackEffciency>();
    });

  const Tables* tables = Tables::Instance();
  recruitTable = tables ? tables->GetTable<Student_Recruit>() : nullptr;
  // The maximum is taken over the rows of every stage. If one stage had rows up to 50 and another
  // up to 40, maxLevel would be 50, and level 41 in the second would take the missing-row path of
  // OnChangeLevel.
  maxLevel = 0;
  if (recruitTable)
    for (const auto& row : recruitTable->DataList()) maxLevel = std::max(maxLevel, row->level());
  if (engine::Slider* bar = levelSlider.Get()) bar->SetMaxValue(static_cast<float>(maxLevel));

  if (engine::Button* money = moneyMarketingBtn.Get())
    money->onClick().AddListener(on(&PopupRecruit::OnClickMoneyMarketingBtn));
  if (engine::Button* money = moneyDisableBtn.Get())
    money->onClick().AddListener(on(&PopupRecruit::OnClickMoneyMarketingBtn));
  if (AdsButton* ads = adsMarketingBtn.Get()) {
    ads->Init(on(&PopupRecruit::OnClickAdsMarketingBtn), KrMaxProp::AdRewardType::Marketing);
    ads->SetAdsText(Localized(StartKey));
    ads->ShowFlicker(true);
  }
  // The handler runs for switching off as well as on; OnChangeMarketing drops the off calls.
  for (size_t i = 0; i < marketingToggleList.size(); ++i)
    if (engine::Toggle* toggle = marketingToggleList[i].Get())
      toggle->onValueChanged().AddListener([self, i](bool isOn) {
        if (PopupRecruit* popup = self.Get()) popup->OnChangeMarketing(static_cast<int>(i), isOn);
      });

  // The toast may arrive after OnEnable has already called ShowMission and found nothing, so the
  // callback shows the mission itself if the popup is active. If it is not, the next OnEnable does
  // it.
  PromotePageParts::LoadMissionToast(missionParent ? missionParent.Get() : transform(),
                                     [self](ToastMessageMission* toast) {
                                       PopupRecruit* popup = self.Get();
                                       if (!popup) return;
                                       popup->missionUi = toast;
                                       if (popup->gameObject()->activeInHierarchy()) popup->ShowMission();
                                     });
}

void PopupRecruit::OnEnable() {
  UIBase::OnEnable();
  startMarketing = false;
  // The groups are emptied before anything is subscribed, so no value ends up with two listeners
  // from this popup.
  dispose.Clear();
  marketingDispose.Clear();
  marketingResetDispose.Clear();
  warnedRow_ = warnedMood_ = false;
  userData = CurMarketing();
  // The base for money prices is read once per opening; GetPrice uses this figure until the popup
  // is enabled again.
  baseReward = ProjectUtility::GetAcademyReward();
  GameRoot* root = Root();
  StageData* stage = Stage();
  if (!root || !stage) return;
  engine::Ref<PopupRecruit> self(this);

  // Drives the switch between the running and idle looks, so a campaign that starts or ends while
  // the popup is open is followed without a reopen.
  root->MarketingSystem()
      .IsRun.Subscribe([self](const bool& isRun) {
        if (PopupRecruit* popup = self.Get()) popup->InitMarketing(isRun);
      })
      .AddTo(dispose);

  // The loop stops at the shorter of the two lists and passes over empty entries, so a saved list
  // of another length does no harm.
  if (userData)
    for (size_t i = 0; i < marketingCountList.size() && i < userData->countList.size(); ++i)
      if (const auto& count = userData->countList[i])
        count
            ->Subscribe([self, i](const int& value) {
              if (PopupRecruit* popup = self.Get()) popup->OnChangeMarketingCount(static_cast<int>(i), value);
            })
            .AddTo(dispose);

  KrUtility::SetActiveCheck(upBtn, stage->RecruitLevel.Value() < maxLevel);
  stage->RecruitLevel
      .Subscribe([self](const int& level) {
        if (PopupRecruit* popup = self.Get()) popup->OnChangeLevel(level);
      })
      .AddTo(dispose);

  // The time itself is ignored: its change only signals that the rate was worked out again, and
  // OnChangeRecruitValue reads the figures from the recruit system.
  root->RecruitSystem()
      .recruitTime.Subscribe([self](const float&) {
        if (PopupRecruit* popup = self.Get()) popup->OnChangeRecruitValue();
      })
      .AddTo(dispose);

  // Money and gems share one check, because either may decide whether a button can be paid for.
  auto recheck = [self] {
    PopupRecruit* popup = self.Get();
    if (!popup) return;
    popup->UpBtnEnableCheck();
    popup->CheckMarketingBtn();
  };
  stage->Money.Subscribe([recheck](const engine::BigInteger&) { recheck(); }).AddTo(dispose);
  root->UserData().Cash.Subscribe([recheck](const int&) { recheck(); }).AddTo(dispose);

  ShowMission();
}

void PopupRecruit::ShowMission() {
  ToastMessageMission* toast = missionUi.Get();
  if (!toast) return;
  GameRoot* root = Root();
  const Mission_DataData* row = nullptr;
  // The call hands the mission row back through its argument; row stays null when there is no root
  // to ask.
  if (root) root->MissionSystem().IsActiveRecruitMission(row);
  // Init with no row hides the toast.
  toast->Init(row, missionParent ? missionParent.Get() : transform());
}

void PopupRecruit::OnShowBefore() {
  // The mission toast keeps the state its mission gave it.
  engine::GameObject* toast = missionUi ? missionUi->gameObject() : nullptr;
  // The state has to be read before the base call, since it is put back right after it.
  const bool toastShown = toast && toast->activeSelf();
  UIBase::OnShowBefore();
  if (toast) KrUtility::SetActiveCheck(toast, toastShown);
  // Without a running campaign each opening starts from the last toggle. The others are switched
  // off first, so that exactly one is left on. During a campaign the selection made by
  // InitMarketing stands.
  if (!IsRunning() && !marketingToggleList.empty()) {
    const size_t last = marketingToggleList.size() - 1;
    for (size_t i = 0; i < last; ++i)
      if (engine::Toggle* t = marketingToggleList[i].Get()) t->SetIsOn(false);
    if (engine::Toggle* t = marketingToggleList[last].Get()) {
      // Switching an already-on toggle on raises nothing.
      if (t->isOn())
        OnChangeMarketing(static_cast<int>(last), true);
      else
        t->SetIsOn(true);
    }
  }
  if (AdsButton* ads = adsMarketingBtn.Get()) ads->SetAdsText(Localized(StartKey));
  for (const auto& anim : toggleAnimList)
    if (ToggleAnimController* a = anim.Get()) a->Refresh(true, false);
}

void PopupRecruit::OnHideAfter() {
  // applyIndex counts from 1 while toggles count from 0: applyIndex 2 means toggle 1. A value of
  // -1 here means that nothing is running.
  const int running = userData && userData->IsRunMarketing() ? userData->applyIndex - 1 : -1;
  const int on = running >= 0 ? running : static_cast<int>(marketingToggleList.size()) - 1;
  // The toggles are set without notifying, so OnChangeMarketing does not run for a popup that is
  // already hidden. With four toggles and no campaign, toggle 3 is left on.
  for (size_t i = 0; i < marketingToggleList.size(); ++i)
    if (engine::Toggle* t = marketingToggleList[i].Get()) t->SetIsOnWithoutNotify(static_cast<int>(i) == on);
  UIBase::OnHideAfter();

  GameRoot* root = Root();
  if (root && running >= 0) {
    UserDataSystem& user = root->UserData();
    InGameAcademyStage* academy = AcademyStage();
    // A record of -1 counts as not yet shown. Writing 1 afterwards keeps this to a single time,
    // and showFirstAnim is raised before the forced creation so that it is already set when
    // students are made.
    if (CurStageIdx() == 1 && user.GetRecordValue(Config::RecordKeys::ShowFirstRecruitAnim) == -1) {
      root->MarketingSystem().showFirstAnim = true;
      if (academy) academy->ForceCreateByTimer();
      user.SetRecordValue(Config::RecordKeys::ShowFirstRecruitAnim, 1);
    }
    // Only a campaign started during this opening gets the student trio, the camera move and the
    // toast; closing the popup over an older campaign skips them.
    if (startMarketing) {
      if (gameObject()->activeSelf()) Hide();
      if (academy) {
        academy->SpawnRecruitStudentTrio();
        // The position is checked against the list before it is read; an entry that is there but
        // empty also gives null and leads to the same warning.
        const engine::Transform* spot =
            TrioCameraSpot < static_cast<int>(academy->tutorialTransList.size())
                ? academy->tutorialTransList[static_cast<size_t>(TrioCameraSpot)].Get()
                : nullptr;
        const InGameMode* mode = root->InGameSystem().CurInGame.Get();
        PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
        if (!spot)
          engine::Log::Warning("PopupRecruit: the stage has no tutorialTransList entry {}; the camera stays",
                               TrioCameraSpot);
        else if (camera)
          camera->FocusPosition(spot->position(), Config::BasicZoom, false, engine::Ease::OutQuint, -1);
      }
      root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
        if (toast) toast->ShowKey(StartToastKey);
      });
    }
  }
  // Cleared at the end so that a later close does not repeat the follow-up.
  startMarketing = false;
}

// Called from both OnDisable and OnDestroy, so whatever is added here must bear being run twice.
// Clearing the groups stops listeners from painting a hidden popup.
void PopupRecruit::Release() {
  dispose.Clear();
  marketingDispose.Clear();
  marketingResetDispose.Clear();
  if (ToastMessageMission* toast = missionUi.Get()) toast->OnHideAfter();
}

void PopupRecruit::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PopupRecruit::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

engine::Transform* PopupRecruit::GetUpBtnTrans() const { return upBtn ? upBtn->transform() : nullptr; }

// The last position stands for the advertisement campaign and gives its start button instead of
// its toggle: with four toggles, 0 to 2 give toggles and 3 gives the button. Positions outside the
// list give null.
engine::Transform* PopupRecruit::GetMarketingBtnTrans(int index) const {
  const int count = static_cast<int>(marketingToggleList.size());
  if (index < 0 || index >= count) return nullptr;
  if (index == count - 1) return adsMarketingBtn ? adsMarketingBtn->transform() : nullptr;
  const engine::Toggle* toggle = marketingToggleList[static_cast<size_t>(index)].Get();
  return toggle ? toggle->transform() : nullptr;
}

// ---- Recruit level

void PopupRecruit::OnChangeLevel(int level) {
  // The row is found by level and stage together, and it holds the price for leaving that level:
  // the raise from 4 to 5 is paid from row 4.
  curTd = recruitTable ? recruitTable->GetData({level, CurStageIdx()}) : nullptr;
  SetText(levelText, LocalizeExtension::GetFormat(Config::Localize(), "str_lv", level));
  if (engine::Slider* bar = levelSlider.Get()) bar->SetValue(static_cast<float>(level));
  if (!curTd) {
    // The warning is logged once per opening, since OnEnable resets the mark.
    if (!warnedRow_)
      engine::Log::Warning("PopupRecruit: Student_Recruit has no row (level {}, stage {}); the raise is hidden", level,
                           CurStageIdx());
    warnedRow_ = true;
    // Both buttons stay hidden after this: UpBtnEnableCheck returns at once without a row, so a
    // later change of money cannot bring them back.
    recruitPrice = engine::BigInteger(0);
    KrUtility::SetActiveCheck(upBtn, false);
    KrUtility::SetActiveCheck(upDisableBtn, false);
    return;
  }
  // A price below 1 means a free raise, shown as a word without the currency icon. The icon is
  // switched back on in the other branch, because the previous level may have been free.
  if (curTd->upgrade_need_gold() < 1) {
    recruitPrice = engine::BigInteger(0);
    SetText(upBtnText, Localized(FreeKey));
    KrUtility::SetActiveCheck(upBtnIconObj, false);
  } else {
    KrUtility::SetActiveCheck(upBtnIconObj, true);
    recruitPrice = engine::BigInteger(curTd->upgrade_need_gold());
    SetText(upBtnText, KrUtility::CalculateMoneyToShortString(recruitPrice));
  }
  UpBtnEnableCheck();
  KrUtility::SetActiveCheck(upBtn, level < maxLevel);
  // Worked out again here because UpBtnEnableCheck judged by the button's visibility before the
  // line above set it.
  KrUtility::SetActiveCheck(upDisableBtn, level < maxLevel && upBtn && !upBtn->Interactable());
}

void PopupRecruit::UpBtnEnableCheck() {
  ButtonPressed* up = upBtn.Get();
  if (!curTd) return;
  // A negative table value counts as 0, the same rule OnClickLvUp applies, so the button and the
  // payment agree on the price.
  recruitPrice = engine::BigInteger(std::max(0, curTd->upgrade_need_gold()));
  const bool can = curTd->level() < maxLevel && StageMoney() >= recruitPrice;
  if (up) up->SetInteractable(can);
  // The disabled look stands in for the raise while it is shown but cannot be had; its tap opens the shortage.
  KrUtility::SetActiveCheck(upDisableBtn, Shown(up) && !can && curTd->level() < maxLevel);
}

// Checks the price, takes the money and only then raises the level. The change of level reaches
// OnChangeLevel through its subscription, which loads the next row, so a held press pays the new
// level's price on its next step.
void PopupRecruit::OnClickLvUp() {
  StageData* stage = Stage();
  GameRoot* root = Root();
  if (!root || !stage || !curTd) return;
  if (curTd->level() >= maxLevel) {
    // A held press stops at the top level.
    if (ButtonPressed* up = upBtn.Get()) up->OnCancel();
    return;
  }
  const engine::BigInteger price(std::max(0, curTd->upgrade_need_gold()));
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, MoneyType, price, true)) return;
  if (price > engine::BigInteger(0))
    root->UserData().SetReward(Config::TypeCurrency, MoneyType, engine::BigInteger(0) - price, true);
  stage->RecruitLevel.SetValue(stage->RecruitLevel.Value() + 1);
  // Comes after the raise so that the recruit time is worked out with the new level.
  root->RecruitSystem().CalcRecruitTime();
  // The values are read after the raise, so the event carries the level reached and not the one
  // left.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_recruit",
                            {KrParameter("stage", int64_t{stage->StageIdx}),
                             KrParameter("lv", int64_t{stage->FamePoint.Value()}),
                             KrParameter("recruit", int64_t{stage->RecruitLevel.Value()})});
}

// ---- Recruit rate

void PopupRecruit::OnChangeRecruitValue() {
  GameRoot* root = Root();
  if (!root) return;
  const RecruitSystem& recruit = root->RecruitSystem();
  // Two decimals at most: the float's own digits (4.8 reads 4.80000019) mean nothing to a player.
  const double perMinute = std::round(static_cast<double>(recruit.recruitStudent) * 100.0) / 100.0;
  SetText(valueText, LocalizeExtension::GetFormat(Config::Localize(), PersonMinuteKey, perMinute));
  // The whole number gets a plus sign from 1 upward: 12 reads "+12%", 0 reads "0%" and -5 reads
  // "-5%".
  const int a = static_cast<int>(recruit.recruitAddValue.Value());
  SetText(effectValueText, std::string(a >= 1 ? "+" : "") + std::to_string(a) + "%");

  const Tables* tables = Tables::Instance();
  const auto* moods = tables ? tables->GetTable<Student_Feedback_Efficiency>() : nullptr;
  const Student_Feedback_EfficiencyData* mood = nullptr;
  if (moods && !moods->DataList().empty()) {
    // Above 99 the row with key 3 is taken directly. Otherwise the last row whose value is not
    // above the figure wins, which relies on rows in rising order: with values -50, 0 and 50, a
    // figure of 20 picks the second row. A figure below them all falls back to the first row.
    if (a > 99) mood = moods->GetData(3);
    if (!mood) {
      for (const auto& row : moods->DataList())
        if (row->efficiency_value() <= a) mood = row.get();
      if (!mood) mood = moods->DataList().front().get();
    }
  } else if (!warnedMood_) {
    engine::Log::Warning("PopupRecruit: Student_Feedback_Efficiency has no rows; the mood shows the middle");
    warnedMood_ = true;
  }
  // Without a row the index is 2, which gives the middle colour and icon like any index other than
  // 1 and 3.
  const int index = mood ? mood->index() : 2;
  const char* color = index == 1 ? "TextColor_Rate_Nagative" : index == 3 ? "TextColor_Rate_Positive" : "TextColor_Rate_Middle";
  const char* icon = index == 1 ? "Recruit_Icon_Emoji_Angry" : index == 3 ? "Recruit_Icon_Emoji_Good" : "Recruit_Icon_Emoji_Dizzy";
  Config* config = Config::Instance();
  if (engine::Text* t = effectValueText.Get(); t && config) t->SetColor(config->GetTextColor(color));
  if (engine::Image* img = effectEffIcon.Get(); img && config) img->SetSprite(config->GetAtlasImg("recruit", icon).get());
  // The warnings appear only below zero; exactly 0 shows none.
  for (const auto& warning : warningObjs) KrUtility::SetActiveCheck(warning, a < 0);
}

// ---- Campaigns

bool PopupRecruit::IsRunning() const { return userData && userData->IsRunMarketing(); }

// Gives null for the initial -1 and for a toggle position without a table row, so callers check
// the result before using it.
const School_MarketingData* PopupRecruit::SelectedRow() const {
  if (selectBtnIdx < 0 || selectBtnIdx >= static_cast<int>(tdList.size())) return nullptr;
  return tdList[static_cast<size_t>(selectBtnIdx)];
}

// Runs on each change of the running state. The countdown's group is cleared first, because the
// running branch subscribes again and an idle screen must not go on being painted with the
// remaining time.
void PopupRecruit::InitMarketing(bool isRun) {
  marketingDispose.Clear();
  KrUtility::SetActiveCheck(runMarketingObj, isRun);
  const size_t count = marketingToggleList.size();
  if (isRun && userData) {
    // The toggles are locked during a campaign, so the choice cannot move away from the one that
    // is running.
    for (size_t i = 0; i < count; ++i)
      if (engine::Toggle* t = marketingToggleList[i].Get()) t->SetInteractable(false);
    // Only the position matching applyIndex is passed as on; the other calls return at once. The
    // matching one becomes the selection and fills the name and effect texts.
    for (size_t i = 0; i < count; ++i) OnChangeMarketing(static_cast<int>(i), userData->applyIndex == static_cast<int>(i) + 1);
    for (size_t i = 0; i < toggleChildArr.size(); ++i)
      if (ChildObjectPicker* picker = toggleChildArr[i].Get()) {
        const bool running = userData->applyIndex == static_cast<int>(i) + 1;
        KrUtility::SetActiveCheck(picker->FindChild(RunKey), running);
        KrUtility::SetActiveCheck(picker->FindChild(ActiveKey), running);
      }
    GameRoot* root = Root();
    const School_MarketingData* row = root ? root->MarketingSystem().GetTd(-1) : nullptr;
    // The maximum is set before the remaining seconds are written, since the bar's value is
    // measured against it.
    if (engine::Slider* bar = timeSlider.Get(); bar && row) bar->SetMaxValue(static_cast<float>(row->time()));
    if (root) {
      engine::Ref<PopupRecruit> self(this);
      // The listener belongs to marketingDispose and so ends with the running look. A remaining
      // time below zero is shown as 0.
      root->MarketingSystem()
          .remainTime.Subscribe([self](const int& seconds) {
            PopupRecruit* popup = self.Get();
            if (!popup) return;
            if (engine::Slider* bar = popup->timeSlider.Get()) bar->SetValue(static_cast<float>(std::max(0, seconds)));
            SetText(popup->timeText, ProjectUtility::GetTimeStringFormattingShort(std::max(0, seconds)));
          })
          .AddTo(marketingDispose);
    }
    // The start buttons are switched off last, so this holds whatever OnChangeMarketing did to
    // them above.
    KrUtility::SetActiveCheck(moneyMarketingBtn, false);
    KrUtility::SetActiveCheck(moneyDisableBtn, false);
    KrUtility::SetActiveCheck(adsMarketingBtn, false);
    return;
  }
  if (engine::Slider* bar = timeSlider.Get()) bar->SetValue(0);
  // With nothing chosen yet the last toggle is taken: four toggles give position 3. Otherwise the
  // campaign that was chosen stays chosen after it ends.
  const int position = selectBtnIdx == -1 ? static_cast<int>(count) - 1 : selectBtnIdx;
  for (const auto& picker : toggleChildArr)
    if (ChildObjectPicker* p = picker.Get()) {
      KrUtility::SetActiveCheck(p->FindChild(RunKey), false);
      KrUtility::SetActiveCheck(p->FindChild(ActiveKey), false);
    }
  for (const auto& toggle : marketingToggleList)
    if (engine::Toggle* t = toggle.Get()) t->SetInteractable(true);
  if (position >= 0 && position < static_cast<int>(count))
    if (engine::Toggle* t = marketingToggleList[static_cast<size_t>(position)].Get()) {
      // A toggle that is already on would not notify, yet the texts have to go from the remaining
      // time back to the campaign's full length, so the handler is called directly.
      if (t->isOn())
        OnChangeMarketing(position, true);
      else
        t->SetIsOn(true);
    }
}

// Moving from one toggle to another reports an off and an on; only the on selects. The position
// must also have a table row, as it is used to read tdList.
void PopupRecruit::OnChangeMarketing(int position, bool isOn) {
  if (!isOn || position < 0 || position >= static_cast<int>(tdList.size())) return;
  selectBtnIdx = position;
  const School_MarketingData& row = *tdList[static_cast<size_t>(position)];
  SetText(marketingNameText, Localized(row.name()));
  SetText(timeText, ProjectUtility::GetTimeStringFormattingShort(row.time()));
  SetText(personText, std::to_string(row.efficiency_value()) + "%");
  const bool running = IsRunning();
  const bool ads = row.type() == AdsType;
  KrUtility::SetActiveCheck(adsMarketingBtn, ads && !running);
  KrUtility::SetActiveCheck(moneyMarketingBtn, !ads && !running);
  // Hidden here because CheckMarketingBtn, which otherwise decides on this button, returns early
  // for the advertisement row.
  if (ads || running) KrUtility::SetActiveCheck(moneyDisableBtn, false);
  GameRoot* root = Root();
  // The button is kept in its no-ads state until the record leaves -1, which the first start
  // through OnClickAdsMarketingBtn brings about.
  if (AdsButton* button = adsMarketingBtn.Get(); button && root)
    button->SetNoAds(root->UserData().GetRecordValue(Config::RecordKeys::FirstInstagram) == -1);
  if (!ads) CheckMarketingBtn();
}

// The label shows what is left of the daily limit: a limit of 3 with 1 used reads "2/3". The start
// button is checked again only when the changed campaign is the selected one.
void PopupRecruit::OnChangeMarketingCount(int position, int count) {
  if (position < 0 || position >= static_cast<int>(tdList.size())) return;
  const School_MarketingData& row = *tdList[static_cast<size_t>(position)];
  if (position < static_cast<int>(marketingCountList.size()))
    SetText(marketingCountList[static_cast<size_t>(position)],
            std::to_string(row.daily_limit() - count) + "/" + std::to_string(row.daily_limit()));
  if (position == selectBtnIdx) CheckMarketingBtn();
}

// Takes one percent off in whole numbers, with the fraction of that percent dropped: 10 times a
// base of 55 is 550, less 5 gives 545. Below 100 the percent comes to 0 and the price stays as it
// is.
engine::BigInteger PopupRecruit::GetPrice(int value) const {
  const engine::BigInteger p = engine::BigInteger(value) * baseReward;
  return p - p / engine::BigInteger(100);
}

// Repaints the money button for the selected campaign, and is called after a change of selection,
// count, money or gems and after a reset. The timer group is cleared first, so repeated calls
// leave at most one ticking timer.
void PopupRecruit::CheckMarketingBtn() {
  marketingResetDispose.Clear();
  const School_MarketingData* row = SelectedRow();
  GameRoot* root = Root();
  if (!row || !root) return;
  // The advertisement row has no price to show.
  if (row->type() == AdsType) return;
  engine::Button* money = moneyMarketingBtn.Get();
  const bool available = root->MarketingSystem().IsEnableMarketingCount(*row);
  // The currency icon is hidden while the campaign is used up, because priceText then holds the
  // time until the reset.
  KrUtility::SetActiveCheck(goodsImg, available);
  bool interactable = false;
  if (!available) {
    SetText(moneyTitleText, Localized(CoolTimeKey));
    // A true result means that the reset has just happened and TickReset has already run this
    // method again. Going on would paint over that result with the outdated availability. The
    // direct call also shows the time at once instead of a second later.
    if (TickReset()) return;
    {
      engine::Ref<PopupRecruit> self(this);
      engine::FrameTimers::Interval(1.0)
          .Subscribe([self](const int64_t&) {
            if (PopupRecruit* popup = self.Get()) popup->TickReset();
          })
          .AddTo(marketingResetDispose);
    }
  } else {
    Config* config = Config::Instance();
    SetText(moneyTitleText, Localized(StartKey));
    // Money prices scale with the base reward through GetPrice, whereas gem prices are the row's
    // value unchanged.
    if (row->type() == MoneyType) {
      const engine::BigInteger price = GetPrice(row->value());
      interactable = StageMoney() >= price;
      SetText(priceText, KrUtility::CalculateMoneyToShortString(price));
      if (engine::Image* img = goodsImg.Get(); img && config)
        img->SetSprite(config->GetAtlasImg("common", "Common_Icon_Goods_GameMoney").get());
    } else {
      interactable = Gems() >= row->value();
      SetText(priceText, std::to_string(row->value()));
      if (engine::Image* img = goodsImg.Get(); img && config)
        img->SetSprite(config->GetAtlasImg("common", "Common_Icon_Goods_Gem").get());
    }
  }
  // For a used-up campaign interactable is still false, and the disabled look below stays off too,
  // so the button itself is seen, greyed, with the countdown on it.
  if (money) money->SetInteractable(interactable);
  // The disabled look takes the taps of a shown button that cannot start; its handler opens the shortage.
  KrUtility::SetActiveCheck(moneyDisableBtn, Shown(money) && !interactable && available);
}

// Shows the time left until the counts reset, or carries out the reset when it is due. True tells
// the caller that the button was already repainted and that it must stop there.
bool PopupRecruit::TickReset() {
  if (!userData) return false;
  const int64_t ticks = userData->nextResetTime.Ticks() - TimeSystem::GetCurTime().Ticks();
  const int64_t s = ticks / engine::TimeSpan::TicksPerSecond;
  // The test uses ticks and not seconds because the division drops fractions: half a second past
  // the reset gives 0 seconds, which would look as if it were not due yet.
  if (ticks < 0) {
    // The reset has come: the counts went back and the row is priced again.
    if (GameRoot* root = Root()) root->MarketingSystem().ResetCount();
    // The counts are reset before this call, which relies on the row being available again or
    // nextResetTime lying ahead; otherwise the two methods would keep calling each other.
    CheckMarketingBtn();
    return true;
  }
  SetText(priceText, ProjectUtility::GetTimeStringFormattingShort(static_cast<int>(s), true));
  return false;
}

void PopupRecruit::OnClickMoneyMarketingBtn() {
  const School_MarketingData* row = SelectedRow();
  GameRoot* root = Root();
  // One campaign at a time: a start over a running one would replace its end time.
  if (!row || !root || IsRunning() || row->type() == AdsType) return;
  // A limit of -1 means no daily limit and skips the count. With a limit of 3, a count of 3 ends
  // the click here, before any cost is checked.
  if (userData && row->daily_limit() != -1 && selectBtnIdx < static_cast<int>(userData->countList.size())) {
    const auto& count = userData->countList[static_cast<size_t>(selectBtnIdx)];
    if (count && count->Value() >= row->daily_limit()) return;
  }
  // The cost is fixed once, so the amount checked and the amount taken are the same even if values
  // change while the campaign is applied. A type that is neither money nor gems costs 0.
  const engine::BigInteger cost = row->type() == MoneyType ? GetPrice(row->value())
                                  : row->type() == GemType ? engine::BigInteger(row->value())
                                                           : engine::BigInteger(0);
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, row->type(), cost, true)) return;
  root->MarketingSystem().ApplyMarketing(*row);
  root->UserData().SetReward(Config::TypeCurrency, row->type(), engine::BigInteger(0) - cost, true);
  // Remembered for OnHideAfter, which plays the follow-up once the popup is closed.
  startMarketing = true;
  // Only gem payments are logged. Their cost comes straight from the row's int, so narrowing it
  // back to int loses nothing.
  if (row->type() == GemType)
    ProjectUtility::ConsumeCashLog(static_cast<int>(cost.ToInt64()), KrAnalyticsProp::LogCostCashType::Marketing);
}

// Starts the selected campaign without any charge. The running check is needed here as well, since
// this handler is called by the advertisement button and not by a plain click.
void PopupRecruit::OnClickAdsMarketingBtn() {
  const School_MarketingData* row = SelectedRow();
  GameRoot* root = Root();
  if (!row || !root || IsRunning()) return;
  root->MarketingSystem().ApplyMarketing(*row);
  startMarketing = true;
  UserDataSystem& user = root->UserData();
  // The first start moves the record away from -1, which ends the no-ads state for good; the
  // button is told at once, without waiting for the next selection.
  if (user.GetRecordValue(Config::RecordKeys::FirstInstagram) == -1) {
    user.SetRecordValue(Config::RecordKeys::FirstInstagram, 3);
    if (AdsButton* ads = adsMarketingBtn.Get()) ads->SetNoAds(false);
  }
}

void PopupRecruit::OnClickManage() {
  // This popup is hidden before the review opens, so the two are not asked to show together.
  Hide();
  if (GameRoot* root = Root()) root->UISystem().OpenUI<PopupManageReview>();
}

}  // namespace Kestrune
