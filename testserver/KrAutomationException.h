#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace Kestrune {

// The readable name of a type ("Kestrune::NotFoundException"). A reply's trace names the class of the
// exception it reports, since C++ keeps no stack trace.
std::string KrExceptionTypeName(const std::type_info& type);

// Root of the server's own failures. A command throws one of these and the reply maps it to an error code.
class KrAutomationException : public std::exception {
 public:
  KrAutomationException() : KrAutomationException(DefaultMessage("KrAutomationException")) {}
  explicit KrAutomationException(std::string message) : message_(std::move(message)) {}
  KrAutomationException(std::string message, std::exception_ptr innerException)
      : message_(std::move(message)), inner_(std::move(innerException)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  const std::exception_ptr& InnerException() const { return inner_; }

  // A cause that is built and handed on without ever being thrown carries no trace in the reply.
  bool NeverThrown() const { return neverThrown_; }
  template <class E>
  static std::exception_ptr AsUnthrownCause(E exception) {
    static_cast<KrAutomationException&>(exception).neverThrown_ = true;
    return std::make_exception_ptr(std::move(exception));
  }

 protected:
  static std::string DefaultMessage(const char* className) {
    return std::string("Exception of type 'Kestrune::") + className + "' was thrown.";
  }

 private:
  std::string message_;
  std::exception_ptr inner_;
  bool neverThrown_ = false;
};

// The one error a command raises when it meets an absent object it needs (a driver's id that names nothing,
// no signed-in user, ...). Commands test for the absent object and throw this instead of dereferencing it; it
// is reported as "nullReferenceException". Not to be confused with the server's own NullReferenceException
// class below, which is reported as "unknownError".
class PlatformNullReferenceError : public std::runtime_error {
 public:
  PlatformNullReferenceError() : std::runtime_error("Object reference not set to an instance of an object.") {}
  explicit PlatformNullReferenceError(const std::string& message) : std::runtime_error(message) {}
};

#define KR_AUTOMATION_EXCEPTION(Name, Base)                          \
  class Name : public Base {                                         \
   public:                                                           \
    Name() : Base(DefaultMessage(#Name)) {}                          \
    explicit Name(std::string message) : Base(std::move(message)) {} \
  }

KR_AUTOMATION_EXCEPTION(ConnectionException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(ConnectionTimeoutException, ConnectionException);
KR_AUTOMATION_EXCEPTION(NoAppConnectedException, ConnectionException);
KR_AUTOMATION_EXCEPTION(AppDisconnectedException, ConnectionException);
KR_AUTOMATION_EXCEPTION(MultipleDriversException, ConnectionException);
KR_AUTOMATION_EXCEPTION(MultipleDriversTryingToConnectException, ConnectionException);
KR_AUTOMATION_EXCEPTION(NotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(CameraNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(PropertyNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(MethodNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(ComponentNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(AssemblyNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(CouldNotPerformOperationException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(InvalidParameterTypeException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(MethodWithGivenParametersNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(FailedToParseArgumentsException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(ObjectWasNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(NullReferenceException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(UnknownErrorException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(WaitTimeOutException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(CommandResponseTimeoutException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(CommandNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(KrRecvallException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(KrRecvallMessageIdException, KrRecvallException);
KR_AUTOMATION_EXCEPTION(KrRecvallMessageFormatException, KrRecvallException);
KR_AUTOMATION_EXCEPTION(InvalidPathException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(KrInputModuleException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(KrCameraNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(KrPathNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(SceneNotFoundException, KrAutomationException);
KR_AUTOMATION_EXCEPTION(WrongKrObjectTypeException, KrAutomationException);

#undef KR_AUTOMATION_EXCEPTION

// The request could not be turned into a command; the reply reports the cause's message and trace.
class InvalidCommandException : public KrAutomationException {
 public:
  explicit InvalidCommandException(std::exception_ptr innerException)
      : KrAutomationException("invalidCommand", std::move(innerException)) {}
  explicit InvalidCommandException(std::string message) : KrAutomationException(std::move(message)) {}
};

// Wraps the failure a waiting command delivers later; the reply reports the wrapped failure.
class KrInnerException : public KrAutomationException {
 public:
  explicit KrInnerException(std::exception_ptr innerException)
      : KrAutomationException("unknownError", std::move(innerException)) {}
};

class ReversePortForwardingException : public KrAutomationException {
 public:
  ReversePortForwardingException() : KrAutomationException(DefaultMessage("ReversePortForwardingException")) {}
  explicit ReversePortForwardingException(std::string message) : KrAutomationException(std::move(message)) {}
  ReversePortForwardingException(std::string message, std::exception_ptr innerException)
      : KrAutomationException(std::move(message), std::move(innerException)) {}
};

class KrInvalidServerResponse : public KrAutomationException {
 public:
  KrInvalidServerResponse(const std::string& expected, const std::string& received)
      : KrAutomationException("Expected to get response '" + expected + "'; Got  '" + received + "'") {}
};

class ResponseFormatException : public KrAutomationException {
 public:
  ResponseFormatException() : KrAutomationException(DefaultMessage("ResponseFormatException")) {}
  ResponseFormatException(const std::type_info& type, const std::string& data)
      : KrAutomationException("Could not deserialize response data: `" + data + "` into " +
                              KrExceptionTypeName(type)) {}
};

}  // namespace Kestrune
