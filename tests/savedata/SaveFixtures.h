#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "savedata/SaveBuffer.h"

namespace Kestrune::Data::Testing {

// Amounts beyond 64 bits, positive and negative.
inline const std::string kHugeAmount = "123456789012345678901234567890";
inline const std::string kHugeNegativeAmount = "-98765432109876543210987654321";

// A save in which every field of every record holds a non-default value and every vector has elements:
// floats, -1 markers, amounts beyond 64 bits, minigame boards of several rows.
std::unique_ptr<UserDataT> MakeFullUserData();

// Packs an object tree through the object API and finishes it as a save.
std::vector<uint8_t> PackSave(const UserDataT& data, bool forceDefaults = false);

// The save of a player who just started, written the way the player-data code writes: every child first,
// innermost first, then the root with the trophy and minigame fields added first, then a plain finish.
std::vector<uint8_t> BuildFreshPlayerSave();

// Whether a table stores field `vtableOffset` (the generated VT_ constants); generated tables hide the
// FlatBuffers table base they are made of.
template <class T>
bool Stores(const T* table, flatbuffers::voffset_t vtableOffset) {
  return reinterpret_cast<const flatbuffers::Table*>(table)->GetOptionalFieldOffset(vtableOffset) != 0;
}

// Walks a table and everything below it by the schema's type tables and lists, as dotted paths, every field
// that is not stored and every vector that is empty.
std::vector<std::string> UnstoredFields(const uint8_t* table, const flatbuffers::TypeTable* type,
                                        const std::string& path);

}  // namespace Kestrune::Data::Testing
