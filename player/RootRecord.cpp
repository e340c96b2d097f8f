/*
 * Writes the player's data as the root of the save file and reads it back. For writing, the Write
 * methods turn lists and sub-tables into offsets, and then AddRootFields or WriteRoot ties these
 * into the root table; the children have to come first, because FlatBuffers cannot create them
 * while the root is open. For reading, Read checks the whole file into a RootRecord and gives none
 * on the first broken rule. ApplyTo then moves that record into the live UserDataSystem in
 * numbered steps. The player's data is therefore touched only after all checks have passed.
 */
#include "player/RootRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/reactive/CoreBlocks.h"
#include "player/SaveRecordRules.h"
#include "player/StageRecord.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "savedata/SaveBuilder.h"
#include "savedata/SaveText.h"
#include "savedata/SaveValues.h"

namespace Kestrune {

namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;
using SaveRecordRules::Fail;
using SaveRecordRules::PutPresentCount;
using SaveRecordRules::ReadTime;
using SaveRecordRules::Reused;
using SaveRecordRules::ScalarVector;
using SaveRecordRules::VectorOrNone;

// ---- Reading helpers: each returns false and names the field when the value breaks a load rule. ----

// The language by its member's exact name, or by a member's decimal number.
std::optional<Config::Language> ParseLanguage(std::string_view text) {
  // The name is tried first, so the number is only a fallback for text that names no member.
  if (auto byName = EnumParse<Config::Language>(text)) return byName;
  int number = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  // The number has to fill the whole text: "3" is read as 3, while "3x" stops before the end and
  // empty text has no digits, so both are refused.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  const auto value = static_cast<Config::Language>(number);
  // The cast accepts any int, so a number that belongs to no member is sorted out here.
  if (!EnumName(value)) return std::nullopt;
  return value;
}

// Gives one piece more than there are separators: "a;;b" becomes "a", "" and "b". Empty text gives
// one empty piece, so a caller that wants no pieces for it must check first.
std::vector<std::string> SplitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  pieces.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1);
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A keyed list read into a dictionary, emptied first; a second entry with a key already read fails the file.
// The save writes each dictionary in key order, so a key normally goes after the last one: one comparison, and
// the node is made in place at the end, after the one comparison the hint makes. A text key comes as a view into
// the buffer: the node holds its only copy.
template <class Map, class Key>
bool AddUnique(Map& map, const Key& key, typename Map::mapped_type&& value, const char* field, std::string& error) {
  // emplace_hint returns an iterator whether or not it inserted, so the unchanged size is what
  // shows that the key was already there.
  const size_t before = map.size();
  map.emplace_hint(map.end(), std::piecewise_construct, std::forward_as_tuple(key),
                   std::forward_as_tuple(std::move(value)));
  if (map.size() == before) return Fail(error, std::string(field) + ": duplicate key");
  return true;
}

// The key handed out is a view into the save buffer and lives no longer than it. A missing key
// fails the file, while a key that is present but empty passes.
template <class T>
bool ReadRecordKey(const T* entry, const char* field, std::string_view& key, std::string& error) {
  if (!entry->idx()) return Fail(error, std::string(field) + ": entry without a key");
  key = entry->idx()->string_view();
  if (!Data::IsValidUtf8(key)) return Fail(error, std::string(field) + ": key is not UTF-8");
  return true;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------------------

// Every list is a part kept from the last save (savedata/SaveBuilder.h): its values are put first, and only when
// they changed is it made again, from those values alone.
namespace {

using Data::KeptPart;
using SaveRecordRules::AmountPart;

template <class T>
using List = Offset<flatbuffers::Vector<Offset<T>>>;

// A string-keyed record list: key and value per entry.
template <class Record, class Map, class Value, class Create>
List<Record> KeyedRecords(FlatBufferBuilder& fbb, KeptPart& part, const Map& map, Value value, Create create) {
  // Keys and values are put in the map's own order, which is also the order in which the records
  // are stored.
  part.Start(fbb);
  part.Put(static_cast<uint32_t>(map.size()));
  for (const auto& [key, entry] : map) {
    part.PutText(key);
    part.Put(value(entry));
  }
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    const auto count = part.Get<uint32_t>();
    Reused<Offset<Record>> records;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const std::string_view key = part.GetText();
      // The key's string is finished before `create` starts the record's table, which can only
      // refer to it by offset.
      const auto keyOffset = fbb.CreateString(key.data(), key.size());
      // The type taken back is the one the `value` callback returns, so put and get have the same
      // width by construction. Callers give the callback a fixed-width result, int32_t for counts
      // and int64_t for ticks.
      records.push_back(Data::NewestFirst(fbb, create(fbb, keyOffset, part.Get<decltype(value(map.begin()->second))>())));
    }
    part.Keep(fbb, {VectorOrNone(fbb, records).o});
  }
  return part.Root<flatbuffers::Vector<Offset<Record>>>(0);
}

// Items (or boxes): row and count per entry.
List<Data::ItemData> ItemList(FlatBufferBuilder& fbb, KeptPart& part,
                              const engine::ObservableList<std::shared_ptr<ItemData>>& list) {
  // Each list needs a KeptPart of its own: with one shared by items and boxes, each list would be
  // compared with the other's values.
  part.Start(fbb);
  // Counts only the entries that are there, to match the loop below, which skips null ones.
  PutPresentCount(part, list);
  for (const auto& item : list)
    if (item) {
      part.Put(static_cast<int32_t>(item->ItemIdx));
      part.Put(static_cast<int32_t>(item->ItemCount()));
    }
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    Reused<Offset<Data::ItemData>> items;
    const auto n = part.Get<uint32_t>();
    for (uint32_t i = 0; i < n; ++i) {
      // Taken in a statement of its own. The order in which a call's arguments are evaluated is
      // not fixed, so two Gets inside the call could swap row and count.
      const auto idx = part.Get<int32_t>();
      items.push_back(Data::NewestFirst(fbb, Data::CreateItemData(fbb, idx, part.Get<int32_t>())));
    }
    part.Keep(fbb, {VectorOrNone(fbb, items).o});
  }
  return part.Root<flatbuffers::Vector<Offset<Data::ItemData>>>(0);
}

