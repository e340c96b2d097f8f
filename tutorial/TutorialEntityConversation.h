#pragma once

#include <string>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "tutorial/TutorialEntity.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Kestrune {

class TutorialConversation;

// Where a seasonal line takes its text from.
enum class ScriptTarget : int { None = -1, SeasonalName = 0, SeasonalDesc = 1 };
ENGINE_ENUM_NAMES(ScriptTarget, {"None", ScriptTarget::None}, {"SeasonalName", ScriptTarget::SeasonalName},
                  {"SeasonalDesc", ScriptTarget::SeasonalDesc})

// Shows its lines one after another in the conversation box, each for at least a second of game time and until
// the next release of the pointer, optionally with a highlight over a target; then hides the box.
class TutorialEntityConversation : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityConversation, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityConversation)

 public:
  struct Conversation {
    ENGINE_FIELDS(Conversation)

   public:
    std::string Script;  // a localisation key
    bool isShowImg = false;
  };

  engine::Ref<TutorialConversation> TutoConversation;
  std::vector<Conversation> Conversations;
  engine::Ref<engine::RectTransform> highlightMask;
  TutorialIdent highlightID = TutorialIdent::None;
  float paddingValue = 1.5f;
  engine::Ref<engine::GameObject> hTarget;
  bool isNext = false;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;

 private:
  engine::Routine Lines();
};

// As TutorialEntityConversation, with lines that may name the running seasonal theme or show its description.
class TutorialEntityConversationTarget : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityConversationTarget, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityConversationTarget)

 public:
  struct Conversation {
    ENGINE_FIELDS(Conversation)

   public:
    std::string Script;  // a localisation key; for SeasonalName a format with the theme's name as {0}
    bool isShowImg = false;
    ScriptTarget target = ScriptTarget::None;

    // The text of the line; the seasonal ones are empty outside an event.
    std::string GetScript() const;
  };

  engine::Ref<TutorialConversation> TutoConversation;
  std::vector<Conversation> Conversations;
  engine::Ref<engine::RectTransform> highlightMask;
  TutorialIdent highlightID = TutorialIdent::None;
  float paddingValue = 1.5f;
  engine::Ref<engine::GameObject> hTarget;
  bool isNext = false;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;

 private:
  engine::Routine Lines();
};

// Shows one line and waits for a tap on its target, which it then passes on. The box stays shown: the
// template hides it through its activation lists or a later step.
class TutorialEntityConversationClick : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityConversationClick, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityConversationClick)

 public:
  using Conversation = TutorialEntityConversation::Conversation;

  engine::Ref<TutorialConversation> TutoConversation;
  Conversation Conversations;
  bool mask = false;
  engine::Ref<engine::RectTransform> maskTrans;
  TutorialIdent id = TutorialIdent::None;
  engine::Ref<engine::GameObject> clickobj;
  int targetIdx = -1;
  int targetSubIdx = -1;
  float paddingValue = 1.5f;
  bool clickObjDirectPos = false;  // not read by this kind
  engine::Vector2 clickObjOffset;

  void StartEntity() override;
  bool CheckTemplate(std::string& problem) const override;
  const engine::Rect& GetClickAble() const { return ClickAble; }
  engine::GameObject* GetTargetObject() const { return target.Get(); }

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;

 private:
  void Click();
  bool ready_ = false;
};

}  // namespace Kestrune
