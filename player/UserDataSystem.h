#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableList.h"
#include "engine/reactive/ObservableValue.h"
#include "player/DailyAdsData.h"
#include "player/IUserDataMode.h"
#include "player/ItemData.h"
#include "player/MagicStoneAbility.h"
#include "player/MiniGameData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/ShopData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "services/SegmentType.h"

namespace flatbuffers {
class FlatBufferBuilder;
}

namespace Kestrune {

class MiniGameRecord;
class TrophyRecord;

namespace Data {
struct UserData;
struct UserDataBuilder;
}  // namespace Data

// Which mode's data is active.
enum class DataState { None = 0, Main = 1, Seasonal = 2 };

// What one write of the save file came to.
enum class SaveResult {
  Written,      // "Master.dat" holds the new save
  Refused,      // nothing written: saving is not allowed this run (isSafeData is false)
  WriteFailed,  // the save could not be written; the old file stays, and a deferred save is pending again
};

// Which file a load took the player's data from.
enum class LoadResult {
  Staging,    // the cloud staging copy, now written to "Master.dat"
  SaveFile,   // "Master.dat" (or the developer test save)
  Backup,     // the backup, now written to "Master.dat"
  NoFile,     // no save at all: a first launch, the holders keep their start values
  AllFailed,  // a save or backup was there and none could be loaded: nothing changed; the damaged files are kept
              // aside (GetDamagedFilePath) and the new game is saved, unless one could not be moved
};

// The root of all player data and the one service through which currencies, records and rewards change. It
// also writes and reads the save file "Master.dat" with its backup and the cloud staging copy. The game root
// makes one and keeps it for the run. Main thread only.
class UserDataSystem {
 public:
  UserDataSystem();
  ~UserDataSystem();
  UserDataSystem(const UserDataSystem&) = delete;
  UserDataSystem& operator=(const UserDataSystem&) = delete;

  // ---- Persistence settings and state ----------------------------------------------------------------------
  std::string dataFileName = "Master.dat";
  std::string loadTestDataFileName = "LoadData.dat";
  // Preference key of the moment of the last backup write, as decimal ticks.
  std::string backupTimeKey = "LAST_BACKUP_TIME";
  std::string backupFormat = "savebackup";
  // Seconds between two backup writes.
  int backupPeriod = 7200;
  // The root of the bytes last read or last written; null before either.
  const Data::UserData* flatBufferUserData = nullptr;
  // Seconds a deferred save waits.
  float saveWaitStandardTime = 30;
  // Frame time counted while a deferred save is pending.
  float deltaTime = 0;
  // A deferred save is pending.
  bool saving = false;
  // Saving is allowed; false after a load found saved data, could load none of it and could not keep it aside.
  bool isSafeData = true;
  // The last load kept damaged saved data aside and a new game started: the cloud copy is not replaced by it.
  bool startedOverDamagedSave = false;
  // Why the last load stopped on the design tables ("Master.dat: the design table Stage_Info has no row 2, ...");
  // empty when it did not. Such a load ends as AllFailed with saving off and every file where it was, and
  // start-up stops with this reason.
  std::string loadDesignFault;
  // Root-field writes queued while the records are built, run right after the root table is started.
  std::vector<std::function<void(Data::UserDataBuilder&)>> cb_SaveAddDatas;

