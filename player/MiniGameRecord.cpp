#include "player/MiniGameRecord.h"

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
Offset<Vector<Offset<Data::IntArray>>> WriteRows(FlatBufferBuilder& fbb, const std::vector<IntArray>& rows) {
  Reused<Offset<Data::IntArray>> out;
  out.reserve(rows.size());
  for (const IntArray& row : rows) {
    const std::vector<int> none;
    const auto cells = ListOrNone(fbb, row.Value ? *row.Value : none);
    out.push_back(Data::NewestFirst(fbb, Data::CreateIntArray(fbb, cells)));
  }
  return VectorOrNone(fbb, out);
}

Offset<Vector<Offset<Data::BoolArray>>> WriteRows(FlatBufferBuilder& fbb, const std::vector<BoolArray>& rows) {
  Reused<Offset<Data::BoolArray>> out;
  out.reserve(rows.size());
  for (const BoolArray& row : rows) {
    Offset<Vector<uint8_t>> cells;
    if (row.Value && !row.Value->empty()) {
      const auto& flags = *row.Value;
      cells = ScalarVector<uint8_t>(fbb, flags.size(), [&flags](size_t i) { return flags[i] ? 1 : 0; });
    }
    out.push_back(Data::NewestFirst(fbb, Data::CreateBoolArray(fbb, cells)));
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

Offset<Data::MiniGameData> MiniGameRecord::Write(FlatBufferBuilder& fbb, const MiniGameData* data) {
  // A missing holder is written as a fresh one: made once, not again at every save.
  static const MiniGameData fresh;
  const MiniGameData& d = data ? *data : fresh;

  Reused<Offset<Data::MiniGameMissionData>> missions;
  for (const auto& m : d.Missiondatalist) {
    if (!m) continue;
    const auto value = WriteAmount(fbb, m->Value.Value());
    missions.push_back(
        Data::NewestFirst(fbb, Data::CreateMiniGameMissionData(fbb, m->Order, m->Set, value, m->Isrewarded.Value())));
  }
  const auto missionOffset = VectorOrNone(fbb, missions);

  const MiniGameChestData& chest = d.Chestdata ? *d.Chestdata : *fresh.Chestdata;
  const auto chestList = ListOrNone(fbb, chest.Chestlist);
  const auto chestOffset =
      Data::CreateMiniGameChestData(fbb, chest.Step, chest.Level, chestList, chest.Curlostitem, chest.Hint);

  const MiniGameSortData& sort = d.Sortdata ? *d.Sortdata : *fresh.Sortdata;
  const auto sortList = ListOrNone(fbb, sort.Sortlist);
  const auto wrongList = WriteRows(fbb, sort.Wronglist);
  const auto sortOffset = Data::CreateMiniGameSortData(fbb, sort.Step, sort.Level, sortList, wrongList);

  const MiniGameDigData& dig = d.Digdata ? *d.Digdata : *fresh.Digdata;
  const auto map = WriteRows(fbb, dig.Map);
  const auto openedMap = WriteRows(fbb, dig.Openedmap);
  const auto hint = ListOrNone(fbb, dig.Hint);
  const auto digOffset = Data::CreateMiniGameDigData(fbb, dig.Step, dig.Level, map, openedMap, hint);

  const int rewardedStep = d.Luckybeeddata ? d.Luckybeeddata->Rewardedstep : 0;
  const auto luckyOffset = Data::CreateMiniGameLuckyBeedData(fbb, rewardedStep);

  const EndlessPackData& endless = d.Endlessdata ? *d.Endlessdata : *fresh.Endlessdata;
  const auto endlessOffset = Data::CreateEndlessPackData(fbb, endless.Themeidx, endless.Step, endless.Resettime.Ticks(),
                                                         endless.Point, endless.Pointstep);

  return Data::CreateMiniGameData(fbb, d.Curtype, d.Ticket.Value(), d.Endtime.Ticks(), d.Missionendtime.Ticks(),
                                  d.Isdailyrewarded, missionOffset, d.Playcount.Value(), chestOffset, sortOffset,
                                  digOffset, luckyOffset, d.Logcount, d.Hintcount, d.Failcount, endlessOffset);
}

bool MiniGameRecord::Read(const Data::MiniGameData* record, std::optional<MiniGameRecord>& out, std::string& error) {
  out.reset();
  if (!record) return true;
  MiniGameRecord r;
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
    auto mission = engine::MakePooledShared<MiniGameMissionData>();
    mission->Order = entry->order();
    mission->Set = entry->set();
    engine::BigInteger value;
    if (!ReadAmountOrZero(entry->value(), "minigamedata.missiondatalist.value", value, error)) return false;
    mission->Value.SetValue(std::move(value));
    mission->Isrewarded.SetValue(entry->isrewarded());
    r.missions.push_back(std::move(mission));
  }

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
  out = std::move(r);
  return true;
}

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
  data.Missiondatalist = std::move(missions);
  if (chest) {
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