// Puts the fields of a row of scalars in one go; `Row` has no padding (checked by KeptPart::Put).
template <class Row, class Holders, class Fill>
void PutRows(KeptPart& part, const Holders& holders, Fill fill) {
  // Runs `fill` twice per holder: first with a null row, only to count, then with a row to fill.
  // Its answer must not depend on the row pointer, or the count would not match the rows put.
  // Three holders of which one is null put the count 2 and then two rows.
  uint32_t count = 0;
  for (const auto& holder : holders) count += fill(holder, nullptr) ? 1 : 0;
  part.Put(count);
  for (const auto& holder : holders) {
    Row row{};
    if (fill(holder, &row)) part.Put(row);
  }
}

}  // namespace

// Fills the offsets in `out` that belong to the account. They are valid only for `fbb`, and the
// root table must not be started yet.
void RootRecord::WriteAccountRecords(FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out) {
  {
    // Purchases, tutorial and options share this one part, so a change in one of them makes all
    // three again.
    thread_local KeptPart part;
    part.Start(fbb);
    part.Put(static_cast<uint32_t>(user.BuyInappIds.Count()));
    for (int i = 0; i < user.BuyInappIds.Count(); ++i) part.PutText(user.BuyInappIds[i]);
    part.PutList(user.Tutorial.Items());
    // A member's name is static text, put as it is: only a value without a member has its number made as text.
    std::string unnamed;
    const char* languageName = EnumName(user.Language);
    if (!languageName) unnamed = EnumToString(user.Language);
    // The text is put while `unnamed` is still alive; the view may point into it.
    part.PutText(languageName ? std::string_view(languageName) : std::string_view(unnamed));
    part.Put(std::array<bool, 4>{user.Bgm, user.Effect, user.SlowGraphic, user.Vib});
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      // Kept for the next save (saves run on one thread).
      thread_local std::string ids;
      // The ids become one text, "a" and "b" giving "a;b". ReadFields splits at the same
      // character, so an id that held a semicolon would come back as two.
      ids.clear();
      const auto count = part.Get<uint32_t>();
      for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) ids += ';';
        ids += part.GetText();
      }
      const auto idsOffset = fbb.CreateString(ids);
      const auto tutorial = part.MakeList<int32_t>(fbb);
      const auto language = part.GetText();
      const auto languageOffset = fbb.CreateString(language.data(), language.size());
      const auto flags = part.Get<std::array<bool, 4>>();
      const auto options = Data::CreateOptionData(fbb, languageOffset, flags[0], flags[1], flags[2], flags[3]);
      // The position in this list is the number Root is asked for below: 0 for the ids, 1 for the
      // tutorial, 2 for the options.
      part.Keep(fbb, {idsOffset.o, tutorial.o, options.o});
    }
    out.buyinappids = part.Root<flatbuffers::String>(0);
    out.tutorial = part.Root<flatbuffers::Vector<int32_t>>(1);
    out.optiondata = part.Root<Data::OptionData>(2);
  }

  // Four lists, four parts: each is compared with its own last values, so a changed record count
  // does not make the items again.
  thread_local KeptPart counts, items, values, times;
  out.recordcount = KeyedRecords<Data::RecordCount>(
      fbb, counts, user.RecordCount, [](int count) { return static_cast<int32_t>(count); },
      [](FlatBufferBuilder& b, Offset<flatbuffers::String> key, int32_t count) {
        return Data::CreateRecordCount(b, key, count);
      });
  out.itemdatas = ItemList(fbb, items, user.ItemData);
  out.recordvalue = KeyedRecords<Data::RecordValue>(
      fbb, values, user.RecordValue, [](int value) { return static_cast<int32_t>(value); },
      [](FlatBufferBuilder& b, Offset<flatbuffers::String> key, int32_t value) {
        return Data::CreateRecordValue(b, key, value);
      });
  out.recordtime = KeyedRecords<Data::RecordTime>(
      fbb, times, user.RecordTime, [](const engine::DateTime& time) { return static_cast<int64_t>(time.Ticks()); },
      [](FlatBufferBuilder& b, Offset<flatbuffers::String> key, int64_t ticks) {
        return Data::CreateRecordTime(b, key, ticks);
      });
}
// Needs user.mainData to be set, since it is dereferenced without a check. Each block has its own
// part and can be reused or made again independently of the others.
void RootRecord::WriteCollections(FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out) {
  const UserDataMain& main = *user.mainData;
  {
    // The tree's rewards hold big amounts, so its part is an AmountPart; plain values go into the
    // KeptPart inside it, and both end up in one sequence.
    thread_local AmountPart tree;
    tree.Start(fbb);
    KeptPart& part = tree.part;
    if (main.MagicTreeData) {
      part.Put(static_cast<int64_t>(main.MagicTreeData->refreshTime.Ticks()));
      part.Put(static_cast<uint32_t>(main.MagicTreeData->rewardList.size()));
      for (const Config::RewardInfo& reward : main.MagicTreeData->rewardList) {
        part.Put(std::array<int32_t, 2>{reward.type, reward.idx});
        tree.PutAmount(reward.value);
      }
    } else {
      // A missing tree puts the same two leading values as a present one, time 0 and count 0, so
      // the build needs no case for it. It is still written as a table, because ReadFields refuses
      // a file without magictreedata.
      part.Put(int64_t{0});
      part.Put(uint32_t{0});
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto refresh = part.Get<int64_t>();
      const auto count = part.Get<uint32_t>();
      Reused<Offset<Data::RewardData>> rewards;
      for (uint32_t i = 0; i < count; ++i) {
        const auto [type, idx] = part.Get<std::array<int32_t, 2>>();
        // PutAmount's counterpart: the amount comes back as text and is stored as a string.
        const std::string_view value = part.GetText();
        const auto valueOffset = fbb.CreateString(value.data(), value.size());
        rewards.push_back(Data::NewestFirst(fbb, Data::CreateRewardData(fbb, type, idx, valueOffset)));
      }
      // The reward list is created here even when it is empty, not left out as VectorOrNone's name
      // says of the other lists.
      part.Keep(fbb, {Data::CreateMagicTreeData(fbb, refresh, fbb.CreateVector(rewards.Items())).o});
    }
    out.magictreedata = part.Root<Data::MagicTreeData>(0);
  }

  {
    thread_local KeptPart part;
    part.Start(fbb);
    // Key, max, current, direction, next time, cool time, free, max free.
    using Row = std::array<int64_t, 8>;
    // The dictionary's key is saved, not the counter's own index field. All eight values share one
    // 64-bit row because the next time is in ticks.
    PutRows<Row>(part, user.DailyAdsDict, [](const auto& entry, Row* row) {
      const auto& [key, counter] = entry;
      // A null counter is left out of both the count and the rows.
      if (!counter) return false;
      if (row)
        *row = Row{static_cast<int64_t>(key),    counter->maxCount,         counter->curCount.Value(),
                   counter->dir,                 counter->nextTime.Ticks(), counter->coolTime,
                   counter->freeCount.Value(),   counter->maxFreeCount};
      return true;
    });
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto count = part.Get<uint32_t>();
      Reused<Offset<Data::DailyAdsData>> ads;
      for (uint32_t i = 0; i < count; ++i) {
        const auto r = part.Get<Row>();
        // r[4], the next time in ticks, is passed on at full width; the other seven are narrowed
        // back to 32 bits.
        ads.push_back(Data::NewestFirst(
            fbb, Data::CreateDailyAdsData(fbb, static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]),
                                          static_cast<int32_t>(r[2]), static_cast<int32_t>(r[3]), r[4],
                                          static_cast<int32_t>(r[5]), static_cast<int32_t>(r[6]),
                                          static_cast<int32_t>(r[7]))));
      }
      part.Keep(fbb, {VectorOrNone(fbb, ads).o});
    }
    out.dailyadsdata = part.Root<flatbuffers::Vector<Offset<Data::DailyAdsData>>>(0);
  }

  {
    thread_local KeptPart part;
    part.Start(fbb);
    using Row = std::array<int32_t, 3>;
    // Managers keep their list order in the file, and ReadFields restores them in that order.
    PutRows<Row>(part, main.ManagerList, [](const auto& manager, Row* row) {
      if (!manager) return false;
      if (row) *row = Row{manager->idx, manager->level.Value(), manager->count.Value()};
      return true;
    });
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto count = part.Get<uint32_t>();
      Reused<Offset<Data::ManagerData>> managers;
      for (uint32_t i = 0; i < count; ++i) {
        // The names follow the order of the Row filled above; `cards` is the manager's count.
        const auto [idx, level, cards] = part.Get<Row>();
        managers.push_back(Data::NewestFirst(fbb, Data::CreateManagerData(fbb, idx, level, cards)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, managers).o});
    }
    out.managerlist = part.Root<flatbuffers::Vector<Offset<Data::ManagerData>>>(0);
  }

  {
    thread_local KeptPart part;
    part.Start(fbb);
    using Row = std::array<int32_t, 3>;
    // The key of the dictionary is saved as the ability's index, and the flag as 0 or 1 so that
    // the row stays an array of one type.
    PutRows<Row>(part, user.MagicStoneAbilityList, [](const auto& entry, Row* row) {
      const auto& [idx, ability] = entry;
      if (!ability) return false;
      if (row) *row = Row{idx, ability->level.Value(), ability->ischecked ? 1 : 0};
      return true;
    });
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto count = part.Get<uint32_t>();
      Reused<Offset<Data::MagicStoneAbilityData>> abilities;
      for (uint32_t i = 0; i < count; ++i) {
        const auto [idx, level, checked] = part.Get<Row>();
        abilities.push_back(
            Data::NewestFirst(fbb, Data::CreateMagicStoneAbilityData(fbb, idx, level, checked != 0)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, abilities).o});
    }
    out.magicstoneability = part.Root<flatbuffers::Vector<Offset<Data::MagicStoneAbilityData>>>(0);
  }

  // Boxes use the same record type as items but need their own part, separate from the one
  // WriteAccountRecords keeps for items.
  thread_local KeptPart boxes;
  out.boxdatas = ItemList(fbb, boxes, user.BoxData);
}

