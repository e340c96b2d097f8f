/*
 * Turns bytes into padded Base64 text and back. Encoding takes three bytes at a time and indexes
 * kAlphabet; decoding looks characters up in kReverse, a table built from the same alphabet at
 * compile time. Both public decoders run the one DecodeInto template and differ only in the
 * container they fill.
 */
#include "engine/base/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries stay -1 for bytes outside the alphabet, which is how DecodeInto spots them. With 256
// entries, a char cast to unsigned char has a slot whatever its value.
constexpr std::array<std::int8_t, 256> MakeReverse() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kReverse = MakeReverse();

// May leave some bytes in out when it returns false; the callers then drop the container. Empty
// text succeeds with no bytes.
template <class Out>
bool DecodeInto(std::string_view text, Out& out) {
  if (text.size() % 4 != 0) return false;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pads = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      if (c == '=') {
        // Padding only in the last group, only in its last two places, and nothing but padding after it.
        if (!last || k < 2) return false;
        ++pads;
        v[k] = 0;
        continue;
      }
      if (pads > 0) return false;
      v[k] = kReverse[static_cast<unsigned char>(c)];
      if (v[k] < 0) return false;
    }
    const std::uint32_t n = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                            (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
    // The bits below the last whole byte must be zero, or two texts would decode to the same bytes.
    if (pads == 1 && (n & 0xFF) != 0) return false;
    // "QQ==" gives n = 0x410000 and decodes to 0x41, while "QR==" gives 0x411000 and is refused.
    if (pads == 2 && (n & 0xFFFF) != 0) return false;
    out.push_back(static_cast<typename Out::value_type>((n >> 16) & 0xFF));
    if (pads < 2) out.push_back(static_cast<typename Out::value_type>((n >> 8) & 0xFF));
    if (pads < 1) out.push_back(static_cast<typename Out::value_type>(n & 0xFF));
  }
  return true;
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One or two bytes are left, and the absent ones count as zero bits: 0x41 alone becomes
    // "QQ==".
    std::uint32_t n = std::uint32_t(bytes[i]) << 16;
    if (rest == 2) n |= std::uint32_t(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64::Encode(std::string_view bytes) {
  return Encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (!DecodeInto(text, out)) return std::nullopt;
  return out;
}

std::optional<std::string> Base64::DecodeToString(std::string_view text) {
  std::string out;
  if (!DecodeInto(text, out)) return std::nullopt;
  return out;
}

}  // namespace engine
