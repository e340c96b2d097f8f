/*
 * Turns a request that failed into a command whose Execute always throws the stored cause wrapped
 * in an InvalidCommandException, with a substitute record so that the base never receives a null
 * one.
 */
#include "testserver/KrInvalidCommand.h"

namespace Kestrune {

namespace {
std::shared_ptr<KrCommandParams> OrInvalid(std::shared_ptr<KrCommandParams> params) {
  if (params) return params;
  return std::make_shared<KrCommandParams>("invalidCommand", std::nullopt);
}
}  // namespace

KrInvalidCommand::KrInvalidCommand(std::shared_ptr<KrCommandParams> params, std::exception_ptr cause)
    : KrCommand(OrInvalid(std::move(params))), ex(std::move(cause)) {}

std::string KrInvalidCommand::Execute() { throw InvalidCommandException(ex); }

}  // namespace Kestrune
