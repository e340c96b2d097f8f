/*
 * Runs the work cycles of one slot: students enter, a routine advances a clock once a frame, and
 * the room's callback is told when the time is over. Init measures the slot's clip and asks for
 * the floating bars; SetWorkingTime and EnterSlot then prepare a cycle, and one of the
 * WorkingStart calls launches it. A normal cycle can hand over to a catnap routine, which later
 * starts the work again. The routines share coRun as the mark of a busy slot, saveProgress as the
 * starting time and isSleepStudent as the mark of a nap that has been counted.
 */
#include "academy/world/InGameSlot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "academy/world/DirectionField.h"
#include "academy/economy/SleepSystem.h"
#include "academy/world/InGameCatnapProgressUI.h"
#include "academy/world/InGamePath.h"
#include "academy/world/InGameRoomWorkTimeUI.h"
#include "academy/world/InGameStudent.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSlot);
// The student of a point is not listed as a field: EnterSlot fills it at run time.
ENGINE_DEFINE_FIELDS(SlotTrans) { fields.Add("trans", &SlotTrans::trans).Add("direction", &SlotTrans::direction); }
ENGINE_DEFINE_FIELDS(InGameSlot) {
  fields.Add("timeUITrans", &InGameSlot::timeUITrans)
      .Add("SlotProgress", &InGameSlot::SlotProgress)
      .Add("slotAnim", &InGameSlot::slotAnim)
      .Add("slotAnimList", &InGameSlot::slotAnimList)
      .Add("IsFastAni", &InGameSlot::IsFastAni)
      .Add("MaxCount", &InGameSlot::MaxCount);
}

namespace {

// Used both in place of an unusable working time and as the floor for a shortened focus cycle.
constexpr float kMinWorkingTime = 0.5f;
const char* DirName(InGameUnit::Direction dir) { return InGameUnit::DirName(dir); }
constexpr float kFailPoseSeconds = 1.5f;

// Calls the widget only when its state has to change, so repeated requests are harmless. A widget
// that is active but has isHide set counts as hidden and is shown again. A bar that has not been
// loaded is skipped.
template <class T>
void Show(const engine::Ref<T>& widget, bool show) {
  T* w = widget.Get();
  if (!w) return;
  const bool shown = w->gameObject()->activeSelf() && !w->isHide;
  if (shown == show) return;
  if (show)
    w->Show();
  else
    w->Hide();
}

}  // namespace

float InGameSlot::Draw(float min, float max) {
  return services.draw ? services.draw(min, max) : engine::Random::Default().Range(min, max);
}

// The hook wins over the game root. The result is null when there is neither, so callers test it.
SleepSystem* InGameSlot::Sleep() const {
  if (services.sleep) return services.sleep;
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->SleepSystem() : nullptr;
}

ScratchCopies<engine::Ref<InGameStudent>>::Copy InGameSlot::CopyWorkingStudents() const {
  static ScratchCopies<engine::Ref<InGameStudent>> copies;
  return copies.Take(WorkingStudent);
}

