#include "player/RootRecord.h"

#include <algorithm>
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
using SaveRecordRules::ReadTime;
using SaveRecordRules::Reused;
using SaveRecordRules::ScalarVector;
using SaveRecordRules::VectorOrNone;

// ---- Reading helpers: each returns false and names the field when the value breaks a load rule. ----

// The language by its member's exact name, or by a member's decimal number.
std::optional<Config::Language> ParseLanguage(std::string_view text) {
  if (auto byName = EnumParse<Config::Language>(text)) return byName;
  int number = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  const auto value = static_cast<Config::Language>(number);
  if (!EnumName(value)) return std::nullopt;
  return value;
}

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
  const size_t before = map.size();
  map.emplace_hint(map.end(), std::piecewise_construct, std::forward_as_tuple(key),
                   std::forward_as_tuple(std::move(value)));
  if (map.size() == before) return Fail(error, std::string(field) + ": duplicate key");
  return true;
}

template <class T>
bool ReadRecordKey(const T* entry, const char* field, std::string_view& key, std::string& error) {
  if (!entry->idx()) return Fail(error, std::string(field) + ": entry without a key");
  key = entry->idx()->string_view();
  if (!Data::IsValidUtf8(key)) return Fail(error, std::string(field) + ": key is not UTF-8");
  return true;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------------------

void RootRecord::WriteAccountRecords(FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out) {
  // Kept for the next save (saves run on one thread).
  thread_local std::string ids;
  ids.clear();
  for (int i = 0; i < user.BuyInappIds.Count(); ++i) {
    if (i > 0) ids += ';';
    ids += user.BuyInappIds[i];
  }
  out.buyinappids = fbb.CreateString(ids);
  out.tutorial = fbb.CreateVector(user.Tutorial.Items());
  out.optiondata = Data::CreateOptionData(fbb, fbb.CreateString(EnumToString(user.Language)), user.Bgm, user.Effect,
                                          user.SlowGraphic, user.Vib);

  Reused<Offset<Data::RecordCount>> counts;
  for (const auto& [key, count] : user.RecordCount)
    counts.push_back(Data::NewestFirst(fbb, Data::CreateRecordCount(fbb, fbb.CreateString(key), count)));
  out.recordcount = VectorOrNone(fbb, counts);

  Reused<Offset<Data::ItemData>> items;
  for (const auto& item : user.ItemData)
    if (item) items.push_back(Data::NewestFirst(fbb, Data::CreateItemData(fbb, item->ItemIdx, item->ItemCount())));
  out.itemdatas = VectorOrNone(fbb, items);

  Reused<Offset<Data::RecordValue>> values;
  for (const auto& [key, value] : user.RecordValue)
    values.push_back(Data::NewestFirst(fbb, Data::CreateRecordValue(fbb, fbb.CreateString(key), value)));
  out.recordvalue = VectorOrNone(fbb, values);

  Reused<Offset<Data::RecordTime>> times;
  for (const auto& [key, time] : user.RecordTime)
    times.push_back(Data::NewestFirst(fbb, Data::CreateRecordTime(fbb, fbb.CreateString(key), time.Ticks())));
  out.recordtime = VectorOrNone(fbb, times);
}

void RootRecord::WriteCollections(FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out) {
  const UserDataMain& main = *user.mainData;
  Reused<Offset<Data::RewardData>> rewards;
  engine::DateTime refresh;
  if (main.MagicTreeData) {
    refresh = main.MagicTreeData->refreshTime;
    for (const Config::RewardInfo& reward : main.MagicTreeData->rewardList)
      rewards.push_back(Data::NewestFirst(
          fbb, Data::CreateRewardData(fbb, reward.type, reward.idx, SaveRecordRules::WriteAmount(fbb, reward.value))));
  }
  out.magictreedata = Data::CreateMagicTreeData(fbb, refresh.Ticks(), fbb.CreateVector(rewards.Items()));

  Reused<Offset<Data::DailyAdsData>> ads;
  for (const auto& [key, counter] : user.DailyAdsDict) {
    if (!counter) continue;
    ads.push_back(Data::NewestFirst(
        fbb, Data::CreateDailyAdsData(fbb, static_cast<int32_t>(key), counter->maxCount, counter->curCount.Value(),
                                      counter->dir, counter->nextTime.Ticks(), counter->coolTime,
                                      counter->freeCount.Value(), counter->maxFreeCount)));
  }
  out.dailyadsdata = VectorOrNone(fbb, ads);

  Reused<Offset<Data::ManagerData>> managers;
  for (const auto& manager : main.ManagerList)
    if (manager)
      managers.push_back(Data::NewestFirst(
          fbb, Data::CreateManagerData(fbb, manager->idx, manager->level.Value(), manager->count.Value())));
  out.managerlist = VectorOrNone(fbb, managers);

  Reused<Offset<Data::MagicStoneAbilityData>> abilities;
  for (const auto& [idx, ability] : user.MagicStoneAbilityList)
    if (ability)
      abilities.push_back(Data::NewestFirst(
          fbb, Data::CreateMagicStoneAbilityData(fbb, idx, ability->level.Value(), ability->ischecked)));
  out.magicstoneability = VectorOrNone(fbb, abilities);

  Reused<Offset<Data::ItemData>> boxes;
  for (const auto& box : user.BoxData)
    if (box) boxes.push_back(Data::NewestFirst(fbb, Data::CreateItemData(fbb, box->ItemIdx, box->ItemCount())));
  out.boxdatas = VectorOrNone(fbb, boxes);
}

void RootRecord::WriteProgress(FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out) {
  const UserDataMain& main = *user.mainData;
  // A missing holder is written as a fresh one: made once, not again at every save.
  static const PiggyBankData fresh;
  const PiggyBankData& piggy = main.PiggyBankData ? *main.PiggyBankData : fresh;
  out.piggybank = Data::CreatePiggyBankData(fbb, piggy.levelProp.Value(), piggy.saveGemProp.Value(),
                                            fbb.CreateVector(piggy.rewardList));

  Reused<Offset<Data::OneTimeEventSaveData>> events;
  for (const auto& event : user.OneTimeEvents) {
    if (!event) continue;
    const auto& flags = event->GetStepReward;
    const auto steps = ScalarVector<uint8_t>(fbb, flags.size(), [&flags](size_t i) { return flags[i] ? 1 : 0; });
    events.push_back(Data::NewestFirst(
        fbb, Data::CreateOneTimeEventSaveData(fbb, event->Idx, event->Level.Value(), event->Point.Value(), steps,
                                              event->SavePoint.Value(), event->isFirstOpen, event->enterCount,
                                              event->EndDate.Ticks(), event->TableDataIndex, event->ManagerIndex)));
  }
  out.onetimeevents = VectorOrNone(fbb, events);
  out.segmentid = fbb.CreateString(user.UserSegmentID);

  Reused<Offset<Data::LegendManagerAbilityData>> legends;
  for (const auto& [stat, ability] : main.LegendManagerAbilityDict)
    if (ability)
      legends.push_back(Data::NewestFirst(
          fbb, Data::CreateLegendManagerAbilityData(fbb, static_cast<int32_t>(stat), ability->count.Value(),
                                                    ability->resetTime.Ticks(), ability->isAuto.Value())));
  out.legendmanagerabilitydata = VectorOrNone(fbb, legends);
}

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
}

