/*
 * Turns the minigame holder into its save record and back. Write first puts the saved values into
 * a kept part in a fixed order, and builds the FlatBuffers tables from them only when the part
 * cannot be reused; the build has to take the values out in exactly the order they were put. Read
 * goes the other way into a separate MiniGameRecord, which is dropped whole on the first bad
 * value. ApplyTo then hands that record to the live holder, so a record that fails to read leaves
 * nothing to apply.
 */
#include "player/MiniGameRecord.h"

#include <array>

#include "engine/reactive/CoreBlocks.h"
#include "player/SaveRecordRules.h"
#include "savedata/SaveBuilder.h"

namespace Kestrune {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;
using flatbuffers::Vector;
using namespace SaveRecordRules;

namespace {

// A board as one IntArray per row, in row order; a row without cells stores no list.
void PutRows(Data::KeptPart& part, const std::vector<IntArray>& rows) {
  part.Put(static_cast<uint32_t>(rows.size()));
  for (const IntArray& row : rows) {
    // A row without a list still puts a count of 0: MakeRows reads one list for each counted row,
    // and a skipped row would shift all values after it.
    if (row.Value) part.PutList(*row.Value);
    else part.Put(uint32_t{0});
  }
}

// Flags go in one byte each, because std::vector<bool> packs its elements and has no array of them
// to copy. A row {true, false, true} is put as the count 3 and the bytes 1, 0, 1, which MakeRows
// takes back as a uint8_t list.
void PutRows(Data::KeptPart& part, const std::vector<BoolArray>& rows) {
  part.Put(static_cast<uint32_t>(rows.size()));
  for (const BoolArray& row : rows) {
    const size_t count = row.Value ? row.Value->size() : 0;
    part.Put(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) part.Put(static_cast<uint8_t>((*row.Value)[i] ? 1 : 0));
  }
}

// Takes back what PutRows put: the number of rows, then one list of cells per row. Cell must have
// the width PutRows used, int32_t for numbers and uint8_t for flags.
template <class Row, class Cell>
Offset<Vector<Offset<Row>>> MakeRows(FlatBufferBuilder& fbb, Data::KeptPart& part) {
  Reused<Offset<Row>> out;
  const auto count = part.Get<uint32_t>();
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The cells are finished before the row's builder starts, since FlatBuffers cannot create a
    // vector while a table is open.
    const auto cells = part.MakeList<Cell>(fbb, /*orNone=*/true);
    typename Row::Builder row(fbb);
    row.add_value(cells);
    out.push_back(Data::NewestFirst(fbb, row.Finish()));
  }
  return VectorOrNone(fbb, out);
}

std::vector<IntArray> ReadIntRows(const Vector<Offset<Data::IntArray>>* rows) {
  std::vector<IntArray> out;
  out.reserve(Data::Elements(rows).size());
  for (const Data::IntArray* row : Data::Elements(rows))
    out.emplace_back(engine::MakePooledShared<std::vector<int>>(Data::ReadList(row->value())));
  return out;
}

std::vector<BoolArray> ReadBoolRows(const Vector<Offset<Data::BoolArray>>* rows) {
  std::vector<BoolArray> out;
  out.reserve(Data::Elements(rows).size());
  for (const Data::BoolArray* row : Data::Elements(rows))
    out.emplace_back(engine::MakePooledShared<std::vector<bool>>(Data::ReadFlags(row->value())));
  return out;
}

}  // namespace