// Like WriteCollections, needs user.mainData and must run before the root table is started.
void RootRecord::WriteProgress(FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out) {
  const UserDataMain& main = *user.mainData;
  {
    // A missing holder is written as a fresh one: made once, not again at every save.
    static const PiggyBankData fresh;
    const PiggyBankData& piggy = main.PiggyBankData ? *main.PiggyBankData : fresh;
    thread_local KeptPart part;
    part.Start(fbb);
    part.Put(std::array<int32_t, 2>{piggy.levelProp.Value(), piggy.saveGemProp.Value()});
    part.PutList(piggy.rewardList);
    // The segment id shares the piggy bank's part although it belongs to the user, so a change in
    // either makes both again.
    part.PutText(user.UserSegmentID);
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto [level, gems] = part.Get<std::array<int32_t, 2>>();
      // The reward list is the only value taken inside this call, so the order of argument
      // evaluation cannot matter here.
      const auto piggyOffset = Data::CreatePiggyBankData(fbb, level, gems, part.MakeList<int32_t>(fbb));
      const std::string_view segment = part.GetText();
      // Two results are kept: 0 is the piggy bank and 1 the segment id, as read by the two Root
      // calls below.
      part.Keep(fbb, {piggyOffset.o, fbb.CreateString(segment.data(), segment.size()).o});
    }
    out.piggybank = part.Root<Data::PiggyBankData>(0);
    out.segmentid = part.Root<flatbuffers::String>(1);
  }

  {
    thread_local KeptPart part;
    part.Start(fbb);
    // The count leaves out null events, as the loop does; otherwise the build would read past the
    // last event put.
    PutPresentCount(part, user.OneTimeEvents);
    for (const auto& event : user.OneTimeEvents) {
      if (!event) continue;
      part.Put(std::array<int64_t, 9>{event->Idx, event->Level.Value(), event->Point.Value(), event->SavePoint.Value(),
                                       event->isFirstOpen ? 1 : 0, event->enterCount, event->EndDate.Ticks(),
                                       event->TableDataIndex, event->ManagerIndex});
      const auto& flags = event->GetStepReward;
      // The step flags go in as a count and one byte each, the form that MakeList<uint8_t> takes
      // back. Events can have different numbers of steps, so the count belongs to each event.
      part.Put(static_cast<uint32_t>(flags.size()));
      for (const bool flag : flags) part.Put(static_cast<uint8_t>(flag ? 1 : 0));
    }
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      Reused<Offset<Data::OneTimeEventSaveData>> events;
      const auto n = part.Get<uint32_t>();
      for (uint32_t i = 0; i < n; ++i) {
        const auto e = part.Get<std::array<int64_t, 9>>();
        // Taken after the nine numbers, as it was put, although the table's constructor wants it
        // between the points and the saved points.
        const auto steps = part.MakeList<uint8_t>(fbb);
        events.push_back(Data::NewestFirst(
            fbb, Data::CreateOneTimeEventSaveData(fbb, static_cast<int32_t>(e[0]), static_cast<int32_t>(e[1]),
                                                  static_cast<int32_t>(e[2]), steps, static_cast<int32_t>(e[3]),
                                                  e[4] != 0, static_cast<int32_t>(e[5]), e[6],
                                                  static_cast<int32_t>(e[7]), static_cast<int32_t>(e[8]))));
      }
      part.Keep(fbb, {VectorOrNone(fbb, events).o});
    }
    out.onetimeevents = part.Root<flatbuffers::Vector<Offset<Data::OneTimeEventSaveData>>>(0);
  }

  {
    thread_local KeptPart part;
    part.Start(fbb);
    using Row = std::array<int64_t, 4>;
    // Stat, uses left, reset time and auto flag. The row is 64 bits wide for the ticks in r[2],
    // which are passed on without a cast.
    PutRows<Row>(part, main.LegendManagerAbilityDict, [](const auto& entry, Row* row) {
      const auto& [stat, ability] = entry;
      if (!ability) return false;
      if (row)
        *row = Row{static_cast<int64_t>(stat), ability->count.Value(), ability->resetTime.Ticks(),
                   ability->isAuto.Value() ? 1 : 0};
      return true;
    });
    if (!part.Reuse(fbb)) {
      part.Build(fbb);
      const auto count = part.Get<uint32_t>();
      Reused<Offset<Data::LegendManagerAbilityData>> legends;
      for (uint32_t i = 0; i < count; ++i) {
        const auto r = part.Get<Row>();
        legends.push_back(Data::NewestFirst(
            fbb, Data::CreateLegendManagerAbilityData(fbb, static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]),
                                                      r[2], r[3] != 0)));
      }
      part.Keep(fbb, {VectorOrNone(fbb, legends).o});
    }
    out.legendmanagerabilitydata = part.Root<flatbuffers::Vector<Offset<Data::LegendManagerAbilityData>>>(0);
  }
}

