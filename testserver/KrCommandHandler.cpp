/*
 * Turns each text a connection sends into a command and sends the command's reply when the
 * response queue runs it. OnMessage parses the JSON, reads the common members, looks up the entry
 * and has createCommand bind the command into a work function. A failure in any of these steps
 * becomes an invalid command, which is queued like the others. Replies leave through Send, which
 * logs an excerpt and emits the full text on the signal.
 */
#include "testserver/KrCommandHandler.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrInvalidCommand.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrResponseQueue.h"

namespace Kestrune {

namespace {

// Answers a request that found the queue full: it was not run, and the driver learns so instead of waiting.
class KrQueueFullCommand : public KrCommand<KrCommandParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  // This throws on purpose: ExecuteAndSerialize turns the exception into a
  // couldNotPerformOperation reply.
  std::string Execute() override {
    throw CouldNotPerformOperationException("The command queue is full (" +
                                            std::to_string(KrResponseQueue::MaxWaiting) +
                                            " requests waiting): the request was not run. Send it again later.");
  }
};

}  // namespace

KrCommandHandler::KrCommandHandler(KrResponseQueue& responseQueue, KrGameStats& gameStats)
    : KrCommandHandler(responseQueue, gameStats, KrCommandRegistry::Instance()) {}

// The registry is copied, so a command added to it afterwards is unknown to this handler.
KrCommandHandler::KrCommandHandler(KrResponseQueue& responseQueue, KrGameStats& gameStats,
                                   const KrCommandRegistry& commands)
    : responseQueue_(responseQueue), gameStats_(gameStats), commands_(std::make_unique<KrCommandRegistry>(commands)) {}

KrCommandHandler::~KrCommandHandler() { responseQueue_.Clear(); }

std::string KrCommandHandler::LogExcerpt(std::string_view text) {
  if (text.size() <= LogExcerptLength) return std::string(text);
  // Example: with a two-byte character at bytes 299 and 300, text[300] is a continuation byte, so
  // the cut moves to 299 and the character is left out whole. Three steps are enough, as a UTF-8
  // character has at most three continuation bytes.
  size_t cut = LogExcerptLength;
  // Do not split a UTF-8 sequence: back up to the start of the character at the cut.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void KrCommandHandler::Send(const std::string& socketID, const std::string& data) {
  engine::Log::Info("sent to: {}, data: {}", socketID, LogExcerpt(data));
  sendMessageStream_.Emit(KrCommandHandlerSendMessageArgs{socketID, data});
}

const KrCommandEntry& KrCommandHandler::getCommandType(const std::optional<std::string>& commandName) const {
  const std::string name = commandName.value_or("");
  const KrCommandEntry* entry = commands_->Find(name);
  if (!entry) throw CommandNotFoundException("Command `" + name + "` not found.");
  return *entry;
}

std::function<std::string()> KrCommandHandler::createCommand(const KrCommandEntry& entry,
                                                             std::shared_ptr<KrCommandParams> parameters,
                                                             const std::string& socketID) {
  std::shared_ptr<IKrCommand> command;
  if (entry.creator) {
    command = entry.creator(parameters, socketID, *this);
  } else {
    // Copied before `parameters` is moved into the command below.
    const std::string name = parameters->commandName.value_or("");
    command = std::make_shared<KrInvalidCommand>(
        std::move(parameters),
        KrAutomationException::AsUnthrownCause(CommandNotFoundException("Command " + name + " not handled")));
  }
  // The returned function shares ownership of the command and keeps it alive until the queue has
  // run it.
  return [command] { return command->ExecuteAndSerialize(); };
}

void KrCommandHandler::OnMessage(const std::string& socketID, const std::string& text) {
  engine::Log::Info("received message: {}, socketID: {}", LogExcerpt(text), socketID);

  std::shared_ptr<KrCommandParams> record;
  std::function<std::string()> work;
  try {
    const nlohmann::json request = nlohmann::json::parse(text);
    if (!request.is_object()) {
      throw KrJsonReadError(std::string("The request is not a JSON object: found ") + request.type_name() + ".");
    }
    auto common = std::make_shared<KrCommandParams>();
    common->ReadMembers(KrJsonReader(request));
    // Set only once the common members are read: a failure up to here leaves the record null,
    // while a later one, such as an unknown name, can still be answered under the request's
    // messageId.
    record = std::move(common);
    const KrCommandEntry& entry = getCommandType(record->commandName);
    // The entry's reader reads the whole request again into a record of its own, so the command
    // does not share `record`.
    work = createCommand(entry, entry.reader(request), socketID);
  } catch (...) {
    auto invalid = std::make_shared<KrInvalidCommand>(record, std::current_exception());
    work = [invalid] { return invalid->ExecuteAndSerialize(); };
  }

  // Called before queueing, so refused requests are passed on too; the pointer is null when the
  // common members could not be read.
  gameStats_.SetCommandEvent(record.get());

  // The command runs when the queue calls this function, not while the message is being received.
  const bool queued = responseQueue_.ScheduleResponse(socketID, [this, socketID, work] { Send(socketID, work()); });
  if (!queued) {
    engine::Log::Warning("The command queue is full ({} waiting): a request from socketID: {} was answered without "
                         "being run.",
                         KrResponseQueue::MaxWaiting, socketID);
    auto params = record ? record : std::make_shared<KrCommandParams>("invalidCommand", std::nullopt);
    KrQueueFullCommand full(std::move(params));
    // Behind the replies this connection still has coming, so that its answers keep the order it asked in.
    std::string answer = full.ExecuteAndSerialize();
    // The answer is already text, so only its sending waits; if it cannot be scheduled either, it
    // goes out at once.
    if (!responseQueue_.ScheduleAfter(socketID, [this, socketID, answer] { Send(socketID, answer); })) {
      Send(socketID, answer);
    }
  }
}

}  // namespace Kestrune
