#pragma once

#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

// The toast of a manager's level-up: the lines of the class stats that changed. The class-success line shows
// the old value, grows its arrow and counts up to the new one; the seat line counts up; the sleep line names
// the class. It closes itself when the counting is over.
class PopupToastmessageManagerUp : public UIBase {
  ENGINE_TYPE(PopupToastmessageManagerUp, UIBase)
  ENGINE_FIELDS(PopupToastmessageManagerUp)

 public:
  KR_UI_PATH(PopupToastmessageManagerUp);
  static constexpr float FirstWait = 0.5f;
  static constexpr float TweenSeconds = 0.3f;
  static constexpr float ArrowPause = 0.1f;
  static constexpr float LastWait = 0.2f;

  engine::Ref<engine::GameObject> classRoot;
  engine::Ref<engine::Text> nowClass;
  engine::Ref<engine::Text> nextClass;
  engine::Ref<engine::GameObject> arrowClass;
  engine::Ref<engine::GameObject> seatRoot;
  engine::Ref<engine::Text> nextSeat;
  engine::Ref<engine::GameObject> sleepRoot;
  engine::Ref<engine::Text> nextSleep;
  engine::RoutineHandle coPlayStatString;
  int nowValue = 0;
  int nextValue = 0;
  int nowSeatValue = 0;
  int nextSeatValue = 0;
  // Element 0 the stats before, element 1 after.
  std::vector<ManagerStatInfo> statList;
  bool changeSeat = false;
  bool changeSleep = false;
  bool changeClass = false;

  // Fewer than two records: nothing to compare, and the toast closes at once.
  void Show(const std::vector<ManagerStatInfo>& list, const std::string& examName, const std::string& className);
  using UIBase::Show;
  void OnShowAfter() override;
  engine::Routine PlayStatString();
  // Hidden by its own routine, it still runs the close bookkeeping the screen manager attached, once.
  void OnHideAfter() override;

 protected:
  void OnDisable() override;

 private:
  engine::Tween classTween_;
  engine::Tween seatTween_;
  engine::Tween arrowTween_;
  bool closeAtShow_ = false;
};

}  // namespace Kestrune
