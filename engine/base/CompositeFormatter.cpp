/*
 * Turns one value, or a format text with its arguments, into text. FormatList walks the format
 * once, copies literal text, hands well-formed placeholders that have an argument to ToString and
 * pads the results. ToString answers text, chars, bools, dates and spans directly; a finite number
 * first becomes a Decimal, so rounding, grouping and patterns work on decimal digits and not on a
 * binary value. Fixed, General and Custom take that Decimal by value and round their own copy. Bad
 * formats are logged and still give output.
 */
#include "engine/base/CompositeFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// A number as decimal digits: value = (negative ? -1 : 1) * 0.d1d2d3... * 10^point. The digits carry no leading
// or trailing zeros; zero has none.
struct Decimal {
  // May stay set after rounding to zero, so writers test IsZero before the minus: -0.4 to 0 places
  // prints "0".
  bool negative = false;
  std::string digits;
  // May be negative or exceed the digit count: 0.0012 is "12" with point -2, 1200 is "12" with
  // point 4.
  int point = 0;

  bool IsZero() const { return digits.empty(); }
  int IntDigitCount() const { return IsZero() ? 0 : std::max(point, 0); }
  // 12.5 is "125" with point 2, so one digit; 0.05 is "5" with point -1, so two.
  int FracDigitCount() const { return IsZero() ? 0 : std::max(0, static_cast<int>(digits.size()) - point); }
  // The k-th digit left of the decimal point (1 = units).
  char IntDigit(int k) const { return At(point - k); }
  // The j-th digit right of the decimal point (1 = tenths).
  char FracDigit(int j) const { return At(point + j - 1); }

 private:
  // Positions outside the stored digits read as '0', which supplies trimmed zeros and padding: for
  // 1200, IntDigit(1) asks for index 3 of "12".
  char At(int index) const {
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
  }
};

