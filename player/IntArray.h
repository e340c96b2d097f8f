#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestrune {

namespace detail {
[[noreturn]] inline void ThrowBadArrayIndex(const char* what, int index, size_t count) {
  throw std::out_of_range(std::string(what) + ": index " + std::to_string(index) + " outside a list of " +
                          std::to_string(count));
}
}  // namespace detail

// One row of a minigame board. The wrapper shares the list it is given (a write through the wrapper changes
// that list), and the list lives as long as anyone holds it. A position outside the list throws
// std::out_of_range.
class IntArray {
 public:
  IntArray() : Value(std::make_shared<std::vector<int>>()) {}
  explicit IntArray(std::shared_ptr<std::vector<int>> values)
      : Value(values ? std::move(values) : std::make_shared<std::vector<int>>()) {}

  std::shared_ptr<std::vector<int>> Value;

  int& operator[](int index) { return (*Value)[Checked(index)]; }
  int operator[](int index) const { return (*Value)[Checked(index)]; }

 private:
  size_t Checked(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Value->size())
      detail::ThrowBadArrayIndex("IntArray", index, Value->size());
    return static_cast<size_t>(index);
  }
};

// The same for a row of flags.
class BoolArray {
 public:
  BoolArray() : Value(std::make_shared<std::vector<bool>>()) {}
  explicit BoolArray(std::shared_ptr<std::vector<bool>> values)
      : Value(values ? std::move(values) : std::make_shared<std::vector<bool>>()) {}

  std::shared_ptr<std::vector<bool>> Value;

  std::vector<bool>::reference operator[](int index) { return (*Value)[Checked(index)]; }
  bool operator[](int index) const { return (*Value)[Checked(index)]; }

 private:
  size_t Checked(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Value->size())
      detail::ThrowBadArrayIndex("BoolArray", index, Value->size());
    return static_cast<size_t>(index);
  }
};

}  // namespace Kestrune
