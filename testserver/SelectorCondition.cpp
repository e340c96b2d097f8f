/*
 * Turns the texts of a driver's selectors into typed conditions. The constructors do the parsing:
 * each cuts its text at fixed marks, looks names up in the tables below and throws
 * InvalidPathException when the form is wrong. The ReadMembers methods fill the records from a
 * request; only IndexerCondition parses its text there, the plain SelectorCondition keeps it raw.
 */
#include "testserver/SelectorCondition.h"

#include <cstddef>
#include <limits>

#include "testserver/KrAutomationException.h"
#include "testserver/KrJsonReader.h"

namespace Kestrune {

namespace {

// Position is meaning: ReadName casts the index found here to the enum, so the order must stay
// that of PropertyType, and kFunctionNames that of FunctionType.
constexpr const char* kPropertyNames[] = {"name", "tag", "layer", "component", "text", "id"};
constexpr const char* kFunctionNames[] = {"contains"};

// Finds `text` by exact, case-sensitive comparison: "tag" is at index 1 and gives
// PropertyType::tag, while "Tag" or an empty text throws with the list of accepted names.
template <class E, size_t N>
E ReadName(const std::string& text, const char* const (&names)[N], const char* what) {
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<E>(i);
  std::string list;
  for (size_t i = 0; i < N; ++i) list += (i ? "," : "") + std::string(names[i]);
  throw InvalidPathException(std::string("Invalid ") + what + " '" + text + "'. Expected one of: " + list);
}

}  // namespace

std::optional<int> KrParseDriverInt(std::string_view text) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) at = 1;
  // Rejects both an empty text and a lone "-".
  if (at >= text.size()) return std::nullopt;
  long long value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping here keeps `value` from overflowing on long digit strings. One more than the
    // maximum is let through because -2147483648 needs it; without the minus sign, 2147483648 is
    // refused by the range check below.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

PropertyType SelectorCondition::GetPropertyType(const std::string& text) {
  return ReadName<PropertyType>(text, kPropertyNames, "property type");
}

FunctionType SelectorCondition::GetFunctionType(const std::string& text) {
  return ReadName<FunctionType>(text, kFunctionNames, "function");
}

// Leaves the text unparsed, so a malformed one goes unnoticed until a condition is built from it.
void SelectorCondition::ReadMembers(const KrJsonReader& reader) {
  reader.Member("Selector", Selector);
  reader.Member("Type", Type);
}

NameCondition::NameCondition(std::string selector) : SelectorCondition(selector, SelectorType::Name), Name(selector) {}

FunctionCondition::FunctionCondition(std::string selector) : SelectorCondition(selector, SelectorType::Function) {
  const std::string format = "Expected property selector format `function(@propertyName,propertyvalue)` Got " + selector;
  const size_t close = selector.find(')');
  const size_t open = selector.find('(');
  // The first ")" must be the last character, so a value cannot contain one. In
  // "contains(@name,Play)" the brackets are at 8 and 19, `inner` is "@name,Play", and its comma at
  // 5 splits it into "name" and "Play". Further commas stay in the value.
  if (close == std::string::npos || close + 1 != selector.size() || open == std::string::npos || open > close) {
    throw InvalidPathException(format);
  }
  Function = GetFunctionType(selector.substr(0, open));
  const std::string inner = selector.substr(open + 1, close - open - 1);
  const size_t comma = inner.find(',');
  if (comma == std::string::npos) throw InvalidPathException(format);
  // The first character (the "@" of the form) is skipped whatever it is.
  Property = GetPropertyType(comma >= 1 ? inner.substr(1, comma - 1) : std::string());
  PropertyValue = inner.substr(comma + 1);
}

PropertyEqualsCondition::PropertyEqualsCondition(std::string selector)
    : SelectorCondition(selector, SelectorType::PropertyEquals) {
  // The first "=" divides the text, so "@name=a=b" looks for the value "a=b". With nothing before
  // it the property name is empty and GetPropertyType throws.
  const size_t equals = selector.find('=');
  if (equals == std::string::npos) {
    throw InvalidPathException("Expected property selector format `@propertyName=propertyvalue` Got " + selector);
  }
  Property = GetPropertyType(equals >= 1 ? selector.substr(1, equals - 1) : std::string());
  PropertyValue = selector.substr(equals + 1);
}

IndexerCondition::IndexerCondition(std::string selector) : SelectorCondition(selector, SelectorType::Indexer) {
  const std::optional<int> index = KrParseDriverInt(selector);
  if (!index) throw InvalidPathException("Expected index as a number got [" + selector + "]");
  Index = *index;
}

void IndexerCondition::ReadMembers(const KrJsonReader& reader) {
  std::string text;
  reader.Member("Selector", text);
  *this = IndexerCondition(std::move(text));
  // Has to come after the assignment above, which replaces the whole object and would wipe an
  // Index read earlier.
  reader.Member("Index", Index);
}

void BoundCondition::ReadMembers(const KrJsonReader& reader) {
  reader.Member("Selector", Selector);
  reader.Member("Type", Type);
  reader.Member("Indexer", Indexer);
  reader.Member("Selectors", Selectors);
}

}  // namespace Kestrune
