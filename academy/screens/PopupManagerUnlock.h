#pragma once

#include <string>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

class InGameManager;

// The popup of a newly hired manager over its figure in the room. It starts the figure's appear animation and
// holds back the sudden events while it is shown. Its full look comes with the manager screens; so far it
// names the manager and closes.
class PopupManagerUnlock : public UIBase {
  ENGINE_TYPE(PopupManagerUnlock, UIBase)
  ENGINE_FIELDS(PopupManagerUnlock)

 public:
  KR_UI_PATH(PopupManagerUnlock);
  static constexpr const char* AppearSound = "ManagerAppear";

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> nameText;
  int index = 0;
  int grade = 0;
  std::string nameKey;
  engine::Ref<InGameManager> manager;
  // The figure's appear animation is over.
  bool appearDone = false;

  void Init(int idx, int grade, const std::string& nameKey, InGameManager* manager);
  // Starts the figure's appear animation with this popup's completion.
  void PlayManagerAni();

  void Show() override;
  void Hide() override;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