// Sets the fields from the live values and the finished offsets into a table that the caller has
// already started and has to finish. WriteRoot sets the same fields from a kept part, so a field
// added to the root belongs in both.
void RootRecord::AddRootFields(Data::UserDataBuilder& root, const UserDataSystem& user, const Offsets& o) {
  const UserDataMain& main = *user.mainData;
  root.add_cash(user.Cash.Value());
  root.add_curstageidx(main.CurStageIdx);
  root.add_buyinappids(o.buyinappids);
  root.add_tutorial(o.tutorial);
  root.add_optiondata(o.optiondata);
  root.add_recordcount(o.recordcount);
  root.add_dailyresettime(user.DailyResetTime.Ticks());
  root.add_itemdatas(o.itemdatas);
  root.add_recordvalue(o.recordvalue);
  root.add_recordtime(o.recordtime);
  root.add_stagedatalist(o.stagedatalist);
  root.add_magictreedata(o.magictreedata);
  root.add_dailyadsdata(o.dailyadsdata);
  root.add_firstlogintime(user.FirstLoginTime.Ticks());
  root.add_magicstone(user.MagicStone.Value());
  root.add_managerlist(o.managerlist);
  root.add_magicstoneability(o.magicstoneability);
  root.add_boxdatas(o.boxdatas);
  root.add_boostendtime(main.BoostEndTime.Ticks());
  root.add_potion(user.Potion.Value());
  root.add_shopdata(o.shopdata);
  root.add_piggybank(o.piggybank);
  root.add_onetimeevents(o.onetimeevents);
  root.add_doubleendtime(main.DoubleEndTime.Ticks());
  root.add_weeklyresettime(user.WeeklyResetTime.Ticks());
  root.add_segmenttype(static_cast<int32_t>(user.UserSegmentType));
  root.add_segmentid(o.segmentid);
  root.add_legendmanagerabilitydata(o.legendmanagerabilitydata);
  root.add_forcesavetrigger(user.Forcesavetrigger);
  root.add_seasonaldata(o.seasonaldata);
  root.add_trophymat(user.Trophymat.Value());
  root.add_trophydatas(o.trophydatas);
  root.add_minigamedata(o.minigamedata);
}

