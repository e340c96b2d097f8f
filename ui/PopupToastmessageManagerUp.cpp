#include "ui/PopupToastmessageManagerUp.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupToastmessageManagerUp);
ENGINE_DEFINE_FIELDS(PopupToastmessageManagerUp) {
  fields.Add("title", &PopupToastmessageManagerUp::title)
      .Add("successText", &PopupToastmessageManagerUp::successText)
      .Add("seatText", &PopupToastmessageManagerUp::seatText)
      .Add("sleepText", &PopupToastmessageManagerUp::sleepText);
}

void PopupToastmessageManagerUp::Show(const std::vector<ManagerStatInfo>& list, const std::string& examName,
                                      const std::string& className) {
  shownList = list;
  const Localize* texts = Config::Localize();
  if (engine::Text* t = title.Get())
    t->SetText(engine::CompositeFormatter::Format(TitleFormat, LocalizeExtension::GetString(texts, examName),
                                                  LocalizeExtension::GetString(texts, className)));
  if (list.size() < 2) return;
  const auto line = [](engine::Text* text, int before, int after) {
    if (text) text->SetText(engine::CompositeFormatter::Format(StatFormat, before, after));
  };
  line(successText.Get(), list[0].ClassSuccess, list[1].ClassSuccess);
  line(seatText.Get(), list[0].AddSeat, list[1].AddSeat);
  line(sleepText.Get(), list[0].Sleep, list[1].Sleep);
}

void PopupToastmessageManagerUp::OnHideAfter() {
  engine::Ref<PopupToastmessageManagerUp> self(this);
  UIBase::OnHideAfter();
  if (!self) return;
  UIAction hide = OnUIHide.Take();
  hide.Invoke();
}

}  // namespace Kestrune
