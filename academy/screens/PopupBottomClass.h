#pragma once

#include <memory>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ClassData;
class Class_InfoData;

// The class room's bottom panel: the class's number and name, and the way to the neighbouring class rooms of
// the stage. Its upgrade tracks, manager slot and skills come with the class panel's own work.
class PopupBottomClass : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomClass, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomClass)

 public:
  KR_UI_PATH(PopupBottomClass);

  PopupBottomClass() : PopupBottomBase(Config::FacilityType::Class) {}

  // Template fields.
  engine::Ref<engine::Button> popupCloseBtn;
  // The low-success toast.
  engine::Ref<engine::GameObject> toastObj;
  engine::Ref<engine::Text> indexText;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Text> titleText;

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

  // Shows class `idx`; when its success value is low, its students near the camera start complaining and a
  // few of them say so at once. A class the stage or the tables do not know hides the panel.
  void Init(int idx);
  // Opens the information popup of the class's manager (its Class_Info row's manager_index); nothing without
  // the row.
  void OnClickManager();
  // To the neighbouring class room: the camera moves there without a new backup, so closing still returns to
  // the view from before the first opening.
  void OnClickLeft();
  void OnClickRight();

  void OnHideBefore() override;

 protected:
  void Awake() override;
  void OnPanelOff() override;

 private:
  void SetLeftRight();
  void MoveTo(int idx);
};

}  // namespace Kestrune
