#pragma once

// Which request names the server knows: each parameter record with its reader and, for most, the creator of its
// command. Records and commands register themselves at start-up from the file that defines them:
//
//   static const KrRegisterCommand registration(KrCommandRegistry::WithCommand<KrFooParams, KrFooCommand>());
//
// A name that is not registered is answered as an unknown command.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrJsonReader.h"

namespace Kestrune {

class IKrCommandHandler;

struct KrCommandEntry {
  // Builds the record (its constructor sets the command name) and reads the request into it.
  using ParamsReader = std::function<std::shared_ptr<KrCommandParams>(const nlohmann::json& request)>;
  // Makes the command for a record that `reader` built.
  using Creator = std::function<std::shared_ptr<IKrCommand>(std::shared_ptr<KrCommandParams> params,
                                                            const std::string& socketID,
                                                            IKrCommandHandler& handler)>;
  std::string name;
  ParamsReader reader;
  Creator creator;  // empty for a record that only travels in pushes
};

class KrCommandRegistry {
 public:
  // The records and commands of the game, filled as the program starts.
  static KrCommandRegistry& Instance();

  // A name registered twice is a programming error: throws std::logic_error.
  void Add(KrCommandEntry entry);
  // Exact (ordinal) comparison; null when no record carries the name.
  const KrCommandEntry* Find(std::string_view name) const;
  size_t Count() const { return entries_.size(); }

  template <class TParams>
  static KrCommandEntry::ParamsReader ReaderOf() {
    return [](const nlohmann::json& request) -> std::shared_ptr<KrCommandParams> {
      auto params = std::make_shared<TParams>();
      params->ReadMembers(KrJsonReader(request));
      return params;
    };
  }

  // A record without a command: requests naming it are answered "not handled".
  template <class TParams>
  static KrCommandEntry ParamsOnly() {
    return {TParams::CommandAttribute, ReaderOf<TParams>(), {}};
  }

  // A command made from its record alone.
  template <class TParams, class TCommand>
  static KrCommandEntry WithCommand() {
    return WithCreator<TParams>([](std::shared_ptr<TParams> params, const std::string&, IKrCommandHandler&) {
      return std::make_shared<TCommand>(std::move(params));
    });
  }

  // A command whose creator also takes the requesting connection and the handler (waiting commands, listeners).
  template <class TParams, class Make>
  static KrCommandEntry WithCreator(Make make) {
    return {TParams::CommandAttribute, ReaderOf<TParams>(),
            [make](std::shared_ptr<KrCommandParams> params, const std::string& socketID,
                   IKrCommandHandler& handler) -> std::shared_ptr<IKrCommand> {
              return make(std::static_pointer_cast<TParams>(std::move(params)), socketID, handler);
            }};
  }

 private:
  std::map<std::string, KrCommandEntry, std::less<>> entries_;
};

struct KrRegisterCommand {
  explicit KrRegisterCommand(KrCommandEntry entry) { KrCommandRegistry::Instance().Add(std::move(entry)); }
};

}  // namespace Kestrune
