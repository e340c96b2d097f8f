/*
 * Keeps an on/off value, shows it through a graphic's alpha, and lets a group hold its toggles to
 * one on at a time. An enabled toggle registers with its group and leaves it when disabled, so the
 * group rules over enabled members only. Turning a toggle on makes the group turn the others off,
 * which re-enters Set on each of them.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/assets/Fields.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Toggle);
ENGINE_DEFINE_FIELDS(Toggle) {
  fields.Add("isOn", &Toggle::isOn_)
      .Add("group", &Toggle::group_)
      .Add("graphic", &Toggle::graphic_)
      .Add("toggleTransition", &Toggle::toggleTransition_)
      .AfterLoad(&Toggle::AfterLoad);
}

ENGINE_REGISTER_COMPONENT(ToggleGroup);
ENGINE_DEFINE_FIELDS(ToggleGroup) { fields.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff_); }

void Toggle::AfterLoad() { ShowState(); }

void Toggle::SetGroup(ToggleGroup* group) {
  // registeredWith_ names the group that really lists this toggle, which may differ from group_,
  // so the old one is left first.
  if (registeredWith_ && registeredWith_.Get() != group) {
    registeredWith_->UnregisterToggle(this);
    registeredWith_ = nullptr;
  }
  group_ = group;
  // An inactive toggle only remembers the group; OnEnable registers it later.
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(this);
    registeredWith_ = group;
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::SetGraphic(Graphic* graphic) {
  graphic_ = graphic;
  ShowState();
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  bool was = isOn_;
  // Written before the group is asked: when the others are turned off, they find this one on and
  // may stay off.
  isOn_ = value;
  ToggleGroup* g = group_.Get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // Switching off the last toggle of a group that forbids it puts it back on, so was equals
    // isOn_ and no event follows.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  ShowState();
  // A group that keeps this toggle on leaves its value as it was: nothing to report.
  if (notify && isOn_ != was) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic()) g->SetCrossFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->RegisterToggle(this);
    registeredWith_ = g;
  }
  ShowState();
}

void Toggle::OnDisable() {
  if (registeredWith_) registeredWith_->UnregisterToggle(this);
  registeredWith_ = nullptr;
  Selectable::OnDisable();
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Turning toggles off can run listeners that change the list or destroy toggles, so the loop
  // walks a copy of references and skips those that have gone.
  std::vector<Ref<Toggle>> others;
  for (Toggle* t : toggles_)
    if (t != toggle) others.emplace_back(t);
  for (auto& ref : others)
    if (Toggle* t = ref.Get()) {
      if (notify) t->SetIsOn(false);
      else t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = allowSwitchOff_;
  // Without this the last toggle on would switch itself back on. The old setting returns after the
  // loop.
  allowSwitchOff_ = true;
  std::vector<Ref<Toggle>> all(toggles_.begin(), toggles_.end());
  for (auto& ref : all)
    if (Toggle* t = ref.Get()) {
      if (notify) t->SetIsOn(false);
      else t->SetIsOnWithoutNotify(false);
    }
  allowSwitchOff_ = old;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  // OnEnable and SetGroup may both register the same toggle, so duplicates are refused.
  // Registration order also decides which toggle counts as first.
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::Start() {
  // Leave the group valid: one toggle on at most, and one at least unless switching off is allowed.
  Toggle* first = GetFirstActiveToggle();
  if (first) {
    // If several were loaded on, the first registered stays on and the rest go off without events.
    NotifyToggleOn(first, false);
  } else if (!allowSwitchOff_ && !toggles_.empty()) {
    toggles_.front()->SetIsOnWithoutNotify(true);
  }
}

}  // namespace engine
