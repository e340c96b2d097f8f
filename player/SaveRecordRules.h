#pragma once

// Small helpers shared by the readers and writers of the save records: each reader returns false and names the
// field when a value breaks a load rule, so the whole file is refused before any holder changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/base/BigIntegerText.h"
#include "engine/base/DateTime.h"
#include "savedata/SaveBuilder.h"
#include "savedata/SaveValues.h"

namespace Kestrune::SaveRecordRules {

inline bool Fail(std::string& error, std::string what) {
  error = std::move(what);
  return false;
}

// A time field: ticks within 0001-01-01 .. 9999-12-31.
inline bool ReadTime(int64_t ticks, const char* field, engine::DateTime& out, std::string& error) {
  if (!Data::IsValidTicks(ticks)) return Fail(error, std::string(field) + ": ticks out of range");
  out = engine::DateTime(ticks);
  return true;
}

// Decimal text (an optional minus, then digits) read into `out`; false, and `out` unchanged, when the text is not
// decimal. Most amounts of a save are short: up to 18 digits fit an int64, read here without the big integer's
// own arithmetic; longer texts go to the big integer's parse. Both take the same text (leading zeros too) to the
// same value. Every step of a big integer is a call: a holder still at zero (as a load's new ones are) takes a
// short amount with one or two of them, not through a temporary and a move.
inline bool ParseAmountInto(std::string_view text, engine::BigInteger& out) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t first = negative ? 1 : 0;
  const size_t digits = text.size() - first;
  if (digits == 0 || digits > 18) {
    std::optional<engine::BigInteger> parsed = engine::BigInteger::TryParse(text);
    if (!parsed) return false;
    out = std::move(*parsed);
    return true;
  }
  int64_t value = 0;
  for (size_t i = first; i < text.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + static_cast<int64_t>(digit);
  }
  if (negative) value = -value;
  if (!out.IsZero()) out = engine::BigInteger(value);
  else if (value != 0) out += value;
  return true;
}

inline std::optional<engine::BigInteger> ParseAmount(std::string_view text) {
  engine::BigInteger value;
  if (!ParseAmountInto(text, value)) return std::nullopt;
  return value;
}

// An amount that must be present and decimal text. Parsed straight from the buffer, with no canonical copy in
// between.
inline bool ReadRequiredAmount(const flatbuffers::String* field, const char* name, engine::BigInteger& out,
                               std::string& error) {
  if (!field || !ParseAmountInto(field->string_view(), out)) return Fail(error, std::string(name) + ": absent or not decimal");
  return true;
}

// An amount whose absence reads as 0; text that is present must still be decimal.
inline bool ReadAmountOrZero(const flatbuffers::String* field, const char* name, engine::BigInteger& out,
                             std::string& error) {
  if (!field) {
    if (!out.IsZero()) out = engine::BigInteger();
    return true;
  }
  if (!ParseAmountInto(field->string_view(), out)) return Fail(error, std::string(name) + ": not decimal");
  return true;
}

// The texts of a kept part's amounts, each kept with the value it was made from: a save turns into text only the
// amounts that changed since the last. Slot by slot in the order the part puts them. A big integer's text is
// already the canonical decimal form, so it goes to the buffer as it is.
class AmountTexts {
 public:
  void Start() { at_ = 0; }
  std::string_view Of(const engine::BigInteger& value) {
    if (at_ == slots_.size()) slots_.emplace_back();
    Slot& slot = slots_[at_++];
    if (!slot.made || !(slot.value == value)) {
      char digits[engine::kBigIntegerTextSize];
      const std::string_view text = engine::BigIntegerText(value, digits);
      if (text.empty()) slot.text = value.ToString();
      else slot.text.assign(text.data(), text.size());
      slot.value = value;
      slot.made = true;
    }
    return slot.text;
  }

 private:
  struct Slot {
    engine::BigInteger value;
    std::string text;
    bool made = false;
  };
  std::vector<Slot> slots_;
  size_t at_ = 0;
};

// A part of the save with the amount texts of its values.
struct AmountPart {
  Data::KeptPart part;
  AmountTexts amounts;
  void Start(flatbuffers::FlatBufferBuilder& fbb) {
    part.Start(fbb);
    amounts.Start();
  }
  void PutAmount(const engine::BigInteger& value) { part.PutText(amounts.Of(value)); }
};

// Puts how many entries of `list` are saved: a null holder (or a keyed entry whose holder is null) is left out, and
// the reader takes that many records.
template <class List>
void PutPresentCount(Data::KeptPart& part, const List& list) {
  uint32_t count = 0;
  for (const auto& entry : list) {
    if constexpr (requires { entry.second; }) count += entry.second ? 1 : 0;
    else count += entry ? 1 : 0;
  }
  part.Put(count);
}

// A list gathered for one vector of the save, whose storage is kept for the next save: it takes a vector from
// its element type's pool and gives it back, emptied, when it goes. Saves run on one thread; two lists of one
// type that are alive at once take two vectors.
template <class E>
class Reused {
 public:
  Reused() {
    std::vector<std::vector<E>>& pool = Pool();
    if (!pool.empty()) {
      items_ = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~Reused() {
    items_.clear();
    try {
      Pool().push_back(std::move(items_));
    } catch (...) {  // the storage is simply not kept
    }
  }
  Reused(const Reused&) = delete;
  Reused& operator=(const Reused&) = delete;

  void push_back(E item) { items_.push_back(std::move(item)); }
  void reserve(size_t count) { items_.reserve(count); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::vector<E>& Items() const { return items_; }

 private:
  static std::vector<std::vector<E>>& Pool() {
    thread_local std::vector<std::vector<E>> pool;
    return pool;
  }
  std::vector<E> items_;
};

// A scalar vector of `count` elements, element i being `value(i)`, written straight into the builder with no
// list in between; the same bytes as CreateVector of those values.
template <class T, class Value>
flatbuffers::Offset<flatbuffers::Vector<T>> ScalarVector(flatbuffers::FlatBufferBuilder& fbb, size_t count,
                                                         Value value) {
  fbb.StartVector(count, sizeof(T));
  for (size_t i = count; i-- > 0;) fbb.PushElement(static_cast<T>(value(i)));
  return flatbuffers::Offset<flatbuffers::Vector<T>>(fbb.EndVector(count));
}

// A vector of tables, left out when it has no element.
template <class T>
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<T>>> VectorOrNone(
    flatbuffers::FlatBufferBuilder& fbb, const std::vector<flatbuffers::Offset<T>>& items) {
  if (items.empty()) return 0;
  return fbb.CreateVector(items);
}

template <class T>
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<T>>> VectorOrNone(
    flatbuffers::FlatBufferBuilder& fbb, const Reused<flatbuffers::Offset<T>>& items) {
  return VectorOrNone(fbb, items.Items());
}

// A scalar vector, left out when it has no element.
template <class T>
flatbuffers::Offset<flatbuffers::Vector<T>> ListOrNone(flatbuffers::FlatBufferBuilder& fbb,
                                                       const std::vector<T>& items) {
  if (items.empty()) return 0;
  return fbb.CreateVector(items);
}

}  // namespace Kestrune::SaveRecordRules
