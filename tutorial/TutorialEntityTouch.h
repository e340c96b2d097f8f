#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "tutorial/TutorialEntity.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;

// The fields every screen-touch step carries at its head: the mask fitted to the target, the target, the tap
// marker placed on it and the padding of the rectangle around it.
class TutorialEntityTouch : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityTouch, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityTouch)

 public:
  bool mask = false;
  engine::Ref<engine::RectTransform> maskTrans;
  TutorialIdent id = TutorialIdent::None;
  engine::Ref<engine::GameObject> clickobj;
  int targetIdx = -1;
  int targetSubIdx = -1;
  float paddingValue = 1.5f;

  bool CheckTemplate(std::string& problem) const override;
  const engine::Rect& GetClickAble() const { return ClickAble; }
  engine::GameObject* GetTargetObject() const { return target.Get(); }

 protected:
  void HideMask();
  ClickSetup Setup(engine::Vector2 clickObjOffset) const;
  // The highlight frame on a second target, made a child of the mask keeping its screen placement.
  void PlaceHighlight(engine::RectTransform* highlightMask, TutorialIdent highlightID);
  // Hides the frame and puts it back under the step object's parent.
  void PutBackHighlight(engine::RectTransform* highlightMask);
};

// Waits for a tap released inside the padded rectangle of its target, then passes the tap on.
class TutorialEntityClickWait : public TutorialEntityTouch {
  ENGINE_TYPE(TutorialEntityClickWait, TutorialEntityTouch)
  ENGINE_FIELDS(TutorialEntityClickWait)

 public:
  bool clickObjDirectPos = false;  // not read by this kind
  engine::Vector2 clickObjOffset;

  void StartEntity() override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;

 private:
  void Click();
  bool ready_ = false;
};

// As ClickWait, with its own marker rule and a highlight frame over a second target.
class TutorialEntityClickWaitHighlight : public TutorialEntityTouch {
  ENGINE_TYPE(TutorialEntityClickWaitHighlight, TutorialEntityTouch)
  ENGINE_FIELDS(TutorialEntityClickWaitHighlight)

 public:
  bool clickObjDirectPos = false;
  engine::Vector3 clickObjOffset;
  engine::Ref<engine::RectTransform> highlightMask;
  TutorialIdent highlightID = TutorialIdent::None;
  engine::Ref<engine::GameObject> hTarget;

  void StartEntity() override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;

 private:
  void Click();
  bool ready_ = false;
};

// Holds until its target's hold-to-repeat button has been pressed `targetCount` times through the step: a
// press inside the area latches, a release unlatches, a held latched pointer presses once `clickDelay` passed.
class TutorialEntityPressWaitCount : public TutorialEntityTouch {
  ENGINE_TYPE(TutorialEntityPressWaitCount, TutorialEntityTouch)
  ENGINE_FIELDS(TutorialEntityPressWaitCount)

 public:
  int targetCount = 0;
  int clickCount = 0;
  engine::Ref<ButtonPressed> targetPress;
  float clickDelay = 1;
  float deltaTime = 0;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;
  // True when the click area is ready (else the step has completed).
  bool SetupPress();
  virtual void Finish();

 private:
  void Click();
  bool ready_ = false;
};

// PressWaitCount with a highlight frame over a second target.
class TutorialEntityPressWaitCountHighLight : public TutorialEntityPressWaitCount {
  ENGINE_TYPE(TutorialEntityPressWaitCountHighLight, TutorialEntityPressWaitCount)
  ENGINE_FIELDS(TutorialEntityPressWaitCountHighLight)

 public:
  engine::Ref<engine::RectTransform> highlightMask;
  TutorialIdent highlightID = TutorialIdent::None;
  engine::Ref<engine::GameObject> hTarget;

  void StartEntity() override;

 protected:
  void Finish() override;
};

// Waits for its own OK button; the mask shows as the template placed it.
class TutorialEntityTextHighLightBtn : public TutorialEntityTouch {
  ENGINE_TYPE(TutorialEntityTextHighLightBtn, TutorialEntityTouch)
  ENGINE_FIELDS(TutorialEntityTextHighLightBtn)

 public:
  engine::Ref<engine::Text> guideText;  // not read
  engine::Ref<engine::Button> okBtn;

  void StartEntity() override;
};

}  // namespace Kestrune
