/*
 * Edits one line of text frame by frame while the field has focus, and keeps the text component
 * and placeholder in step with it. Typing and the setters both go through Set, which cuts,
 * compares, stores, refreshes the view and then notifies. ActivateInputField starts the focus; a
 * pointer press, Return and disabling all end it through DeactivateInputField.
 */
#include "engine/ui/InputField.h"

#include "engine/assets/Fields.h"
#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(InputField);
ENGINE_DEFINE_FIELDS(InputField) {
  // Loading writes these members directly, past Set, so Show runs afterwards to refresh what is
  // displayed.
  fields.Add("text", &InputField::text_)
      .Add("characterLimit", &InputField::characterLimit_)
      .Add("textComponent", &InputField::textComponent_)
      .Add("placeholder", &InputField::placeholder_)
      .AfterLoad(&InputField::Show);
}

namespace {

// The byte length of `text` cut to `limit` UTF-8 characters.
size_t CutAt(const std::string& text, int limit) {
  if (limit <= 0) return text.size();
  int characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counting only lead bytes keeps the cut between characters: with limit 1, "éa" (3 bytes) is
    // cut at byte 2.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (characters++ == limit) return i;
  }
  return text.size();
}

}  // namespace

void InputField::Set(std::string text, bool notify) {
  text.resize(CutAt(text, characterLimit_));
  // Compared after the cut, so typing past the limit raises no event.
  if (text == text_) return;
  text_ = std::move(text);
  Show();
  if (notify) onValueChanged_.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit;
  Set(text_, true);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  Show();
}

void InputField::SetPlaceholder(GameObject* placeholder) {
  placeholder_ = placeholder;
  Show();
}

void InputField::Show() {
  if (Text* shown = textComponent_.Get()) shown->SetText(text_);
  if (GameObject* hint = placeholder_.Get()) hint->SetActive(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  focused_ = true;
  focusFrame_ = Time::frameCount();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that calls this again does not raise onEndEdit twice.
  focused_ = false;
  onEndEdit_.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  if (Input::GetPrimaryDown() && Time::frameCount() != focusFrame_) {
    DeactivateInputField();
    return;
  }
  std::string edited = text_;
  if (Input::GetKeyDown(KeyCode::Backspace) && !edited.empty()) {
    size_t end = edited.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(edited[end]) & 0xC0) == 0x80) --end;
    edited.resize(end);
  }
  edited += TextInput::inputString();
  Set(std::move(edited), true);
  // Checked last, so onEndEdit receives the characters typed in this same frame.
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

}  // namespace engine
