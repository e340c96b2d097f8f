#pragma once

#include <string>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

class InGameManager;

// The presentation of a newly hired manager over its figure in the room: its name in its grade's colour and its
// class. The show's animation starts the figure's appear, and the popup closes when the appear has ended; no
// close or dim button ends it earlier. The sudden events hold their time while it shows.
class PopupManagerUnlock : public UIBase {
  ENGINE_TYPE(PopupManagerUnlock, UIBase)
  ENGINE_FIELDS(PopupManagerUnlock)

 public:
  KR_UI_PATH(PopupManagerUnlock);
  static constexpr const char* AppearSound = "ManagerAppear";

  // One name text per grade, each found by its object name "Text_Name{grade:00}".
  std::vector<engine::Ref<engine::Text>> nameTextArr;
  engine::Ref<engine::Text> classNameText;
  engine::Ref<engine::Image> classIcon;
  engine::Ref<engine::Button> skipBtn;
  int idx = -1;
  int grade = -1;
  std::string nameKey;
  engine::Ref<InGameManager> manager;

  void Init(int idx, int grade, const std::string& nameKey, InGameManager* manager);
  // Called by the show's animation: the figure's appear, with this popup's close at its end.
  void PlayManagerAni();
  // The appear started without waiting for it, and the popup closed at once.
  void HideOnCheat();

  void OnShowBefore() override;
  void OnHideBefore() override;

 protected:
  void SetTexts();
  // Empty on purpose: the close and dim buttons are not bound.
  void Awake() override {}
};

}  // namespace Kestrune
