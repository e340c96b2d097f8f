/*
 * Escapes the text byte by byte in one pass, so a multi-byte UTF-8 character becomes several %XX
 * groups.
 */
#include "core/util/UrlEscape.h"

namespace Kestrune {

std::string FormEscape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // Unsigned c keeps both indexes within 0 to 15: 0x2F gives '2', then 'F'.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace Kestrune
