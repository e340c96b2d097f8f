/*
 * Holds the texts that tell a driver what kind of failure a reply reports;
 * KrCommandBase::ErrorFromException chooses among them by exception type.
 */
#pragma once

namespace Kestrune {

// The error codes a reply's error carries; drivers match on these texts.
struct KrErrors {
  static constexpr const char* errorNotFound = "notFound";
  static constexpr const char* errorSceneNotFound = "sceneNotFound";
  static constexpr const char* errorPropertyNotFound = "propertyNotFound";
  static constexpr const char* errorMethodNotFound = "methodNotFound";
  static constexpr const char* errorComponentNotFound = "componentNotFound";
  static constexpr const char* errorAssemblyNotFound = "assemblyNotFound";
  static constexpr const char* errorCouldNotPerformOperation = "couldNotPerformOperation";
  // Covers both text that is not valid JSON and valid JSON of the wrong shape, such as a request
  // that is an array.
  static constexpr const char* errorCouldNotParseJsonString = "couldNotParseJsonString";
  static constexpr const char* errorMethodWithGivenParametersNotFound = "methodWithGivenParametersNotFound";
  static constexpr const char* errorInvalidParameterType = "invalidParameterType";
  // The text differs from the constant's name; drivers see the text.
  static constexpr const char* errorFailedToParseArguments = "failedToParseMethodArguments";
  static constexpr const char* errorObjectWasNotFound = "objectNotFound";
  static constexpr const char* errorPropertyNotSet = "propertyCannotBeSet";
  static constexpr const char* errorNullReference = "nullReferenceException";
  // The fallback for unmapped exceptions, also used for wrapped failures of waiting commands and
  // for results that could not be written.
  static constexpr const char* errorUnknownError = "unknownError";
  static constexpr const char* errorFormatException = "formatException";
  static constexpr const char* errorCameraNotFound = "cameraNotFound";
  static constexpr const char* errorIndexOutOfRange = "indexOutOfRange";
  // The accompanying message is that of the cause, when there is one.
  static constexpr const char* errorInvalidCommand = "invalidCommand";
  static constexpr const char* errorInvalidPath = "invalidPath";
};

}  // namespace Kestrune