// Can run again on the same slot: callback, indices and tuning values are replaced, while the two
// asked flags keep the bars from being loaded twice.
void InGameSlot::Init(int facilityIdx, int slotIdx, std::function<void(int)> workingDone, bool isEnableSleep) {
  nameBuilder_.clear();
  // The buffer is reused for each animation name, so reserving here spares allocations when names
  // are built during play.
  nameBuilder_.reserve(64);
  WorkingDone = std::move(workingDone);
  SlotIdx = slotIdx;
  FacilityIdx = facilityIdx;
  if (const SleepSystem* sleep = Sleep()) sleepDuration = sleep->student_sleep_time;
  GameRoot* root = GameRoot::GetInstance();
  focusValue = root ? DefineExtension::FValue(root->Tables().GetTable<Define>(), "focusmode_decrease_class_time") : 0;
  coRun = {};
  if (engine::Animator* anim = slotAnim.Get()) {
    anim->SetSpeed(animBaseSpeed);
    nextClipDuration = 0;
    // The first clip whose name contains "Action" gives the length that SetWorkingTime fits to the
    // cycle, so Init has to come before SetWorkingTime.
    for (const auto& clip : anim->animationClips())
      if (clip.name.find("Action") != std::string::npos) {
        nextClipDuration = clip.length;
        break;
      }
  }
  engine::Transform* anchor = timeUITrans.Get();
  // Leaving here does not set the asked flags, so a later Init with an anchor and a root can still
  // load the bars.
  if (!anchor || !root) return;
  // Loaded once per slot; shown and hidden from then on.
  engine::Ref<InGameSlot> self(this);
  if (!timeUIAsked_) {
    timeUIAsked_ = true;
    // The load may answer after the slot is gone. The callback therefore holds a Ref instead of a
    // bare this, and destroys a widget that no slot would own.
    root->UISystem().LoadFloatingUI<InGameRoomWorkTimeUI>([self](InGameRoomWorkTimeUI* ui) {
      InGameSlot* s = self.Get();
      if (!s) return ui->Destroy();
      s->timeUI = ui;
      ui->Init(s->timeUITrans.Get());
      KrUtility::SetActiveCheck(ui->gameObject(), false);
    });
  }
  // The catnap and focus bars are loaded together under one flag. In a slot without sleep both
  // stay null, and showing them does nothing.
  if (!isEnableSleep || sleepUIAsked_) return;
  sleepUIAsked_ = true;
  root->UISystem().LoadFloatingUI<InGameCatnapProgressUI>([self](InGameCatnapProgressUI* ui) {
    InGameSlot* s = self.Get();
    if (!s) return ui->Destroy();
    s->sleepUI = ui;
    ui->Init(s->timeUITrans.Get());
    // Waking only moves sleepTimer to its end; RunSleep notices this when it resumes and does the
    // cleaning up itself.
    ui->OnWakeUp = [self] {
      if (InGameSlot* slot = self.Get()) slot->WakeUp();
    };
    s->sleepUIRt = ui->GetButtonRt();
    KrUtility::SetActiveCheck(ui->gameObject(), false);
  });
  root->UISystem().LoadFloatingUI<InGameFocusProgressUI>([self](InGameFocusProgressUI* ui) {
    InGameSlot* s = self.Get();
    if (!s) return ui->Destroy();
    s->focusTimeUi = ui;
    ui->Init(s->timeUITrans.Get());
    KrUtility::SetActiveCheck(ui->gameObject(), false);
  });
}

void InGameSlot::SetRoomName(const std::string& roomName, bool failable) {
  RoomName = roomName;
  isFailable = failable;
  // The two flags exclude each other here: a failable room's animations end in success or fail,
  // and the others carry the facing direction.
  isDirection = !failable;
}

void InGameSlot::SetWorkingTime(float time) {
  // 0 would divide the fitted clip speed by zero and a time that is not a number would never end its cycle.
  workingTime = std::isfinite(time) && time > 0 ? time : kMinWorkingTime;
  // A clip of 2 seconds in a working time of 4 plays at speed 0.5, so it runs through once per
  // cycle.
  if (slotAnim.Get() && IsFastAni) animFastSpeed = nextClipDuration / workingTime;
}

bool InGameSlot::IsEmpty() const { return static_cast<int>(WorkingStudent.size()) < MaxCount; }

void InGameSlot::EnterSlot(InGameStudent* student, int transIdx) {
  if (!IsEmpty() || !student) return;
  WorkingStudent.emplace_back(student);
  // With an index outside the list the student still takes up a place in the slot but stands at no
  // point, so PlayWorkingAnis, which walks the points, does not reach it.
  if (transIdx >= 0 && transIdx < static_cast<int>(SlotProgress.size()))
    SlotProgress[static_cast<size_t>(transIdx)].student = student;
}

// A student is held in two places, the working list and its standing point, and both have to let
// go of it.
void InGameSlot::RemoveStudent(InGameStudent* student) {
  std::erase_if(WorkingStudent, [student](const engine::Ref<InGameStudent>& s) { return s.Get() == student; });
  for (SlotTrans& point : SlotProgress)
    if (point.student.Get() == student) point.student = nullptr;
}

void InGameSlot::ClearSlot() {
  WorkingStudent.clear();
  for (SlotTrans& point : SlotProgress) point.student = nullptr;
}