// The whole minigame record is one part kept from the last save (savedata/SaveBuilder.h): made again only when
// one of its values changed, and then from those values alone.
Offset<Data::MiniGameData> MiniGameRecord::Write(FlatBufferBuilder& fbb, const MiniGameData* data) {
  // A missing holder is written as a fresh one: made once, not again at every save.
  static const MiniGameData fresh;
  const MiniGameData& d = data ? *data : fresh;
  // Holds the values of this thread's last save, against which the values put below are compared.
  thread_local AmountPart kept;
  Data::KeptPart& part = kept.part;
  kept.Start(fbb);

  // The build below reads as many missions as this count says, so it must leave out the null
  // entries that the loop skips.
  PutPresentCount(part, d.Missiondatalist);
  for (const auto& m : d.Missiondatalist) {
    if (!m) continue;
    part.Put(std::array<int32_t, 3>{m->Order, m->Set, m->Isrewarded.Value() ? 1 : 0});
    kept.PutAmount(m->Value.Value());
  }
  // Each missing board falls back on the fresh holder's, so the same groups of values are put
  // whichever boards exist.
  const MiniGameChestData& chest = d.Chestdata ? *d.Chestdata : *fresh.Chestdata;
  part.PutList(chest.Chestlist);
  part.Put(std::array<int32_t, 4>{chest.Step, chest.Level, chest.Curlostitem, chest.Hint});
  const MiniGameSortData& sort = d.Sortdata ? *d.Sortdata : *fresh.Sortdata;
  part.PutList(sort.Sortlist);
  PutRows(part, sort.Wronglist);
  part.Put(std::array<int32_t, 2>{sort.Step, sort.Level});
  const MiniGameDigData& dig = d.Digdata ? *d.Digdata : *fresh.Digdata;
  PutRows(part, dig.Map);
  PutRows(part, dig.Openedmap);
  part.PutList(dig.Hint);
  part.Put(std::array<int32_t, 2>{dig.Step, dig.Level});
  const EndlessPackData& endless = d.Endlessdata ? *d.Endlessdata : *fresh.Endlessdata;
  // The int fields are widened to 64 bits to share one array with the reset time's ticks; the
  // build narrows them back.
  part.Put(std::array<int64_t, 5>{endless.Themeidx, endless.Step, endless.Resettime.Ticks(), endless.Point,
                                  endless.Pointstep});
  // Index 0 is the lucky-bead step, which goes into its own table; 1 to 9 are fields of the
  // minigame record itself. A value added here needs the array sizes and the r[] indices below
  // changed with it.
  part.Put(std::array<int64_t, 10>{d.Luckybeeddata ? d.Luckybeeddata->Rewardedstep : 0, d.Curtype, d.Ticket.Value(),
                                   d.Endtime.Ticks(), d.Missionendtime.Ticks(), d.Isdailyrewarded ? 1 : 0,
                                   d.Playcount.Value(), d.Logcount, d.Hintcount, d.Failcount});

  // From here on the values come out of the part, not out of `d`. Each Get, GetText and MakeList
  // takes the next one, so these calls must mirror the puts above.
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    Reused<Offset<Data::MiniGameMissionData>> missions;
    for (uint32_t i = 0, n = part.Get<uint32_t>(); i < n; ++i) {
      const auto [order, set, rewarded] = part.Get<std::array<int32_t, 3>>();
      const std::string_view value = part.GetText();
      // The amount's text is created before the mission's table, which can only refer to a
      // finished string.
      const auto valueOffset = fbb.CreateString(value.data(), value.size());
      missions.push_back(
          Data::NewestFirst(fbb, Data::CreateMiniGameMissionData(fbb, order, set, valueOffset, rewarded != 0)));
    }
    const auto missionOffset = VectorOrNone(fbb, missions);

    const auto chestList = part.MakeList<int32_t>(fbb, /*orNone=*/true);
    const auto c = part.Get<std::array<int32_t, 4>>();
    // The chest list was put before the four numbers, so it is taken first; c holds step, level,
    // lost item and hint, in the order they were put.
    const auto chestOffset = Data::CreateMiniGameChestData(fbb, c[0], c[1], chestList, c[2], c[3]);

    const auto sortList = part.MakeList<int32_t>(fbb, /*orNone=*/true);
    const auto wrongList = MakeRows<Data::IntArray, int32_t>(fbb, part);
    const auto [sortStep, sortLevel] = part.Get<std::array<int32_t, 2>>();
    const auto sortOffset = Data::CreateMiniGameSortData(fbb, sortStep, sortLevel, sortList, wrongList);

    const auto map = MakeRows<Data::IntArray, int32_t>(fbb, part);
    const auto openedMap = MakeRows<Data::BoolArray, uint8_t>(fbb, part);
    const auto hint = part.MakeList<int32_t>(fbb, /*orNone=*/true);
    const auto [digStep, digLevel] = part.Get<std::array<int32_t, 2>>();
    const auto digOffset = Data::CreateMiniGameDigData(fbb, digStep, digLevel, map, openedMap, hint);

    const auto e = part.Get<std::array<int64_t, 5>>();
    const auto endlessOffset =
        Data::CreateEndlessPackData(fbb, static_cast<int32_t>(e[0]), static_cast<int32_t>(e[1]), e[2],
                                    static_cast<int32_t>(e[3]), static_cast<int32_t>(e[4]));
    const auto r = part.Get<std::array<int64_t, 10>>();
    const auto luckyOffset = Data::CreateMiniGameLuckyBeedData(fbb, static_cast<int32_t>(r[0]));
    // r[3] and r[4] are the two end times in ticks and stay 64 bits wide; the other numbers were
    // ints before they were put, so the casts lose nothing.
    part.Keep(fbb, {Data::CreateMiniGameData(fbb, static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2]), r[3], r[4],
                                             r[5] != 0, missionOffset, static_cast<int32_t>(r[6]), chestOffset,
                                             sortOffset, digOffset, luckyOffset, static_cast<int32_t>(r[7]),
                                             static_cast<int32_t>(r[8]), static_cast<int32_t>(r[9]), endlessOffset)
                        .o});
  }
  return part.Root<Data::MiniGameData>(0);
}

