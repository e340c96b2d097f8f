#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

class ClassData;

// The class symbol's popup. So far it knows its class and symbol; the levels and their purchase with gems come
// with the symbol screens.
class PopupSymbol : public UIBase {
  ENGINE_TYPE(PopupSymbol, UIBase)
  ENGINE_FIELDS(PopupSymbol)

 public:
  KR_UI_PATH(PopupSymbol);

  engine::Ref<engine::Button> popupCloseBtn;
  // The symbol shown (Symbol_Upgrade's symbol_index); -1 before Init.
  int index = -1;
  std::shared_ptr<ClassData> userData;

  void Init(std::shared_ptr<ClassData> data, int symbolIndex) {
    userData = std::move(data);
    index = symbolIndex;
  }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