// Makes the same root as AddRootFields, but as a kept part: when neither a scalar nor a child's
// place has changed, the root of the last save is reused. A new root field must be put here too,
// or a change in it alone would go unnoticed.
Offset<Data::UserData> RootRecord::WriteRoot(FlatBufferBuilder& fbb, const UserDataSystem& user, const Offsets& o) {
  const UserDataMain& main = *user.mainData;
  thread_local KeptPart part;
  part.Start(fbb);
  // These five become t[0] to t[4] in the build: daily reset, first login, boost end, double end
  // and weekly reset.
  part.Put(std::array<int64_t, 5>{user.DailyResetTime.Ticks(), user.FirstLoginTime.Ticks(), main.BoostEndTime.Ticks(),
                                  main.DoubleEndTime.Ticks(), user.WeeklyResetTime.Ticks()});
  // These become v[0] to v[7]. The last is a constant 0 that the build does not read.
  part.Put(std::array<int32_t, 8>{user.Cash.Value(), main.CurStageIdx, user.MagicStone.Value(), user.Potion.Value(),
                                  static_cast<int32_t>(user.UserSegmentType), user.Forcesavetrigger ? 1 : 0,
                                  user.Trophymat.Value(), 0});
  // Offsets go in through Distance and come out through GetOffset one at a time. The 21 entries
  // stand in the order of the GetOffset calls below; swapping two would store one child under
  // another's field.
  part.Put(std::array<flatbuffers::uoffset_t, 21>{
      part.Distance(o.buyinappids),   part.Distance(o.tutorial),      part.Distance(o.optiondata),
      part.Distance(o.recordcount),   part.Distance(o.itemdatas),     part.Distance(o.recordvalue),
      part.Distance(o.recordtime),    part.Distance(o.stagedatalist), part.Distance(o.magictreedata),
      part.Distance(o.dailyadsdata),  part.Distance(o.managerlist),   part.Distance(o.magicstoneability),
      part.Distance(o.boxdatas),      part.Distance(o.shopdata),      part.Distance(o.piggybank),
      part.Distance(o.onetimeevents), part.Distance(o.segmentid),     part.Distance(o.legendmanagerabilitydata),
      part.Distance(o.seasonaldata),  part.Distance(o.trophydatas),   part.Distance(o.minigamedata)});
  if (!part.Reuse(fbb)) {
    part.Build(fbb);
    // Both arrays of scalars are taken before the first offset, as they were put, and then used by
    // index wherever the field order needs them.
    const auto t = part.Get<std::array<int64_t, 5>>();
    const auto v = part.Get<std::array<int32_t, 8>>();
    // Until Finish, no string, vector or other table may be created in `fbb`, as FlatBuffers
    // allows one open table at a time. All children are therefore finished offsets by now.
    Data::UserDataBuilder root(fbb);
    root.add_cash(v[0]);
    root.add_curstageidx(v[1]);
    // Each GetOffset takes the next entry of the list put above, so these calls cannot be
    // reordered among themselves; the scalar calls between them can.
    root.add_buyinappids(part.GetOffset<flatbuffers::String>());
    root.add_tutorial(part.GetOffset<flatbuffers::Vector<int32_t>>());
    root.add_optiondata(part.GetOffset<Data::OptionData>());
    root.add_recordcount(part.GetOffset<flatbuffers::Vector<Offset<Data::RecordCount>>>());
    root.add_dailyresettime(t[0]);
    root.add_itemdatas(part.GetOffset<flatbuffers::Vector<Offset<Data::ItemData>>>());
    root.add_recordvalue(part.GetOffset<flatbuffers::Vector<Offset<Data::RecordValue>>>());
    root.add_recordtime(part.GetOffset<flatbuffers::Vector<Offset<Data::RecordTime>>>());
    root.add_stagedatalist(part.GetOffset<Data::StageData>());
    root.add_magictreedata(part.GetOffset<Data::MagicTreeData>());
    root.add_dailyadsdata(part.GetOffset<flatbuffers::Vector<Offset<Data::DailyAdsData>>>());
    root.add_firstlogintime(t[1]);
    root.add_magicstone(v[2]);
    root.add_managerlist(part.GetOffset<flatbuffers::Vector<Offset<Data::ManagerData>>>());
    root.add_magicstoneability(part.GetOffset<flatbuffers::Vector<Offset<Data::MagicStoneAbilityData>>>());
    root.add_boxdatas(part.GetOffset<flatbuffers::Vector<Offset<Data::ItemData>>>());
    root.add_boostendtime(t[2]);
    root.add_potion(v[3]);
    root.add_shopdata(part.GetOffset<Data::ShopData>());
    root.add_piggybank(part.GetOffset<Data::PiggyBankData>());
    root.add_onetimeevents(part.GetOffset<flatbuffers::Vector<Offset<Data::OneTimeEventSaveData>>>());
    root.add_doubleendtime(t[3]);
    root.add_weeklyresettime(t[4]);
    root.add_segmenttype(v[4]);
    root.add_segmentid(part.GetOffset<flatbuffers::String>());
    root.add_legendmanagerabilitydata(part.GetOffset<flatbuffers::Vector<Offset<Data::LegendManagerAbilityData>>>());
    root.add_forcesavetrigger(v[5] != 0);
    root.add_seasonaldata(part.GetOffset<Data::UserSeasonalData>());
    root.add_trophymat(v[6]);
    root.add_trophydatas(part.GetOffset<flatbuffers::Vector<Offset<Data::TrophyData>>>());
    root.add_minigamedata(part.GetOffset<Data::MiniGameData>());
    part.Keep(fbb, {root.Finish().o});
  }
  return part.Root<Data::UserData>(0);
}

