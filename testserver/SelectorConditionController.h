#pragma once

// Matching one selector condition against a live scene object. Each match reads the condition from its text
// (a malformed text throws InvalidPathException); a walk over many objects reads each text once through
// KrPreparedCondition and gives the same answers.

#include <string>
#include <variant>

#include "testserver/SelectorCondition.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

// A condition read from its text, ready to match. A type that names no condition matches nothing.
struct KrPreparedCondition {
  std::variant<std::monostate, AnyCondition, NameCondition, FunctionCondition, PropertyEqualsCondition,
               IndexerCondition>
      condition;

  static KrPreparedCondition Read(const SelectorCondition& condition);
  engine::GameObject* Match(engine::GameObject* object, bool enabled) const;
};

class SelectorConditionController {
 public:
  // The object when it meets the condition, else null. `enabled` is passed along; no matcher reads it.
  static engine::GameObject* MatchCondition(const SelectorCondition& condition, engine::GameObject* object,
                                            bool enabled);

  static engine::GameObject* matchConditionForAny(const AnyCondition& condition, engine::GameObject* object,
                                                  bool enabled);
  static engine::GameObject* matchConditionForName(const NameCondition& condition, engine::GameObject* object,
                                                   bool enabled);
  static engine::GameObject* matchConditionForFunction(const FunctionCondition& condition,
                                                       engine::GameObject* object, bool enabled);
  static engine::GameObject* matchConditionForProperty(const PropertyEqualsCondition& condition,
                                                       engine::GameObject* object, bool enabled);
  // Counts the condition down; the object once the count passes below zero (at once for a fresh condition).
  static engine::GameObject* matchConditionForIndexer(IndexerCondition& condition, engine::GameObject* object,
                                                      bool enabled);

  // The text the object shows: its UI text label's, else "".
  static std::string getText(const engine::GameObject* object);
};

}  // namespace Kestrune
