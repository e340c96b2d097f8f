#pragma once

#include <string>
#include <string_view>

namespace engine {

// Typed text, beside Input's pointer and keys: what the window's text events bring (a character, or a word an
// input method composed), injected by the platform backend or by tests and applied, in order, in the input
// phase of the next frame.
class TextInput {
 public:
  // The text typed in this frame (UTF-8); empty when none was.
  static const std::string& inputString();
  static void Inject(std::string_view utf8);
};

}  // namespace engine
