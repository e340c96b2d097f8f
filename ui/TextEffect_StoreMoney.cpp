/*
 * Writes two ready-made strings into their text fields and starts the gain animation from its
 * beginning.
 */
#include "ui/TextEffect_StoreMoney.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TextEffect_StoreMoney);
ENGINE_DEFINE_FIELDS(TextEffect_StoreMoney) {
  fields.Add("ani", &TextEffect_StoreMoney::ani)
      .Add("originMoney", &TextEffect_StoreMoney::originMoney)
      .Add("addMoney", &TextEffect_StoreMoney::addMoney);
}

void TextEffect_StoreMoney::Set(const std::string& origin, const std::string& additive) {
  // The three references are checked separately, so a missing animator still leaves both texts
  // updated.
  if (engine::Text* text = originMoney.Get()) text->SetText(origin);
  if (engine::Text* text = addMoney.Get()) text->SetText(additive);
  if (engine::Animator* animator = ani.Get()) animator->Play(kGainState, 0, 0);
}

}  // namespace Kestrune
