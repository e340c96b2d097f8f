#pragma once

// The value conventions shared by every save record: how times, big amounts, enumerations, texts and
// collections are held in the buffer. The records themselves are generated from UserData.fbs.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <flatbuffers/flatbuffers.h>

namespace Kestrune::Data {

// ---- Times ------------------------------------------------------------------------------------------------
// Every `long` field is a point in time counted in ticks: 100-nanosecond steps since 0001-01-01 00:00:00 of
// the game's clock (device local time; no zone is stored). 0 is the zero date and stands for "no time"; as 0
// is also the default, such a field is absent from the buffer.

inline constexpr int64_t kTicksPerSecond = 10'000'000;
// 9999-12-31 23:59:59.9999999, the last representable tick.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

using TickDuration = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
using SaveTime = std::chrono::local_time<TickDuration>;

// The zero date, 0001-01-01 00:00:00: what a tick count of 0 reads as.
inline constexpr SaveTime kZeroTime{
    std::chrono::local_days{std::chrono::year{1} / std::chrono::January / 1}.time_since_epoch()};

constexpr bool HasTime(int64_t ticks) { return ticks != 0; }
constexpr bool IsValidTicks(int64_t ticks) { return ticks >= 0 && ticks <= kMaxTicks; }

// A stored count back as a time; none for a count outside 0001-01-01 .. 9999-12-31 (a corrupt field).
std::optional<SaveTime> TimeFromTicks(int64_t ticks);
// The count to store. Throws std::out_of_range for a time outside 0001-01-01 .. 9999-12-31, so that a bad
// clock value aborts the save instead of writing a file that cannot be read back.
int64_t TicksFromTime(SaveTime time);

// ---- Big amounts ------------------------------------------------------------------------------------------
// A string field marked as an amount holds an arbitrary-precision integer as decimal text. Strict form: an
// optional leading "-", then one or more ASCII digits; no "+", no spaces, no group separators, not empty.
// Leading zeros are accepted ("007" is 7, "-0" is 0): they still name exactly one value, and refusing them
// would throw away a save over a spelling. The text handed back is always canonical (no leading zeros, zero
// unsigned), which is the text the writer stores for that value.

bool IsDecimalAmount(std::string_view text);
// The canonical text of a valid amount; none when `text` is not one.
std::optional<std::string> CanonicalAmount(std::string_view text);

// Reading an amount field: none when the field is absent or not decimal text (the caller fails the load).
std::optional<std::string> ReadAmount(const flatbuffers::String* field);
// For the fields whose reader takes "0" in place of an absent value; text that is present but malformed
// still gives none.
std::optional<std::string> ReadAmountOrZero(const flatbuffers::String* field);
// Writing an amount: amounts are always written, "0" for zero, never left absent. Throws
// std::invalid_argument when `text` is not decimal text, rather than writing a save that cannot be loaded.
flatbuffers::Offset<flatbuffers::String> WriteAmount(flatbuffers::FlatBufferBuilder& fbb, std::string_view text);

// ---- Texts ------------------------------------------------------------------------------------------------
// An absent string means "no text at all"; an empty text is a present, empty string.

std::optional<std::string> ReadText(const flatbuffers::String* field);
// Offset 0 (field left out) for no text; an empty text is written.
flatbuffers::Offset<flatbuffers::String> WriteText(flatbuffers::FlatBufferBuilder& fbb,
                                                   const std::optional<std::string_view>& text);

// ---- Enumerations -----------------------------------------------------------------------------------------
// Stored as the enumerator's number in an `int` field (the language setting alone is stored by name). For
// enumerations with a fixed underlying type; whether the number names an enumerator is the reader's check.

template <class E>
  requires std::is_enum_v<E>
constexpr int32_t EnumToSave(E value) {
  return static_cast<int32_t>(value);
}

template <class E>
  requires std::is_enum_v<E>
constexpr E EnumFromSave(int32_t number) {
  return static_cast<E>(number);
}

// ---- Vectors ----------------------------------------------------------------------------------------------
// An absent vector reads as an empty one.

// A read-only view of a possibly absent vector: size 0 and no elements when absent. Elements are what the
// generated vector hands out: scalars by value, tables as accessors.
template <class T>
class VectorView {
 public:
  using value_type = typename flatbuffers::Vector<T>::return_type;

  class iterator {
   public:
    iterator(const flatbuffers::Vector<T>* vector, uint32_t index) : vector_(vector), index_(index) {}
    value_type operator*() const { return vector_->Get(index_); }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    const flatbuffers::Vector<T>* vector_;
    uint32_t index_;
  };

  explicit VectorView(const flatbuffers::Vector<T>* vector) : vector_(vector) {}
  uint32_t size() const { return vector_ ? vector_->size() : 0; }
  bool empty() const { return size() == 0; }
  // `index` below size().
  value_type operator[](uint32_t index) const { return vector_->Get(index); }
  iterator begin() const { return iterator(vector_, 0); }
  iterator end() const { return iterator(vector_, size()); }

 private:
  const flatbuffers::Vector<T>* vector_;
};

template <class T>
VectorView<T> Elements(const flatbuffers::Vector<T>* vector) {
  return VectorView<T>(vector);
}

// A scalar vector ([int], [long], [float]) copied into a list, in stored order.
template <class T>
  requires std::is_arithmetic_v<T>
std::vector<T> ReadList(const flatbuffers::Vector<T>* vector) {
  if (!vector) return {};
  return std::vector<T>(vector->begin(), vector->end());
}

// A [bool] vector (one byte per flag) copied into a list; any non-zero byte reads as true.
std::vector<bool> ReadFlags(const flatbuffers::Vector<uint8_t>* vector);

}  // namespace Kestrune::Data
