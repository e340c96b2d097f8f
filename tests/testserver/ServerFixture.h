#pragma once

// In-process set-up of the dispatcher: a fake transport records what is sent, the test cycles the queue by
// hand in place of the runner's frames.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/base/Gzip.h"
#include "engine/base/Log.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrResponseQueue.h"

namespace kr_test {

struct Sent {
  std::string socketID;
  std::string message;
};

class FakeTransport : public Kestrune::IKrMessageTransport {
 public:
  void Send(const std::string& socketID, const std::string& message) override { sent.push_back({socketID, message}); }
  std::vector<Sent> sent;
};

// Every log line while it lives.
class LogCapture {
 public:
  LogCapture() {
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& line) { lines.push_back({type, line}); });
  }
  ~LogCapture() { engine::Log::Unsubscribe(id_); }
  std::vector<std::pair<engine::LogType, std::string>> lines;

 private:
  int id_;
};

// A reply parsed, with its member names in the order they were written.
struct Reply {
  explicit Reply(const std::string& text) : json(nlohmann::ordered_json::parse(text)) {
    for (auto& [key, value] : json.items()) keys.push_back(key);
  }
  nlohmann::ordered_json json;
  std::vector<std::string> keys;

  bool HasError() const { return !json["error"].is_null(); }
  std::string ErrorType() const { return json["error"]["type"].get<std::string>(); }
  std::string ErrorMessage() const { return json["error"]["message"].get<std::string>(); }
  const nlohmann::ordered_json& Trace() const { return json["error"]["trace"]; }
  // The data text, unpacked when it travels compressed.
  std::string DataText() const {
    const std::string data = json["data"].get<std::string>();
    if (!json["isCompressed"].get<bool>()) return data;
    auto packed = engine::Base64::DecodeToString(data);
    EXPECT_TRUE(packed.has_value());
    auto text = engine::Gzip::Decompress(packed.value_or(""), 64 << 20);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
  }
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : registry(Kestrune::KrCommandRegistry::Instance()) { engine::Log::SetConsoleEnabled(false); }
  ~ServerTest() override { engine::Log::SetConsoleEnabled(true); }

  // Builds the handler over the registry as the test left it.
  Kestrune::KrCommandHandler& Handler() {
    if (!handler) {
      handler = std::make_unique<Kestrune::KrCommandHandler>(queue, stats, registry);
      Kestrune::KrConnectTransport(*handler, transport);
    }
    return *handler;
  }

  // Sends one request and runs the queue until it is empty; returns what was sent meanwhile.
  std::vector<Sent> Request(const std::string& text, const std::string& socketID = "s1") {
    const size_t before = transport.sent.size();
    Handler().OnMessage(socketID, text);
    while (queue.GetCount() > 0) queue.Cycle();
    return {transport.sent.begin() + static_cast<long>(before), transport.sent.end()};
  }

  Reply Ask(const std::string& text) {
    auto sent = Request(text);
    EXPECT_EQ(sent.size(), 1u) << text;
    return Reply(sent.empty() ? std::string("{}") : sent.back().message);
  }

  Kestrune::KrCommandRegistry registry;
  Kestrune::KrResponseQueue queue;
  Kestrune::KrGameStats stats;
  FakeTransport transport;
  std::unique_ptr<Kestrune::KrCommandHandler> handler;
};

}  // namespace kr_test
