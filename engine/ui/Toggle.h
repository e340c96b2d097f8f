#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch. A click flips it while interactable; onValueChanged is raised only when the value really
// changes (setting the value it already has raises nothing). In a group, turning one on turns the others off;
// a group that does not allow switching off keeps its one toggle on. The check-mark graphic fades with it.
class Toggle : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(Toggle, Selectable)
  ENGINE_FIELDS(Toggle)

 public:
  enum class ToggleTransition { None = 0, Fade = 1 };

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);
  Graphic* graphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* graphic);
  UiEvent<bool>& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowState();
  void AfterLoad();

  bool isOn_ = true;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
  ToggleTransition toggleTransition_ = ToggleTransition::Fade;
  UiEvent<bool> onValueChanged_;
  Ref<ToggleGroup> registeredWith_;
};

ENGINE_ENUM_NAMES(Toggle::ToggleTransition, {"None", Toggle::ToggleTransition::None}, {"Fade", Toggle::ToggleTransition::Fade})

// Keeps at most one of its toggles on (exactly one when switching off is not allowed: the first toggle is
// turned on when it starts with none on).
class ToggleGroup : public Behaviour {
  ENGINE_TYPE(ToggleGroup, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(ToggleGroup)

 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool notify = true);
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 protected:
  void Start() override;

 private:
  bool allowSwitchOff_ = false;
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
