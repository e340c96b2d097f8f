#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Kestrune {

// Writes a result's JSON form as one line, only down to a depth: `CurrentDepth` goes up as an object opens and
// down as it closes (arrays do not count), and an object deeper than the maximum is written as {}. Numbers
// are written in their shortest round-trip form; bytes that are not UTF-8 become U+FFFD, so any text can be
// written.
class CustomJsonTextWriter {
 public:
  explicit CustomJsonTextWriter(int maxDepth) : maxDepth_(maxDepth) {}

  int CurrentDepth = 0;

  std::string Write(const nlohmann::ordered_json& value);

 private:
  void WriteValue(const nlohmann::ordered_json& value, std::string& out);
  int maxDepth_;
};

}  // namespace Kestrune
