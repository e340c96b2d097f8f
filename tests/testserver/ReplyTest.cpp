/*
 * Checks the text of replies by running small test commands and reading the envelope that
 * ExecuteAndSerialize returns. A command's result is first written as JSON text, and that text
 * becomes the string in "data", compressed when it is too long. The tests cover the order of
 * members, errors, number format, the depth limit, the length limit and text that is not valid
 * UTF-8. Some use CustomJsonTextWriter directly where the envelope would only get in the way.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "ServerFixture.h"
#include "TestCommands.h"
#include "testserver/CustomJsonTextWriter.h"
#include "testserver/KrCommand.h"
#include "testserver/KrResultJson.h"

using kr_test::CheckCommand;
using kr_test::CheckParams;
using kr_test::ProbeCommand;
using kr_test::ProbeParams;
using kr_test::Reply;

namespace {

// The command is a temporary but the parameters are shared, so a caller that keeps its pointer can
// see what the command changed in them.
std::string Serialize(std::shared_ptr<ProbeParams> params) { return ProbeCommand(std::move(params)).ExecuteAndSerialize(); }

std::shared_ptr<ProbeParams> Probe(const char* mode, int size = 0) {
  auto p = std::make_shared<ProbeParams>();
  p->messageId = "m7";
  p->mode = mode;
  p->size = size;
  return p;
}

}  // namespace

TEST(Reply, EnvelopeIsOneLineInOrderWithNullsWritten) {
  // Size 2 gives the text xx. Its JSON form has quotes of its own, which appear escaped inside the
  // data string.
  EXPECT_EQ(Serialize(Probe("text", 2)),
            R"({"messageId":"m7","commandName":"testProbe","error":null,"data":"\"xx\"","isCompressed":false})");
  // A command returning nothing: data null and no error.
  EXPECT_EQ(Serialize(Probe("null")),
            R"({"messageId":"m7","commandName":"testProbe","error":null,"data":null,"isCompressed":false})");
  auto noId = Probe("notFound");
  noId->messageId.reset();
  EXPECT_EQ(Serialize(noId), R"({"messageId":null,"commandName":"testProbe","error":{"type":"notFound",)"
                       R"("message":"Object not found","trace":"Kestrune::NotFoundException"},"data":null,)"
                       R"("isCompressed":false})");
}

TEST(Reply, BooleanResultsAlwaysCarryData) {
  // The flag is left at its default, which makes the check fail. The reply then carries both an
  // error and the data "false", unlike the probe's notFound above, where data is null.
  auto failing = std::make_shared<CheckParams>();
  Reply failed(CheckCommand(failing).ExecuteAndSerialize());
  EXPECT_EQ(failed.ErrorType(), "notFound");
  EXPECT_EQ(failed.json["data"], "false");

  auto passing = std::make_shared<CheckParams>();
  passing->flag = true;
  Reply passed(CheckCommand(passing).ExecuteAndSerialize());
  EXPECT_FALSE(passed.HasError());
  EXPECT_EQ(passed.json["data"], "true");
}

TEST(Reply, FindCommandNamesAreRenamedOnTheRecord) {
  // The third pair shows that only the whole name is renamed, not anything that starts with it.
  for (auto [sent, answered] : {std::pair{"gameFindObject", "findObject"}, std::pair{"gameFindObjects", "findObjects"},
                                std::pair{"gameFindObjectX", "gameFindObjectX"}}) {
    auto p = Probe("null");
    p->commandName = sent;
    Reply reply(Serialize(p));
    EXPECT_EQ(reply.json["commandName"], answered);
    EXPECT_EQ(p->commandName, answered);
  }
}

TEST(Reply, SinglePrecisionValuesAreWrittenShortest) {
  auto p = Probe("echo");
  // Widened to double, 0.1f would print as 0.10000000149011612. The writer has to find the
  // shortest text that still gives the same float.
  p->ratio = 0.1f;
  p->KrObject = Kestrune::KrObject("n", 1, 2, 3, 4, 5, "", true, 100.0f, -2.5e-7f, 3.4028235e38f, -1, 0, 9);
  const std::string data = Reply(Serialize(p)).json["data"].get<std::string>();
  // The comma in the searched text proves that no further digits follow 0.1.
  EXPECT_NE(data.find(R"("ratio":0.1,)"), std::string::npos) << data;
  EXPECT_NE(data.find(R"("worldX":100.0,"worldY":-2.5e-07,"worldZ":3.4028235e+38,)"), std::string::npos) << data;

  // Plain doubles keep their own shortest form, and JSON has no NaN.
  EXPECT_EQ(Kestrune::CustomJsonTextWriter(2).Write(nlohmann::ordered_json::array({0.1, 1e300, 0.0})), "[0.1,1e+300,0.0]");
  EXPECT_EQ(Kestrune::CustomJsonTextWriter(2).Write(Kestrune::KrJsonFloat(std::nanf(""))), "null");
}

TEST(Reply, KrObjectMembersKeepTheirOrder) {
  // Compared as text because the order of members matters. Whole floats keep a decimal part, so
  // 2.0f becomes 2.0 while the integers stay bare.
  Kestrune::KrObject o("Button", 12, 1, 2, 3, 4, "", true, 1.5f, 2.0f, 0.0f, -1, 0, 13);
  EXPECT_EQ(Kestrune::CustomJsonTextWriter(2).Write(o.ToJson()),
            R"({"name":"Button","id":12,"x":1,"y":2,"z":3,"mobileY":4,"type":"","enabled":true,"worldX":1.5,)"
            R"("worldY":2.0,"worldZ":0.0,"idCamera":-1,"transformParentId":0,"transformId":13})");
}

TEST(Reply, ObjectsFromDepthThreeAreWrittenEmpty) {
  // The outer object is level 1, the value of "a" level 2 and the value of "b" level 3, which is
  // written as {} whatever it holds. The number "n" on level 1 is kept.
  EXPECT_EQ(Reply(Serialize(Probe("nested"))).json["data"], R"({"a":{"b":{}},"n":2})");
  // Arrays do not count as a level.
  auto value = nlohmann::ordered_json::parse(R"([{"a":{"b":{"c":1}}},[[{"x":{"y":{"z":0}},"w":[{"v":{}}]}]],5])");
  Kestrune::CustomJsonTextWriter writer(Kestrune::KrCommandBase::MAX_DEPTH_REPONSE_DATA_SERIALIZATION);
  EXPECT_EQ(writer.Write(value), R"([{"a":{"b":{}}},[[{"x":{"y":{}},"w":[{"v":{}}]}]],5])");
  // The depth must be back at 0 after writing, or a second Write would cut its objects too early.
  EXPECT_EQ(writer.CurrentDepth, 0);
}

TEST(Reply, DataAboveTheLimitTravelsGzippedInBase64) {
  // The data of a text result is the JSON string: the text and two quotes.
  Reply plain(Serialize(Probe("text", 32766)));
  EXPECT_FALSE(plain.json["isCompressed"].get<bool>());
  EXPECT_EQ(plain.json["data"].get<std::string>().size(), 32768u);

  // One character more: 32767 and two quotes make 32769, just above the 32768 that still travelled
  // plain.
  Reply packed(Serialize(Probe("text", 32767)));
  EXPECT_TRUE(packed.json["isCompressed"].get<bool>());
  const std::string data = packed.json["data"].get<std::string>();
  // A run of one letter shrinks to very little, even after base64 adds a third. The bound shows
  // that the data really was compressed and not merely flagged.
  EXPECT_LT(data.size(), 2000u);
  EXPECT_EQ(packed.DataText(), '"' + std::string(32767, 'x') + '"');
}

TEST(Reply, TheLimitCountsCodePoints) {
  // Four characters of one, two, three and four bytes: ten bytes, but a length of 4.
  EXPECT_EQ(Kestrune::KrCommandBase::DriverTextLength("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), 4u);
  class TextCommand : public Kestrune::KrCommand<CheckParams, std::string> {
   public:
    explicit TextCommand(std::string text) : KrCommand(std::make_shared<CheckParams>()), text_(std::move(text)) {}

   protected:
    std::string Execute() override { return text_; }

   private:
    std::string text_;
  };
  // Every third code point lies outside the basic plane (four bytes, two UTF-16 units).
  auto text = [](size_t codePoints) {
    std::string s;
    // With 32766 code points, 10922 take four bytes, giving 65532 bytes or 43688 UTF-16 units.
    // Either count would exceed the limit, so the plain reply below shows that code points are
    // counted.
    for (size_t i = 0; i < codePoints; ++i) s += i % 3 ? "x" : "\xf0\x9f\x98\x80";
    return s;
  };
  // The data is the JSON string: the text and its two quotes.
  Reply plain(TextCommand(text(32766)).ExecuteAndSerialize());
  EXPECT_FALSE(plain.json["isCompressed"].get<bool>());
  EXPECT_EQ(plain.DataText(), '"' + text(32766) + '"');
  Reply packed(TextCommand(text(32767)).ExecuteAndSerialize());
  EXPECT_TRUE(packed.json["isCompressed"].get<bool>());
  EXPECT_EQ(packed.DataText(), '"' + text(32767) + '"');
}

TEST(Reply, TextThatIsNotUtf8IsReplacedNotRefused) {
  struct BadText {
    // The byte 0xff never occurs in UTF-8. The literal is split because "\xffb" would be read as a
    // single, too large escape.
    nlohmann::ordered_json ToJson() const { return nlohmann::ordered_json::object({{"name", "a\xff" "b"}}); }
  };
  class BadTextCommand : public Kestrune::KrCommand<CheckParams, BadText> {
   public:
    using KrCommand::KrCommand;

   protected:
    BadText Execute() override { return {}; }
  };
  auto params = std::make_shared<CheckParams>();
  params->messageId = "bad\xc0";
  Reply reply(BadTextCommand(params).ExecuteAndSerialize());
  // The bytes ef bf bd are U+FFFD, the replacement character. The bad byte is replaced both in the
  // id taken from the request and in the result's data, and the text around it survives.
  EXPECT_EQ(reply.json["messageId"], "bad\xef\xbf\xbd");
  EXPECT_EQ(reply.json["data"], "{\"name\":\"a\xef\xbf\xbd" "b\"}");
}

TEST(Reply, AFailureWhileWritingTheDataIsAnUnknownError) {
  struct Exploding {
    // Thrown after Execute has returned, while its result is being turned into JSON. The failure
    // must still yield a complete envelope, with the exception's text as message, its type name as
    // trace and null data.
    nlohmann::ordered_json ToJson() const { throw std::length_error("cannot write this"); }
  };
  class ExplodingCommand : public Kestrune::KrCommand<CheckParams, Exploding> {
   public:
    using KrCommand::KrCommand;

   protected:
    Exploding Execute() override { return {}; }
  };
  Reply reply(ExplodingCommand(std::make_shared<CheckParams>()).ExecuteAndSerialize());
  EXPECT_EQ(reply.ErrorType(), "unknownError");
  EXPECT_EQ(reply.ErrorMessage(), "cannot write this");
  EXPECT_EQ(reply.Trace(), "std::length_error");
  EXPECT_TRUE(reply.json["data"].is_null());
}