namespace {

// The fields of a record read into `r`, made in place: a record is large, and a move of it copies it whole.
bool ReadFields(const Data::MiniGameData* record, MiniGameRecord& r, std::string& error) {
  // A failure part-way leaves `r` half filled; Read, the caller, drops it then.
  r.curtype = record->curtype();
  r.ticket = record->ticket();
  r.isdailyrewarded = record->isdailyrewarded();
  r.playcount = record->playcount();
  r.logcount = record->logcount();
  r.hintcount = record->hintcount();
  r.failcount = record->failcount();
  if (!ReadTime(record->endtime(), "minigamedata.endtime", r.endtime, error) ||
      !ReadTime(record->missionendtime(), "minigamedata.missionendtime", r.missionendtime, error))
    return false;

  r.missions.reserve(Data::Elements(record->missiondatalist()).size());
  for (const Data::MiniGameMissionData* entry : Data::Elements(record->missiondatalist())) {
    // isComplete, progress and the cleared-mission count are not in the record, so a loaded
    // mission starts with its default values for the first two.
    auto mission = engine::MakePooledShared<MiniGameMissionData>();
    mission->Order = entry->order();
    mission->Set = entry->set();
    engine::BigInteger value;
    if (!ReadAmountOrZero(entry->value(), "minigamedata.missiondatalist.value", value, error)) return false;
    mission->Value.SetValue(std::move(value));
    mission->Isrewarded.SetValue(entry->isrewarded());
    r.missions.push_back(std::move(mission));
  }

  // An absent sub-record leaves its optional empty, which ApplyTo takes as the sign to leave that
  // board alone.
  if (const Data::MiniGameChestData* c = record->chestdata()) {
    MiniGameChestData& chest = r.chest.emplace();
    chest.Step = c->step();
    chest.Level = c->level();
    chest.Curlostitem = c->curlostitem();
    chest.Hint = c->hint();
    chest.Chestlist = Data::ReadList(c->chestlist());
  }
  if (const Data::MiniGameSortData* s = record->sortdata()) {
    MiniGameSortData& sort = r.sort.emplace();
    sort.Step = s->step();
    sort.Level = s->level();
    sort.Sortlist = Data::ReadList(s->sortlist());
    sort.Wronglist = ReadIntRows(s->wronglist());
  }
  if (const Data::MiniGameDigData* g = record->digdata()) {
    MiniGameDigData& dig = r.dig.emplace();
    dig.Step = g->step();
    dig.Level = g->level();
    dig.Map = ReadIntRows(g->map());
    dig.Openedmap = ReadBoolRows(g->openedmap());
    dig.Hint = Data::ReadList(g->hint());
  }
  if (const Data::MiniGameLuckyBeedData* l = record->luckybeeddata()) r.luckyRewardedStep = l->rewardedstep();
  if (const Data::EndlessPackData* e = record->endlessdata()) {
    EndlessPackData& endless = r.endless.emplace();
    endless.Themeidx = e->themeidx();
    endless.Step = e->step();
    endless.Point = e->point();
    endless.Pointstep = e->pointstep();
    if (!ReadTime(e->resettime(), "minigamedata.endlessdata.resettime", endless.Resettime, error)) return false;
  }
  return true;
}

}  // namespace

