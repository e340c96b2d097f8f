// The class panel's success rate: the coloured rate, the count of the room's recent successful lessons, the
// low-success toast, the students' complaints and the rolling rise after a manager upgrade.
#include <memory>
#include <string>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

namespace {

constexpr int kManagerTutorial = TutorialSystem::Tuto_SuccessPercent;
// The stage whose first low rate introduces the managers.
constexpr int kManagerTutorialStage = 2;
constexpr float kRiseSeconds = 0.25f;

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// A rate to roll through: one digit while the end is below 10, two otherwise.
int RollingRate(int end) {
  // The digit count follows the end, not the start: an end of 7 rolls through one-digit numbers,
  // an end of 92 or 100 through two-digit ones.
  engine::Random& random = engine::Random::Default();
  return end < 10 ? random.Range(1, 10) : random.Range(10, 99);
}

}  // namespace

void PopupBottomClass::OnChangeSuccessProp(int value) {
  // While a rise is pending the widget keeps the old rate, because ShowSuccessUpgrade has to start
  // from it. The tutorial check and the toast below still run for the new value.
  if (!isUpgrade)
    if (UISuccessRate* rate = successRate.Get()) rate->ChangeValue(value);
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd) return;
  TutorialSystem& tutorials = root->TutorialSystem();
  const UserDataMain* main = root->UserData().mainData.get();
  if (value <= 99 && main && main->CurStageIdx == kManagerTutorialStage && !tutorials.IsClearTuto(kManagerTutorial) &&
      !tutorials.IsActive(kManagerTutorial)) {
    KrUtility::SetActiveCheck(managerRoot, true);
    KrUtility::SetActiveCheck(noManagerRoot, false);
    if (ItemClassManager* manager = managerBtn.Get()) KrUtility::SetActiveCheck(manager->gameObject(), true);
    KrUtility::SetActiveCheck(successHelpBtn, true);
    // The reference is taken before StartTutorial, and members are touched afterwards only if it
    // still holds; if the panel went away during the call, the toast is skipped too.
    engine::Ref<PopupBottomClass> self(this);
    tutorials.StartTutorial(kManagerTutorial, false);
    if (!self) return;
    // Bound again: with the tutorial active the slot shows its buttons.
    if (ItemClassManager* manager = managerBtn.Get()) manager->Init(infoTd->manager_index());
  }
  // The toast takes the rate from userData rather than from value, so successProp has to hold the
  // new rate by the time this runs.
  ShowSuccessToast();
}

void PopupBottomClass::InitSuccessRate() {
  GameRoot* root = GameRoot::GetInstance();
  const bool open = root && root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager);
  if (engine::Text* text = successRateText.Get()) KrUtility::SetActiveCheck(text->gameObject(), open);
  for (const engine::Ref<engine::GameObject>& object : successRateObj) KrUtility::SetActiveCheck(object, open);
  if (!open) return;
  InGameRoomClass* room = ProjectUtility::GetClassRoom(classIdx);
  if (!room) return;
  // Each handler gets one number from its own property and reads the other from the room, so a
  // change of either redraws the whole counter. Both do nothing once the panel or the room is
  // gone.
  engine::Ref<PopupBottomClass> self(this);
  engine::Ref<InGameRoomClass> roomRef(room);
  room->successMaxProp
      .Subscribe([self, roomRef](const int& max) {
        PopupBottomClass* panel = self.Get();
        const InGameRoomClass* r = roomRef.Get();
        if (panel && r) panel->SetSuccessRate(r->successCountProp.Value(), max);
      })
      .AddTo(disposables);
  room->successCountProp
      .Subscribe([self, roomRef](const int& count) {
        PopupBottomClass* panel = self.Get();
        const InGameRoomClass* r = roomRef.Get();
        if (panel && r) panel->SetSuccessRate(count, r->successMaxProp.Value());
      })
      .AddTo(disposables);
}

void PopupBottomClass::SetSuccessRate(int count, int max) {
  SetText(successRateText, engine::CompositeFormatter::Format("{0}/{1}", count, max));
  // No results yet reads as a full bar.
  const bool none = max <= 0;
  // With max 0 the label still reads the raw count, for example 0/0, while bar and icon work with
  // 1 of 1, that is 100 percent. This also keeps the division below away from zero.
  const float shownMax = none ? 1.0f : static_cast<float>(max);
  const float shownValue = none ? 1.0f : static_cast<float>(count);
  if (engine::Slider* slider = successRateSlider.Get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(shownMax);
    slider->SetValueWithoutNotify(shownValue);
  }
  const double percent = static_cast<double>(shownValue) / static_cast<double>(shownMax) * 100.0;
  // Both limits belong to the outer icons: a percentage equal to the first gets icon 01, one equal
  // to the third gets icon 03, and what lies strictly between gets icon 02.
  const char* icon = percent >= StageSupportManager::class_success_color_01   ? "Common_Icon_Manage_Icon_01"
                     : percent <= StageSupportManager::class_success_color_03 ? "Common_Icon_Manage_Icon_03"
                                                                              : "Common_Icon_Manage_Icon_02";
  if (engine::Image* image = successRateIcon.Get())
    if (Config* config = Config::Instance())
      if (auto sprite = config->GetAtlasImg("common", icon)) image->SetSprite(sprite.get());
}

