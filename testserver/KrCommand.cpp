/*
 * Turns the outcome of a command into a reply record: an exception becomes an error with a code, a
 * message and a trace, and a result becomes JSON text, compressed when long. ExecuteHandleErrors
 * in the header runs the work, maps a caught exception through ErrorFromException and hands error
 * and result to BuildResponse. A failure while the result is being written goes through
 * DescribeException too, so the driver still gets a reply, with unknownError.
 */
#include "testserver/KrCommand.h"

#include <cxxabi.h>

#include <nlohmann/json.hpp>

#include "engine/base/Base64.h"
#include "engine/base/Gzip.h"
#include "testserver/CustomJsonTextWriter.h"
#include "testserver/KrErrors.h"
#include "testserver/KrJsonReader.h"

namespace Kestrune {

KrCommandBase::KrCommandBase(std::shared_ptr<KrCommandParams> params) : params_(std::move(params)) {
  // An empty record replaces a null one, so BaseParams and BuildResponse can dereference params_
  // unchecked; such a reply has neither a command name nor a messageId.
  if (!params_) params_ = std::make_shared<KrCommandParams>();
}

CommandError KrCommandBase::DescribeException(const char* type, const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const KrAutomationException& e) {
    // The trace is the name of the exception's dynamic type; it stays empty for one that reports
    // it was never thrown.
    std::optional<std::string> trace;
    if (!e.NeverThrown()) trace = KrExceptionTypeName(typeid(e));
    return {type, e.Message(), std::move(trace)};
  } catch (const std::exception& e) {
    return {type, e.what(), KrExceptionTypeName(typeid(e))};
  } catch (...) {
    // Nothing is known about the object here, so its type comes from the C++ ABI, which may return
    // null for an exception from another language runtime.
    const std::type_info* thrown = abi::__cxa_current_exception_type();
    return {type, "An exception that is not a std::exception was thrown.",
            thrown ? KrExceptionTypeName(*thrown) : std::string("unknown")};
  }
}

std::optional<CommandError> KrCommandBase::ErrorFromException(const std::exception_ptr& exception) {
  // Rethrowing a null exception_ptr is undefined, so null is answered first.
  if (!exception) return std::nullopt;
  // The handlers are tried in order, so their order is the mapping's order.
  try {
    std::rethrow_exception(exception);
  } catch (const PlatformNullReferenceError&) {
    return DescribeException(KrErrors::errorNullReference, exception);
  } catch (const FailedToParseArgumentsException&) {
    return DescribeException(KrErrors::errorFailedToParseArguments, exception);
  } catch (const MethodWithGivenParametersNotFoundException&) {
    return DescribeException(KrErrors::errorMethodWithGivenParametersNotFound, exception);
  } catch (const InvalidParameterTypeException&) {
    return DescribeException(KrErrors::errorInvalidParameterType, exception);
  } catch (const nlohmann::json::exception&) {
    return DescribeException(KrErrors::errorCouldNotParseJsonString, exception);
  } catch (const KrJsonReadError&) {
    return DescribeException(KrErrors::errorCouldNotParseJsonString, exception);
  } catch (const ComponentNotFoundException&) {
    return DescribeException(KrErrors::errorComponentNotFound, exception);
  } catch (const MethodNotFoundException&) {
    return DescribeException(KrErrors::errorMethodNotFound, exception);
  } catch (const PropertyNotFoundException&) {
    return DescribeException(KrErrors::errorPropertyNotFound, exception);
  } catch (const AssemblyNotFoundException&) {
    return DescribeException(KrErrors::errorAssemblyNotFound, exception);
  } catch (const CouldNotPerformOperationException&) {
    return DescribeException(KrErrors::errorCouldNotPerformOperation, exception);
  } catch (const InvalidPathException&) {
    return DescribeException(KrErrors::errorInvalidPath, exception);
  } catch (const NotFoundException&) {
    return DescribeException(KrErrors::errorNotFound, exception);
  } catch (const SceneNotFoundException&) {
    return DescribeException(KrErrors::errorSceneNotFound, exception);
  } catch (const CameraNotFoundException&) {
    return DescribeException(KrErrors::errorCameraNotFound, exception);
  } catch (const InvalidCommandException& e) {
    // Reported through its cause; one without a cause still fails, with its own message.
    return DescribeException(KrErrors::errorInvalidCommand, e.InnerException() ? e.InnerException() : exception);
  } catch (const KrInnerException& e) {
    // KrCommandWithWait::onFinish wraps its failure this way, so an object missing during the
    // later work is reported as unknownError, with the message and type of the cause.
    return DescribeException(KrErrors::errorUnknownError, e.InnerException() ? e.InnerException() : exception);
  } catch (...) {
    return DescribeException(KrErrors::errorUnknownError, exception);
  }
}

size_t KrCommandBase::DriverTextLength(std::string_view utf8) {
  size_t characters = 0;
  // Example: "é" is the bytes C3 A9; C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, so the
  // length is 1.
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++characters;  // a lead byte starts a character
  return characters;
}

CommandResponse KrCommandBase::BuildResponse(std::optional<CommandError> error, bool hasResult,
                                             const std::function<nlohmann::ordered_json()>& resultJson) {
  KrCommandParams& params = *params_;
  // The rename is written into the shared record, so a later reply of the same command, such as
  // "Finished", carries the short name too.
  if (params.commandName == "gameFindObject") {
    params.commandName = "findObject";
  } else if (params.commandName == "gameFindObjects") {
    params.commandName = "findObjects";
  }
  CommandResponse response;
  response.commandName = params.commandName;
  response.messageId = params.messageId;
  if (hasResult) {
    // resultJson runs inside the try so that a failing conversion is reported as well, and only
    // with a result, because it dereferences the optional.
    try {
      // A fresh writer per reply: its depth starts at 0.
      CustomJsonTextWriter writer(MAX_DEPTH_REPONSE_DATA_SERIALIZATION);
      std::string text = writer.Write(resultJson());
      // The limit applies to the JSON text, quotes and escapes included: 32768 characters still
      // travel plain, 32769 are compressed.
      if (!AlwaysCompressData() && DriverTextLength(text) <= MaxPlainDataLength) {
        response.data = std::move(text);
      } else {
        response.data = engine::Base64::Encode(engine::Gzip::Compress(text));
        response.isCompressed = true;
      }
    } catch (...) {
      // This replaces an error that came with a default result; the data is cleared so that the
      // reply holds the failure alone.
      error = DescribeException(KrErrors::errorUnknownError, std::current_exception());
      response.data.reset();
      response.isCompressed = false;
    }
  }
  response.error = std::move(error);
  return response;
}

}  // namespace Kestrune