  // ---- Player state ----------------------------------------------------------------------------------------
  std::shared_ptr<MiniGameData> Minigamedata = std::make_shared<MiniGameData>();
  std::map<int, std::shared_ptr<TrophyData>> Trophydatas;
  bool Bgm = true;
  bool Effect = true;
  bool Vib = true;
  // The low-graphics option: atlases and resolution follow it.
  bool SlowGraphic = false;
  // The UI language; every text lookup reads it.
  Config::Language Language = Config::Language::en;
  // Gems.
  engine::ObservableValue<int> Cash{0};
  engine::ObservableValue<int> Potion{0};
  engine::ObservableValue<int> MagicStone{0};
  // Store product ids of the purchases made.
  engine::ObservableList<std::string> BuyInappIds;
  // Keys of the cleared tutorials.
  engine::ObservableList<int> Tutorial;
  // The three record stores, by key text (see RecordKeyText).
  std::map<std::string, int> RecordCount;
  std::map<std::string, int> RecordValue;
  std::map<std::string, engine::DateTime> RecordTime;
  // Item stacks, and box stacks (whose ItemIdx is the box index).
  engine::ObservableList<std::shared_ptr<Kestrune::ItemData>> ItemData;
  engine::ObservableList<std::shared_ptr<Kestrune::ItemData>> BoxData;
  // The root of the current data mode: mainData or seasonalData; null until the first load.
  IUserDataMode* CurMode = nullptr;
  std::shared_ptr<UserDataMain> mainData = std::make_shared<UserDataMain>();
  std::map<Config::DailyAdsKeys, std::shared_ptr<DailyAdsData>> DailyAdsDict;
  std::shared_ptr<UserDataSeasonal> seasonalData = std::make_shared<UserDataSeasonal>();
  Kestrune::DataState DataState = Kestrune::DataState::None;
  // Heart beats sent this launch; not saved.
  engine::BigInteger HeartBeatCount{1};
  // The next daily and weekly resets.
  engine::DateTime DailyResetTime;
  engine::DateTime WeeklyResetTime;
  // A fame display value of the developer tools.
  engine::ObservableValue<int> HUDFame{0};
  // What the HUD shows per currency. The HUD adds an entry the first time it shows a currency; an effect that
  // lands synchronises its currency, so the HUD counts up on arrival while the stored value is already final.
  std::map<Config::CurrencyID, std::shared_ptr<engine::ObservableValue<engine::BigInteger>>> HUDCurrency;
  SegmentType UserSegmentType = SegmentType::NewUser;
  std::string UserSegmentID;
  engine::DateTime FirstLoginTime;
  std::map<int, std::shared_ptr<MagicStoneAbility>> MagicStoneAbilityList;
  std::shared_ptr<Kestrune::ShopData> ShopData = std::make_shared<Kestrune::ShopData>();
  std::vector<std::shared_ptr<OneTimeEventSaveData>> OneTimeEvents;
  // Trophy material.
  engine::ObservableValue<int> Trophymat{0};
  // A forced save is pending; kept by the game root.
  bool Forcesavetrigger = false;

  // ---- Currencies ------------------------------------------------------------------------------------------
  // The currency's value; 0 for identifiers without a currency (4, 99, ...) and for the seasonal currencies
  // while the seasonal root has no stage record.
  engine::BigInteger GetCurrency(int currencyId) const;
  // From 0 up, that one currency; negative, every currency the HUD has an entry for.
  void SyncHUDCurrency(int currencyID);
  // Sets the HUD entry of `id` to the current value; nothing when the HUD has no entry for it.
  void SyncHUDCurrency(Config::CurrencyID id);

  // ---- Records ---------------------------------------------------------------------------------------------
  // The text a record is stored under: the key member's name, then "_" and each argument (numbers in
  // decimal): AdWatchCount_3. These texts are in the save file.
  template <class E, class... A>
  static std::string RecordKeyText(E key, const A&... args) {
    std::string text = EnumToString(key);
    ((text += '_', AppendKeyArgument(text, args)), ...);
    return text;
  }

  // Adds or overwrites, then requests a deferred save.
  template <class... A>
  void SetRecordValue(Config::RecordKeys key, int value, const A&... args) {
    SetRecordValueAt(RecordKeyText(key, args...), value);
  }
  // -1 when there is none.
  template <class... A>
  int GetRecordValue(Config::RecordKeys key, const A&... args) const {
    return GetRecordValueAt(RecordKeyText(key, args...));
  }
  // Adds `count`, or creates the entry with it. No save is requested by the count operations.
  template <class... A>
  void AddRecordCount(Config::RecordCountKeys idx, int count, const A&... args) {
    AddRecordCountAt(RecordKeyText(idx, args...), count);
  }
  // 0 when there is none.
  template <class... A>
  int GetRecordCount(Config::RecordCountKeys idx, const A&... args) const {
    return GetRecordCountAt(RecordKeyText(idx, args...));
  }
  // Sets an existing entry to 0; creates none.
  template <class... A>
  void ResetRecordCount(Config::RecordCountKeys idx, const A&... args) {
    ResetRecordCountAt(RecordKeyText(idx, args...));
  }
  template <class... A>
  void RemoveRecordCount(Config::RecordCountKeys idx, const A&... args) {
    RecordCount.erase(RecordKeyText(idx, args...));
  }
  // Adds or overwrites, then requests a deferred save.
  template <class... A>
  void SetRecordTime(Config::RecordTimeKeys key, engine::DateTime value, const A&... args) {
    SetRecordTimeAt(RecordKeyText(key, args...), value);
  }
  // The zero date-time when there is none.
  template <class... A>
  engine::DateTime GetRecordTime(Config::RecordTimeKeys key, const A&... args) const {
    return GetRecordTimeAt(RecordKeyText(key, args...));
  }