engine::Transform* InGameSlot::GetProgressTransform(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(SlotProgress.size())) return nullptr;
  return SlotProgress[static_cast<size_t>(idx)].trans.Get();
}

// The result refers to the shared name buffer and holds only until the next name is built. A
// failable room "Study" gives "Study_Fail" for a student without success; a directional room gets
// its direction after an underscore, then the suffix if one is passed.
const std::string& InGameSlot::WorkingAniName(const SlotTrans& point, const char* suffix) {
  nameBuilder_.assign(RoomName);
  if (isDirection) {
    nameBuilder_ += '_';
    nameBuilder_ += DirName(point.direction);
  }
  if (suffix) {
    nameBuilder_ += suffix;
  } else if (isFailable) {
    const InGameStudent* s = point.student.Get();
    nameBuilder_ += s && s->IsStudySuccess ? "_Success" : "_Fail";
  }
  return nameBuilder_;
}

void InGameSlot::PlayWorkingAnis(const char* suffix) {
  for (const SlotTrans& point : SlotProgress)
    if (InGameStudent* s = point.student.Get()) s->PlayAni(WorkingAniName(point, suffix), animFastSpeed);
}

void InGameSlot::PlaySlotAnis(bool working, bool success, float duration) {
  if (engine::Animator* anim = slotAnim.Get()) {
    anim->SetSpeed(working ? animFastSpeed : animBaseSpeed);
    if (working) {
      // Starts the clip where the restored progress puts it: 3 seconds done of 10 starts it at 0.3
      // of its length.
      anim->Play(slotClipName, 0, duration > 0 ? std::clamp(saveProgress / duration, 0.0f, 1.0f) : 0.0f);
    } else {
      anim->Play(slotIdleName);
    }
  }
  for (const auto& ref : slotAnimList)
    if (engine::Animator* a = ref.Get()) a->Play(!working ? slotIdleName : success ? "Success" : "Fail");
}

// Returns the slot's objects to idle and its students to their moving animation; the end of a
// normal, focus or lane cycle goes through here.
void InGameSlot::FinishAnis() {
  PlaySlotAnis(false, false, 0);
  for (const auto& ref : WorkingStudent)
    if (InGameStudent* s = ref.Get()) s->PlayMove();
}

void InGameSlot::ShowTimeUI(bool show) { Show(timeUI, show); }
void InGameSlot::ShowFocusUI(bool show) { Show(focusTimeUi, show); }
void InGameSlot::ShowSleepUI(bool show) { Show(sleepUI, show); }

void InGameSlot::PlayAni(const std::string& aniName) {
  engine::Animator* anim = slotAnim.Get();
  if (!anim) return;
  anim->SetSpeed(animFastSpeed);
  anim->Play(aniName, 0, 0.0f);
}

void InGameSlot::WorkingStart(bool isSleepEnable) {
  if (WorkingStudent.empty()) return;
  // A second start during a cycle must not launch another routine, since two clocks would then
  // drive the same students and bar.
  if (coRun.IsRunning()) {
    PlayWorkingAnis();
    return;
  }
  isSleepStudent = false;
  SleepSystem* sleep = Sleep();
  GameRoot* root = GameRoot::GetInstance();
  // Without a hook and without a game root a tutorial counts as not cleared, so no nap is planned.
  auto cleared = [root](int key) {
    if (services.isClearTuto) return services.isClearTuto(key);
    return root && root->TutorialSystem().IsClearTuto(key);
  };
  const bool popupsDone =
      services.initPopupDone ? services.initPopupDone() : root && root->InGameSystem().InitPopupDone;
  if (isSleepEnable && sleep && sleep->IsSleepCountEnable(FacilityIdx) && popupsDone && cleared(Tuto_SuccessPercent)) {
    float r = Draw(1.0f, 100.0f);
    // Until the sleep tutorial is cleared, chance is replaced: 0 brings a nap for a percentage
    // above 0, and 100 while that tutorial is running prevents one for percentages up to 100.
    if (!cleared(Tuto_Sleep)) {
      const bool running = services.isActiveTuto ? services.isActiveTuto(Tuto_Sleep)
                                                 : root && root->TutorialSystem().IsActive(Tuto_Sleep);
      r = running ? 100.0f : 0.0f;
    }
    // With a percentage of 10, a draw of 7 plans a nap and a draw of 12 does not.
    isSleepStudent = r < sleep->student_sleep_percent;
    if (isSleepStudent) {
      sleepStartTime = Draw(1.0f, workingTime - 0.3f);
      // The count is taken when the nap is planned, not when it begins, so other slots already see
      // it. ReleaseSleep gives it back.
      sleep->AddSleepCount(FacilityIdx, 1);
    }
  }
  coRun = StartCoroutine(RunWork(workingTime, false));
}

