/*
 * Shows a class skill's new promotion chance as a short dice-like roll. Init must come before the
 * show: it stores both chances, writes the title and shows the old chance. OnShowAfter then runs
 * one sequence that flickers random figures, settles on the new chance, waits and hides the toast,
 * about 0.55 seconds in all. OnDisable stops that sequence.
 */
#include "academy/screens/PopupToastmessageGetSkill.h"

#include <memory>
#include <string>

#include "academy/screens/PopupGetNewSkill.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupToastmessageGetSkill);
ENGINE_DEFINE_FIELDS(PopupToastmessageGetSkill) {
  fields.Add("title", &PopupToastmessageGetSkill::title).Add("valueText", &PopupToastmessageGetSkill::valueText);
}

namespace {
void ShowPercent(const engine::Ref<engine::Text>& text, int value) {
  if (engine::Text* t = text.Get()) t->SetText(engine::CompositeFormatter::Format("{0}%", value));
}
}  // namespace

// Without a skill row the title keeps its earlier text, while the number is still set. The row is
// kept as a plain pointer and not owned.
void PopupToastmessageGetSkill::Init(int _start, int _end, const Class_SpecialData* _td) {
  start = _start;
  end = _end;
  td = _td;
  if (td)
    if (engine::Text* t = title.Get()) {
      const Localize* texts = Config::Localize();
      // An empty key means no student name is known, so the title is formatted with an empty name.
      const std::string key = PopupGetNewSkill::StudentNameKey(td->class_index());
      t->SetText(LocalizeExtension::GetFormat(texts, "str_promote_percent",
                                              key.empty() ? std::string() : LocalizeExtension::GetString(texts, key),
                                              td->value()));
    }
  ShowPercent(valueText, start);
}

void PopupToastmessageGetSkill::OnShowAfter() {
  engine::Ref<PopupToastmessageGetSkill> self(this);
  UIBase::OnShowAfter();
  // The base call may have ended this object, so it is checked before any member is used.
  if (!self) return;
  // A repeated show must not leave two sequences writing the same text.
  roll_.Kill();
  // Shared by the tween's getter and setter, which outlive this function. The number only paces
  // the roll; the text never shows it.
  auto current = std::make_shared<int>(start);
  const int to = end;
  engine::Tween tween = engine::Tweens::To([current] { return *current; }, [current](int v) { *current = v; }, to,
                                           kRollSeconds)
                            .SetEase(engine::Ease::OutBounce)
                            .OnUpdate([self, to] {
                              engine::Random& random = engine::Random::Default();
                              // The random figures match the target's size: a target of 7 flickers
                              // through single digits, one of 35 through two-digit numbers.
                              if (PopupToastmessageGetSkill* toast = self.Get())
                                ShowPercent(toast->valueText, to < 10 ? random.Range(1, 10) : random.Range(10, 99));
                            });
  roll_ = engine::Tweens::MakeSequence();
  // The roll ends on a random figure, so the true chance has to be written explicitly.
  roll_.Append(tween)
      .AppendCallback([self, to] {
        if (PopupToastmessageGetSkill* toast = self.Get()) ShowPercent(toast->valueText, to);
      })
      .AppendInterval(kHoldSeconds)
      .AppendCallback([self] {
        if (PopupToastmessageGetSkill* toast = self.Get()) toast->Hide();
      })
      .SetTarget(this);
}

void PopupToastmessageGetSkill::OnDisable() {
  // Otherwise a pending Hide could close a later showing of the toast.
  roll_.Kill();
  UIBase::OnDisable();
}

}  // namespace Kestrune