// ---- Reading ------------------------------------------------------------------------------------------------

std::optional<RootRecord> RootRecord::Read(const Data::UserData& root, std::string& error) {
  // The stage is read below into a holder of its own: no fresh one is made to be thrown away. The record is
  // made in place and handed out as it is: it is large, and a move of it copies it whole.
  std::optional<RootRecord> out;
  // NoStage marks the constructor that leaves the stage unset; ReadFields has to set it or fail.
  out.emplace(NoStage{});
  // A failed read gives no record at all, with the reason in `error`, so a caller cannot apply a
  // half-read one.
  if (!ReadFields(root, *out, error)) out.reset();
  return out;
}

// Reads and checks in one pass and stops at the first broken rule, so `error` names one field even
// when several are bad. It writes only to `r` and `error`.
bool RootRecord::ReadFields(const Data::UserData& root, RootRecord& r, std::string& error) {
  auto fail = [&error](const char* what) {
    error = what;
    return false;
  };
  r.cash = root.cash();
  r.curStageIdx = root.curstageidx();
  r.magicStone = root.magicstone();
  r.potion = root.potion();
  r.tutorial = Data::ReadList(root.tutorial());
  // Absent and empty text both mean no purchases. Without the size check the split would turn
  // empty text into one empty id.
  if (const auto* ids = root.buyinappids(); ids && ids->size() > 0) {
    if (!Data::IsValidUtf8(ids->string_view())) return fail("buyinappids: not UTF-8");
    r.buyInappIds = SplitKeepingEmpty(ids->string_view(), ';');
  }

  const Data::OptionData* options = root.optiondata();
  // Options are required, unlike the purchases above: a file without them, or without a language
  // in them, is refused rather than loaded with defaults.
  if (!options) return fail("optiondata: absent");
  if (!options->language()) return fail("optiondata.language: absent");
  const auto language = ParseLanguage(options->language()->string_view());
  if (!language) return fail("optiondata.language: names no language");
  r.language = *language;
  r.bgm = options->bgm();
  r.effect = options->effect();
  r.slowGraphic = options->slowgraphic();
  r.vib = options->vibration();

  for (const Data::RecordCount* entry : Data::Elements(root.recordcount())) {
    std::string_view key;
    // The order matters: ReadRecordKey sets the key that AddUnique then stores, and the || stops
    // before AddUnique when there is no good key.
    if (!ReadRecordKey(entry, "recordcount", key, error) ||
        !AddUnique(r.recordCount, key, entry->count(), "recordcount", error))
      return false;
  }

  if (!ReadTime(root.dailyresettime(), "dailyresettime", r.dailyResetTime, error) ||
      !ReadTime(root.firstlogintime(), "firstlogintime", r.firstLoginTime, error) ||
      !ReadTime(root.weeklyresettime(), "weeklyresettime", r.weeklyResetTime, error) ||
      !ReadTime(root.boostendtime(), "boostendtime", r.boostEndTime, error))
    return false;
  r.segmentType = static_cast<SegmentType>(root.segmenttype());
  // An absent or empty id leaves segmentId unset, and ApplyTo then keeps the id the user already
  // has.
  if (const auto* id = root.segmentid(); id && id->size() > 0) {
    if (!Data::IsValidUtf8(id->string_view())) return fail("segmentid: not UTF-8");
    r.segmentId = id->str();
  }

  r.items.reserve(Data::Elements(root.itemdatas()).size());
  // Each stored entry becomes an item of its own, in file order; two entries with the same row are
  // not merged or refused.
  for (const Data::ItemData* item : Data::Elements(root.itemdatas()))
    r.items.push_back(engine::MakePooledShared<ItemData>(item->itemidx(), item->itemcount()));
  r.boxes.reserve(Data::Elements(root.boxdatas()).size());
  for (const Data::ItemData* box : Data::Elements(root.boxdatas()))
    r.boxes.push_back(engine::MakePooledShared<ItemData>(box->itemidx(), box->itemcount()));

  for (const Data::RecordValue* entry : Data::Elements(root.recordvalue())) {
    std::string_view key;
    if (!ReadRecordKey(entry, "recordvalue", key, error) ||
        !AddUnique(r.recordValue, key, entry->value(), "recordvalue", error))
      return false;
  }
  for (const Data::RecordTime* entry : Data::Elements(root.recordtime())) {
    std::string_view key;
    engine::DateTime time;
    // The time is checked before the entry is added, so a bad one fails the file and never enters
    // the dictionary.
    if (!ReadRecordKey(entry, "recordtime", key, error) || !ReadTime(entry->time(), "recordtime", time, error) ||
        !AddUnique(r.recordTime, key, std::move(time), "recordtime", error))
      return false;
  }

  r.stageData = StageRecord::Read(root.stagedatalist(), error);
  // A stage is required: no holder from StageRecord fails the whole read.
  if (!r.stageData) return false;

  const Data::MagicTreeData* tree = root.magictreedata();
  if (!tree) return fail("magictreedata: absent");
  // Default-made, not value-made: a class without a constructor of its own is zeroed whole before its members'
  // initialisers run when value-made, and every member of the tree has an initialiser.
  r.magicTree =
      std::allocate_shared_for_overwrite<MagicTreeData>(engine::detail::CoreAllocator<MagicTreeData>());
  // The tree was made above with its initialisers run, so the time and the offers hold defined
  // values before they are read into.
  if (!ReadTime(tree->refreshtime(), "magictreedata.refreshtime", r.magicTree->refreshTime, error)) return false;
  // The tree always offers three rewards: a shorter stored list leaves empty offers, a longer one is cut.
  // Each offer is read in place, its amount into the new tree's zero.
  const auto rewards = Data::Elements(tree->rewardlist());
  for (uint32_t i = 0; i < rewards.size(); ++i) {
    const Data::RewardData& stored = *rewards[i];
    // With five stored offers, indices 0 to 2 go into the tree and 3 and 4 take the other branch.
    // With two stored, index 2 keeps its initial value.
    if (i < r.magicTree->rewardList.size()) {
      Config::RewardInfo& reward = r.magicTree->rewardList[i];
      if (!SaveRecordRules::ReadRequiredAmount(stored.value(), "magictreedata.rewardlist.value", reward.value, error))
        return false;
      reward.type = stored.type();
      reward.idx = stored.idx();
    } else {
      // An offer past the last place is still checked and then thrown away: a bad amount there
      // fails the file like any other.
      engine::BigInteger value;
      if (!SaveRecordRules::ReadRequiredAmount(stored.value(), "magictreedata.rewardlist.value", value, error))
        return false;
    }
  }

  for (const Data::DailyAdsData* entry : Data::Elements(root.dailyadsdata())) {
    // A new counter per entry, filled completely before AddUnique takes it over.
    auto counter = engine::MakePooledShared<DailyAdsData>();
    counter->index = static_cast<Config::DailyAdsKeys>(entry->index());
    counter->maxCount = entry->maxcount();
    counter->curCount.SetValue(entry->curcount());
    counter->dir = entry->dir();
    counter->coolTime = entry->cooltime();
    counter->freeCount.SetValue(entry->freecount());
    counter->maxFreeCount = entry->maxfreecount();
    if (!ReadTime(entry->nexttime(), "dailyadsdata.nexttime", counter->nextTime, error) ||
        !AddUnique(r.dailyAds, Config::DailyAdsKeys(counter->index), std::move(counter), "dailyadsdata", error))
      return false;
  }

  r.managers.reserve(Data::Elements(root.managerlist()).size());
  for (const Data::ManagerData* entry : Data::Elements(root.managerlist())) {
    // Managers go into a list, not a dictionary, so no check for duplicates is made and the file's
    // order is kept.
    auto manager = engine::MakePooledShared<ManagerData>(entry->idx());
    manager->level.SetValue(entry->level());
    manager->count.SetValue(entry->count());
    r.managers.push_back(std::move(manager));
  }

  for (const Data::LegendManagerAbilityData* entry : Data::Elements(root.legendmanagerabilitydata())) {
    auto ability = engine::MakePooledShared<LegendManagerAbilityData>();
    // The stored number is cast to the stat, then used as the dictionary key below.
    ability->idx = static_cast<LegendManagerStat>(entry->key());
    ability->count.SetValue(entry->count());
    ability->isAuto.SetValue(entry->isauto());
    if (!ReadTime(entry->resettime(), "legendmanagerabilitydata.resettime", ability->resetTime, error) ||
        !AddUnique(r.legendAbilities, LegendManagerStat(ability->idx), std::move(ability), "legendmanagerabilitydata",
                   error))
      return false;
  }

  for (const Data::MagicStoneAbilityData* entry : Data::Elements(root.magicstoneability())) {
    auto ability = engine::MakePooledShared<MagicStoneAbility>(entry->idx(), entry->level());
    ability->ischecked = entry->ischecked();
    // The key is the stored index, the same value the ability was made with.
    if (!AddUnique(r.magicStoneAbilities, entry->idx(), std::move(ability), "magicstoneability", error))
      return false;
  }

  if (const Data::PiggyBankData* piggy = root.piggybank())
    r.piggyBank = PiggyBank{piggy->level(), piggy->savegem(), Data::ReadList(piggy->rewardlist())};

  r.oneTimeEvents.reserve(Data::Elements(root.onetimeevents()).size());
  for (const Data::OneTimeEventSaveData* entry : Data::Elements(root.onetimeevents())) {
    auto event = engine::MakePooledShared<OneTimeEventSaveData>();
    event->Idx = entry->idx();
    event->Level.SetValue(entry->curlv());
    event->Point.SetValue(entry->curpoint());
    // The flags are taken as stored, one per saved step; their number is not compared with the
    // reward table here.
    event->GetStepReward = Data::ReadFlags(entry->stepstate());
    event->SavePoint.SetValue(entry->savepoint());
    event->isFirstOpen = entry->firstopen();
    event->enterCount = entry->opencount();
    event->TableDataIndex = entry->tabledata();
    event->ManagerIndex = entry->managerindex();
    // The event is added to the list only after its end date has passed the check.
    if (!ReadTime(entry->enddate(), "onetimeevents.enddate", event->EndDate, error)) return false;
    r.oneTimeEvents.push_back(std::move(event));
  }

  // The larger sub-records check themselves and fill `error`. The first that fails stops the
  // others and with them the whole read.
  if (!ShopRecord::Read(root.shopdata(), r.shop, error) ||
      !SeasonalRecord::Read(root.seasonaldata(), r.seasonal, error) ||
      !TrophyRecord::Read(root.trophydatas(), r.trophies, error) ||
      !MiniGameRecord::Read(root.minigamedata(), r.minigames, error))
    return false;

  r.trophymat = root.trophymat();
  r.forceSaveTrigger = root.forcesavetrigger();
  return true;
}

