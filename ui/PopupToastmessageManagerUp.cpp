/*
 * Shows what a manager's level-up changed, by comparing a before and an after record. Show() works
 * out which lines changed, sets the old values and then lets UIBase open the popup. OnShowAfter()
 * starts PlayStatString(), which animates the changed lines and hides the popup. The change flags
 * and the now/next values written by Show() are what the routine reads later, so they must be set
 * before the popup finishes opening. OnDisable() stops the tweens, and OnHideAfter() hands over to
 * the attached close action.
 */
#include "ui/PopupToastmessageManagerUp.h"

#include <memory>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupToastmessageManagerUp);
ENGINE_DEFINE_FIELDS(PopupToastmessageManagerUp) {
  using T = PopupToastmessageManagerUp;
  fields.Add("classRoot", &T::classRoot)
      .Add("nowClass", &T::nowClass)
      .Add("nextClass", &T::nextClass)
      .Add("arrowClass", &T::arrowClass)
      .Add("seatRoot", &T::seatRoot)
      .Add("nextSeat", &T::nextSeat)
      .Add("sleepRoot", &T::sleepRoot)
      .Add("nextSleep", &T::nextSleep);
}

namespace {

void Write(engine::Text* text, int value) {
  if (text) text->SetText(std::to_string(value));
}

// Counts `text` from `from` to `to`, the final value written again at the end.
engine::Tween CountUp(engine::Text* text, int from, int to) {
  // The running value lives in a shared int because the getter and setter are separate closures
  // that both outlast this call. The text is held as a Ref, so each write looks it up again and
  // Write() skips it when it is gone.
  auto value = std::make_shared<int>(from);
  engine::Ref<engine::Text> target(text);
  return engine::Tweens::To([value] { return *value; },
                           [value, target](int v) {
                             *value = v;
                             Write(target.Get(), v);
                           },
                           to, PopupToastmessageManagerUp::TweenSeconds)
      .SetEase(engine::Ease::OutCubic)
      .OnComplete([target, to] { Write(target.Get(), to); });
}

}  // namespace

void PopupToastmessageManagerUp::Show(const std::vector<ManagerStatInfo>& list, const std::string& examName,
                                      const std::string& className) {
  (void)examName;
  statList = list;
  // Without a pair to compare, the flags are cleared and every line is hidden. If the popup is
  // already open it closes here; otherwise closeAtShow_ makes OnShowAfter() close it as soon as it
  // has opened.
  if (list.size() < 2) {
    changeSeat = changeSleep = changeClass = false;
    KrUtility::SetActiveCheck(classRoot.Get(), false);
    KrUtility::SetActiveCheck(seatRoot.Get(), false);
    KrUtility::SetActiveCheck(sleepRoot.Get(), false);
    closeAtShow_ = true;
    if (IsShowDone()) Hide();
    return;
  }
  closeAtShow_ = false;
  const ManagerStatInfo& before = list[0];
  const ManagerStatInfo& after = list[1];
  // Seats and sleep count as changed only when the new value is above zero, so a drop from 2 to 0
  // shows no line. Class success has no such condition: any difference shows it.
  changeSeat = before.AddSeat != after.AddSeat && after.AddSeat > 0;
  changeSleep = before.Sleep != after.Sleep && after.Sleep > 0;
  changeClass = before.ClassSuccess != after.ClassSuccess;
  KrUtility::SetActiveCheck(sleepRoot.Get(), changeSleep);
  KrUtility::SetActiveCheck(classRoot.Get(), changeClass);
  if (engine::Text* t = nowClass.Get()) KrUtility::SetActiveCheck(t->gameObject(), changeClass);
  // The new class value and the arrow start hidden even when the class line is shown;
  // PlayStatString() reveals them in turn.
  if (engine::Text* t = nextClass.Get()) KrUtility::SetActiveCheck(t->gameObject(), false);
  KrUtility::SetActiveCheck(arrowClass.Get(), false);
  KrUtility::SetActiveCheck(seatRoot.Get(), changeSeat);
  nowValue = before.ClassSuccess;
  nextValue = after.ClassSuccess;
  Write(nowClass.Get(), nowValue);
  Write(nextClass.Get(), nextValue);
  nowSeatValue = before.AddSeat;
  nextSeatValue = after.AddSeat;
  // The seat line has a single text, so it starts at the old value and is later counted up in
  // place.
  Write(nextSeat.Get(), nowSeatValue);
  if (changeSleep)
    if (engine::Text* t = nextSleep.Get()) t->SetText(LocalizeExtension::GetString(Config::Localize(), className));
  UIBase::Show();
}

