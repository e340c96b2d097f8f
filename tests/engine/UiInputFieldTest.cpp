// The one-line text field: focused by a tap, fed by the frame's typed text, ended by Return or the next press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uikit;

namespace {

class UiInputField : public ::testing::Test {
 protected:
  // The label takes no raycasts, so a tap hits the field's own image. The two listeners record
  // texts in call order, which lets a test check how often each event fired as well as its value.
  UiInputField() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas");
    Image* back = MakeImage("Field", canvas->transform(), {0, 0}, {400, 80});
    field = back->gameObject()->AddComponent<InputField>();
    shown = MakeRect("Text", back->transform())->gameObject()->AddComponent<Text>();
    shown->SetRaycastTarget(false);
    hint = MakeRect("Placeholder", back->transform())->gameObject();
    field->SetTextComponent(shown);
    field->SetPlaceholder(hint);
    field->onValueChanged().AddListener([this](const std::string& text) { changes.push_back(text); });
    field->onEndEdit().AddListener([this](const std::string& text) { ends.push_back(text); });
  }
  // Text is consumed by the single step here; when the field has no focus it is lost, not kept for
  // later.
  void Type(const std::string& text) {
    TextInput::Inject(text);
    host.Step();
  }
  // Down and up share a frame, so the key acts once and is not held into the next call.
  void Key(KeyCode key) {
    Input::InjectKeyDown(key);
    Input::InjectKeyUp(key);
    host.Step();
  }
  HeadlessHost host;
  Canvas* canvas;
  InputField* field;
  Text* shown;
  GameObject* hint;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

TEST_F(UiInputField, ATapFocusesItAndTypedTextBackspaceAndReturnEditIt) {
  Type("lost");
  EXPECT_EQ(field->text(), "") << "typing before a tap goes nowhere";
  EXPECT_TRUE(hint->activeSelf());
  Input::InjectClick(At(0, 0));
  host.Step();
  ASSERT_TRUE(field->isFocused());
  Type("12");
  // Two injections before one step are joined and reported as one change, "123시", with no "123"
  // before it.
  TextInput::Inject("3");
  TextInput::Inject("시");
  host.Step();
  EXPECT_EQ(field->text(), "123시");
  EXPECT_EQ(shown->text(), "123시");
  EXPECT_FALSE(hint->activeSelf());
  // 시 takes three bytes in UTF-8, and one Backspace must remove them together.
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "123") << "a whole character, not a byte of it";
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  Type("4");
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(changes, (std::vector<std::string>{"12", "123시", "123"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"123"}));
}

TEST_F(UiInputField, APressElsewhereEndsTheEditAndTheLimitCutsText) {
  field->SetCharacterLimit(3);
  // The text is cut before listeners hear of it: changes gets "abc" once. Typing "d" at the limit
  // alters nothing and so adds no entry.
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "abc");
  Input::InjectClick(At(0, 0));
  host.Step();
  ASSERT_TRUE(field->isFocused());
  Type("d");
  EXPECT_EQ(field->text(), "abc");
  // This point is outside the 80 high field and over no other graphic, so a press on nothing also
  // ends the edit.
  Input::InjectClick(At(0, 500));
  host.Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
  // Skips the change listeners but still brings the placeholder back.
  field->SetTextWithoutNotify("");
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_EQ(changes, (std::vector<std::string>{"abc"}));
  // A hidden field ends its edit.
  Input::InjectClick(At(0, 0));
  host.Step();
  // No step follows: the focus must go as soon as the object is deactivated.
  field->gameObject()->SetActive(false);
  EXPECT_FALSE(field->isFocused());
}

}  // namespace
