#pragma once

#include <string>

namespace Kestrune {

// A value escaped for a URL in the form way: letters, digits and "-_.*" kept, a space as "+", every other byte
// as "%XX".
std::string FormEscape(const std::string& text);

}  // namespace Kestrune
