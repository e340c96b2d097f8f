/*
 * Reads JSON texts into a probe record and checks the stored values or the error text. ReadInto
 * parses the text, wraps it in a reader and lets the record fetch its members, turning a read
 * error into a string. The cases cover matching by exact name, defaults, the numeric limits and
 * the path to a faulty member. Each text gets a fresh record, so no value carries over.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "TestCommands.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrObject.h"

using kr_test::ProbeParams;
using Kestrune::KrJsonReader;

namespace {

// Reads `text` into a fresh record; the error message, or nothing when it read.
std::optional<std::string> ReadInto(ProbeParams& params, const std::string& text) {
  try {
    // The parsed document is a temporary that lives until the end of this statement, which covers
    // the whole read. A syntax error in the text is another exception type and leaves the
    // function.
    params.ReadMembers(KrJsonReader(nlohmann::json::parse(text)));
    return std::nullopt;
  } catch (const Kestrune::KrJsonReadError& e) {
    // The message is copied because the exception is gone once the handler ends.
    return std::string(e.what());
  }
}

}  // namespace

TEST(KrJsonReader, ReadsMembersByExactNameAndKeepsDefaults) {
  ProbeParams p;
  ASSERT_EQ(ReadInto(p, R"({"messageId":"m1","size":5,"ratio":1,"flag":true,"Size":9,"other":{"x":[1]},
                           "big":-9223372036854775808,"shade":1,"items":[3,4],"KrObject":{"id":7,"name":"Btn"}})"),
            std::nullopt);
  EXPECT_EQ(p.messageId, "m1");
  EXPECT_EQ(p.commandName, "testProbe") << "set by the record, not the request";
  EXPECT_EQ(p.size, 5) << "\"Size\" is another member";
  // An integer is accepted for a float member; only non-numbers and values too large are refused.
  EXPECT_EQ(p.ratio, 1.0f);
  EXPECT_TRUE(p.flag);
  // The lowest 64-bit value must arrive exactly; a detour through double would lose precision for
  // numbers near it.
  EXPECT_EQ(p.big, INT64_MIN);
  EXPECT_EQ(p.shade, kr_test::Shade::Dark);
  EXPECT_EQ(p.items, (std::vector<int>{3, 4}));
  ASSERT_TRUE(p.KrObject.has_value());
  EXPECT_EQ(p.KrObject->id, 7);
  EXPECT_EQ(p.KrObject->name, "Btn");
  EXPECT_EQ(p.KrObject->type, "");

  ProbeParams q;
  ASSERT_EQ(ReadInto(q, R"({"commandName":"other","mode":null,"KrObject":null,"size":3.0,"ratio":0.1})"), std::nullopt);
  EXPECT_EQ(q.commandName, "other") << "the request's member overwrites the record's name";
  // Null is accepted for optional members and leaves them empty, while the cases below refuse it
  // for plain ones such as size.
  EXPECT_FALSE(q.mode.has_value());
  EXPECT_FALSE(q.KrObject.has_value());
  EXPECT_EQ(q.size, 3) << "a whole number written with a fraction";
  EXPECT_EQ(q.ratio, 0.1f);
}

TEST(KrJsonReader, WrongTypesAndOutOfRangeNumbersAreErrorsNamingTheMember) {
  struct Case {
    const char* request;
    const char* message;
  };
  // The integers sit just past the limits: 2147483648 is one above the largest int, -2147483649
  // one below the smallest, and 9223372036854775808 one above the largest 64-bit signed value.
  // 18446744073709551615 would turn into -1 and 4294967296 into 0 if they were simply cast to int,
  // so the range has to be checked before narrowing.
  const Case cases[] = {
      {R"({"size":1e20})", "Could not read member 'size': 1e+20 is outside the range of int."},
      {R"({"size":2147483648})", "Could not read member 'size': 2147483648 is outside the range of int."},
      {R"({"size":-2147483649})", "Could not read member 'size': -2147483649 is outside the range of int."},
      {R"({"size":18446744073709551615})", "outside the range of int"},
      {R"({"size":2147483648.0})", "outside the range of int"},
      {R"({"size":1.5})", "Could not read member 'size': 1.5 is not an integer."},
      {R"({"size":"5"})", "Could not read member 'size': expected an integer, found string."},
      {R"({"size":null})", "expected an integer, found null"},
      {R"({"size":true})", "expected an integer, found boolean"},
      {R"({"shade":4294967296})", "Could not read member 'shade': 4294967296 is outside the range of int."},
      {R"({"big":9223372036854775808})", "outside the range of a 64-bit integer"},
      {R"({"big":9.3e18})", "outside the range of a 64-bit integer"},
      {R"({"ratio":1e39})", "Could not read member 'ratio': 1e+39 is outside the range of float."},
      {R"({"ratio":"0.5"})", "expected a number, found string"},
      {R"({"flag":1})", "Could not read member 'flag': expected a boolean, found number."},
      {R"({"flag":"true"})", "expected a boolean, found string"},
      {R"({"mode":5})", "Could not read member 'mode': expected a string, found number."},
      {R"({"messageId":17})", "Could not read member 'messageId': expected a string, found number."},
      {R"({"commandName":["testProbe"]})", "Could not read member 'commandName': expected a string, found array."},
      {R"({"items":{}})", "Could not read member 'items': expected an array, found object."},
      {R"({"items":[1,2,"x"]})", "Could not read member 'items[2]': expected an integer, found string."},
      {R"({"KrObject":[]})", "Could not read member 'KrObject': expected an object, found array."},
      {R"({"KrObject":{"id":"7"}})", "Could not read member 'KrObject.id': expected an integer, found string."},
      {R"({"KrObject":{"worldX":1e300}})", "Could not read member 'KrObject.worldX': 1e+300 is outside the range"},
      {R"({"KrObject":{"enabled":null}})", "Could not read member 'KrObject.enabled': expected a boolean, found null."},
  };
  for (const auto& c : cases) {
    ProbeParams p;
    auto error = ReadInto(p, c.request);
    // The error is dereferenced next, so a bad text that reads without complaint ends the test
    // here and names itself.
    ASSERT_TRUE(error.has_value()) << c.request;
    // A substring is enough, which lets some cases give only the telling part of the message.
    EXPECT_NE(error->find(c.message), std::string::npos) << c.request << " gave: " << *error;
  }
}

TEST(KrJsonReader, EnumerationsTakeAnyIntLikeTheDriversOwn) {
  ProbeParams p;
  ASSERT_EQ(ReadInto(p, R"({"shade":7})"), std::nullopt);
  // Only the range of int is checked, not the named values, so 7 is stored as it came.
  EXPECT_EQ(static_cast<int>(p.shade), 7);
}