// ---- Reading ------------------------------------------------------------------------------------------------

std::optional<RootRecord> RootRecord::Read(const Data::UserData& root, std::string& error) {
  auto fail = [&error](const char* what) {
    error = what;
    return std::nullopt;
  };
  // The stage is read below into a holder of its own: no fresh one is made to be thrown away.
  RootRecord r(NoStage{});
  r.cash = root.cash();
  r.curStageIdx = root.curstageidx();
  r.magicStone = root.magicstone();
  r.potion = root.potion();
  r.tutorial = Data::ReadList(root.tutorial());
  if (const auto* ids = root.buyinappids(); ids && ids->size() > 0) {
    if (!Data::IsValidUtf8(ids->string_view())) return fail("buyinappids: not UTF-8");
    r.buyInappIds = SplitKeepingEmpty(ids->string_view(), ';');
  }

  const Data::OptionData* options = root.optiondata();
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
    if (!ReadRecordKey(entry, "recordcount", key, error) ||
        !AddUnique(r.recordCount, key, entry->count(), "recordcount", error))
      return std::nullopt;
  }

  if (!ReadTime(root.dailyresettime(), "dailyresettime", r.dailyResetTime, error) ||
      !ReadTime(root.firstlogintime(), "firstlogintime", r.firstLoginTime, error) ||
      !ReadTime(root.weeklyresettime(), "weeklyresettime", r.weeklyResetTime, error) ||
      !ReadTime(root.boostendtime(), "boostendtime", r.boostEndTime, error))
    return std::nullopt;
  r.segmentType = static_cast<SegmentType>(root.segmenttype());
  if (const auto* id = root.segmentid(); id && id->size() > 0) {
    if (!Data::IsValidUtf8(id->string_view())) return fail("segmentid: not UTF-8");
    r.segmentId = id->str();
  }

  r.items.reserve(Data::Elements(root.itemdatas()).size());
  for (const Data::ItemData* item : Data::Elements(root.itemdatas()))
    r.items.push_back(engine::MakePooledShared<ItemData>(item->itemidx(), item->itemcount()));
  r.boxes.reserve(Data::Elements(root.boxdatas()).size());
  for (const Data::ItemData* box : Data::Elements(root.boxdatas()))
    r.boxes.push_back(engine::MakePooledShared<ItemData>(box->itemidx(), box->itemcount()));

  for (const Data::RecordValue* entry : Data::Elements(root.recordvalue())) {
    std::string_view key;
    if (!ReadRecordKey(entry, "recordvalue", key, error) ||
        !AddUnique(r.recordValue, key, entry->value(), "recordvalue", error))
      return std::nullopt;
  }
  for (const Data::RecordTime* entry : Data::Elements(root.recordtime())) {
    std::string_view key;
    engine::DateTime time;
    if (!ReadRecordKey(entry, "recordtime", key, error) || !ReadTime(entry->time(), "recordtime", time, error) ||
        !AddUnique(r.recordTime, key, std::move(time), "recordtime", error))
      return std::nullopt;
  }

  r.stageData = StageRecord::Read(root.stagedatalist(), error);
  if (!r.stageData) return std::nullopt;

  const Data::MagicTreeData* tree = root.magictreedata();
  if (!tree) return fail("magictreedata: absent");
  r.magicTree = engine::MakePooledShared<MagicTreeData>();
  if (!ReadTime(tree->refreshtime(), "magictreedata.refreshtime", r.magicTree->refreshTime, error)) return std::nullopt;
  // The tree always offers three rewards: a shorter stored list leaves empty offers, a longer one is cut.
  const auto rewards = Data::Elements(tree->rewardlist());
  for (uint32_t i = 0; i < rewards.size(); ++i) {
    engine::BigInteger value;
    if (!SaveRecordRules::ReadRequiredAmount(rewards[i]->value(), "magictreedata.rewardlist.value", value, error))
      return std::nullopt;
    if (i < r.magicTree->rewardList.size())
      r.magicTree->rewardList[i] = Config::RewardInfo(rewards[i]->type(), rewards[i]->idx(), std::move(value));
  }

  for (const Data::DailyAdsData* entry : Data::Elements(root.dailyadsdata())) {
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
      return std::nullopt;
  }

  r.managers.reserve(Data::Elements(root.managerlist()).size());
  for (const Data::ManagerData* entry : Data::Elements(root.managerlist())) {
    auto manager = engine::MakePooledShared<ManagerData>(entry->idx());
    manager->level.SetValue(entry->level());
    manager->count.SetValue(entry->count());
    r.managers.push_back(std::move(manager));
  }

  for (const Data::LegendManagerAbilityData* entry : Data::Elements(root.legendmanagerabilitydata())) {
    auto ability = engine::MakePooledShared<LegendManagerAbilityData>();
    ability->idx = static_cast<LegendManagerStat>(entry->key());
    ability->count.SetValue(entry->count());
    ability->isAuto.SetValue(entry->isauto());
    if (!ReadTime(entry->resettime(), "legendmanagerabilitydata.resettime", ability->resetTime, error) ||
        !AddUnique(r.legendAbilities, LegendManagerStat(ability->idx), std::move(ability), "legendmanagerabilitydata",
                   error))
      return std::nullopt;
  }

  for (const Data::MagicStoneAbilityData* entry : Data::Elements(root.magicstoneability())) {
    auto ability = engine::MakePooledShared<MagicStoneAbility>(entry->idx(), entry->level());
    ability->ischecked = entry->ischecked();
    if (!AddUnique(r.magicStoneAbilities, entry->idx(), std::move(ability), "magicstoneability", error))
      return std::nullopt;
  }

  if (const Data::PiggyBankData* piggy = root.piggybank())
    r.piggyBank = PiggyBank{piggy->level(), piggy->savegem(), Data::ReadList(piggy->rewardlist())};

  r.oneTimeEvents.reserve(Data::Elements(root.onetimeevents()).size());
  for (const Data::OneTimeEventSaveData* entry : Data::Elements(root.onetimeevents())) {
    auto event = engine::MakePooledShared<OneTimeEventSaveData>();
    event->Idx = entry->idx();
    event->Level.SetValue(entry->curlv());
    event->Point.SetValue(entry->curpoint());
    event->GetStepReward = Data::ReadFlags(entry->stepstate());
    event->SavePoint.SetValue(entry->savepoint());
    event->isFirstOpen = entry->firstopen();
    event->enterCount = entry->opencount();
    event->TableDataIndex = entry->tabledata();
    event->ManagerIndex = entry->managerindex();
    if (!ReadTime(entry->enddate(), "onetimeevents.enddate", event->EndDate, error)) return std::nullopt;
    r.oneTimeEvents.push_back(std::move(event));
  }

  if (!ShopRecord::Read(root.shopdata(), r.shop, error) ||
      !SeasonalRecord::Read(root.seasonaldata(), r.seasonal, error) ||
      !TrophyRecord::Read(root.trophydatas(), r.trophies, error) ||
      !MiniGameRecord::Read(root.minigamedata(), r.minigames, error))
    return std::nullopt;

  r.trophymat = root.trophymat();
  r.forceSaveTrigger = root.forcesavetrigger();
  return r;
}

void RootRecord::ApplyTo(UserDataSystem& user, bool freshModeRoots) {
  if (freshModeRoots) {
    // CurMode must not keep pointing at a root that is being dropped.
    const bool wasMain = user.CurMode == user.mainData.get();
    const bool wasSeasonal = user.CurMode == user.seasonalData.get();
    user.mainData = std::make_shared<UserDataMain>();
    user.seasonalData = std::make_shared<UserDataSeasonal>();
    if (wasMain) user.CurMode = user.mainData.get();
    if (wasSeasonal) user.CurMode = user.seasonalData.get();
  }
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
  if (segmentId) user.UserSegmentID = std::move(*segmentId);
  // 7.
  user.ItemData.Clear();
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
    if (!main.PiggyBankData) main.PiggyBankData = std::make_shared<PiggyBankData>();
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
  user.LoadData_MiniGameData(std::move(minigames));
  // 21.
  user.Trophymat.SetValue(trophymat);
  user.Forcesavetrigger = forceSaveTrigger;
  // 22.
  user.ChangeDataMode(DataState::Main);
  if (!user.CurMode) user.CurMode = user.mainData.get();
  user.SyncHUDCurrency(-1);
}

}  // namespace Kestrune