void InGameSlot::WorkingStartFocus() {
  if (WorkingStudent.empty() || coRun.IsRunning()) return;
  isSleepStudent = false;
  coRun = StartCoroutine(RunWork(workingTime, true));
}

// The lane has no nap: RunLane does not look at isSleepStudent.
void InGameSlot::WorkingStartPromoteField(InGamePath* path) {
  if (WorkingStudent.empty() || coRun.IsRunning()) return;
  coRun = StartCoroutine(RunLane(workingTime, path));
}

engine::Routine InGameSlot::RunWork(float duration, bool focus) {
  // A cycle of 10 seconds with a focusValue of 30 lasts 7 seconds; with 100 it lasts half a
  // second. The upper bound keeps a negative value from lengthening it.
  if (focus) duration = std::clamp(duration * (1.0f - focusValue / 100.0f), kMinWorkingTime, duration);
  // A restored progress below 0 or not a number starts from the beginning.
  if (!std::isfinite(saveProgress) || saveProgress < 0) saveProgress = 0;
  const char* suffix = focus ? "_Success" : nullptr;
  if (focus)
    ShowFocusUI(true);
  else
    ShowTimeUI(true);
  PlayWorkingAnis(suffix);
  const InGameStudent* first = WorkingStudent.empty() ? nullptr : WorkingStudent.front().Get();
  PlaySlotAnis(true, focus || !first || first->IsStudySuccess, duration);
  float t = saveProgress;
  IsSlotRunning = true;
  while (true) {
    // The end is tested before the pause and the bar update, so a restored progress beyond the
    // duration completes without another frame of work.
    if (t > duration) {
      if (focus)
        ShowFocusUI(false);
      else
        ShowTimeUI(false);
      FinishAnis();
      // A nap planned past the cycle's end never starts: its count goes back.
      ReleaseSleep();
      // The slot's state is reset before the callback. With coRun still set, a WorkingStart made
      // by the room would only replay animations, and an old saveProgress would shorten the next
      // cycle.
      coRun = {};
      IsSlotRunning = false;
      saveProgress = 0;
      // Last: the room's completion may start the next cycle of this slot. Called from a local (a copy would
      // allocate: the rooms' handlers hold a Ref), since the handler may set a new one; when it did not, the
      // handler goes back.
      if (WorkingDone) {
        std::function<void(int)> done = std::move(WorkingDone);
        // A moved-from function is left in an unspecified state; the explicit null makes the test
        // after the call tell whether the handler set a new one.
        WorkingDone = nullptr;
        done(SlotIdx);
        if (!WorkingDone) WorkingDone = std::move(done);
      }
      co_return;
    }
    while (TutorialSystem::tutorialStop) co_await engine::WaitNextFrame();
    if (focus) {
      if (InGameFocusProgressUI* ui = focusTimeUi.Get()) ui->SetProgress(t, duration);
    } else if (InGameRoomWorkTimeUI* ui = timeUI.Get()) {
      ui->SetProgress(t, duration);
    }
    for (const auto& ref : WorkingStudent)
      if (InGameStudent* s = ref.Get()) s->progressTime = t;
    // The nap takes over coRun and this routine ends, so the room's callback waits for the cycle
    // that follows the nap.
    if (!focus && isSleepStudent && t >= sleepStartTime) {
      ShowTimeUI(false);
      SleepStart();
      co_return;
    }
    co_await engine::WaitNextFrame();
    t += engine::Time::deltaTime();
  }
}

