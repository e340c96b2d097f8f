#pragma once

#include <map>
#include <memory>
#include <string>

#include "player/TrophyData.h"
#include "savedata/UserData_generated.h"

namespace Kestrune {

// The trophies' record of the save file (root field Trophydatas), read and checked whole before the load
// changes any holder.
class TrophyRecord {
 public:
  using Trophies = std::map<int, std::shared_ptr<TrophyData>>;

  // The trophy vector, one entry per trophy in dictionary order; none (the field left out) without trophies.
  static flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>> Write(
      flatbuffers::FlatBufferBuilder& fbb, const Trophies& trophies);

  // Two entries with one index: the later stays. A missing progress text reads as 0; one that is present must
  // be decimal text.
  static bool Read(const flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>* record, TrophyRecord& out,
                   std::string& error);

  Trophies trophies;
};

}  // namespace Kestrune
