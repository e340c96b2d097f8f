#pragma once

#include <memory>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class ChildObjectPicker;
class ClassData;
class ItemClassManager;
class ItemClassSkill;
class ItemClassSymbol;
class Student_CategoryData;
class UISuccessRate;
class Class_SpecialData;
class Class_InfoData;
class Class_Seat;
class Class_StepData;
class ManagerData;
class PlayParticles;

// The class room's bottom panel: the class's number and name, the way to the neighbouring class rooms of the
// stage, its manager slot, its three upgrade tracks (the step, the class level with a promotion level before
// each new step that asks for fame; the seats; the lesson time), its skill slots with their announcements, and
// its success rate: the coloured rate, the count of recent successful lessons, the low-success toast naming the
// manager level that would lift it, the students' complaints, and the rolling rise after a manager upgrade.
class PopupBottomClass : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomClass, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomClass)

 public:
  KR_UI_PATH(PopupBottomClass);

  PopupBottomClass() : PopupBottomBase(Config::FacilityType::Class) {}

  // Template fields.
  engine::Ref<engine::Button> popupCloseBtn;
  // The low-success toast: the manager level that would lift the rate, and the rate it would reach.
  engine::Ref<engine::GameObject> toastObj;
  engine::Ref<engine::Text> toastTextFront;
  engine::Ref<engine::Text> toastTextBack;
  // The manager area, and what stands in its place while managers are not offered (stage 1).
  engine::Ref<engine::GameObject> managerRoot;
  engine::Ref<engine::GameObject> noManagerRoot;
  engine::Ref<engine::Text> indexText;
  engine::Ref<ItemClassManager> managerBtn;
  engine::Ref<engine::Button> infoBtn;
  engine::Ref<UISuccessRate> successRate;
  engine::Ref<engine::Button> successHelpBtn;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Text> titleText;
  // The reward per student, in every label that shows it.
  std::vector<engine::Ref<engine::Text>> revenueTexts;
  // Step track.
  engine::Ref<engine::Image> stepImg;
  engine::Ref<engine::Text> stepLevelText;
  engine::Ref<engine::Text> stepNameText;
  engine::Ref<engine::GameObject> stepNextStatObj;
  engine::Ref<engine::GameObject> stepNextGoldObj;
  engine::Ref<engine::Text> stepNextMoneyText;
  engine::Ref<engine::GameObject> stepNextFameObj;
  engine::Ref<engine::Text> stepNextFameText;
  engine::Ref<engine::Slider> stepLevelSlider;
  engine::Ref<ButtonPressed> stepUpBtn;
  engine::Ref<engine::Text> stepUpBtnText;
  engine::Ref<engine::Button> stepUpDisableBtn;
  engine::Ref<engine::Button> stepPromoteBtn;
  engine::Ref<engine::Text> stepPromoteBtnText;
  engine::Ref<engine::Button> stepPromoteDisableBtn;
  engine::Ref<engine::GameObject> needFame;
  engine::Ref<engine::GameObject> notEnoughFame;
  std::vector<engine::Ref<engine::Text>> fameText;
  engine::Ref<PlayParticles> stepFx;
  // Seat track.
  engine::Ref<engine::GameObject> seatMaxObj;
  engine::Ref<engine::GameObject> seatUnMaxObj;
  std::vector<engine::Ref<ChildObjectPicker>> seatObjArr;
  engine::Ref<engine::Text> seatCountText;
  engine::Ref<ButtonPressed> seatUpBtn;
  engine::Ref<engine::Text> seatUpBtnText;
  engine::Ref<engine::Button> seatUpDisableBtn;
  engine::Ref<engine::Button> seatManagerBtn;
  // Time track.
  engine::Ref<engine::GameObject> timeMaxObj;
  engine::Ref<engine::GameObject> timeUnMaxObj;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Image> timeProgress;
  engine::Ref<ButtonPressed> timeUpBtn;
  engine::Ref<engine::Text> timeUpBtnText;
  engine::Ref<engine::Button> timeUpDisableBtn;
  engine::Ref<ItemClassSymbol> symbol;
  engine::Ref<engine::GameObject> symbolActiveObj;
  // The skill slots; the ones past the class's skill rows are hidden.
  std::vector<engine::Ref<ItemClassSkill>> skillArr;
  // The rise display's animator (its "RateUp" state calls ChangeSuccessRate), and the count of the room's
  // recent successful lessons: its objects, "n/m", bar and icon.
  engine::Ref<engine::Animator> successUpgradeAnim;
  std::vector<engine::Ref<engine::GameObject>> successRateObj;
  engine::Ref<engine::Text> successRateText;
  engine::Ref<engine::Slider> successRateSlider;
  engine::Ref<engine::Image> successRateIcon;

  // The class shown; -1 before Init.
  int classIdx = -1;
  std::shared_ptr<ClassData> userData;
  const Class_InfoData* infoTd = nullptr;
  // The class indices of the previous and the next class room of the stage (kept also when that room is closed
  // and its button hidden).
  int leftIdx = 0;
  int rightIdx = 0;
  // A rise of the success rate waits to be shown, from this rate.
  bool isUpgrade = false;
  int prevRate = -1;
  // The step row of the current level, kept between refreshes to see a new step begin.
  const Class_StepData* stepTd = nullptr;
  const Class_Seat* seatTable = nullptr;
  // The player's record of the class's manager; none without one.
  std::shared_ptr<ManagerData> managerData;
  engine::BigInteger stepPrice{0};
  engine::BigInteger seatPrice{0};
  engine::BigInteger timePrice{0};
  // The seat count that ends the seat track, the manager level the next seat needs, the last time level.
  int maxSeat = -1;
  int needSeatManagerLv = -1;
  int maxTimeLv = -1;
  // Low-success threshold (Define "class_low_success_student_toast"): a rate below it shows the toast, one at
  // or below it makes students complain.
  int class_low_success_student_toast = 85;
  // The student category promoted through this class, or else the promotion lane that uses it (-1 none), and
  // the promotion chance.
  const Student_CategoryData* studentTd = nullptr;
  int fieldPromoteIdx = -1;
  int promotePercent = 0;
  // The class's skill rows in table order, and how many of them are unlocked (the next one to unlock).
  std::vector<const Class_SpecialData*> specialList;
  int activeSkillIdx = 0;
  // The current step level is a promotion level (L % 10 == 9).
  bool isPromote = false;

  // Shows class `idx`. A class the stage or the tables do not know hides the panel.
  void Init(int idx);
  // Opens the information popup of the class's manager (its Class_Info row's manager_index); nothing without
  // the row.
  void OnClickManager();
  // To the neighbouring class room: the camera moves there without a new backup, so closing still returns to
  // the view from before the first opening.
  void OnClickLeft();
  void OnClickRight();
  // The lock toast of the manager content while it is closed, else the manager's information popup.
  void OnClickSeatManager();
  // The class information popup.
  void OnClickInfo();
  void OnHideBefore() override;
  void OnShowAfter() override;
  void OnChangeSymbol(bool active);
  // The reward per student of the class at its step, with the symbol's bonus when it applies.
  void WriteRevenueTexts();

  // ---- Success rate
  // Every value of the class's success rate: the widget (unless a rise waits to be shown), the manager
  // tutorial on stage 2's first rate below 100, and the toast.
  void OnChangeSuccessProp(int value);
  // The count of the room's recent successful lessons, shown and followed only while managers are open.
  void InitSuccessRate();
  void SetSuccessRate(int count, int max);
  // The toast below the threshold: the first manager level whose stat lifts the rate to it (or the last level,
  // with what that reaches); none without a manager record or row, or at the manager's last level.
  void ShowSuccessToast();
  // At or below the threshold: PlayStudentFeedback.
  void CheckSuccessFeedback();
  // The room's camera check starts again and three or four studying students complain at once.
  void PlayStudentFeedback();
  // Waits a bubble's time, then calls back.
  engine::Routine WaitStudentFeedback(std::function<void()> callback);
  // The rise after a manager upgrade: held back while the manager popup is open (SetShowUpgrade), shown from
  // the old rate when it closes (ShowSuccessUpgrade), rolled to the new one by the "RateUp" animation
  // (ChangeSuccessRate).
  void SetShowUpgrade();
  void ShowSuccessUpgrade();
  void ChangeSuccessRate();

  // ---- Skills
  // Unlocks the display of skill activeSkillIdx: with the students' promotion room in use, after the new-skill
  // popup closes (and the chance toast when there was room to rise); otherwise at once.
  void ShowNewSkill(bool on);
  // Tutorial 10 is cleared and the promotion room the class's students go to stands open.
  bool IsPromoteActive() const;
  // The next locked skill's slot plays its attention animation.
  void ShowSkillAttention();
  // The first slot whose skill is still locked; none when all are unlocked.
  engine::Transform* GetSkillIconTrans() const;

  // The tracks.
  void OnChangeStep(bool fromInit);
  void OnChangeFame(int fame);
  void OnChangeSeat();
  void OnChangeTime();
  void CheckAllButton(const engine::BigInteger& money);
  // A hold-to-repeat button: hidden at the end of its track, else shown and interactable exactly when money
  // covers the price and the second condition holds (-1, -1 for none). Its disabled-look twin stands in while
  // it is shown but not interactable.
  void CheckButtonState(int curLv, int maxLv, ButtonPressed* btn, engine::Ref<engine::Button>& twin,
                        const engine::BigInteger& price, const engine::BigInteger& money, int curSubValue,
                        int goalSubValue);
  // A plain button: hidden at the end of its track, else only its interactable flag follows the money.
  void CheckButtonState(int curLv, int maxLv, engine::Button* btn, engine::Ref<engine::Button>& twin,
                        const engine::BigInteger& price, const engine::BigInteger& money);
  void OnClickStepUp();
  void OnClickSeatUp();
  void OnClickTimeUp();
  // "m_class_upgrade", on every stage.
  void SendUpgradeLog(int idx, int lv);

  // Pointer targets of the mission short-cuts.
  engine::Transform* GetLevelBtnTrans() const;
  engine::Transform* GetSeatBtnTrans() const;
  engine::Transform* GetTimeBtnTrans() const;
  engine::Transform* GetManagerBtnTrans() const;

 protected:
  void Awake() override;
  void OnPanelOff() override;

 private:
  // The promotion chance of the class's students, as Init computes it.
  int ComputePromotePercent() const;
  void UnlockSkillSlot(int k, bool on);
  // Back to no rise pending (hiding, disabling, destroying).
  void ResetRise();
  void SetLeftRight();
  void MoveTo(int idx);
  void InitTracks();
  void InitSkills();
  int Level(int which) const;
  int ManagerLevel() const;
  void SetStepButtons(bool hasFame, int need);

  // The rolling rise, killed when the panel goes.
  engine::Sequence riseTween_;
};

}  // namespace Kestrune
