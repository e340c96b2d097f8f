/*
 * Feeds a repeatable stream of intact and damaged requests to the command handler and checks that
 * the number of replies equals the number of requests. A seed text is picked, Mutate damages it
 * once or twice, OnMessage takes it under one of three socket names, and the queue is cycled by
 * hand. The fake transport collects the replies, which are looked at after the queue has drained.
 * A reply must parse as JSON and hold the same five members in the same order, whatever the
 * request looked like.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "TestCommands.h"

namespace {

class Robustness : public kr_test::ServerTest {
 protected:
  // The commands go in before the first Handler() call, because that call builds the handler over
  // the registry as it stands then. The null pointer means no waiting command is kept for the
  // test.
  Robustness() { kr_test::AddTestCommands(registry, nullptr); }
};

// Well-formed requests that Mutate starts from. They cover plain answers, a 40000-character text
// and a command that throws, so replies with data and with an error both occur.
const char* kSeeds[] = {
    R"({"messageId":"1","commandName":"testProbe","mode":"echo","size":3,"ratio":0.5,"flag":true,"big":12,"shade":1,"items":[1,2,3],"KrObject":{"name":"a","id":4,"worldX":1.5}})",
    R"({"messageId":"2","commandName":"testProbe","mode":"text","size":40000})",
    R"({"messageId":"3","commandName":"testProbe","mode":"nested"})",
    R"({"messageId":"4","commandName":"testCheck","flag":false})",
    R"({"messageId":"5","commandName":"testWait","flag":true})",
    R"({"messageId":"6","commandName":"notifyLoadScene","scene":{"name":"Main","type":"EngineScene","enabled":true}})",
    R"({"messageId":"7","commandName":"getObjectComponentProperty","KrObject":{"id":1},"component":"c","property":"p","assembly":"a","maxDepth":2})",
    R"({"messageId":"8","commandName":"notifyApplicationPaused","isPaused":true})",
    R"({"messageId":"9","commandName":"gameFindObjects","enabled":true,"objectConditions":[]})",
    R"({"messageId":"10","commandName":"testProbe","mode":"notFound"})",
};

// Values that stress the reader in place of a member's value.
const char* kOddValues[] = {
    "1e20", "-1e20", "1e400", "99999999999999999999999", "-0", "0.5", "2147483648", "-2147483649", "null", "true",
    "\"\"", "\"\\ud800\"", "\"\xff\xfe\"", "[]", "{}", "[[[[[[[[]]]]]]]]", "{\"id\":{\"id\":{}}}", "\"\\u0000\"",
    "18446744073709551616", "1.7976931348623157e308", "4e38",
};

// Takes the generator by reference, so successive calls go on in one sequence, and the text by
// value, so the seeds stay as they are.
std::string Mutate(std::mt19937& random, std::string text) {
  // A value from 0 to n - 1. Zero is answered without a draw, as a modulo by zero is undefined;
  // this matters when an earlier mutation left the text empty.
  auto pick = [&](size_t n) { return n == 0 ? size_t(0) : static_cast<size_t>(random() % n); };
  switch (pick(9)) {
    case 0:  // truncate
      // The + 1 lets the cut fall anywhere from 0, an empty request, to the full length, an
      // unchanged one.
      return text.substr(0, pick(text.size() + 1));
    case 1: {  // flip a few bytes
      for (int i = 0, n = 1 + static_cast<int>(pick(4)); i < n && !text.empty(); ++i) {
        text[pick(text.size())] = static_cast<char>(random());
      }
      return text;
    }
    case 2: {  // bytes that are not UTF-8
      const char* bad[] = {"\xff", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "\xe2\x82"};
      text.insert(pick(text.size() + 1), bad[pick(std::size(bad))]);
      return text;
    }
    case 3: {  // a member's value replaced by an odd one
      auto colon = text.find(':', pick(text.size()));
      if (colon == std::string::npos) return text;
      // The value is taken to end at the first comma or brace, without regard to nesting. With
      // null drawn, "items":[1,2,3] becomes "items":null,2,3], so this case yields broken JSON as
      // well as wrong types.
      auto end = text.find_first_of(",}", colon);
      return text.substr(0, colon + 1) + kOddValues[pick(std::size(kOddValues))] +
             (end == std::string::npos ? "" : text.substr(end));
    }
    case 4: {  // deep nesting, as the whole request or as a member
      const size_t depth = 50 + pick(500);
      // Half of the draws close the brackets fully, the others close half of them: a depth of 51
      // gets 25 closing brackets.
      std::string deep = std::string(depth, '[') + std::string(pick(2) ? depth : depth / 2, ']');
      if (pick(2)) return deep;
      return R"({"messageId":"d","commandName":"testProbe","items":)" + deep + "}";
    }
    case 5:  // wrong common members
      return pick(2) ? R"({"messageId":)" + std::string(kOddValues[pick(std::size(kOddValues))]) +
                           R"(,"commandName":"testProbe"})"
                     : R"({"messageId":"x","commandName":)" + std::string(kOddValues[pick(std::size(kOddValues))]) + "}";
    case 6: {  // random bytes
      std::string noise(pick(64), '\0');
      for (auto& c : noise) c = static_cast<char>(random());
      return noise;
    }
    case 7:  // duplicated members and junk after the object
      return text + (pick(2) ? text : std::string(" x"));
    // pick(9) gives 0 to 8, so 8 lands here and about one request in nine passes through
    // unchanged.
    default:
      return text;
  }
}

}  // namespace

TEST_F(Robustness, EveryRequestGetsExactlyOneWellFormedReply) {
  // The standard fixes the output of mt19937, and the draws use plain modulo instead of a library
  // distribution, so a failing round comes back on the next run.
  std::mt19937 random(20240501);
  size_t requests = 0;
  // A few extremes once: very deep nesting, a very long number, a long text of bad bytes.
  const std::string extremes[] = {
      std::string(100000, '['),
      std::string(50000, '[') + std::string(50000, ']'),
      R"({"messageId":"e","commandName":"testProbe","KrObject":)" + std::string(100000, '{') + "}",
      R"({"messageId":"e","commandName":"testProbe","size":)" + std::string(10000, '9') + "}",
      R"({"messageId":")" + std::string(200000, '\xff') + R"(","commandName":"testProbe"})",
  };
  for (const auto& text : extremes) {
    Handler().OnMessage("x", text);
    ++requests;
    queue.Cycle();
  }
  for (int round = 0; round < 12000; ++round) {
    std::string text = kSeeds[random() % std::size(kSeeds)];
    text = Mutate(random, std::move(text));
    // About one request in four is damaged a second time, which combines faults such as a cut
    // inside deep nesting.
    if (random() % 4 == 0) text = Mutate(random, std::move(text));
    Handler().OnMessage("s" + std::to_string(round % 3), text);
    ++requests;
    // Mostly one frame per request; now and then a burst that fills the queue.
    if (random() % 50 != 0) queue.Cycle();
  }
  while (queue.GetCount() > 0) queue.Cycle();
  ASSERT_EQ(transport.sent.size(), requests);
  for (const auto& sent : transport.sent) {
    // Reply parses the text in its constructor. A malformed reply throws there and fails the test.
    kr_test::Reply reply(sent.message);
    ASSERT_EQ(reply.keys, (std::vector<std::string>{"messageId", "commandName", "error", "data", "isCompressed"}))
        << sent.message;
    // JSON writes a line break inside a string as an escape, so a raw one could come only from
    // indented output.
    ASSERT_EQ(sent.message.find('\n'), std::string::npos);
  }
}