// Restores the no-outer-zeros rule after digits change. Dropping a leading zero lowers point to
// keep the value: "05" with point 1 becomes "5" with point 0.
void Normalize(Decimal& d) {
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  d.point -= static_cast<int>(lead);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

// Expects an optional '-' and then only digits. "-1200" gives negative, "12" and point 4, because
// point is taken from the length before zeros are trimmed.
Decimal FromIntegerText(std::string_view text) {
  Decimal d;
  if (!text.empty() && text[0] == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  d.digits.assign(text);
  d.point = static_cast<int>(text.size());
  Normalize(d);
  return d;
}

// A finite floating value to `precision` significant digits (correctly rounded by printf).
Decimal FromFloating(double value, int precision) {
  char buf[64];
  // This notation has one digit before the separator, so precision - 1 after it makes precision in
  // all.
  std::snprintf(buf, sizeof(buf), "%.*e", precision - 1, value);
  Decimal d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // printf writes d.ddd while Decimal means 0.dddd, hence the extra 1: 1.5 prints exponent 0 and
  // becomes "15" with point 1.
  d.point = exponent + 1;
  Normalize(d);
  return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
void Round(Decimal& d, int decimals) {
  if (d.IsZero()) return;
  // How many leading digits survive: 2.345 to 2 places has point 1, so keep is 3.
  long keep = static_cast<long>(d.point) + decimals;
  // The value is under a tenth of the last kept place, so it rounds to zero: 0.04 to 0 places has
  // keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  if (static_cast<size_t>(keep) >= d.digits.size()) return;
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through nines: 99.95 to 1 place keeps "999", which turns into "000", gets a '1' in
    // front and raises point from 2 to 3, giving 100. With keep 0 the loop doesn't run and the
    // same branch turns 0.5 into 1.
    long i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  // The cut and the carry can leave trailing zeros, which FracDigitCount would count as digits to
  // show.
  Normalize(d);
}

// Writes from the highest position down. minDigits adds leading zeros, and a comma follows
// positions 4, 7 and so on, so 1234567 becomes "1,234,567".
void AppendIntegerPart(std::string& out, const Decimal& d, int minDigits, bool grouping) {
  int n = std::max(d.IntDigitCount(), minDigits);
  for (int k = n; k >= 1; --k) {
    out.push_back(d.IntDigit(k));
    if (grouping && k > 1 && (k - 1) % 3 == 0) out.push_back(',');
  }
}

std::string Fixed(Decimal d, int decimals, bool grouping) {
  // Rounding comes before the sign test, so -0.001 with 2 places prints "0.00".
  Round(d, decimals);
  std::string out;
  if (d.negative && !d.IsZero()) out.push_back('-');
  AppendIntegerPart(out, d, 1, grouping);
  if (decimals > 0) {
    out.push_back('.');
    for (int j = 1; j <= decimals; ++j) out.push_back(d.FracDigit(j));
  }
  return out;
}

// The general form with `precision` significant digits: plain digits, or d.dddE+xx for large or small values.
std::string General(Decimal d, int precision) {
  // Round counts places from the point; subtracting point makes it keep `precision` digits in all.
  Round(d, precision - d.point);
  if (d.IsZero()) return "0";
  int exponent = d.point - 1;
  // Read after rounding, which can raise the exponent: 9.6 at precision 1 becomes 10 and prints
  // "1E+01". 0.0001 has exponent -4 and stays plain, while 0.00001 prints "1E-05".
  if (exponent > -5 && exponent < precision) return Fixed(d, d.FracDigitCount(), false);
  std::string out;
  if (d.negative) out.push_back('-');
  out.push_back(d.digits[0]);
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  int e = std::abs(exponent);
  if (e < 10) out.push_back('0');
  out += std::to_string(e);
  return out;
}

// Custom patterns: '0', '#', '.', ',', '%', quoted text and escapes.
std::string Custom(Decimal d, std::string_view pattern) {
  // The first pass only counts, because the number of integer digits must be known before the
  // first is written. Both passes skip quotes and escapes by the same rules, so the counts match
  // what the second pass meets.
  int intPlaceholders = 0, firstZero = -1, fracPlaceholders = 0, lastFracZero = 0, percent = 0;
  bool inFraction = false, grouping = false, pendingComma = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      i = end == std::string_view::npos ? pattern.size() : end;
    } else if (c == '\\') {
      ++i;
    } else if (c == '0' || c == '#') {
      if (inFraction) {
        ++fracPlaceholders;
        if (c == '0') lastFracZero = fracPlaceholders;
      } else {
        // A comma groups only when it stands between integer placeholders: "#,##0" groups, "0,"
        // doesn't.
        if (pendingComma) grouping = true;
        if (c == '0' && firstZero < 0) firstZero = intPlaceholders;
        ++intPlaceholders;
      }
    } else if (c == '.') {
      inFraction = true;
    } else if (c == ',') {
      if (!inFraction && intPlaceholders > 0) pendingComma = true;
    } else if (c == '%') {
      ++percent;
    }
  }
  // Each '%' multiplies by 100 by moving the point, ahead of rounding: 0.125 with "0.#%" gives
  // "12.5%".
  d.point += 2 * percent;
  Round(d, fracPlaceholders);
  // Digits are forced from the first '0' rightwards: "#,##0" needs at least 1, "0##" at least 3.
  const int minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
  const int shownInt = std::max(d.IntDigitCount(), minInt);
  // At least up to the last '0', so 5 under "0.0#" prints "5.0". Round has already cut the value
  // to the placeholders available.
  const int shownFrac = std::max(d.FracDigitCount(), lastFracZero);

  std::string out;
  if (d.negative && !d.IsZero()) out.push_back('-');
  auto emitInt = [&](int k) {
    out.push_back(d.IntDigit(k));
    if (grouping && k > 1 && (k - 1) % 3 == 0) out.push_back(',');
  };
  int intIndex = 0, fracIndex = 0;
  bool pointSeen = false, intDone = false;
  auto emitAllInt = [&] {  // integer digits when the pattern has no placeholder for them
    if (intDone) return;
    intDone = true;
    for (int k = shownInt; k >= 1; --k) emitInt(k);
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      size_t stop = end == std::string_view::npos ? pattern.size() : end;
      out.append(pattern.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '\\') {
      if (i + 1 < pattern.size()) out.push_back(pattern[++i]);
    } else if ((c == '0' || c == '#') && !pointSeen) {
      int k = intPlaceholders - intIndex;  // the digit position this placeholder stands for
      // The first placeholder also writes the higher digits that have none of their own: 1234
      // under "00" writes 1 and 2 here, then 3 for itself.
      if (intIndex == 0)
        for (int p = shownInt; p > k; --p) emitInt(p);
      // Positions above the shown digits write nothing: 5 under "#,##0" skips positions 4 to 2.
      if (k <= shownInt) emitInt(k);
      ++intIndex;
      intDone = true;
    } else if ((c == '0' || c == '#') && pointSeen) {
      ++fracIndex;
      if (fracIndex <= shownFrac) out.push_back(d.FracDigit(fracIndex));
    } else if (c == '.') {
      if (!pointSeen) {
        if (intPlaceholders == 0) emitAllInt();
        pointSeen = true;
        // Without fraction digits the point is dropped too: 5 under "0.##" prints "5".
        if (shownFrac > 0) out.push_back('.');
      }
    } else if (c == ',') {
      // grouping marker, not text
    } else {
      out.push_back(c);
    }
  }
  if (intPlaceholders == 0 && fracPlaceholders == 0) emitAllInt();
  return out;
}

bool IsIntegral(FormatArg::Type t) {
  using T = FormatArg::Type;
  return t == T::Int || t == T::UInt || t == T::Big;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so alignment counts code points and not bytes.
size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::string CompositeFormatter::ToString(const FormatArg& arg, std::string_view format) {
  using T = FormatArg::Type;
  switch (arg.type_) {
    case T::Text: return std::string(arg.text_);
    case T::Char: return std::string(1, arg.c_);
    case T::Bool: return arg.b_ ? "True" : "False";
    case T::Date: return arg.date_.ToString(format);
    case T::Span:
      if (!format.empty()) Log::Warning("Format: \"{}\" does not apply to a time span", format);
      return arg.span_.ToString();
    default: break;
  }

  // Numbers.
  double floating = arg.type_ == T::Float ? static_cast<double>(arg.f_) : arg.type_ == T::Double ? arg.d_ : 0.0;
  // Must come before FromFloating: printed "nan" or "inf" has no digits and would turn into zero.
  if (!IsIntegral(arg.type_)) {
    if (std::isnan(floating)) return "NaN";
    if (std::isinf(floating)) return floating > 0 ? "Infinity" : "-Infinity";
  }
  // More digits would expose a float's binary error: 0.1f to 15 digits is 0.100000001490116.
  const int significant = arg.type_ == T::Float ? 7 : 15;
  Decimal d;
  switch (arg.type_) {
    case T::Int:
    case T::UInt: {
      // A 64-bit value takes at most 20 characters with its sign. to_chars writes no terminator,
      // so the length comes from r.ptr.
      char buf[24];
      auto r = arg.type_ == T::Int ? std::to_chars(buf, buf + sizeof(buf), arg.i_)
                                   : std::to_chars(buf, buf + sizeof(buf), arg.u_);
      d = FromIntegerText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
      break;
    }
    case T::Big: d = FromIntegerText(arg.big_->ToString()); break;
    default: d = FromFloating(floating, significant); break;
  }
  auto defaultForm = [&] {
    return IsIntegral(arg.type_) ? Fixed(d, 0, false) : General(d, significant);
  };
  if (format.empty()) return defaultForm();

  // A letter and up to two digits is a standard format; anything else is a custom pattern.
  const char letter = format[0];
  const std::string_view rest = format.substr(1);
  // "N" and "D3" are standard; "0.##" goes to Custom, and so does "D100" with its three digits.
  const bool standard = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                        rest.size() <= 2 &&
                        std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!standard) return Custom(d, format);

  // -1 means that no number was given. atoi needs a terminated string, which a view doesn't
  // promise, hence the copy.
  const int precision = rest.empty() ? -1 : std::atoi(std::string(rest).c_str());
  switch (letter) {
    case 'D':
    case 'd': {
      if (!IsIntegral(arg.type_)) break;
      std::string out;
      if (d.negative && !d.IsZero()) out.push_back('-');
      AppendIntegerPart(out, d, std::max(precision, 1), false);
      return out;
    }
    case 'N':
    case 'n': return Fixed(d, precision < 0 ? 2 : precision, true);
    case 'F':
    case 'f': return Fixed(d, precision < 0 ? 2 : precision, false);
    case 'G':
    case 'g':
      if (precision <= 0) return defaultForm();
      return General(d, precision);
    default: break;
  }
  Log::Warning("Format: \"{}\" does not apply to this value", format);
  return defaultForm();
}

std::string CompositeFormatter::FormatList(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  // Moves i past the next '}' or to the end of the format, so the main loop advances after bad
  // input as well.
  auto copyMalformed = [&](size_t start) {
    size_t close = format.find('}', start + 1);
    size_t end = close == std::string_view::npos ? format.size() : close + 1;
    out.append(format.substr(start, end - start));
    Log::Warning("Format: malformed placeholder \"{}\" in \"{}\"", format.substr(start, end - start), format);
    i = end;
  };
  while (i < format.size()) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
      } else {
        out.push_back('}');
        Log::Warning("Format: lone '}}' in \"{}\"", format);
        ++i;
      }
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // {index[,alignment][:format]}
    const size_t start = i;
    size_t p = i + 1;
    size_t index = 0;
    size_t indexDigits = 0;
    while (p < format.size() && format[p] >= '0' && format[p] <= '9') {
      // Stops growing once it reaches a million, so a long run of digits can't overflow. The
      // digits are still consumed and the index meets the args.size() check below.
      if (index < 1'000'000) index = index * 10 + static_cast<size_t>(format[p] - '0');
      ++p;
      ++indexDigits;
    }
    if (indexDigits == 0) {
      copyMalformed(start);
      continue;
    }
    while (p < format.size() && format[p] == ' ') ++p;
    int alignment = 0;
    bool bad = false;
    if (p < format.size() && format[p] == ',') {
      ++p;
      while (p < format.size() && format[p] == ' ') ++p;
      bool left = p < format.size() && format[p] == '-';
      if (left) ++p;
      size_t alignDigits = 0;
      while (p < format.size() && format[p] >= '0' && format[p] <= '9') {
        // Capped in the same way: the width can't pass 999,999.
        if (alignment < 100'000) alignment = alignment * 10 + (format[p] - '0');
        ++p;
        ++alignDigits;
      }
      if (alignDigits == 0) bad = true;
      if (left) alignment = -alignment;
      while (p < format.size() && format[p] == ' ') ++p;
    }
    std::string_view formatText;
    if (!bad && p < format.size() && format[p] == ':') {
      // The first '}' ends the format text, so "}}" is no escape inside a placeholder.
      size_t close = format.find('}', p + 1);
      if (close == std::string_view::npos) {
        bad = true;
      } else {
        formatText = format.substr(p + 1, close - p - 1);
        p = close;
      }
    }
    if (bad || p >= format.size() || format[p] != '}') {
      copyMalformed(start);
      continue;
    }
    i = p + 1;
    if (index >= args.size()) {
      out.append(format.substr(start, i - start));
      Log::Warning("Format: no argument {} for \"{}\" ({} given)", index, format, args.size());
      continue;
    }
    std::string value = ToString(args[index], formatText);
    // A minimum, not a limit: longer values aren't cut. On "ab", {0,5} puts three spaces before
    // and {0,-5} three after.
    size_t width = static_cast<size_t>(std::abs(alignment));
    size_t length = CodePoints(value);
    if (length < width && alignment > 0) out.append(width - length, ' ');
    out += value;
    if (length < width && alignment < 0) out.append(width - length, ' ');
  }
  return out;
}

}  // namespace engine
