/*
 * Pins down how KrCommandBase::ErrorFromException turns a caught exception into the type, message
 * and trace of a CommandError. The tests raise each exception for real, hold it as a
 * std::exception_ptr and pass it through Map, which unwraps the optional result. A plain exception
 * supplies all three values itself, while a wrapper supplies the type and lets its cause supply
 * message and trace. The last test leaves the mapping aside and checks the class hierarchy at
 * compile time and the fixed what() texts at run time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>

#include "testserver/KrAutomationException.h"
#include "testserver/KrCommand.h"
#include "testserver/KrErrors.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrObject.h"

using namespace Kestrune;

namespace {

// Takes the exception by value, so E is the argument's exact type and the captured pointer holds
// that type, not a base class. Nothing requires E to derive from std::exception, so an int can be
// thrown as well.
template <class E>
std::exception_ptr Thrown(E exception) {
  try {
    throw exception;
  } catch (...) {
    return std::current_exception();
  }
}

// The text "{" ends inside an object, so the parser itself throws. That gives a genuine library
// parse_error with the library's own message, not one built by hand.
std::exception_ptr ThrownJsonError() {
  try {
    auto parsed = nlohmann::json::parse("{");
    (void)parsed;
  } catch (...) {
    return std::current_exception();
  }
  // Reached only if the parse succeeds. Map then records a failure, because a null pointer maps to
  // no error.
  return nullptr;
}

// The check is non-fatal and an empty result becomes a default CommandError, so a missing mapping
// fails the test here while the caller's remaining comparisons still run without an exception from
// the empty optional.
CommandError Map(const std::exception_ptr& e) {
  auto error = KrCommandBase::ErrorFromException(e);
  EXPECT_TRUE(error.has_value());
  return error.value_or(CommandError{});
}

// No class that the mapping names derives from another one, so the order of its rows decides nothing between
// them; only the catch-all rows depend on coming last.
template <class A, class... E>
constexpr int DerivedCount() {
  // std::is_base_of_v is also true for a class and itself, so a type that is in the list counts
  // itself and the lowest result is 1.
  return ((std::is_base_of_v<A, E> ? 1 : 0) + ...);
}
template <class... E>
constexpr bool NoneDerivesFromAnother() {
  // Each type must count only itself. If SceneNotFoundException derived from NotFoundException,
  // the count for NotFoundException would be 2 and the whole fold false. Listing a type twice
  // gives 2 as well.
  return ((DerivedCount<E, E...>() == 1) && ...);
}

}  // namespace

TEST(ErrorMapping, EachRowGivesItsCodeMessageAndTrace) {
  struct Case {
    std::exception_ptr exception;
    const char* code;
    const char* trace;
  };
  // The trace is the thrown type's fully qualified name. For the parser's error that includes the
  // library's versioned inline namespace, so this row has to change when a library with another
  // ABI namespace is used.
  const Case cases[] = {
      {Thrown(PlatformNullReferenceError()), KrErrors::errorNullReference, "Kestrune::PlatformNullReferenceError"},
      {Thrown(FailedToParseArgumentsException("m")), "failedToParseMethodArguments", "Kestrune::FailedToParseArgumentsException"},
      {Thrown(MethodWithGivenParametersNotFoundException("m")), "methodWithGivenParametersNotFound",
       "Kestrune::MethodWithGivenParametersNotFoundException"},
      {Thrown(InvalidParameterTypeException("m")), "invalidParameterType", "Kestrune::InvalidParameterTypeException"},
      {ThrownJsonError(), "couldNotParseJsonString", "nlohmann::json_abi_v3_11_2::detail::parse_error"},
      {Thrown(KrJsonReadError("m")), "couldNotParseJsonString", "Kestrune::KrJsonReadError"},
      {Thrown(ComponentNotFoundException("m")), "componentNotFound", "Kestrune::ComponentNotFoundException"},
      {Thrown(MethodNotFoundException("m")), "methodNotFound", "Kestrune::MethodNotFoundException"},
      {Thrown(PropertyNotFoundException("m")), "propertyNotFound", "Kestrune::PropertyNotFoundException"},
      {Thrown(AssemblyNotFoundException("m")), "assemblyNotFound", "Kestrune::AssemblyNotFoundException"},
      {Thrown(CouldNotPerformOperationException("m")), "couldNotPerformOperation",
       "Kestrune::CouldNotPerformOperationException"},
      {Thrown(InvalidPathException("m")), "invalidPath", "Kestrune::InvalidPathException"},
      {Thrown(NotFoundException("m")), "notFound", "Kestrune::NotFoundException"},
      {Thrown(SceneNotFoundException("m")), "sceneNotFound", "Kestrune::SceneNotFoundException"},
      {Thrown(CameraNotFoundException("m")), "cameraNotFound", "Kestrune::CameraNotFoundException"},
      // The server's own classes that merely sound like mapped ones fall to the last row.
      {Thrown(ObjectWasNotFoundException("m")), "unknownError", "Kestrune::ObjectWasNotFoundException"},
      {Thrown(NullReferenceException("m")), "unknownError", "Kestrune::NullReferenceException"},
      {Thrown(KrCameraNotFoundException("m")), "unknownError", "Kestrune::KrCameraNotFoundException"},
      {Thrown(KrPathNotFoundException("m")), "unknownError", "Kestrune::KrPathNotFoundException"},
      {Thrown(CommandNotFoundException("m")), "unknownError", "Kestrune::CommandNotFoundException"},
      {Thrown(ConnectionTimeoutException("m")), "unknownError", "Kestrune::ConnectionTimeoutException"},
      {Thrown(KrRecvallMessageIdException("m")), "unknownError", "Kestrune::KrRecvallMessageIdException"},
      {Thrown(WaitTimeOutException("m")), "unknownError", "Kestrune::WaitTimeOutException"},
      {Thrown(std::runtime_error("m")), "unknownError", "std::runtime_error"},
  };
  for (const auto& c : cases) {
    CommandError error = Map(c.exception);
    EXPECT_EQ(error.type, c.code) << c.trace;
    EXPECT_EQ(error.trace, c.trace);
    // rfind with position 0 can match only at the start, so this skips the row whose message is
    // written by the JSON parser.
    if (std::string(c.trace).rfind("nlohmann", 0) != 0) {
      // PlatformNullReferenceError is built without a text and brings its fixed sentence; the
      // other rows pass "m" in and must get it back unchanged.
      EXPECT_TRUE(error.message == "m" || error.message == "Object reference not set to an instance of an object.")
          << error.message;
    }
  }
  // A thrown value that is no std::exception has no what(), yet it still gets the catch-all code
  // and its type name as trace.
  CommandError other = Map(Thrown(42));
  EXPECT_EQ(other.type, "unknownError");
  EXPECT_EQ(other.trace, "int");
  // Called directly because Map would count the empty result as a failure: no exception means no
  // error.
  EXPECT_FALSE(KrCommandBase::ErrorFromException(nullptr).has_value());
}

TEST(ErrorMapping, WrappersReportTheirInnerException) {
  // The inner Thrown runs first, so the cause has already been thrown and captured when the
  // wrapper takes it. The wrapper decides only the type.
  CommandError invalid = Map(Thrown(InvalidCommandException(Thrown(NotFoundException("deep")))));
  EXPECT_EQ(invalid.type, "invalidCommand");
  EXPECT_EQ(invalid.message, "deep");
  EXPECT_EQ(invalid.trace, "Kestrune::NotFoundException");

  // A cause built and never thrown has no trace.
  CommandError unthrown = Map(
      Thrown(InvalidCommandException(KrAutomationException::AsUnthrownCause(CommandNotFoundException("no command")))));
  EXPECT_EQ(unthrown.message, "no command");
  EXPECT_FALSE(unthrown.trace.has_value());

  // A waiting command's failure keeps the delivered error's own message.
  CommandError inner = Map(Thrown(KrInnerException(Thrown(std::out_of_range("index 9")))));
  EXPECT_EQ(inner.type, "unknownError");
  EXPECT_EQ(inner.message, "index 9");
  EXPECT_EQ(inner.trace, "std::out_of_range");

  // Without a cause the failure is still reported, with the wrapper's own message.
  CommandError bare = Map(Thrown(InvalidCommandException(std::string("bad request"))));
  EXPECT_EQ(bare.type, "invalidCommand");
  EXPECT_EQ(bare.message, "bad request");
  EXPECT_EQ(bare.trace, "Kestrune::InvalidCommandException");
  // With neither cause nor text given, the message falls back to the wrapper's fixed what() text.
  CommandError bareInner = Map(Thrown(KrInnerException(std::exception_ptr())));
  EXPECT_EQ(bareInner.type, "unknownError");
  EXPECT_EQ(bareInner.message, "unknownError");
}

TEST(ErrorMapping, TheFamilyHasItsShapeAndFixedMessages) {
  static_assert(std::is_base_of_v<std::exception, KrAutomationException>);
  // These relations let one handler for ConnectionException catch each of the listed connection
  // failures. Breaking one stops the build instead of failing a run.
  static_assert(std::is_base_of_v<ConnectionException, ConnectionTimeoutException> &&
                std::is_base_of_v<ConnectionException, NoAppConnectedException> &&
                std::is_base_of_v<ConnectionException, AppDisconnectedException> &&
                std::is_base_of_v<ConnectionException, MultipleDriversException> &&
                std::is_base_of_v<ConnectionException, MultipleDriversTryingToConnectException>);
  static_assert(std::is_base_of_v<KrRecvallException, KrRecvallMessageIdException> &&
                std::is_base_of_v<KrRecvallException, KrRecvallMessageFormatException>);
  // A handler for KrAutomationException does not catch this one, so it needs a handler of its own.
  static_assert(!std::is_base_of_v<KrAutomationException, PlatformNullReferenceError>);
  // Besides the mapped classes the list holds both wrappers and some of the similarly named
  // classes, so a new base class among them is noticed here before it can change which row
  // matches.
  static_assert(NoneDerivesFromAnother<FailedToParseArgumentsException, MethodWithGivenParametersNotFoundException,
                                       InvalidParameterTypeException, ComponentNotFoundException,
                                       MethodNotFoundException, PropertyNotFoundException, AssemblyNotFoundException,
                                       CouldNotPerformOperationException, InvalidPathException, NotFoundException,
                                       SceneNotFoundException, CameraNotFoundException, InvalidCommandException,
                                       KrInnerException, ObjectWasNotFoundException, NullReferenceException,
                                       KrCameraNotFoundException>());

  EXPECT_STREQ(NotFoundException().what(), "Exception of type 'Kestrune::NotFoundException' was thrown.");
  // The two spaces after "Got" are part of the expected text.
  EXPECT_STREQ(KrInvalidServerResponse("ok", "no").what(), "Expected to get response 'ok'; Got  'no'");
  EXPECT_STREQ(ResponseFormatException(typeid(KrObject), "{1}").what(),
               "Could not deserialize response data: `{1}` into Kestrune::KrObject");
  EXPECT_STREQ(InvalidCommandException(std::exception_ptr()).what(), "invalidCommand");
  EXPECT_STREQ(KrInnerException(std::exception_ptr()).what(), "unknownError");
  // The exception takes a message and a cause together and must keep the cause reachable.
  ReversePortForwardingException forwarded("forward failed", Thrown(std::runtime_error("port")));
  EXPECT_TRUE(forwarded.InnerException());
}