void InGameSlot::SleepStart() {
  coRun = {};
  if (SleepSystem* sleep = Sleep()) {
    sleep->AddSleepSlot(sleepUIRt);
    // Remembers that the button was handed over, so releasing a nap that was planned but did not
    // begin removes no marker.
    sleepRegistered_ = true;
  }
  coRun = StartCoroutine(RunSleep());
}

// Plays the sleeping pose, sound and bar until the nap times out or WakeUp ends it, then gives the
// nap back and restarts the work.
engine::Routine InGameSlot::RunSleep() {
  for (const SlotTrans& point : SlotProgress)
    if (InGameStudent* s = point.student.Get()) {
      nameBuilder_.assign("Sleep_");
      nameBuilder_ += DirName(point.direction);
      s->PlayAni(nameBuilder_, animBaseSpeed);
    }
  PlaySlotAnis(false, false, 0);
  // The key as a string made once: a nap starts often on a busy map.
  static const std::string sleepKey(sleepSound);
  if (SoundPlayer* sound = SoundPlayer::Instance())
    sleepSoundSource = sound->PlayAndGetSpaceSound(sleepKey, true, transform());
  ShowSleepUI(true);
  sleepTimer = 0;
  // A negative length such as -1 has no countdown: the timer rests at 0 until WakeUp copies -1
  // into it. The exact comparison works because the same value is assigned, not computed.
  if (sleepDuration < 0) {
    if (InGameCatnapProgressUI* ui = sleepUI.Get()) ui->SetProgress(1, 1);
    while (sleepTimer != sleepDuration) co_await engine::WaitNextFrame();
  } else {
    // In a nap of 5 seconds, waking at 2 sets the timer to 5, and the next frame's time carries it
    // past the limit.
    while (sleepTimer <= sleepDuration) {
      while (TutorialSystem::tutorialStop || TutorialSystem::tutorialSleepStop) co_await engine::WaitNextFrame();
      if (InGameCatnapProgressUI* ui = sleepUI.Get()) ui->SetProgress(sleepTimer, sleepDuration);
      co_await engine::WaitNextFrame();
      sleepTimer += engine::Time::deltaTime();
    }
  }
  // Has to come before WorkingStart, which clears isSleepStudent; after that ReleaseSleep would
  // return early and the count and marker would stay taken.
  ReleaseSleep();
  ShowSleepUI(false);
  // Cleared so that WorkingStart sees an idle slot and launches a new routine.
  coRun = {};
  PlayWorkingAnis();
  // Passing false rules out a second nap. The new cycle begins at saveProgress, which the nap does
  // not touch.
  WorkingStart(false);
}

void InGameSlot::ReleaseSleep() {
  // The flag makes this safe to repeat: the count goes back once per nap, however many paths call
  // it.
  if (!isSleepStudent) return;
  isSleepStudent = false;
  if (SleepSystem* sleep = Sleep()) {
    if (sleepRegistered_) sleep->RemoveSleepSlot(sleepUIRt);
    sleep->AddSleepCount(FacilityIdx, -1);
  }
  sleepRegistered_ = false;
  if (engine::AudioSource* source = sleepSoundSource.Get()) source->Stop();
  sleepSoundSource = nullptr;
}

