/*
 * Checks how selector conditions turn their text into typed members and how they refuse a text of
 * the wrong form. The condition constructors do the reading and throw InvalidPathException, whose
 * message is compared word for word through InvalidPathMessage. The last test takes the other way
 * in, from JSON through KrJsonReader, where an indexer's number may come from its text or from a
 * member of its own.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testserver/KrAutomationException.h"
#include "testserver/KrJsonReader.h"
#include "testserver/SelectorCondition.h"

using namespace Kestrune;

namespace {

// Runs the read and turns its outcome into a string that can be compared. A read that succeeds
// gives "(no error)", so a missing throw shows up as a plain mismatch; an exception of an
// unrelated type passes through and fails the test.
std::string InvalidPathMessage(const std::function<void()>& read) {
  try {
    read();
  } catch (const InvalidPathException& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(SelectorCondition, DriverNumbersAreAnOptionalMinusAndDigitsInTheIntRange) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // Leading zeros are accepted, so "007" reads as 7, while spaces, a plus sign and trailing
  // characters give no value. The lowest int is written as -2147483647 - 1 because 2147483648 by
  // itself does not fit an int.
  const std::vector<Case> cases = {
      {"0", 0},           {"2", 2},          {"-1", -1},         {"007", 7},      {"-0", 0},
      {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},    {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},         {"99999999999999999999", std::nullopt},
      {"12abc", std::nullopt}, {"[2]", std::nullopt}, {" 2", std::nullopt}, {"2 ", std::nullopt},
      {"+2", std::nullopt},  {"", std::nullopt},  {"-", std::nullopt},  {"--1", std::nullopt}, {"1.0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KrParseDriverInt(c.text), c.value) << "'" << c.text << "'";
}

TEST(SelectorCondition, ConditionTextsReadOrFailWithTheirMessages) {
  PropertyEqualsCondition equals("@name=Button Ok");
  EXPECT_EQ(equals.Type, SelectorType::PropertyEquals);
  EXPECT_EQ(equals.Property, PropertyType::name);
  EXPECT_EQ(equals.PropertyValue, "Button Ok");
  // Nothing after the "=" is a valid, empty value. A text with no "=" at all is an error, as
  // "@name" shows further down.
  PropertyEqualsCondition empty("@text=");
  EXPECT_EQ(empty.Property, PropertyType::text);
  EXPECT_EQ(empty.PropertyValue, "");
  // The first character is skipped whatever it is; the value runs to the end, "=" included.
  PropertyEqualsCondition odd("#tag=a=b");
  EXPECT_EQ(odd.Property, PropertyType::tag);
  EXPECT_EQ(odd.PropertyValue, "a=b");

  FunctionCondition contains("contains(@component,UI.Image)");
  EXPECT_EQ(contains.Function, FunctionType::contains);
  EXPECT_EQ(contains.Property, PropertyType::component);
  EXPECT_EQ(contains.PropertyValue, "UI.Image");
  // The first comma ends the property and later ones belong to the value, so "contains(@text,a,b)"
  // searches for "a,b".
  FunctionCondition comma("contains(@text,a,b)");
  EXPECT_EQ(comma.PropertyValue, "a,b");

  EXPECT_EQ(IndexerCondition("-1").Index, -1);
  // A name is taken whole; its space and parentheses do not make it a function.
  EXPECT_EQ(NameCondition("any (text)").Name, "any (text)");

  // Shared by the messages about an unknown property. The order of the names counts, since the
  // whole text is compared.
  const std::string list = "Expected one of: name,tag,layer,component,text,id";
  struct Bad {
    std::function<void()> read;
    std::string message;
  };
  // The table pins the strict parts of the forms: the closing parenthesis must be there exactly
  // once, and property names are case-sensitive, so "Name" is refused. The indexer message puts
  // its own brackets around the text, which is why "[2]" appears as [[2]].
  const std::vector<Bad> bad = {
      {[] { PropertyEqualsCondition("@nam=x"); }, "Invalid property type 'nam'. " + list},
      {[] { PropertyEqualsCondition("@name"); },
       "Expected property selector format `@propertyName=propertyvalue` Got @name"},
      {[] { FunctionCondition("contains(@name,x"); },
       "Expected property selector format `function(@propertyName,propertyvalue)` Got contains(@name,x"},
      {[] { FunctionCondition("contains(@name,x))"); },
       "Expected property selector format `function(@propertyName,propertyvalue)` Got contains(@name,x))"},
      {[] { FunctionCondition("contains(@name)"); },
       "Expected property selector format `function(@propertyName,propertyvalue)` Got contains(@name)"},
      {[] { FunctionCondition("starts(@name,x)"); }, "Invalid function 'starts'. Expected one of: contains"},
      {[] { FunctionCondition("contains(@Name,x)"); }, "Invalid property type 'Name'. " + list},
      {[] { IndexerCondition("[2]"); }, "Expected index as a number got [[2]]"},
      {[] { IndexerCondition("12abc"); }, "Expected index as a number got [12abc]"},
      {[] { IndexerCondition("+2"); }, "Expected index as a number got [+2]"},
  };
  for (const Bad& b : bad) EXPECT_EQ(InvalidPathMessage(b.read), b.message);
}

TEST(SelectorCondition, ABoundConditionsIndexerIsReadFromItsTextAndAnIndexMemberWins) {
  // Builds a condition from JSON text. ReadMembers runs within the same statement as the parse, so
  // the temporary JSON value outlives the reading.
  auto read = [](const char* text) {
    BoundCondition bound;
    bound.ReadMembers(KrJsonReader(nlohmann::json::parse(text)));
    return bound;
  };
  BoundCondition plain = read(R"({"Selector":"//","Type":1,"Selectors":[{"Selector":"*","Type":0}]})");
  EXPECT_EQ(plain.Type, BoundType::AnyChildren);
  EXPECT_FALSE(plain.Indexer);
  ASSERT_TRUE(plain.Selectors);
  EXPECT_EQ(plain.Selectors->at(0).Selector, "*");

  EXPECT_EQ(read(R"({"Indexer":{"Selector":"2","Type":4}})").Indexer->Index, 2);
  // The text says 2 and the member says -1; the member is the one kept.
  EXPECT_EQ(read(R"({"Indexer":{"Selector":"2","Type":4,"Index":-1}})").Indexer->Index, -1);
  EXPECT_FALSE(read(R"({"Type":0})").Selectors) << "absent stays absent";
  // A bad indexer text inside the JSON raises the same error as a direct construction, and it
  // passes out through ReadMembers of the outer condition.
  EXPECT_EQ(InvalidPathMessage([&] { read(R"({"Indexer":{"Selector":"[2]","Type":4}})"); }),
            "Expected index as a number got [[2]]");
}
