#pragma once

#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class GameObject;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

// One piece of the one-time event's board, one per level: its bar counts down the points the level still lacks.
class ItemOnetimeBoardPiece : public engine::Behaviour {
  ENGINE_TYPE(ItemOnetimeBoardPiece, engine::Behaviour)
  ENGINE_FIELDS(ItemOnetimeBoardPiece)

 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<engine::Text> valueText;
  std::vector<engine::Ref<engine::GameObject>> catObjList;
  engine::Ref<engine::GameObject> scriptObj;
  engine::Ref<engine::Text> scriptText;
  // Its level, and the points that level needs.
  int Index = -1;
  int maxValue = 0;

  void Init(int index);
  // The points fed at its level; the bar and text show what is still missing.
  void SetText(int fed);
  void Play(const std::string& state);
  // The end of "Run": the characters have left the piece.
  void OnRunAniEnd();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

// The loaded board of a theme: its pieces as placed (the last level's first) and the characters' root.
class ItemOnetimeBoard : public engine::Behaviour {
  ENGINE_TYPE(ItemOnetimeBoard, engine::Behaviour)
  ENGINE_FIELDS(ItemOnetimeBoard)

 public:
  std::vector<engine::Ref<ItemOnetimeBoardPiece>> pieceList;
  engine::Ref<engine::Transform> charRoot;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
