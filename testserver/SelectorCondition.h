#pragma once

// The selector records a driver sends: one BoundCondition per step of a path through the scene hierarchy,
// each with the conditions an object at that step must meet. Condition texts are read by the constructors of
// the condition classes; a malformed one throws InvalidPathException.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestrune {

class KrJsonReader;

enum class BoundType { DirectChildren = 0, AnyChildren = 1, Parent = 2 };
enum class SelectorType { Any = 0, Name = 1, Function = 2, PropertyEquals = 3, Indexer = 4 };
enum class FunctionType { contains = 0 };
enum class PropertyType { name = 0, tag = 1, layer = 2, component = 3, text = 4, id = 5 };
// Declared beside the selector types for drivers; the server reads none of it.
enum class By { TAG = 0, LAYER = 1, NAME = 2, COMPONENT = 3, PATH = 4, ID = 5, TEXT = 6 };

// A number as drivers write indexes and ids: an optional "-" and decimal digits, within the 32-bit range;
// nothing else (no sign "+", no blanks, no brackets).
std::optional<int> KrParseDriverInt(std::string_view text);

class SelectorCondition {
 public:
  std::string Selector;
  SelectorType Type = SelectorType::Any;

  SelectorCondition() = default;
  SelectorCondition(std::string selector, SelectorType type) : Selector(std::move(selector)), Type(type) {}

  static PropertyType GetPropertyType(const std::string& text);
  static FunctionType GetFunctionType(const std::string& text);

  void ReadMembers(const KrJsonReader& reader);
};

class AnyCondition : public SelectorCondition {
 public:
  explicit AnyCondition(std::string selector) : SelectorCondition(std::move(selector), SelectorType::Any) {}
};

class NameCondition : public SelectorCondition {
 public:
  explicit NameCondition(std::string selector);
  std::string Name;
};

// "contains(@propertyName,propertyvalue)"
class FunctionCondition : public SelectorCondition {
 public:
  explicit FunctionCondition(std::string selector);
  PropertyType Property = PropertyType::name;
  std::string PropertyValue;
  FunctionType Function = FunctionType::contains;
};

// "@propertyName=propertyvalue"
class PropertyEqualsCondition : public SelectorCondition {
 public:
  explicit PropertyEqualsCondition(std::string selector);
  PropertyType Property = PropertyType::name;
  std::string PropertyValue;
};

// A bare number: 0, 2, -1.
class IndexerCondition : public SelectorCondition {
 public:
  IndexerCondition() : SelectorCondition(std::string(), SelectorType::Indexer) {}
  explicit IndexerCondition(std::string selector);
  int Index = 0;
  int CurrentIndexCountDown = 0;

  // Built from its Selector text as it is read; an Index member, when sent, replaces the parsed value.
  void ReadMembers(const KrJsonReader& reader);
};

class BoundCondition {
 public:
  std::string Selector;
  BoundType Type = BoundType::DirectChildren;
  std::optional<IndexerCondition> Indexer;
  // Absent when the request left it out; a command that reads it then fails with a null reference.
  std::optional<std::vector<SelectorCondition>> Selectors;

  BoundCondition() = default;
  BoundCondition(std::string selector, BoundType type) : Selector(std::move(selector)), Type(type) {}

  void ReadMembers(const KrJsonReader& reader);
};

}  // namespace Kestrune