// Moves the students along the path as the clock runs. A student without success is stopped at a
// random moment, shows the fail pose and is set at the lane's end. The path is a by-value
// parameter and lives in the coroutine's frame, so the lambda's reference to it holds across
// frames.
engine::Routine InGameSlot::RunLane(float duration, engine::Ref<InGamePath> path) {
  if (!std::isfinite(saveProgress) || saveProgress < 0) saveProgress = 0;
  ShowTimeUI(true);
  float cutTime = std::numeric_limits<float>::max();
  for (const SlotTrans& point : SlotProgress) {
    InGameStudent* s = point.student.Get();
    if (!s) continue;
    // The bar leaves the slot's anchor and follows the student; untrack brings it back.
    if (InGameRoomWorkTimeUI* ui = timeUI.Get()) {
      ui->Init(s->GetProgressTrans());
      ui->SetTracking(true);
    }
    s->PlayAni(WorkingAniName(point, "_Success"), animFastSpeed);
    // For 10 seconds of work the cut falls between 1.5 and 8.5. The inner max keeps the range from
    // turning round in short cycles: for 2 seconds it is exactly 1.5. With success throughout,
    // cutTime stays out of reach.
    if (!s->IsStudySuccess) cutTime = Draw(1.5f, std::max(1.5f, workingTime - 1.5f));
  }
  const InGameStudent* first = WorkingStudent.empty() ? nullptr : WorkingStudent.front().Get();
  PlaySlotAnis(true, !first || first->IsStudySuccess, duration);
  // Turning mirrors the students' x scale, so the first student's original scale is kept and given
  // to all of them at the end.
  const engine::Vector3 scale = first ? first->transform()->localScale() : engine::Vector3{1, 1, 1};
  auto at = [&path](float ratio) {
    const InGamePath* lane = path.Get();
    return lane ? lane->GetPathByRatio(std::min(ratio, 1.0f), engine::EndOfPathInstruction::Stop) : engine::Vector3{};
  };
  float t = saveProgress;
  engine::Vector3 last = at(t / duration);
  // Looks a thousandth of the lane ahead to learn the first direction. Nothing is mirrored here;
  // only later changes of direction turn the students.
  bool right = at(t / duration + 0.001f).x > last.x;
  auto restore = [&] {
    for (const auto& ref : WorkingStudent)
      if (InGameStudent* s = ref.Get()) s->transform()->SetLocalScale(scale);
  };
  // The anchor is restored along with hiding, or the next normal cycle would show its bar at the
  // student who walked the lane.
  auto untrack = [this] {
    if (InGameRoomWorkTimeUI* ui = timeUI.Get()) {
      ui->Init(timeUITrans.Get());
      ui->SetTracking(false);
    }
    ShowTimeUI(false);
  };
  while (true) {
    if (t > duration) {
      untrack();
      FinishAnis();
      restore();
      coRun = {};
      saveProgress = 0;
      // Calls a copy, so the handler may replace WorkingDone while it runs.
      if (auto done = WorkingDone) done(SlotIdx);
      co_return;
    }
    while (TutorialSystem::tutorialStop) co_await engine::WaitNextFrame();
    if (InGameRoomWorkTimeUI* ui = timeUI.Get()) ui->SetProgress(t, duration);
    const engine::Vector3 pos = at(t / duration);
    // One facing for the lane: every student on it turns together.
    const bool turn = (!right && pos.x > last.x) || (right && pos.x < last.x);
    if (turn) right = !right;
    for (const auto& ref : WorkingStudent) {
      InGameStudent* s = ref.Get();
      if (!s) continue;
      engine::Transform* tr = s->transform();
      tr->SetPosition(pos);
      if (turn) {
        engine::Vector3 mirrored = tr->localScale();
        mirrored.x = -mirrored.x;
        tr->SetLocalScale(mirrored);
      }
      s->progressTime = t;
    }
    last = pos;
    if (t >= cutTime) {
      untrack();
      PlaySlotAnis(false, false, 0);
      PlayWorkingAnis("_Fail");
      // coRun stays set during the pose, so the slot counts as running and cannot be started anew
      // until the students have been placed at the end.
      co_await engine::WaitForSeconds(kFailPoseSeconds);
      for (const auto& ref : WorkingStudent)
        if (InGameStudent* s = ref.Get()) {
          s->PlayMove();
          s->transform()->SetPosition(at(1.0f));
        }
      restore();
      saveProgress = 0;
      coRun = {};
      if (auto done = WorkingDone) done(SlotIdx);
      co_return;
    }
    co_await engine::WaitNextFrame();
    t += engine::Time::deltaTime();
  }
}

void InGameSlot::OnDestroy() {
  // The routine is stopped first, so that it cannot resume and use the bars destroyed below.
  StopCoroutine(coRun);
  coRun = {};
  // A planned or running nap gives back what it took, so the academy's nap limit is not used up for good.
  ReleaseSleep();
  IsSlotRunning = false;
  // The widgets are this slot's alone: none stays over a slot that is gone.
  if (InGameRoomWorkTimeUI* ui = timeUI.Get()) ui->Destroy();
  if (InGameCatnapProgressUI* ui = sleepUI.Get()) ui->Destroy();
  if (InGameFocusProgressUI* ui = focusTimeUi.Get()) ui->Destroy();
}

}  // namespace Kestrune
