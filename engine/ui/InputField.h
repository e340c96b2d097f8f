#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class GameObject;
class Text;

// One line of text to type into. A tap on it focuses it; while focused, the text typed in each frame
// (TextInput::inputString, fed by the window's text events or by tests) is appended, Backspace takes off the last
// character and Return ends the edit, as does the next press of the pointer. `textComponent` shows the text;
// `placeholder` shows while it is empty.
class InputField : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(InputField, Selectable)
  ENGINE_FIELDS(InputField)

 public:
  const std::string& text() const { return text_; }
  // Replaces the text (cut to the character limit); onValueChanged is raised when it changes.
  void SetText(std::string text) { Set(std::move(text), true); }
  void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
  // Characters at most; 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  Text* textComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* text);
  GameObject* placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(GameObject* placeholder);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: onEndEdit is raised with the text when the field was focused.
  void DeactivateInputField();

  UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
  UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

  void OnPointerClick(PointerEventData& data) override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;
  void OnDisable() override;

 private:
  void Set(std::string text, bool notify);
  void Show();

  std::string text_;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<GameObject> placeholder_;
  bool focused_ = false;
  // The frame of the focusing click: the press that led to it does not end the edit it starts.
  int64_t focusFrame_ = -1;
  UiEvent<const std::string&> onValueChanged_;
  UiEvent<const std::string&> onEndEdit_;
};

}  // namespace engine
