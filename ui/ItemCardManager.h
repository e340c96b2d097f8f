#pragma once

#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// The manager child of a reward card: portrait, name, card count and a frame coloured by grade.
class ItemCardManager : public engine::Behaviour {
  ENGINE_TYPE(ItemCardManager, engine::Behaviour)
  ENGINE_FIELDS(ItemCardManager)

 public:
  static constexpr const char* kNoRow = "table data not found";

  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::GameObject> countParent;
  engine::Ref<engine::Image> frameImage;
  int grade = 0;
  std::string nameKey;

  // Index 0 is a bundle of cards (the count goes in the name line); above 1000 a seasonal manager; else a main
  // or legendary one.
  void Set(int index, int count);
  // Closed: grey portrait and the discard frame.
  void SetOpenState(bool open);
  void RefreshText();

  // "Common_Frame_Card_{grade:00}" in the common atlas.
  static std::string FrameKey(int grade);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void ShowCount(int count);
  void ShowRow(const std::string& name, int rowGrade, const std::string& atlas, const std::string& iconKey);
};

}  // namespace Kestrune
