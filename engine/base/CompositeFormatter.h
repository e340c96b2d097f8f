#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/DateTime.h"
#include "engine/base/TimeSpan.h"

namespace engine {

class BigInteger;

// One argument of a composite format. It refers to strings and big integers without copying them, so it lives
// only for the call it is made for.
class FormatArg {
 public:
  enum class Type : uint8_t { Int, UInt, Float, Double, Big, Text, Char, Bool, Date, Span };

  template <std::integral T> requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) {  // NOLINT: implicit on purpose, as are the others
    if constexpr (std::is_signed_v<T>) {
      type_ = Type::Int;
      i_ = v;
    } else {
      type_ = Type::UInt;
      u_ = v;
    }
  }
  FormatArg(bool v) : type_(Type::Bool), b_(v) {}
  FormatArg(char v) : type_(Type::Char), c_(v) {}
  FormatArg(float v) : type_(Type::Float), f_(v) {}
  FormatArg(double v) : type_(Type::Double), d_(v) {}
  FormatArg(const BigInteger& v) : type_(Type::Big), big_(&v) {}
  FormatArg(std::string_view v) : type_(Type::Text), text_(v) {}
  FormatArg(const std::string& v) : type_(Type::Text), text_(v) {}
  FormatArg(const char* v) : type_(Type::Text), text_(v ? v : "") {}
  FormatArg(DateTime v) : type_(Type::Date), date_(v) {}
  FormatArg(TimeSpan v) : type_(Type::Span), span_(v) {}

  Type type() const { return type_; }

 private:
  friend class CompositeFormatter;
  Type type_;
  union {
    int64_t i_;
    uint64_t u_;
    float f_;
    double d_;
    bool b_;
    char c_;
    const BigInteger* big_;
    DateTime date_;
    TimeSpan span_;
  };
  std::string_view text_;
};

// The .NET-style composite formatting that the game's texts and code are written in.
//
//   CompositeFormatter::Format("Stage_{0:D3}", 7)            -> "Stage_007"
//   CompositeFormatter::Format("{0:N0} gold", 1234567)       -> "1,234,567 gold"
//   CompositeFormatter::Format("{0:0.##}%", 12.5)            -> "12.5%"
//
// Placeholders: {index[,alignment][:format]}; "{{" and "}}" are literal braces. A positive alignment pads on
// the left, a negative one on the right.
// Formats on numbers (int of any width, float, double, BigInteger):
//   Dn  integers only: at least n digits, zero-padded ("D2": 5 -> "05", -5 -> "-05")
//   Nn  grouped with ',' and n decimals (N alone: 2)
//   Fn  fixed with n decimals (F alone: 2)
//   custom patterns of '0' (a digit always shown), '#' (a digit shown when significant), '.', ',' (grouping),
//   '%' (times 100) and literal text: "00", "000", "0.##", "0.####", "#,##0".
// No format gives the default form: integers in full, a double to 15 significant digits and a float to 7
// (switching to "1.5E+20" style for very large or small values), bools "True"/"False", dates as
// DateTime::ToString(format), spans as TimeSpan::ToString(). Format text on strings is ignored.
// Rounding is to the nearest, halves away from zero, on the value's decimal digits (so 2.5 -> "3", 1.005 with
// F2 -> "1.01" for a double, whose 15 significant digits are 1.00500000000000). A value that rounds to zero
// shows no minus sign.
//
// Errors never throw and never read past the arguments: a placeholder whose argument is missing, a malformed
// placeholder or a lone brace is copied into the text as it stands, and a warning is logged. A format that does
// not apply to the value (D on a float, an unknown letter) gives the default form and a warning.
class CompositeFormatter {
 public:
  static std::string FormatList(std::string_view format, std::span<const FormatArg> args);
  template <class... A>
  static std::string Format(std::string_view format, const A&... args) {
    const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
    return FormatList(format, list);
  }
  // One value with one format: what "{0:format}" would give.
  static std::string ToString(const FormatArg& value, std::string_view format = {});
};

}  // namespace engine