void PopupToastmessageManagerUp::OnShowAfter() {
  UIBase::OnShowAfter();
  if (closeAtShow_) {
    Hide();
    return;
  }
  // A handle that is still set means the sequence is already running, so a second call does not
  // start another one.
  if (!coPlayStatString) coPlayStatString = StartCoroutine(PlayStatString());
}

engine::Routine PopupToastmessageManagerUp::PlayStatString() {
  // The popup can be destroyed during any of the waits, so self is checked after each one before a
  // member is touched.
  engine::Ref<PopupToastmessageManagerUp> self(this);
  // With the header's times, a class change takes 0.5 + 0.3 + 0.1 + 0.3 + 0.2 = 1.4 seconds. A
  // seat change alone takes 0.5 + 0.3 + 0.2 = 1.0, and a sleep change alone 0.7.
  co_await engine::WaitForSeconds(FirstWait);
  if (!self) co_return;
  bool counting = false;
  if (changeClass) {
    if (engine::GameObject* arrow = arrowClass.Get()) {
      KrUtility::SetActiveCheck(arrow, true);
      const engine::Vector3 scale = arrow->transform()->localScale();
      // The arrow is flattened to zero width first so that the tween has something to grow from;
      // its height and depth are kept.
      arrow->transform()->SetLocalScale({0, scale.y, scale.z});
      arrowTween_ = engine::TweenScaleX(arrow->transform(), 1, TweenSeconds).SetEase(engine::Ease::InOutBack);
      co_await arrowTween_.WaitForCompletion();
      if (!self) co_return;
    }
    co_await engine::WaitForSeconds(ArrowPause);
    if (!self) co_return;
    if (engine::Text* t = nextClass.Get()) KrUtility::SetActiveCheck(t->gameObject(), true);
    classTween_ = CountUp(nextClass.Get(), nowValue, nextValue);
    counting = true;
  }
  if (changeSeat) {
    seatTween_ = CountUp(nextSeat.Get(), nowSeatValue, nextSeatValue);
    counting = true;
  }
  if (counting) {
    // Both counts run at the same time, so waiting for one and then the other ends with the later
    // of the two. A tween that was not started or has already ended is skipped.
    if (classTween_.IsActive()) co_await classTween_.WaitForCompletion();
    if (!self) co_return;
    if (seatTween_.IsActive()) co_await seatTween_.WaitForCompletion();
    if (!self) co_return;
  }
  co_await engine::WaitForSeconds(LastWait);
  if (!self) co_return;
  // The handle is cleared before hiding so that the next opening can start the sequence again.
  coPlayStatString = {};
  Hide();
}

void PopupToastmessageManagerUp::OnDisable() {
  // A popup disabled halfway must not keep animating its texts and arrow, and an empty handle lets
  // OnShowAfter() start afresh.
  arrowTween_.Kill();
  classTween_.Kill();
  seatTween_.Kill();
  coPlayStatString = {};
  UIBase::OnDisable();
}

void PopupToastmessageManagerUp::OnHideAfter() {
  // The base call may destroy this popup, so the Ref is checked before OnUIHide is read.
  engine::Ref<PopupToastmessageManagerUp> self(this);
  UIBase::OnHideAfter();
  if (!self) return;
  UIAction hide = OnUIHide.Take();
  hide.Invoke();
}

}  // namespace Kestrune
