#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// The text form of the preference and secure stores: a header line, then one line per entry,
// "<type>\t<key>\t<value>", with backslash, tab, newline and carriage return escaped so that any bytes survive.
struct KeyValueLine {
  char type;
  std::string key;
  std::string value;
};

std::string EncodeKeyValues(std::string_view header, const std::vector<KeyValueLine>& lines);
// Nullopt when the header is not the expected one. Lines that cannot be read are skipped and counted.
std::optional<std::vector<KeyValueLine>> DecodeKeyValues(std::string_view header, std::string_view text,
                                                         int* badLines = nullptr);

}  // namespace engine::detail
