#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "player/DailyAdsData.h"
#include "player/ItemData.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MagicStoneAbility.h"
#include "player/MagicTreeData.h"
#include "player/ManagerData.h"
#include "player/MiniGameRecord.h"
#include "player/OneTimeEventSaveData.h"
#include "player/SeasonalRecord.h"
#include "player/ShopRecord.h"
#include "player/StageData.h"
#include "player/TrophyRecord.h"
#include "services/SegmentType.h"
#include "savedata/UserData_generated.h"

namespace Kestrune {

class UserDataSystem;

// The account-wide values of the save's root record, taken from a buffer and checked whole before any of it
// reaches the player's holders: a file that fails the rules changes nothing. The nested stage, shop, seasonal,
// minigame and trophy records have mappings of their own.
class RootRecord {
 public:
  // The offsets of the root's nested records, built before the root table.
  struct Offsets {
    flatbuffers::Offset<flatbuffers::String> buyinappids;
    flatbuffers::Offset<flatbuffers::Vector<int32_t>> tutorial;
    flatbuffers::Offset<Data::OptionData> optiondata;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::RecordCount>>> recordcount;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::ItemData>>> itemdatas;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::RecordValue>>> recordvalue;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::RecordTime>>> recordtime;
    flatbuffers::Offset<Data::StageData> stagedatalist;
    flatbuffers::Offset<Data::MagicTreeData> magictreedata;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::DailyAdsData>>> dailyadsdata;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::ManagerData>>> managerlist;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::MagicStoneAbilityData>>> magicstoneability;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::ItemData>>> boxdatas;
    flatbuffers::Offset<Data::ShopData> shopdata;
    flatbuffers::Offset<Data::PiggyBankData> piggybank;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::OneTimeEventSaveData>>> onetimeevents;
    flatbuffers::Offset<flatbuffers::String> segmentid;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::LegendManagerAbilityData>>>
        legendmanagerabilitydata;
    flatbuffers::Offset<Data::UserSeasonalData> seasonaldata;
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<Data::TrophyData>>> trophydatas;
    flatbuffers::Offset<Data::MiniGameData> minigamedata;
  };

  // ---- Writing, in the save's order: these three groups, with the stage record after the first, the shop
  // record after the second and the seasonal record after the third. ----
  // Purchase ids, tutorial, options, record counts, items, record values, record times.
  static void WriteAccountRecords(flatbuffers::FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out);
  // Magic tree, daily counters, managers, magic-stone abilities, boxes.
  static void WriteCollections(flatbuffers::FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out);
  // Piggy bank, one-time events, segment id, legendary abilities.
  static void WriteProgress(flatbuffers::FlatBufferBuilder& fbb, const UserDataSystem& user, Offsets& out);
  // Adds the root fields, in the save's order, to a root table already started.
  static void AddRootFields(Data::UserDataBuilder& root, const UserDataSystem& user, const Offsets& offsets);
  // The root table with every field of AddRootFields, as a part kept from the last save (savedata/SaveBuilder.h),
  // for a save with no other root-field write queued.
  static flatbuffers::Offset<Data::UserData> WriteRoot(flatbuffers::FlatBufferBuilder& fbb, const UserDataSystem& user,
                                                      const Offsets& offsets);

  // ---- Reading ----
  // The record of `root`; none, with the reason in `error`, when the buffer fails the load rules.
  static std::optional<RootRecord> Read(const Data::UserData& root, std::string& error);
  // Moves the record into the holders in the load's order (each observable set notifies at once) and ends in
  // the Main data mode with the HUD mirror refreshed; the record is spent after it. `freshModeRoots` first
  // replaces both mode roots with new ones, as a cloud copy replaces the player's data whole.
  void ApplyTo(UserDataSystem& user, bool freshModeRoots);

  RootRecord() = default;

  int cash = 0;
  int curStageIdx = 0;
  int magicStone = 0;
  int potion = 0;
  std::vector<int> tutorial;
  std::vector<std::string> buyInappIds;
  Config::Language language = Config::Language::en;
  bool bgm = false;
  bool effect = false;
  bool slowGraphic = false;
  bool vib = true;
  std::map<std::string, int> recordCount;
  engine::DateTime dailyResetTime;
  engine::DateTime firstLoginTime;
  engine::DateTime weeklyResetTime;
  SegmentType segmentType = SegmentType::NewUser;
  std::optional<std::string> segmentId;
  std::vector<std::shared_ptr<ItemData>> items;
  std::vector<std::shared_ptr<ItemData>> boxes;
  std::map<std::string, int> recordValue;
  std::map<std::string, engine::DateTime> recordTime;
  // The main stage, read whole into a new holder (a fresh one when the record is absent).
  std::shared_ptr<StageData> stageData = std::make_shared<StageData>();
  std::shared_ptr<MagicTreeData> magicTree;
  std::map<Config::DailyAdsKeys, std::shared_ptr<DailyAdsData>> dailyAds;
  std::vector<std::shared_ptr<ManagerData>> managers;
  std::map<LegendManagerStat, std::shared_ptr<LegendManagerAbilityData>> legendAbilities;
  std::map<int, std::shared_ptr<MagicStoneAbility>> magicStoneAbilities;
  engine::DateTime boostEndTime;
  struct PiggyBank {
    int level = 1;
    int saveGem = 0;
    std::vector<int> rewardList;
  };
  std::optional<PiggyBank> piggyBank;
  std::vector<std::shared_ptr<OneTimeEventSaveData>> oneTimeEvents;
  int trophymat = 0;
  bool forceSaveTrigger = false;

  // The shop, seasonal, trophy and minigame records; none where the file has no such record.
  std::optional<ShopRecord> shop;
  std::optional<SeasonalRecord> seasonal;
  TrophyRecord trophies;
  std::optional<MiniGameRecord> minigames;

 private:
  struct NoStage {};
  static bool ReadFields(const Data::UserData& root, RootRecord& r, std::string& error);

 public:
  // For Read alone (the tag cannot be named elsewhere): made in place in the optional it returns.
  explicit RootRecord(NoStage) : stageData(nullptr) {}
};

}  // namespace Kestrune
