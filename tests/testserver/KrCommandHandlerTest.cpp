/*
 * Feeds raw request texts to the command handler and checks the exact JSON replies, their
 * connection and the log lines. A request passes through OnMessage, which reads it at once and
 * queues its run, then through queue.Cycle(), which runs one entry and leaves the reply in
 * transport.sent. Tests about timing call these two themselves, while the others use Ask or
 * Request and look only at the outcome. The handler, queue, transport and command registry come
 * from the fixture and are shared within a test, so counts of sent messages add up from step to
 * step.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "TestCommands.h"
#include "testserver/KrAutomationException.h"

using kr_test::Reply;
using kr_test::Sent;

namespace {

// The commands are registered in the constructor, before a test body sends its first request.
// lastWait is handed over by address, which lets a test reach the waiting command after its
// request has been answered and finish it by hand.
class KrCommandHandlerTest : public kr_test::ServerTest {
 protected:
  KrCommandHandlerTest() { kr_test::AddTestCommands(registry, &lastWait); }
  std::shared_ptr<kr_test::WaitCommand> lastWait;
};

// Without a readable record there is no id or name to echo, so the id is null and the name is the
// fixed text "invalidCommand". The request argument only labels failures; some callers pass a
// description instead of the text sent.
void ExpectInvalidWithoutRecord(const Reply& reply, const std::string& request) {
  EXPECT_TRUE(reply.json["messageId"].is_null()) << request;
  EXPECT_EQ(reply.json["commandName"], "invalidCommand") << request;
  EXPECT_EQ(reply.ErrorType(), "invalidCommand") << request;
  EXPECT_TRUE(reply.json["data"].is_null()) << request;
}

}  // namespace

TEST_F(KrCommandHandlerTest, ARequestIsReadAtOnceRunWhenTheQueueCyclesAndAnsweredToItsConnection) {
  kr_test::LogCapture log;
  Handler().OnMessage("conn-3", R"({"messageId":"42","commandName":"testProbe","mode":"text","size":2})");
  EXPECT_TRUE(transport.sent.empty()) << "nothing runs before the queue's cycle";
  // The request waits as one entry, so the silence above means it is pending and not lost.
  EXPECT_EQ(queue.GetCount(), 1u);
  queue.Cycle();
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].socketID, "conn-3");
  // The result is serialized to JSON text first and that text is then stored as a string: size 2
  // gives xx, its JSON is "xx" with quotes, and these quotes appear escaped inside data. Comparing
  // the whole message also pins the member order and spacing.
  EXPECT_EQ(transport.sent[0].message,
            R"({"messageId":"42","commandName":"testProbe","error":null,"data":"\"xx\"","isCompressed":false})");

  // One line for receiving and one for sending; any further logging on this path breaks the count.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].second,
            R"(received message: {"messageId":"42","commandName":"testProbe","mode":"text","size":2}, socketID: conn-3)");
  EXPECT_EQ(log.lines[1].second, "sent to: conn-3, data: " + transport.sent[0].message);
  EXPECT_EQ(log.lines[1].first, engine::LogType::Info);
}

TEST_F(KrCommandHandlerTest, TextsThatAreNotJsonObjectsAnswerWithoutARecord) {
  // Two kinds of text are mixed here: valid JSON whose root is not an object, such as null, 5 or
  // [1,{}], and text that does not parse, such as the empty string, a lone brace or an object
  // followed by x. Both must end in the same kind of reply.
  for (const std::string text : {"null", "", "[]", "[1,{}]", "5", "\"findObject\"", "true", "{", "{\"a\":1}x", " "}) {
    Reply reply = Ask(text);
    ExpectInvalidWithoutRecord(reply, text);
  }
  Reply parse = Ask("");
  EXPECT_NE(parse.ErrorMessage().find("unexpected end of input"), std::string::npos);
  // The trace is the exception's type name. It includes the JSON library's versioned inline
  // namespace, so moving to another library version changes this expected text.
  EXPECT_EQ(parse.Trace(), "nlohmann::json_abi_v3_11_2::detail::parse_error");
  // An empty array parses without error, so this message comes from the check of the root type and
  // not from the parser.
  EXPECT_EQ(Ask("[]").ErrorMessage(), "The request is not a JSON object: found array.");
  // Common members of the wrong type make the record itself unreadable.
  Reply badId = Ask(R"({"messageId":7,"commandName":"testProbe"})");
  // The number 7 is not converted to "7". The reply also loses the command name, although that
  // member was well-formed.
  ExpectInvalidWithoutRecord(badId, "numeric messageId");
  EXPECT_EQ(badId.ErrorMessage(), "Could not read member 'messageId': expected a string, found number.");
}

TEST_F(KrCommandHandlerTest, InvalidUtf8StillGetsItsReply) {
  // The parser's message quotes the bad byte; the reply replaces it.
  Reply reply = Ask("{\"messageId\":\"\xff\"}");
  ExpectInvalidWithoutRecord(reply, "bad byte");
  EXPECT_NE(reply.ErrorMessage().find("ill-formed UTF-8 byte"), std::string::npos);
  // These three bytes are U+FFFD, the replacement character. The JSON library's default dump
  // throws on invalid UTF-8, so copying the raw byte into the reply unchanged would leave the
  // client without an answer.
  EXPECT_NE(reply.ErrorMessage().find("\xef\xbf\xbd"), std::string::npos);
}

TEST_F(KrCommandHandlerTest, UnknownNamesAndRecordsWithoutACommand) {
  Reply unknown = Ask(R"({"messageId":"1","commandName":"clickEverything"})");
  EXPECT_EQ(unknown.json["messageId"], "1");
  EXPECT_EQ(unknown.json["commandName"], "clickEverything");
  EXPECT_EQ(unknown.ErrorType(), "invalidCommand");
  // From here on the record was readable, so the reply carries the request's own id and name, and
  // only the error type says invalidCommand.
  EXPECT_EQ(unknown.ErrorMessage(), "Command `clickEverything` not found.");
  EXPECT_EQ(unknown.Trace(), "Kestrune::CommandNotFoundException");

  Reply noName = Ask(R"({"messageId":"2"})");
  EXPECT_EQ(noName.ErrorMessage(), "Command `` not found.");
  // A missing name shows as empty text between the backticks, but stays null in the reply's own
  // member.
  EXPECT_TRUE(noName.json["commandName"].is_null());

  // Names compare exactly.
  EXPECT_EQ(Ask(R"({"commandName":"TestProbe"})").ErrorMessage(), "Command `TestProbe` not found.");

  // No such command, but the reply renames it all the same.
  Reply find = Ask(R"({"messageId":"3","commandName":"gameFindObject"})");
  EXPECT_EQ(find.json["commandName"], "findObject");
  EXPECT_EQ(find.ErrorType(), "invalidCommand");
  // Only the commandName member is renamed; the error text keeps the name as it was requested.
  EXPECT_EQ(find.ErrorMessage(), "Command `gameFindObject` not found.");

  // These names are known but have no command to run. They differ from unknown names in two ways:
  // the message has no backticks and there is no trace.
  for (const char* name : {"notifyLoadScene", "notifyUnloadScene", "notifyApplicationPaused",
                           "getObjectComponentProperty"}) {
    // The raw literal stops inside the name's opening quote, so the closing quote and brace are
    // added after the name.
    Reply reply = Ask(std::string(R"({"messageId":"4","commandName":")") + name + "\"}");
    EXPECT_EQ(reply.json["messageId"], "4");
    EXPECT_EQ(reply.json["commandName"], name);
    EXPECT_EQ(reply.ErrorType(), "invalidCommand");
    EXPECT_EQ(reply.ErrorMessage(), std::string("Command ") + name + " not handled");
    EXPECT_TRUE(reply.Trace().is_null());
  }
  // The records are read before that: their members still have to be well-formed.
  Reply badScene = Ask(R"({"messageId":"5","commandName":"notifyLoadScene","scene":{"id":1.5}})");
  // The path of a nested member is joined with dots, so the error names scene.id and not just id.
  EXPECT_EQ(badScene.ErrorMessage(), "Could not read member 'scene.id': 1.5 is not an integer.");
  Reply badDepth = Ask(R"({"commandName":"getObjectComponentProperty","KrObject":{"id":3},"maxDepth":1e20})");
  // KrObject is valid here, so the error can only come from maxDepth. The value is quoted as the
  // library prints it, 1e+20 for 1e20.
  EXPECT_EQ(badDepth.ErrorMessage(), "Could not read member 'maxDepth': 1e+20 is outside the range of int.");
}

TEST_F(KrCommandHandlerTest, ReadingErrorsAnswerWithTheRequestsIdAndName) {
  Reply reply = Ask(R"({"messageId":"9","commandName":"testProbe","items":[1,"two"]})");
  // Here the id and name survive, unlike with a numeric messageId, because the faulty member is
  // one of the command's own.
  EXPECT_EQ(reply.json["messageId"], "9");
  EXPECT_EQ(reply.json["commandName"], "testProbe");
  EXPECT_EQ(reply.ErrorType(), "invalidCommand");
  // The index counts from zero: the 1 at items[0] is read and "two" at items[1] fails.
  EXPECT_EQ(reply.ErrorMessage(), "Could not read member 'items[1]': expected an integer, found string.");
  EXPECT_EQ(reply.Trace(), "Kestrune::KrJsonReadError");
}

TEST_F(KrCommandHandlerTest, CommandFailuresAndResults) {
  Reply failed = Ask(R"({"messageId":"a","commandName":"testCheck"})");
  EXPECT_EQ(failed.ErrorType(), "notFound");
  // A failed command can still carry data: the text false stands beside the error.
  EXPECT_EQ(failed.json["data"], "false");
  Reply plain = Ask(R"({"messageId":"b","commandName":"testProbe","mode":"plain"})");
  EXPECT_EQ(plain.ErrorType(), "unknownError");
  EXPECT_EQ(plain.ErrorMessage(), "plain failure");
  Reply nothing = Ask(R"({"messageId":"c","commandName":"testProbe","mode":"null"})");
  EXPECT_FALSE(nothing.HasError());
  // A null result is a JSON null, not the four-letter text "null" that serializing it into the
  // string would give.
  EXPECT_TRUE(nothing.json["data"].is_null());
  Reply echo = Ask(R"({"messageId":"d","commandName":"testProbe","ratio":0.1,"KrObject":{"id":5,"worldX":0.3}})");
  EXPECT_EQ(echo.keys, (std::vector<std::string>{"messageId", "commandName", "error", "data", "isCompressed"}));
  // Members missing from the request come back with their defaults. The floats must print in their
  // shortest form: 0.1 stored as a float and widened to double would otherwise appear as
  // 0.10000000149011612.
  EXPECT_EQ(echo.json["data"],
            R"({"size":0,"ratio":0.1,"flag":false,"big":0,"shade":0,"items":[],"KrObject":{"name":"","id":5,"x":0,)"
            R"("y":0,"z":0,"mobileY":0,"type":"","enabled":false,"worldX":0.3,"worldY":0.0,"worldZ":0.0,)"
            R"("idCamera":0,"transformParentId":0,"transformId":0}})");
}

TEST_F(KrCommandHandlerTest, AWaitingCommandSendsItsSecondReplyAtOnce) {
  auto first = Request(R"({"messageId":"w1","commandName":"testWait","flag":true})", "c9");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Reply(first[0].message).json["data"], "\"Started\"");
  // The pointer is dereferenced next, so the test has to stop here if no command was stored.
  ASSERT_TRUE(lastWait);
  // A null exception pointer means success. The second reply reuses the id and connection of the
  // first, which is how a client can match the two.
  lastWait->onFinish(nullptr);
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(transport.sent[1].socketID, "c9");
  EXPECT_EQ(transport.sent[1].message,
            R"({"messageId":"w1","commandName":"testWait","error":null,"data":"\"Finished\"","isCompressed":false})");
  EXPECT_EQ(queue.GetCount(), 0u) << "outside the queue";

  try {
    // Thrown and caught on the spot because std::current_exception() yields an exception only
    // while one is being handled.
    throw Kestrune::CouldNotPerformOperationException("routine stopped");
  } catch (...) {
    lastWait->onFinish(std::current_exception());
  }
  ASSERT_EQ(transport.sent.size(), 3u);
  Reply failed(transport.sent[2].message);
  EXPECT_EQ(failed.json["messageId"], "w1");
  EXPECT_EQ(failed.ErrorType(), "unknownError");
  EXPECT_EQ(failed.ErrorMessage(), "routine stopped");
  EXPECT_EQ(failed.Trace(), "Kestrune::CouldNotPerformOperationException");

  // Without wait, finishing sends nothing.
  Request(R"({"messageId":"w2","commandName":"testWait","flag":false})");
  lastWait->onFinish(nullptr);
  // Four messages are the three from w1 plus the "Started" reply to w2; finishing w2 adds none.
  EXPECT_EQ(transport.sent.size(), 4u);
}

TEST_F(KrCommandHandlerTest, AFullQueueAnswersEveryRequestInItsConnectionsOrder) {
  kr_test::LogCapture log;
  auto ask = [&](const std::string& socket, int id) {
    Handler().OnMessage(socket, R"({"messageId":")" + std::to_string(id) + R"(","commandName":"testProbe","mode":"null"})");
  };
  // Even ids go to one connection and odd ids to the other, and the hundred requests fill the
  // queue exactly.
  for (int i = 0; i < 100; ++i) ask(i % 2 ? "odd" : "even", i);
  EXPECT_TRUE(transport.sent.empty());

  // A connection with nothing waiting learns at once that its request was not run.
  Handler().OnMessage("late", R"({"messageId":"100","commandName":"testProbe","mode":"plain"})");
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].socketID, "late");
  Reply full(transport.sent[0].message);
  EXPECT_EQ(full.json["messageId"], "100");
  EXPECT_EQ(full.json["commandName"], "testProbe");
  EXPECT_EQ(full.ErrorType(), "couldNotPerformOperation");
  EXPECT_NE(full.ErrorMessage().find("queue is full"), std::string::npos);
  // The refused request took no place, so the count stays at the limit.
  EXPECT_EQ(queue.GetCount(), 100u);
  bool warned = false;
  for (auto& [type, line] : log.lines) warned = warned || (type == engine::LogType::Warning && line.find("full") != std::string::npos);
  EXPECT_TRUE(warned);

  // One with replies still to come gets the answer behind them, not before.
  ask("odd", 200);
  ask("odd", 201);
  ask("even", 202);
  // All three were refused, yet nothing is sent: both connections still have commands waiting, and
  // an immediate answer would overtake their replies.
  EXPECT_EQ(transport.sent.size(), 1u);

  queue.Cycle();
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(Reply(transport.sent[1].message).json["messageId"], "0");
  EXPECT_EQ(transport.sent[1].socketID, "even");
  ask("late", 101);
  // The cycle freed one place, 100 - 1 = 99, and request 101 took it. "late" had nothing pending,
  // since its refusal was answered at once.
  EXPECT_EQ(queue.GetCount(), 100u) << "queued again";
  EXPECT_EQ(transport.sent.size(), 2u);

  while (queue.GetCount() > 0) queue.Cycle();
  // Every request answered once; per connection in the order it asked.
  std::map<std::string, std::vector<std::string>> bySocket;
  // Grouping by connection checks the order each client sees, whatever the interleaving between
  // clients.
  for (const auto& sent : transport.sent) bySocket[sent.socketID].push_back(Reply(sent.message).json["messageId"]);
  std::vector<std::string> even, odd;
  for (int i = 0; i < 100; ++i) (i % 2 ? odd : even).push_back(std::to_string(i));
  even.push_back("202");
  odd.push_back("200");
  odd.push_back("201");
  EXPECT_EQ(bySocket["even"], even);
  EXPECT_EQ(bySocket["odd"], odd);
  EXPECT_EQ(bySocket["late"], (std::vector<std::string>{"100", "101"}));
  // 100 first requests, the refused 100, the three refused 200 to 202 and the queued 101 make 105.
  ASSERT_EQ(transport.sent.size(), 105u);
  // The overflow answers follow their connection's last command directly, without waiting frames of their own.
  EXPECT_EQ(Reply(transport.sent[99].message).json["messageId"], "98");
  // Index 0 holds the refused 100, so id n sits at n + 1 up to 98. The answer 202 follows 98, the
  // last waiting command of "even", and pushes 99 to index 101.
  EXPECT_EQ(Reply(transport.sent[100].message).json["messageId"], "202");
  EXPECT_EQ(Reply(transport.sent[101].message).json["messageId"], "99");
  EXPECT_EQ(Reply(transport.sent[102].message).json["messageId"], "200");
  EXPECT_EQ(Reply(transport.sent[103].message).json["messageId"], "201");
  EXPECT_EQ(Reply(transport.sent[103].message).ErrorType(), "couldNotPerformOperation");
  EXPECT_EQ(Reply(transport.sent[104].message).json["messageId"], "101");
}

TEST_F(KrCommandHandlerTest, LongMessagesAreLoggedAsAnExcerptAndTheirLength) {
  kr_test::LogCapture log;
  // The pad makes the request long, while the 200 items below make the reply long, because the
  // probe echoes its items.
  const std::string blob = std::string(1000, 'Q') + "\xc3\xa9";
  std::string items;
  for (int i = 0; i < 200; ++i) items += (i ? "," : "") + std::to_string(i);
  const std::string request = R"({"messageId":"L","commandName":"testProbe","items":[)" + items + R"(],"pad":")" +
                              blob + "\"}";
  auto sent = Request(request);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(log.lines.size(), 2u);
  const std::string& received = log.lines[0].second;
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(received.rfind("received message: {\"messageId\":\"L\"", 0), 0u);
  // The length given is that of the full message, not of the excerpt.
  EXPECT_NE(received.find("... (" + std::to_string(request.size()) + " bytes), socketID: s1"), std::string::npos);
  EXPECT_LT(received.size(), 400u);
  const std::string& sentLine = log.lines[1].second;
  EXPECT_EQ(sentLine.rfind("sent to: s1, data: {\"messageId\":\"L\"", 0), 0u);
  EXPECT_NE(sentLine.find("... (" + std::to_string(sent[0].message.size()) + " bytes)"), std::string::npos);
  EXPECT_LT(sentLine.size(), 400u);

  // The cut never splits a character.
  std::string accents;
  for (int i = 0; i < 400; ++i) accents += "\xc3\xa9";
  const std::string excerpt = Kestrune::KrCommandHandler::LogExcerpt(accents);
  // Each character here takes two bytes, so an odd number of bytes before the dots would mean half
  // a character.
  EXPECT_EQ(excerpt.substr(0, excerpt.find("...")).size() % 2, 0u);
}

TEST_F(KrCommandHandlerTest, DestroyingTheHandlerDropsWhatItQueued) {
  Handler().OnMessage("s", R"({"commandName":"testProbe"})");
  EXPECT_EQ(queue.GetCount(), 1u);
  handler.reset();
  // An entry left in the queue would run in a later cycle, when its handler no longer exists.
  EXPECT_EQ(queue.GetCount(), 0u);
  queue.Cycle();
  EXPECT_TRUE(transport.sent.empty());
}