  // ---- Rewards ---------------------------------------------------------------------------------------------
  // Grants one reward, or takes it with a negative amount; callers check a price first (ProjectUtility's cost
  // check) and then grant its negation. Every reward requests a deferred save. An amount that does not fit a
  // 32-bit int, for a kind that counts in ints (the int currencies, fame, the one-time point, stacks and
  // cards), is refused before anything changes: false, with a warning in the log. True otherwise, also when a
  // missing row or record made the reward change nothing.
  bool SetReward(int rewardType, int rewardIdx, const engine::BigInteger& rewardCnt, bool hudRefresh);
  // With the HUD refreshed.
  bool SetReward(const Config::RewardInfo& rewardInfo);

  // ---- List copies ------------------------------------------------------------------------------------------
  // General list operations (no step of the save or load uses them): `db` is emptied, then gets one entry per
  // element of `collector`, in order. ToClient adds a clone of each element (its Clone(), a shared pointer),
  // ToDB the element itself; an entry that is not a T, or a null element, gives a null entry.
  template <class T, class Collector>
  static void SyncCollectionToClient(std::vector<std::shared_ptr<T>>& db, const Collector& collector) {
    db.clear();
    for (const auto& item : collector) db.push_back(item ? AsEntry<T>(item->Clone()) : nullptr);
  }
  template <class T, class Collector>
  static void SyncCollectionToDB(std::vector<std::shared_ptr<T>>& db, const Collector& collector) {
    db.clear();
    for (const auto& item : collector) db.push_back(AsEntry<T>(item));
  }

  // ---- Data mode -------------------------------------------------------------------------------------------
  void InitDataState();
  // Points CurMode at the root of `state` (None leaves it) and stores the state; the same state does nothing.
  void ChangeDataMode(Kestrune::DataState state);
  bool IsMainState() const { return DataState == Kestrune::DataState::Main; }

  // ---- Saving and loading ----------------------------------------------------------------------------------
  // The per-frame step of the deferred save: written on the first frame whose time counted so far, before
  // this frame's is added, exceeds saveWaitStandardTime. Counts unscaled frame time, so a paused time scale
  // does not hold a save back.
  void Update();
  void Update(float unscaledDeltaTime);
  // True writes at once (a deferred save stays pending); false requests a deferred save.
  void Save(bool Immediately);
  // Builds the save from the holders and writes "Master.dat" (and, when due, the backup) crash-safely, then
  // flushes the preferences.
  SaveResult SaveFile();
  // Loads the cloud staging copy when there is one, else "Master.dat", else the backup. A file is read whole
  // and checked completely before any holder changes; a file that fails changes nothing and is skipped. When
  // saved data is there and none of it loads, it is kept aside and the new game is saved. Ends in the Main data
  // mode, whatever happened.
  LoadResult Load();
  // Loads the backup and, on success, allows saving and rewrites "Master.dat" from it.
  bool LoadBackupFile();
  // The developer test load of "LoadData.dat", with the backup as fallback.
  LoadResult LoadTestData();
  // Reads flatBufferUserData into the holders; false (and nothing changed) when it fails the load rules.
  bool ConnectReadOnlyDatas();
  // The bytes of a save of the holders as they are now, without writing them.
  std::vector<uint8_t> BuildSaveBuffer();
  // Builds the trophy and minigame records, each queuing its root-field write in cb_SaveAddDatas.
  void SetSaveDatas(flatbuffers::FlatBufferBuilder& builder);
  // The trophy and minigame writers, and the readers that apply their checked records: the trophies replace
  // the dictionary, the minigame record updates Minigamedata in place (nothing when the file had none).
  void SaveData_TrophyData(flatbuffers::FlatBufferBuilder& builder);
  void SaveData_MiniGameData(flatbuffers::FlatBufferBuilder& builder);
  void LoadData_TrophyData(const TrophyRecord& record);
  void LoadData_TrophyData(TrophyRecord&& record);  // takes the record's trophies
  void LoadData_MiniGameData(const std::optional<MiniGameRecord>& record);
  void LoadData_MiniGameData(std::optional<MiniGameRecord>&& record);  // takes the record's lists

