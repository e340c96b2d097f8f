#pragma once

// The cleared tutorials a player's "Master.dat" holds, as a play test reads them back.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "savedata/SaveBuffer.h"

namespace playtest {

// The keys in the save's order; none when the file is missing or unreadable.
inline std::vector<int> SavedTutorials(const std::filesystem::path& playerFolder) {
  std::ifstream in(playerFolder / "Master.dat", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Kestrune::Data::SaveReadResult read = Kestrune::Data::ReadUserData(bytes);
  std::vector<int> keys;
  if (!read || !read.root->tutorial()) return keys;
  for (int key : *read.root->tutorial()) keys.push_back(key);
  return keys;
}

}  // namespace playtest
