/*
 * Defines three commands whose outcome is chosen by the request itself: testProbe echoes, answers
 * with text or nothing, or throws; testCheck succeeds or fails; testWait starts something that the
 * test finishes by hand. The params records read their members from JSON, and Execute then works
 * from CommandParams. AddTestCommands ties records and commands together in a registry and has to
 * run before the handler is built over that registry.
 */
#pragma once

// Commands that exist only in the tests, to drive the dispatcher's paths: the server's own commands come with
// later subsystems.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testserver/KrAutomationException.h"
#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrObject.h"

namespace kr_test {

enum class Shade : int { Light = 0, Dark = 1 };

// One member for each kind of value the reader is to be tried on: optional text, int, float, bool,
// 64-bit integer, enum, list and nested object.
struct ProbeParams : Kestrune::KrCommandParams {
  static constexpr const char* CommandAttribute = "testProbe";
  std::optional<std::string> mode;
  int size = 0;
  float ratio = 0;
  bool flag = false;
  std::int64_t big = 0;
  Shade shade = Shade::Light;
  std::vector<int> items;
  // The member has the same name as its type, so the type has to be written with its namespace.
  std::optional<Kestrune::KrObject> KrObject;

  ProbeParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const Kestrune::KrJsonReader& reader) override {
    // The base reads the members it owns first; without this call they would be left unread.
    KrCommandParams::ReadMembers(reader);
    reader.Member("mode", mode);
    reader.Member("size", size);
    reader.Member("ratio", ratio);
    reader.Member("flag", flag);
    reader.Member("big", big);
    reader.Member("shade", shade);
    reader.Member("items", items);
    reader.Member("KrObject", KrObject);
  }
};

// Does what `mode` says: echo its record, answer nothing, a text of `size` characters, or fail.
class ProbeCommand : public Kestrune::KrCommand<ProbeParams, std::optional<nlohmann::ordered_json>> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::optional<nlohmann::ordered_json> Execute() override {
    const ProbeParams& p = *CommandParams;
    // A missing mode means echo, and so does an unknown one, because it matches none of the checks
    // below.
    const std::string mode = p.mode.value_or("echo");
    if (mode == "null") return std::nullopt;
    if (mode == "text") return nlohmann::ordered_json(std::string(static_cast<size_t>(p.size), 'x'));
    if (mode == "notFound") throw Kestrune::NotFoundException("Object not found");
    // An exception from the standard library rather than one of the automation kind, to drive the
    // path for unexpected failures.
    if (mode == "plain") throw std::runtime_error("plain failure");
    if (mode == "nested") return nlohmann::ordered_json::parse(R"({"a":{"b":{"c":1}},"n":2})");
    // An ordered object writes its members in the order they are added here, so the echoed text is
    // predictable.
    nlohmann::ordered_json echo = nlohmann::ordered_json::object();
    echo["size"] = p.size;
    echo["ratio"] = Kestrune::ToKrJson(p.ratio);
    echo["flag"] = p.flag;
    echo["big"] = p.big;
    echo["shade"] = static_cast<int>(p.shade);
    echo["items"] = p.items;
    echo["KrObject"] = Kestrune::ToKrJson(p.KrObject);
    return echo;
  }
};

// Serves both the check and the waiting command; for the latter, flag says whether to wait.
struct CheckParams : Kestrune::KrCommandParams {
  static constexpr const char* CommandAttribute = "testCheck";
  bool flag = false;
  CheckParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const Kestrune::KrJsonReader& reader) override {
    KrCommandParams::ReadMembers(reader);
    reader.Member("flag", flag);
  }
};

// A boolean check that fails unless `flag` is set.
class CheckCommand : public Kestrune::KrCommand<CheckParams, bool> {
 public:
  using KrCommand::KrCommand;

 protected:
  bool Execute() override {
    if (!CommandParams->flag) throw Kestrune::NotFoundException("Object not found");
    return true;
  }
};

// Answers "Started"; the test finishes it by hand through onFinish.
class WaitCommand : public Kestrune::KrCommandWithWait<CheckParams, std::string> {
 public:
  using KrCommandWithWait::KrCommandWithWait;

 protected:
  std::string Execute() override { return "Started"; }
};

// Deriving from CheckParams lets a pointer to this record be passed where WaitCommand expects its
// params. The base constructor has set the name to testCheck by then, so the body replaces it with
// testWait.
struct WaitParams : CheckParams {
  static constexpr const char* CommandAttribute = "testWait";
  WaitParams() { commandName = CommandAttribute; }
};

// Registers the test commands; `lastWait` receives each waiting command made.
inline void AddTestCommands(Kestrune::KrCommandRegistry& registry, std::shared_ptr<WaitCommand>* lastWait) {
  using Kestrune::KrCommandRegistry;
  registry.Add(KrCommandRegistry::WithCommand<ProbeParams, ProbeCommand>());
  registry.Add(KrCommandRegistry::WithCommand<CheckParams, CheckCommand>());
  // A creator is used instead of WithCommand because the command's last constructor argument comes
  // from the request's flag.
  registry.Add(KrCommandRegistry::WithCreator<WaitParams>(
      [lastWait](std::shared_ptr<WaitParams> params, const std::string& socketID, Kestrune::IKrCommandHandler& handler) {
        // Read before params is given away by the move in the next statement.
        const bool wait = params->flag;
        auto command = std::make_shared<WaitCommand>(std::move(params), handler, socketID, wait);
        // A later command replaces the earlier one, so the test sees the latest. The pointer is
        // held by the registered creator and has to stay valid as long as requests may arrive;
        // null turns this off.
        if (lastWait) *lastWait = command;
        return command;
      }));
}

}  // namespace kr_test
