#pragma once

// The command bases. A command reads its arguments from its parameter record, does its work in `Execute` and
// returns a plain value; `ExecuteAndSerialize` turns the value or the failure into the one-line reply.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "testserver/CommandResponse.h"
#include "testserver/IKrCommandHandler.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrResultJson.h"

namespace Kestrune {

class IKrCommand : public std::enable_shared_from_this<IKrCommand> {
 public:
  virtual ~IKrCommand() = default;
  // Runs the command and returns its reply text.
  virtual std::string ExecuteAndSerialize() = 0;
};

class KrCommandBase : public IKrCommand {
 public:
  static constexpr int MAX_DEPTH_REPONSE_DATA_SERIALIZATION = 2;
  // Reply data longer than this many characters (code points) travels gzip-compressed in Base64.
  static constexpr size_t MaxPlainDataLength = 32768;

  using IKrCommand::ExecuteAndSerialize;

  // The reply text for running `function` on behalf of this command's request.
  template <class F>
  std::string ExecuteAndSerialize(F&& function) {
    return ExecuteHandleErrors(std::forward<F>(function)).ToJsonLine();
  }

  template <class F>
  CommandResponse ExecuteHandleErrors(F&& function);

  // The error a failure is reported with, by the first matching row of the fixed mapping. Nothing only for
  // an exception that carries no error (none of ours does).
  static std::optional<CommandError> ErrorFromException(const std::exception_ptr& exception);

  // The message and trace a reply gives for an exception.
  static CommandError DescribeException(const char* type, const std::exception_ptr& exception);

  // Characters (code points) of a UTF-8 text, as the limit above counts them.
  static size_t DriverTextLength(std::string_view utf8);

  // The request record this command answers.
  KrCommandParams& BaseParams() const { return *params_; }

 protected:
  explicit KrCommandBase(std::shared_ptr<KrCommandParams> params);
  // Data that travels compressed whatever its length (pictures).
  virtual bool AlwaysCompressData() const { return false; }

 private:
  CommandResponse BuildResponse(std::optional<CommandError> error, bool hasResult,
                                const std::function<nlohmann::ordered_json()>& resultJson);
  std::shared_ptr<KrCommandParams> params_;
};

template <class F>
CommandResponse KrCommandBase::ExecuteHandleErrors(F&& function) {
  using R = std::decay_t<std::invoke_result_t<F&>>;
  std::optional<R> result;
  std::optional<CommandError> error;
  try {
    result.emplace(function());
  } catch (...) {
    error = ErrorFromException(std::current_exception());
    // A failed value result (a boolean one) still carries its default: a failed check answers data false.
    if constexpr (std::is_arithmetic_v<R>) result.emplace();
  }
  const bool hasResult = result && KrResultPresent(*result);
  return BuildResponse(std::move(error), hasResult, [&] { return ToKrJson(*result); });
}

template <class TParams, class TResult>
class KrCommand : public KrCommandBase {
 public:
  explicit KrCommand(std::shared_ptr<TParams> params)
      : KrCommandBase(params), CommandParams(std::move(params)) {}

  std::shared_ptr<TParams> CommandParams;

  using KrCommandBase::ExecuteAndSerialize;
  std::string ExecuteAndSerialize() override {
    return ExecuteAndSerialize([this] { return Execute(); });
  }

 protected:
  virtual TResult Execute() = 0;
};

// A command whose work goes on after its first reply (a routine over frames). The work keeps the command alive
// (shared_from_this) and calls onFinish when it ends; with `wait` the driver then gets a second reply, at once
// and outside the queue, with the same messageId and commandName.
template <class TParams, class TResult>
class KrCommandWithWait : public KrCommand<TParams, TResult> {
 public:
  KrCommandWithWait(std::shared_ptr<TParams> params, IKrCommandHandler& handler, std::string socketID, bool wait)
      : KrCommand<TParams, TResult>(std::move(params)),
        _wait(wait),
        _handler(&handler),
        _socketID(std::move(socketID)) {}

  // `error` is the failure the work ended with, or null.
  virtual void onFinish(std::exception_ptr error) {
    if (!_wait) return;
    std::string text = this->ExecuteAndSerialize([&error]() -> std::string {
      if (error) throw KrInnerException(error);
      return "Finished";
    });
    _handler->Send(_socketID, text);
  }

 protected:
  bool _wait;
  IKrCommandHandler* _handler;  // the dispatcher outlives the commands it created
  std::string _socketID;
};

}  // namespace Kestrune
