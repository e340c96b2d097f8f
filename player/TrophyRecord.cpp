/*
 * Converts the trophy map to save entries and back. Write runs in two passes: it first puts the
 * values of the trophies into a part kept between saves, then, only when that part cannot be
 * reused, reads them back to build the entries. The second pass must therefore get values in the
 * order and types in which the first put them. Read fills a separate record and stops at the first
 * amount that fails.
 */
#include "player/TrophyRecord.h"

#include <array>
#include <iterator>
#include <vector>

#include "engine/reactive/CoreBlocks.h"
#include "player/SaveRecordRules.h"
#include "savedata/SaveBuilder.h"

namespace Kestrune {

using namespace SaveRecordRules;

// A part kept from the last save (savedata/SaveBuilder.h): made again only when a trophy changed.
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>> TrophyRecord::Write(
    flatbuffers::FlatBufferBuilder& fbb, const Trophies& trophies) {
  // Outlives the call, so the next save on this thread can reuse the built part.
  thread_local AmountPart kept;
  Data::KeptPart& part = kept.part;
  kept.Start(fbb);
  PutPresentCount(part, trophies);
  for (const auto& [idx, trophy] : trophies) {
    // A null holder puts nothing, so the count put before the loop must leave it out: the second
    // pass reads exactly that many entries.
    if (!trophy) continue;
    // Stored under the key the load files it under again.
    part.Put(std::array<int32_t, 3>{idx, trophy->Level.Value(), trophy->Ischecked ? 1 : 0});
    kept.PutAmount(trophy->Achievevalue.Value());
  }
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    Reused<flatbuffers::Offset<Data::TrophyData>> entries;
    const auto n = part.Get<uint32_t>();
    entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      const auto [idx, level, checked] = part.Get<std::array<int32_t, 3>>();
      const std::string_view value = part.GetText();
      const auto valueOffset = fbb.CreateString(value.data(), value.size());
      entries.push_back(Data::NewestFirst(fbb, Data::CreateTrophyData(fbb, idx, level, valueOffset, checked != 0)));
    }
    part.Keep(fbb, {VectorOrNone(fbb, entries).o});
  }
  return part.Root<flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>>(0);
}

bool TrophyRecord::Read(const flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>* record, TrophyRecord& out,
                        std::string& error) {
  // After a false return this holds the entries before the bad one, so it must not be applied.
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
    // With keys 1, 3, 2 the first two are appended, while 2 goes through operator[]; a second 3
    // does too, because emplace_hint would keep the old entry.
    if (out.trophies.empty() || std::prev(out.trophies.end())->first < idx)
      out.trophies.emplace_hint(out.trophies.end(), idx, std::move(trophy));
    else
      out.trophies[idx] = std::move(trophy);
  }
  return true;
}

}  // namespace Kestrune
