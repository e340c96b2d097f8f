#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Signal.h"
#include "testserver/IKrCommandHandler.h"

namespace Kestrune {

class KrCommandParams;
class KrCommandRegistry;
class KrGameStats;
class KrResponseQueue;
struct KrCommandEntry;

// The dispatcher: reads each request as it arrives, queues its command on the runner's reply queue and sends
// the reply when the queue runs it. Main thread only.
class KrCommandHandler : public IKrCommandHandler {
 public:
  // The queue and the statistics belong to the runner and must outlive the handler. The command table is
  // taken from the registry once, here.
  KrCommandHandler(KrResponseQueue& responseQueue, KrGameStats& gameStats);
  KrCommandHandler(KrResponseQueue& responseQueue, KrGameStats& gameStats, const KrCommandRegistry& commands);
  // Drops what this handler queued: the entries refer to it.
  ~KrCommandHandler() override;
  KrCommandHandler(const KrCommandHandler&) = delete;
  KrCommandHandler& operator=(const KrCommandHandler&) = delete;

  engine::Signal<const KrCommandHandlerSendMessageArgs&>& SendMessageStream() override { return sendMessageStream_; }
  void Send(const std::string& socketID, const std::string& data) override;
  void OnMessage(const std::string& socketID, const std::string& text) override;

  // The record registered under the name; throws CommandNotFoundException when none is.
  const KrCommandEntry& getCommandType(const std::optional<std::string>& commandName) const;
  // The pending work for a record that `entry` read: the command's ExecuteAndSerialize, or an invalid
  // command's when the record has no command.
  std::function<std::string()> createCommand(const KrCommandEntry& entry, std::shared_ptr<KrCommandParams> parameters,
                                             const std::string& socketID);

  // A log line carries at most this many bytes of a message, then the message's full length.
  static constexpr size_t LogExcerptLength = 300;
  static std::string LogExcerpt(std::string_view text);

 private:
  KrResponseQueue& responseQueue_;
  KrGameStats& gameStats_;
  std::unique_ptr<KrCommandRegistry> commands_;
  engine::Signal<const KrCommandHandlerSendMessageArgs&> sendMessageStream_;
};

}  // namespace Kestrune