// Both an absent record and a bad one leave `out` empty; only the result tells them apart, true
// for absent and false for bad.
bool MiniGameRecord::Read(const Data::MiniGameData* record, std::optional<MiniGameRecord>& out, std::string& error) {
  out.reset();
  if (!record) return true;
  if (ReadFields(record, out.emplace(), error)) return true;
  out.reset();
  return false;
}

// Cannot reject anything: the values were checked by Read. Plain fields are assigned, observables
// set, and the lists moved out, so the record can be applied once.
void MiniGameRecord::ApplyTo(MiniGameData& data) && {
  data.Curtype = curtype;
  data.Ticket.SetValue(ticket);
  data.Endtime = endtime;
  data.Missionendtime = missionendtime;
  data.Isdailyrewarded = isdailyrewarded;
  data.Playcount.SetValue(playcount);
  data.Logcount = logcount;
  data.Hintcount = hintcount;
  data.Failcount = failcount;
  // Unlike the boards, the mission list is replaced in every case: a record without missions
  // empties it.
  data.Missiondatalist = std::move(missions);
  if (chest) {
    // A holder is made only when there is none. An existing one is filled in place, so whoever
    // shares it sees the loaded board.
    if (!data.Chestdata) data.Chestdata = std::make_shared<MiniGameChestData>();
    MiniGameChestData& c = *data.Chestdata;
    c.Step = chest->Step;
    c.Level = chest->Level;
    c.Curlostitem = chest->Curlostitem;
    c.Hint = chest->Hint;
    c.Chestlist = std::move(chest->Chestlist);
  }
  if (sort) {
    if (!data.Sortdata) data.Sortdata = std::make_shared<MiniGameSortData>();
    MiniGameSortData& s = *data.Sortdata;
    s.Step = sort->Step;
    s.Level = sort->Level;
    s.Sortlist = std::move(sort->Sortlist);
    s.Wronglist = std::move(sort->Wronglist);
  }
  if (dig) {
    if (!data.Digdata) data.Digdata = std::make_shared<MiniGameDigData>();
    MiniGameDigData& g = *data.Digdata;
    g.Step = dig->Step;
    g.Level = dig->Level;
    g.Map = std::move(dig->Map);
    g.Openedmap = std::move(dig->Openedmap);
    g.Hint = std::move(dig->Hint);
  }
  if (luckyRewardedStep) {
    if (!data.Luckybeeddata) data.Luckybeeddata = std::make_shared<MiniGameLuckyBeedData>();
    // Only the rewarded step is stored; the round, choices and rewards of a play in progress keep
    // their values.
    data.Luckybeeddata->Rewardedstep = *luckyRewardedStep;
  }
  if (endless) {
    if (!data.Endlessdata) data.Endlessdata = std::make_shared<EndlessPackData>();
    EndlessPackData& e = *data.Endlessdata;
    e.Themeidx = endless->Themeidx;
    e.Step = endless->Step;
    e.Resettime = endless->Resettime;
    e.Point = endless->Point;
    e.Pointstep = endless->Pointstep;
  }
}

}  // namespace Kestrune
