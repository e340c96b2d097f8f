/*
 * Converts single save values between the FlatBuffers buffer and the types the game uses. Reading
 * a bad time or amount gives an empty optional, while writing one throws before it reaches the
 * builder. The amount readers and the writer all go through CanonicalAmount, so a number has one
 * spelling in both directions.
 */
#include "savedata/SaveValues.h"

#include <stdexcept>

namespace Kestrune::Data {

std::optional<SaveTime> TimeFromTicks(int64_t ticks) {
  if (!IsValidTicks(ticks)) return std::nullopt;
  return kZeroTime + TickDuration{ticks};
}

int64_t TicksFromTime(SaveTime time) {
  // Both sides are tick counts since 1970; compare before subtracting so nothing can overflow.
  const int64_t sinceEpoch = time.time_since_epoch().count();
  const int64_t zero = kZeroTime.time_since_epoch().count();
  if (sinceEpoch < zero || sinceEpoch - zero > kMaxTicks) {
    throw std::out_of_range("save time outside 0001-01-01 .. 9999-12-31");
  }
  return sinceEpoch - zero;
}

bool IsDecimalAmount(std::string_view text) {
  // Drops one minus sign at most, so "--5" still fails on its second sign and a lone "-" fails as
  // empty.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::string> CanonicalAmount(std::string_view text) {
  if (!IsDecimalAmount(text)) return std::nullopt;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Example: "-007" loses its sign, the first non-zero digit is at 2, and the result is "-7".
  // "-000" has no such digit and becomes "0" without a sign.
  const size_t firstNonZero = text.find_first_not_of('0');
  if (firstNonZero == std::string_view::npos) return std::string("0");
  std::string canonical;
  // The extra character is room for the sign.
  canonical.reserve(text.size() - firstNonZero + 1);
  if (negative) canonical.push_back('-');
  canonical.append(text.substr(firstNonZero));
  return canonical;
}

std::optional<std::string> ReadAmount(const flatbuffers::String* field) {
  if (!field) return std::nullopt;
  return CanonicalAmount(field->string_view());
}

std::optional<std::string> ReadAmountOrZero(const flatbuffers::String* field) {
  if (!field) return std::string("0");
  return CanonicalAmount(field->string_view());
}

flatbuffers::Offset<flatbuffers::String> WriteAmount(flatbuffers::FlatBufferBuilder& fbb, std::string_view text) {
  const std::optional<std::string> canonical = CanonicalAmount(text);
  if (!canonical) throw std::invalid_argument("amount is not decimal text: \"" + std::string(text) + "\"");
  return fbb.CreateString(*canonical);
}

std::optional<std::string> ReadText(const flatbuffers::String* field) {
  if (!field) return std::nullopt;
  return field->str();
}

flatbuffers::Offset<flatbuffers::String> WriteText(flatbuffers::FlatBufferBuilder& fbb,
                                                   const std::optional<std::string_view>& text) {
  // Keeps null apart from empty: ReadText turns the missing field back into no text.
  if (!text) return 0;
  return fbb.CreateString(*text);
}

std::vector<bool> ReadFlags(const flatbuffers::Vector<uint8_t>* vector) {
  std::vector<bool> flags;
  if (!vector) return flags;
  flags.reserve(vector->size());
  for (uint8_t byte : *vector) flags.push_back(byte != 0);
  return flags;
}

}  // namespace Kestrune::Data
