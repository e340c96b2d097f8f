#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kestrune {

// Names of enumeration members, for the enumerations that are saved, sent or parsed as text (languages, record
// keys, analytics places). An enumeration takes part by specialising EnumNames<E> with its member list; the
// KR_ENUM_* macros below write both the enumeration and the list from one X-macro so the two cannot drift.
template <class E>
struct EnumEntry {
  E value;
  const char* name;
};

template <class E>
struct EnumNames;  // static constexpr EnumEntry<E> entries[]; static constexpr std::size_t count;

// The member's name, or null when no member has that value.
template <class E>
const char* EnumName(E value) {
  for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
    if (EnumNames<E>::entries[i].value == value) return EnumNames<E>::entries[i].name;
  return nullptr;
}

// The member's name; a value without a member gives its decimal digits (so a key built from it stays unique).
template <class E>
std::string EnumToString(E value) {
  if (const char* name = EnumName(value)) return name;
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The member whose name is exactly `name` (case-sensitive); digits are not accepted as a value.
template <class E>
std::optional<E> EnumParse(std::string_view name) {
  for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
    if (name == EnumNames<E>::entries[i].name) return EnumNames<E>::entries[i].value;
  return std::nullopt;
}

}  // namespace Kestrune

// KR_ENUM_CLASS(Name, LIST) inside a class declares `enum class Name : int` from LIST, an X-macro of
// X(member, value) entries; KR_ENUM_NAMES(Qualified::Name, LIST) at namespace Kestrune scope gives its names.
#define KR_ENUM_MEMBER(name, value) name = value,
#define KR_ENUM_CLASS(Name, LIST) enum class Name : int { LIST(KR_ENUM_MEMBER) };
#define KR_ENUM_NAMES(Type, LIST)                                                             \
  template <>                                                                                 \
  struct EnumNames<Type> {                                                                    \
    using E = Type;                                                                           \
    static constexpr EnumEntry<E> entries[] = {LIST(KR_ENUM_ENTRY)};                          \
    static constexpr std::size_t count = sizeof(entries) / sizeof(entries[0]);                \
  };
#define KR_ENUM_ENTRY(name, value) {E::name, #name},