// Moves the record into the live data. Nothing here can refuse a value, and the lists and holders
// are moved out, so a record can be applied once. The numbered steps are the order in which
// observers see the changes.
void RootRecord::ApplyTo(UserDataSystem& user, bool freshModeRoots) {
  if (freshModeRoots) {
    // CurMode must not keep pointing at a root that is being dropped.
    const bool wasMain = user.CurMode == user.mainData.get();
    // Both comparisons are made before the roots are replaced; afterwards the old pointers are
    // gone and neither could match.
    const bool wasSeasonal = user.CurMode == user.seasonalData.get();
    user.mainData = std::make_shared<UserDataMain>();
    user.seasonalData = std::make_shared<UserDataSeasonal>();
    if (wasMain) user.CurMode = user.mainData.get();
    if (wasSeasonal) user.CurMode = user.seasonalData.get();
  }
  // Bound only after the roots may have been replaced; taken earlier, it would refer to the
  // dropped one.
  UserDataMain& main = *user.mainData;

  // 1.
  user.RecordCount.clear();
  user.BuyInappIds.Clear();
  user.HUDCurrency.clear();
  // 2.
  user.Cash.SetValue(cash);
  main.CurStageIdx = curStageIdx;
  user.MagicStone.SetValue(magicStone);
  user.Potion.SetValue(potion);
  // 3.
  user.Tutorial.Clear();
  // Added one by one to the list that is already there, so the list object itself stays the same.
  for (int key : tutorial) user.Tutorial.Add(key);
  user.BuyInappIds.Clear();
  for (auto& id : buyInappIds) user.BuyInappIds.Add(std::move(id));
  // 4.
  user.Language = language;
  user.Bgm = bgm;
  user.Effect = effect;
  user.SlowGraphic = slowGraphic;
  user.Vib = vib;
  // 5.
  user.RecordCount = std::move(recordCount);
  // 6.
  user.DailyResetTime = dailyResetTime;
  user.FirstLoginTime = firstLoginTime;
  user.WeeklyResetTime = weeklyResetTime;
  user.UserSegmentType = segmentType;
  // Only a stored id replaces the current one, while the segment type above is overwritten in
  // every case.
  if (segmentId) user.UserSegmentID = std::move(*segmentId);
  // 7.
  user.ItemData.Clear();
  // The holders are moved, not copied: the live lists now share the very items that were made
  // while reading.
  for (auto& item : items) user.ItemData.Add(std::move(item));
  user.BoxData.Clear();
  for (auto& box : boxes) user.BoxData.Add(std::move(box));
  // 8.
  user.RecordValue = std::move(recordValue);
  user.RecordTime = std::move(recordTime);
  // 9.
  main.StageData = std::move(stageData);
  // 10.
  main.MagicTreeData = std::move(magicTree);
  // 11.
  user.DailyAdsDict = std::move(dailyAds);
  // 12.
  main.ManagerList = std::move(managers);
  // 13.
  main.LegendManagerAbilityDict = std::move(legendAbilities);
  // 14.
  user.MagicStoneAbilityList = std::move(magicStoneAbilities);
  // 15.
  main.BoostEndTime = boostEndTime;
  // 16.
  user.ShopData = ShopRecord::NewHolder(std::move(shop));
  // 17.
  if (piggyBank) {
    // A holder is made only when there is none; an existing one is kept and filled.
    if (!main.PiggyBankData) main.PiggyBankData = std::make_shared<PiggyBankData>();
    // The observables are set in place, so whoever watches this holder keeps watching the right
    // one. The reward list is a plain vector and is simply replaced.
    main.PiggyBankData->levelProp.SetValue(piggyBank->level);
    main.PiggyBankData->saveGemProp.SetValue(piggyBank->saveGem);
    main.PiggyBankData->rewardList = std::move(piggyBank->rewardList);
  }
  // 18.
  user.OneTimeEvents = std::move(oneTimeEvents);
  // 19.
  if (seasonal) std::move(*seasonal).ApplyTo(*user.seasonalData);
  // 20.
  user.LoadData_TrophyData(std::move(trophies));
  // Handed over as an optional, empty when the file had no minigame record.
  user.LoadData_MiniGameData(std::move(minigames));
  // 21.
  user.Trophymat.SetValue(trophymat);
  user.Forcesavetrigger = forceSaveTrigger;
  // 22.
  user.ChangeDataMode(DataState::Main);
  // Covers the case that no mode is set after the change: the main data is used, so CurMode is not
  // null from here on.
  if (!user.CurMode) user.CurMode = user.mainData.get();
  // Comes last because HUDCurrency was emptied in step 1, and by now the currencies and the mode
  // are in place.
  user.SyncHUDCurrency(-1);
}

}  // namespace Kestrune