void PopupBottomClass::ShowSuccessToast() {
  GameRoot* root = GameRoot::GetInstance();
  bool show = false;
  const int rate = userData ? userData->successProp.Value() : -1;
  if (root && infoTd && rate >= 0 && rate < class_low_success_student_toast) {
    const ManagerSystem& managers = root->ManagerSystem();
    const int manager = infoTd->manager_index();
    const std::shared_ptr<ManagerData> data = managers.GetManagerData(manager);
    const Manager_InfoData* info = managers.GetManagerInfoTd(manager);
    if (!data || !info) {
      engine::Log::Warning("PopupBottomClass: {} for manager {} of class {}; no low-success toast",
                           info ? "the player has no record" : "table Manager_Info has no row", manager, classIdx);
    } else if (data->level.Value() < info->max_level()) {
      const int level = data->level.Value();
      // The rate is taken to contain the stat of the current manager level, so a higher level adds
      // the difference to it. With rate 70, threshold 85 and stats 10, 18 and 26 for levels 3, 4
      // and 5, level 4 gives 78 and level 5 gives 86, so the toast names level 5 and 86.
      const int base = managers.GetManagerStat(ManagerStat::ClassSuccess, manager, level);
      int projected = rate;
      int lv = level + 1;
      while (lv <= info->max_level()) {
        const int stat = managers.GetManagerStat(ManagerStat::ClassSuccess, manager, lv);
        if (stat == 0) break;
        projected = rate + stat - base;
        if (projected >= class_low_success_student_toast) break;
        ++lv;
      }
      // Even the last level falls short: the toast names that level with what it reaches.
      if (lv > info->max_level()) lv = info->max_level();
      SetText(toastTextFront, engine::CompositeFormatter::Format(
                                  "{0} {1}", LocalizeExtension::GetString(Config::Localize(), "str_level"), lv));
      SetText(toastTextBack, LocalizeExtension::GetFormat(Config::Localize(), "str_percent_noplus",
                                                          projected < 100 ? projected : 100));
      show = true;
    }
  }
  // Each case without a toast falls through to here with show still false, so a toast left from an
  // earlier rate is taken down.
  KrUtility::SetActiveCheck(toastObj, show);
}

void PopupBottomClass::CheckSuccessFeedback() {
  if (userData && userData->successProp.Value() <= class_low_success_student_toast) PlayStudentFeedback();
}

void PopupBottomClass::PlayStudentFeedback() {
  GameRoot* root = GameRoot::GetInstance();
  InGameRoomClass* room = ProjectUtility::GetClassRoom(classIdx);
  if (!root || !room) return;
  room->StartCheckDistance();
  for (InGameStudent* student : room->GetRandomStudent()) root->FeedbackSystem().PlaySuccessRateDown(student, classIdx);
}

// The callback is taken by value, so it lives in the coroutine's own frame until the wait is over;
// a reference could dangle by then.
engine::Routine PopupBottomClass::WaitStudentFeedback(std::function<void()> callback) {
  co_await engine::WaitForSeconds(FeedbackSystem::student_feedback_bubble_time);
  if (callback) callback();
}

// ---- The rise after a manager upgrade

void PopupBottomClass::SetShowUpgrade() {
  // Several upgrades during one visit to the popup make one rise: the first call keeps the
  // starting rate and later ones return here. It has to run before the new rate is written, or
  // start and end would be equal. Going from 70 over 75 to 80 rolls from 70 to 80.
  if (isUpgrade) return;
  isUpgrade = true;
  if (prevRate < 0 && userData) prevRate = userData->successProp.Value();
}

void PopupBottomClass::ShowSuccessUpgrade() {
  // The flag is cleared first, so rate changes from now on reach the widget directly again;
  // prevRate stays until ChangeSuccessRate uses it up.
  isUpgrade = false;
  if (UISuccessRate* rate = successRate.Get()) rate->ChangeValue(prevRate);
  if (engine::Animator* animator = successUpgradeAnim.Get()) {
    animator->Play("RateUp", -1, 0.0f);
  } else {
    // Nothing would ever roll the rate on: the widget must not stay on the old one.
    ChangeSuccessRate();
  }
}

void PopupBottomClass::ChangeSuccessRate() {
  if (!userData) return;
  const int end = userData->successProp.Value();
  const int start = prevRate >= 0 ? prevRate : end;
  // The starting rate is used once. Back at -1, it lets the next SetShowUpgrade record a new one.
  prevRate = -1;
  riseTween_.Kill();
  engine::Ref<PopupBottomClass> self(this);
  // The tween calls its getter and setter after this method has returned, so the value lives in
  // shared storage. It is not displayed itself: the tween acts as a clock, and each update shows a
  // fresh number from RollingRate.
  auto current = std::make_shared<int>(start);
  engine::Tween roll = engine::Tweens::To([current] { return *current; },
                                          [current](int v) { *current = v; }, end, kRiseSeconds)
                           .SetEase(engine::Ease::OutBounce)
                           .OnUpdate([self, end] {
                             PopupBottomClass* panel = self.Get();
                             if (UISuccessRate* rate = panel ? panel->successRate.Get() : nullptr)
                               rate->ChangeValue(RollingRate(end));
                           });
  riseTween_ = engine::Tweens::MakeSequence();
  riseTween_.Append(roll)
      .AppendCallback([self] {
        // The rate is read again instead of using end, so a change during the roll is shown as
        // well, and the last random number is replaced by the real one.
        PopupBottomClass* panel = self.Get();
        if (!panel || !panel->userData) return;
        if (UISuccessRate* rate = panel->successRate.Get()) rate->ChangeValue(panel->userData->successProp.Value());
      })
      .SetTarget(this);
}

void PopupBottomClass::ResetRise() {
  isUpgrade = false;
  prevRate = -1;
  riseTween_.Kill();
}

}  // namespace Kestrune