  std::filesystem::path GetSaveFilePath() const;
  std::filesystem::path GetLoadTestFilePath() const;
  std::filesystem::path GetBackUpSaveFilePath(std::string_view suffix) const;
  // Where a cloud staging copy that failed to load is set aside (no load reads it).
  std::filesystem::path GetRejectedStagingFilePath() const;
  // Where a save file that no load could read is kept for recovery: its name with ".damaged-" and the game
  // clock's yyyyMMdd-HHmmss (and "-2", "-3", ... when that name is taken). No load reads it.
  std::filesystem::path GetDamagedFilePath(const std::filesystem::path& file) const;

  // The seasonal root has a stage record.
  bool HasSeasonalStage() const { return seasonalData && seasonalData->StageData != nullptr; }

 private:
  template <class T, class U>
  static std::shared_ptr<T> AsEntry(const std::shared_ptr<U>& item) {
    if constexpr (std::is_convertible_v<U*, T*>) return item;
    else if constexpr (std::is_polymorphic_v<U>) return std::dynamic_pointer_cast<T>(item);
    else return nullptr;
  }

  template <class T>
  static void AppendKeyArgument(std::string& text, const T& arg) {
    if constexpr (std::is_enum_v<T>) {
      if constexpr (requires { EnumNames<T>::count; }) text += EnumToString(arg);
      else text += std::to_string(static_cast<std::underlying_type_t<T>>(arg));
    } else if constexpr (std::is_integral_v<T>) {
      text += std::to_string(arg);
    } else {
      text += std::string_view(arg);
    }
  }

  void SetRecordValueAt(const std::string& key, int value);
  int GetRecordValueAt(const std::string& key) const;
  void AddRecordCountAt(const std::string& key, int count);
  int GetRecordCountAt(const std::string& key) const;
  void ResetRecordCountAt(const std::string& key);
  void SetRecordTimeAt(const std::string& key, engine::DateTime value);
  engine::DateTime GetRecordTimeAt(const std::string& key) const;
  void RequestDeferredSave() { saving = true; }

  // Reward steps.
  void AddCurrency(int currencyId, const engine::BigInteger& amount);
  void GrantItem(int rewardIdx, const engine::BigInteger& amount);
  void GrantBox(int rewardIdx, int amount);
  void GrantManager(int managerIdx, int amount, bool hudRefresh);
  void GrantMainManager(int managerIdx, int amount, bool hudRefresh);
  void GrantSeasonalKind(Config::RewardType kind, int rewardIdx, int amount);
  void PaySurplusCards(int64_t gems, bool hudRefresh);

  // Reads one file whole and loads it; false (nothing changed) when it is missing, unreadable or fails the
  // rules. `replaceModeRoots` starts the mode roots afresh, as a cloud copy replaces the player's data whole.
  bool LoadFile(const std::filesystem::path& file, bool replaceModeRoots);
  // Parses `bytes` and, when it passes, keeps it as flatBufferUserData and applies it.
  bool LoadBuffer(std::vector<uint8_t> bytes, bool replaceModeRoots, const std::filesystem::path& source);
  void EnterMainModeAfterLoad();
  // Moves a file that failed to load to GetDamagedFilePath, with one warning naming both; true when it is gone
  // from its place (or was never there).
  bool SetAsideDamagedFile(const std::filesystem::path& file);
  void WriteBackupWhenDue(const std::vector<uint8_t>& bytes);

  // The bytes flatBufferUserData points into.
  std::vector<uint8_t> flatBufferBytes_;
};

}  // namespace Kestrune
