/*
 * Turns typed key-value entries into lines of text and back. Encoding escapes the separators
 * inside keys and values, so in the output a raw tab or newline is always structure. Decoding
 * relies on that: it splits on raw newlines and tabs first and unescapes the pieces afterwards.
 */
#include "engine/platform/KeyValueText.h"

namespace engine::detail {

namespace {

// A key of a, tab, b is written as a, backslash, t, b. The backslash itself must be escaped too,
// or a literal backslash followed by t would read back as a tab.
void AppendEscaped(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c); break;
    }
  }
}

// Fails on an unknown escape or a lone backslash at the end. By then out may hold part of the
// text, so callers must drop it.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(s[i]);
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::string EncodeKeyValues(std::string_view header, const std::vector<KeyValueLine>& lines) {
  std::string out(header);
  out.push_back('\n');
  for (const auto& line : lines) {
    out.push_back(line.type);
    out.push_back('\t');
    AppendEscaped(out, line.key);
    out.push_back('\t');
    AppendEscaped(out, line.value);
    out.push_back('\n');
  }
  return out;
}

std::optional<std::vector<KeyValueLine>> DecodeKeyValues(std::string_view header, std::string_view text,
                                                         int* badLines) {
  int bad = 0;
  size_t end = text.find('\n');
  if (end == std::string_view::npos || text.substr(0, end) != header) return std::nullopt;
  std::vector<KeyValueLine> lines;
  size_t pos = end + 1;
  while (pos < text.size()) {
    end = text.find('\n', pos);
    // A last line without a newline is still read; pos then passes the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    size_t t1 = line.find('\t');
    size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    KeyValueLine entry{line[0], {}, {}};
    // The first tab at index 1 means a type of exactly one character, and a third raw tab makes
    // the line bad.
    if (t1 != 1 || t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos ||
        !Unescape(line.substr(t1 + 1, t2 - t1 - 1), entry.key) || !Unescape(line.substr(t2 + 1), entry.value)) {
      ++bad;
      continue;
    }
    lines.push_back(std::move(entry));
  }
  if (badLines) *badLines = bad;
  return lines;
}

}  // namespace engine::detail
