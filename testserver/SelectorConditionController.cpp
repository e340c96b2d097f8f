/*
 * Decides whether a scene object meets a selector condition. KrPreparedCondition::Read parses the
 * raw text once into the variant member for its type, and Match sends that member to the matcher
 * for it, which returns the object itself or null. MatchCondition does both steps for a single
 * test. The function and property matchers share the helpers below and differ mainly in comparing
 * by substring or by equality.
 */
#include "testserver/SelectorConditionController.h"

#include <optional>
#include <stdexcept>
#include <type_traits>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/Text.h"
#include "testserver/KrAutomationException.h"

namespace Kestrune {

namespace {

// An empty `part` is found in every text, so "contains(@name,)" matches whatever the object is
// called.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The part of a component name after its last "." ("UI.Image" names Image).
std::string ShortTypeName(const std::string& value) {
  const size_t dot = value.rfind('.');
  return dot == std::string::npos ? value : value.substr(dot + 1);
}

// Runs while matching, not while the condition is read, so a bad id passes
// KrPreparedCondition::Read and throws std::invalid_argument, not InvalidPathException, at the
// first object tested.
int ReadId(const std::string& value) {
  const std::optional<int> id = KrParseDriverInt(value);
  if (!id) throw std::invalid_argument("The id '" + value + "' is not a number.");
  return *id;
}

// True as soon as one component passes `test`. Empty slots and components that are no longer alive
// are skipped before their type name is asked for.
template <class Test>
bool AnyComponent(const engine::GameObject* object, Test&& test) {
  for (const auto& component : object->components())
    if (component && component->IsAlive() && test(std::string(component->TypeName()))) return true;
  return false;
}

}  // namespace

// The incoming condition is the plain base record, so its Type alone chooses the class to build;
// that class's constructor then parses the text and may throw.
KrPreparedCondition KrPreparedCondition::Read(const SelectorCondition& condition) {
  KrPreparedCondition prepared;
  switch (condition.Type) {
    case SelectorType::Any: prepared.condition = AnyCondition(condition.Selector); break;
    case SelectorType::Name: prepared.condition = NameCondition(condition.Selector); break;
    case SelectorType::Function: prepared.condition = FunctionCondition(condition.Selector); break;
    case SelectorType::PropertyEquals: prepared.condition = PropertyEqualsCondition(condition.Selector); break;
    case SelectorType::Indexer: prepared.condition = IndexerCondition(condition.Selector); break;
    // A Type outside the enum leaves the variant at std::monostate, which Match answers with null
    // for every object.
    default: break;
  }
  return prepared;
}

engine::GameObject* KrPreparedCondition::Match(engine::GameObject* object, bool enabled) const {
  using C = SelectorConditionController;
  // The variant settles the matcher at compile time for each alternative. The last branch takes
  // whatever is left, now only IndexerCondition, so a new alternative needs its own branch before
  // it.
  return std::visit(
      [&](const auto& c) -> engine::GameObject* {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, AnyCondition>) {
          return C::matchConditionForAny(c, object, enabled);
        } else if constexpr (std::is_same_v<T, NameCondition>) {
          return C::matchConditionForName(c, object, enabled);
        } else if constexpr (std::is_same_v<T, FunctionCondition>) {
          return C::matchConditionForFunction(c, object, enabled);
        } else if constexpr (std::is_same_v<T, PropertyEqualsCondition>) {
          return C::matchConditionForProperty(c, object, enabled);
        } else {
          // Every match counts a fresh copy down, so an indexer among the conditions always matches.
          IndexerCondition fresh = c;
          // With the count at 0, the matcher's decrement gives -1, which is a match. The copy is
          // also needed because Match is const and the matcher changes its condition.
          fresh.CurrentIndexCountDown = 0;
          return C::matchConditionForIndexer(fresh, object, enabled);
        }
      },
      condition);
}

// Parses the text again on each call; for many objects, prepare the condition once and call Match.
engine::GameObject* SelectorConditionController::MatchCondition(const SelectorCondition& condition,
                                                                engine::GameObject* object, bool enabled) {
  return KrPreparedCondition::Read(condition).Match(object, enabled);
}

engine::GameObject* SelectorConditionController::matchConditionForAny(const AnyCondition&,
                                                                      engine::GameObject* object, bool) {
  return object;
}

engine::GameObject* SelectorConditionController::matchConditionForName(const NameCondition& condition,
                                                                       engine::GameObject* object, bool) {
  return object->name() == condition.Name ? object : nullptr;
}

engine::GameObject* SelectorConditionController::matchConditionForFunction(const FunctionCondition& condition,
                                                                           engine::GameObject* object, bool) {
  // Only `contains` is implemented, so another function value matches nothing.
  if (condition.Function != FunctionType::contains) return nullptr;
  const std::string& value = condition.PropertyValue;
  bool match = false;
  switch (condition.Property) {
    case PropertyType::name: match = Contains(object->name(), value); break;
    case PropertyType::tag: match = Contains(object->tag(), value); break;
    // Compares part of the layer's name, whereas the property matcher turns the name into a number
    // and compares that.
    case PropertyType::layer: match = Contains(engine::LayerMask::LayerToName(object->layer()), value); break;
    case PropertyType::text: match = Contains(getText(object), value); break;
    case PropertyType::component: {
      // Only the part after the last "." is searched for: "UI.Image" looks for "Image", which also
      // finds a type named RawImage. The equality matcher cuts the value in the same way but would
      // refuse RawImage.
      const std::string part = ShortTypeName(value);
      match = AnyComponent(object, [&](const std::string& type) { return Contains(type, part); });
      break;
    }
    // An id has no substring form here: the whole number must be equal, just as in the property
    // matcher.
    case PropertyType::id: match = object->GetInstanceID() == ReadId(value); break;
  }
  return match ? object : nullptr;
}

engine::GameObject* SelectorConditionController::matchConditionForProperty(const PropertyEqualsCondition& condition,
                                                                           engine::GameObject* object, bool) {
  const std::string& value = condition.PropertyValue;
  bool match = false;
  switch (condition.Property) {
    case PropertyType::name: match = object->name() == value; break;
    case PropertyType::tag: match = object->tag() == value; break;
    // A name that is no layer (-1) never equals an object's layer.
    case PropertyType::layer: match = engine::LayerMask::NameToLayer(value) == object->layer(); break;
    // An object without a label has the text "", so an empty value matches it as well as a label
    // that is empty.
    case PropertyType::text: match = getText(object) == value; break;
    case PropertyType::component: {
      const std::string part = ShortTypeName(value);
      match = AnyComponent(object, [&](const std::string& type) { return type == part; });
      break;
    }
    case PropertyType::id: match = object->GetInstanceID() == ReadId(value); break;
  }
  return match ? object : nullptr;
}

engine::GameObject* SelectorConditionController::matchConditionForIndexer(IndexerCondition& condition,
                                                                          engine::GameObject* object, bool) {
  // The caller's condition is changed, so its count carries over between calls. Starting at 2, the
  // calls leave 1, 0 and -1: the third object is the first to match, and later ones match too
  // until the count is set again.
  --condition.CurrentIndexCountDown;
  return condition.CurrentIndexCountDown < 0 ? object : nullptr;
}

// Looks at the object's own Text component; a label on a child does not count.
std::string SelectorConditionController::getText(const engine::GameObject* object) {
  if (const auto* text = object->GetComponent<engine::Text>()) return text->text();
  return {};
}

}  // namespace Kestrune
