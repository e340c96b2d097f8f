#include "player/TrophyRecord.h"

#include <iterator>
#include <vector>

#include "engine/reactive/CoreBlocks.h"
#include "player/SaveRecordRules.h"
#include "savedata/SaveBuilder.h"

namespace Kestrune {

using namespace SaveRecordRules;

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>> TrophyRecord::Write(
    flatbuffers::FlatBufferBuilder& fbb, const Trophies& trophies) {
  Reused<flatbuffers::Offset<Data::TrophyData>> entries;
  for (const auto& [idx, trophy] : trophies) {
    if (!trophy) continue;
    const auto value = WriteAmount(fbb, trophy->Achievevalue.Value());
    // Stored under the key the load files it under again.
    entries.push_back(
        Data::NewestFirst(fbb, Data::CreateTrophyData(fbb, idx, trophy->Level.Value(), value, trophy->Ischecked)));
  }
  return VectorOrNone(fbb, entries);
}

bool TrophyRecord::Read(const flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>* record, TrophyRecord& out,
                        std::string& error) {
  out.trophies.clear();
  for (const Data::TrophyData* entry : Data::Elements(record)) {
    auto trophy = engine::MakePooledShared<TrophyData>();
    trophy->Idx = entry->idx();
    trophy->Level.SetValue(entry->level());
    engine::BigInteger value;
    if (!ReadAmountOrZero(entry->achievevalue(), "trophydatas.achievevalue", value, error)) return false;
    trophy->Achievevalue.SetValue(std::move(value));
    trophy->Ischecked = entry->ischecked();
    // Written in key order: each one normally goes at the end. A repeated key keeps the last entry.
    const int idx = trophy->Idx;
    if (out.trophies.empty() || std::prev(out.trophies.end())->first < idx)
      out.trophies.emplace_hint(out.trophies.end(), idx, std::move(trophy));
    else
      out.trophies[idx] = std::move(trophy);
  }
  return true;
}

}  // namespace Kestrune
