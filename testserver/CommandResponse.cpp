#include "testserver/CommandResponse.h"

#include <nlohmann/json.hpp>

namespace Kestrune {

namespace {
nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
}  // namespace

std::string CommandResponse::ToJsonLine() const {
  nlohmann::ordered_json reply = nlohmann::ordered_json::object();
  reply["messageId"] = TextOrNull(messageId);
  reply["commandName"] = TextOrNull(commandName);
  if (error) {
    nlohmann::ordered_json e = nlohmann::ordered_json::object();
    e["type"] = error->type;
    e["message"] = error->message;
    e["trace"] = TextOrNull(error->trace);
    reply["error"] = std::move(e);
  } else {
    reply["error"] = nullptr;
  }
  reply["data"] = TextOrNull(data);
  reply["isCompressed"] = isCompressed;
  // Texts from the request or from an exception may hold bytes that are not UTF-8 (a parser message quotes
  // the bad byte): they are replaced, so every request still gets its reply.
  return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Kestrune
