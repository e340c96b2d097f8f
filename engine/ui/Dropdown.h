#pragma once

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Image;
class Text;

// A choice among options. value is the index of the chosen option (clamped to the options; 0 when there are
// none) and is shown in the caption; onValueChanged is raised only when it changes. A click opens the list:
// one item per option (a toggle with a label) under the dropdown, drawn above the canvas, with a blocker over
// the rest of the screen that closes it; a click on an item picks that option and closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(Dropdown, Selectable)
  ENGINE_FIELDS(Dropdown)

 public:
  struct OptionData {
    ENGINE_FIELDS(OptionData)
   public:
    std::string text;
    Ref<Sprite> image;
  };

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();
  int value() const { return value_; }
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  Text* captionText() const { return captionText_.Get(); }
  void SetCaptionText(Text* text);
  Image* captionImage() const { return captionImage_.Get(); }
  void SetCaptionImage(Image* image);
  float itemHeight() const { return itemHeight_; }
  void SetItemHeight(float height) { itemHeight_ = height; }
  UiEvent<int>& onValueChanged() { return onValueChanged_; }
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  // The open list (its items are its children, in option order); null when closed.
  GameObject* list() const { return list_.Get(); }

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnDisable() override;

 private:
  void Set(int value, bool notify);
  void Pick(int index);
  void AfterLoad();

  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  float itemHeight_ = 60;
  UiEvent<int> onValueChanged_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine
