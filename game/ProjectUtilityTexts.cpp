// The shared shapes of durations, percentages, amounts and names, and the icons and names of rewards.

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/LocalizeString.h"
#include "core/ui/UISystem.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/GameRootLanguage.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

namespace {

using engine::CompositeFormatter;
using RewardType = Config::RewardType;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// A duration split as a time span; every part carries the sign of the whole, as a span's parts do.
struct Span {
  // 93784 seconds split into D 1, H 2, M 3 and S 4. A negative input such as -90 gives M -1 and S
  // -30, because integer division and remainder truncate toward zero.
  int D, H, M, S;
  explicit Span(int seconds)
      : D(seconds / 86400), H(seconds / 3600 % 24), M(seconds / 60 % 60), S(seconds % 60) {}
};

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

const Tables* LoadedTables() { return Tables::Instance(); }

// The row of `key` in the table, or null; a missing table or row is logged once per call, by table and key.
template <class T, class K>
const typename T::Row* FindRow(const K& key, const char* what) {
  // The table is fetched on each call, so a lookup made before the tables are loaded gives null
  // and a later one can succeed.
  const Tables* tables = LoadedTables();
  const T* table = tables ? tables->template GetTable<T>() : nullptr;
  const typename T::Row* row = table ? table->GetData(key) : nullptr;
  if (!row) {
    // A pair key has no single printable value, so its two halves are logged. The choice must be
    // made at compile time, since key.first would not compile for an int key.
    if constexpr (std::is_same_v<K, PairKey>)
      engine::Log::Warning("{}: {} has no row ({}, {})", what, T::kName, key.first, key.second);
    else
      engine::Log::Warning("{}: {} has no row {}", what, T::kName, key);
  }
  return row;
}

// The sprite of a registered atlas; null, with a warning, when the atlas is there and lacks it. An atlas that is
// not loaded (another stage's icons, say) answers null quietly.
SpritePtr AtlasSprite(const std::string& atlas, const std::string& key, bool warn = true) {
  // With no Config the result is null without a warning, and callers have to accept a null sprite
  // in any case.
  Config* config = Config::Instance();
  if (!config) return nullptr;
  SpritePtr sprite = config->GetAtlasImg(atlas, key);
  if (!sprite && warn && config->HasAtlas(atlas))
    engine::Log::Warning("Reward icon: the atlas \"{}\" has no sprite \"{}\"", atlas, key);
  return sprite;
}

// Gives -1 without player data, unlike GetRunStage, which gives 0.
int CurrentStage() {
  const UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->mainData ? user->mainData->CurStageIdx : -1;
}

// Null when there is no seasonal system or it has no theme set; the seasonal names then come out
// empty.
const Seasonal_ThemeData* CurrentTheme() {
  const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  return seasonal ? seasonal->ThemeTd : nullptr;
}

// The current minigame's info row, else the first one of the table; null with neither.
const Minigame_InfoData* CurrentMinigame() {
  if (const MiniGameSystem* minigames = GameSystems::Current().MiniGameSystem)
    if (minigames->curTd) return minigames->curTd;
  const Tables* tables = LoadedTables();
  const Minigame_Info* table = tables ? tables->GetTable<Minigame_Info>() : nullptr;
  if (!table || table->DataList().empty()) {
    engine::Log::Warning("Reward: no current minigame and Minigame_Info has no row for the ticket");
    return nullptr;
  }
  // The table keeps ownership of the row; the caller only borrows the pointer.
  return table->DataList().front().get();
}

// The first manager of the current stage whose class index ends in `idx`, in table order; -1 when none.
int CurStageManager(int idx) {
  const Tables* tables = LoadedTables();
  const Manager_Info* table = tables ? tables->GetTable<Manager_Info>() : nullptr;
  if (!table) return -1;
  const int stage = CurrentStage();
  for (const auto& row : table->DataList())
    if (row->stage() == stage && row->class_index() % 10 == idx) return row->index();
  return -1;
}

const char* const kCardBundleAtlas = "dynamic";
const char* const kCardBundle = "Dynamic_Icon_Card_Bundle";

// Looks in the main table, then in the legendary one. Both are asked directly and not through
// FindRow, because an id missing from the first may well be in the second and should not log a
// warning. An id in neither gets the card bundle picture.
SpritePtr ManagerIcon(int idx) {
  const Tables* tables = LoadedTables();
  const Manager_Info* main = tables ? tables->GetTable<Manager_Info>() : nullptr;
  // The warning is on only for a manager of the current stage; for another stage a missing sprite
  // is expected, since "icon_stage" may hold a different set.
  if (const Manager_InfoData* row = main ? main->GetData(idx) : nullptr)
    return AtlasSprite("icon_stage", row->icon(), row->stage() == CurrentStage());
  const Legendary_Manager_Info* legend = tables ? tables->GetTable<Legendary_Manager_Info>() : nullptr;
  if (const Legendary_Manager_InfoData* row = legend ? legend->GetData(idx) : nullptr)
    return AtlasSprite("icon", row->icon());
  return AtlasSprite(kCardBundleAtlas, kCardBundle);
}

std::string ManagerName(int idx) {
  // Seasonal ids are sorted out first, so they are never looked up in the main or legendary
  // tables.
  if (ManagerSystem::IsSeasonal(idx)) {
    const Seasonal_Manager_InfoData* row = FindRow<Seasonal_Manager_Info>(idx, "Reward name");
    return row ? Localized(row->name()) : std::string();
  }
  const Tables* tables = LoadedTables();
  const Manager_Info* main = tables ? tables->GetTable<Manager_Info>() : nullptr;
  if (const Manager_InfoData* row = main ? main->GetData(idx) : nullptr) return Localized(row->name());
  // The legendary table is the last place to look, so FindRow is used here: an id found nowhere is
  // logged against this table, and the name is empty.
  const Legendary_Manager_InfoData* row = FindRow<Legendary_Manager_Info>(idx, "Reward name");
  return row ? Localized(row->name()) : std::string();
}

// Several packages share one picture, so those ids are mapped by hand. Any other id goes into the
// name directly, 7 giving "HUD_Icon_Package_7", so a new package needs either a sprite of that
// name or a case here.
std::string PackageIconKey(int idx) {
  switch (idx) {
    case 1:
    case 2:
      return "HUD_Icon_Package_StarterPack";
    case 5:
      return "HUD_Icon_Package_Noads_Extra";
    case 33:
    case 43:
    case 44:
    case 45:
      return "HUD_Icon_Package_Newbies";
    case 34:
      return "HUD_Icon_Package_Attendance3Days";
    default:
      return CompositeFormatter::Format("HUD_Icon_Package_{0}", idx);
  }
}

// The Box_Type row of a seasonal box, through its Seasonal_Box_Ratio row.
const Box_TypeData* SeasonalBoxType(int idx, const char* what) {
  // Either lookup can fail, and FindRow logs the one that did; the second is not tried after a
  // failure of the first.
  const Seasonal_Box_RatioData* ratio = FindRow<Seasonal_Box_Ratio>(idx, what);
  return ratio ? FindRow<Box_Type>(ratio->box_type(), what) : nullptr;
}

}  // namespace

// ---- Durations

std::string ProjectUtility::GetTimeStringFormattingShort(int seconds, bool showZeroSec, bool showSec) {
  // The unit words are filled by ChangeTimeStr. An empty minute word is taken to mean that this
  // has not happened yet, so the first call loads them.
  if (str_minute.empty()) ChangeTimeStr();
  const Span t(seconds);
  std::string text;
  int pieces = 0;
  auto piece = [&](int value, const std::string& unit) {
    if (pieces > 0) text += ' ';
    text += std::to_string(value) + unit;
    ++pieces;
  };
  // At most two units are written, the largest first, and zero units are skipped. With d, h, m and
  // s as units, 93784 seconds gives "1d 2h", and 3605 gives "1h 5s" because the zero minutes leave
  // room for the seconds.
  if (t.D >= 1) piece(t.D, str_day);
  if (t.H >= 1) piece(t.H, str_hour);
  if (pieces < 2 && t.M > 0) piece(t.M, str_minute);
  // showZeroSec lets a zero through, so 120 seconds reads "2m 0s" instead of "2m". With it off and
  // showSec on, a duration of 0 gives an empty text.
  const bool secondsPass = showZeroSec ? t.S >= 0 : t.S > 0;
  // When seconds are not wanted and nothing has been written, the text falls back to zero minutes:
  // 45 seconds reads "0m".
  if (secondsPass && pieces < 2 && showSec)
    piece(t.S, str_seconds);
  else if (pieces == 0 && !showSec)
    text += "0" + str_minute;
  return text;
}

// Shows two neighbouring units and keeps zeros, so the text always has two parts: 3600 seconds
// gives "1h 0m" and 45 gives "0m 45s". The numbers are not padded. The limits are the last second
// before a full day and before a full hour.
std::string ProjectUtility::GetTimeStringFormattingTwoDigit(int seconds) {
  const Span t(seconds);
  const char* format = "{0}{1} {2}{3}";
  if (seconds > 86399) return CompositeFormatter::Format(format, t.D, str_day, t.H, str_hour);
  if (seconds > 3599) return CompositeFormatter::Format(format, t.H, str_hour, t.M, str_minute);
  return CompositeFormatter::Format(format, t.M, str_minute, t.S, str_seconds);
}

// Gives the same text as the overload above but writes it into the caller's string, which can
// reuse its storage when a timer redraws often. The unit choice here must stay in step with that
// overload.
void ProjectUtility::GetTimeStringFormattingTwoDigit(int seconds, std::string& out) {
  const Span t(seconds);
  int first = t.M, second = t.S;
  // Pointers select the unit words without copying the strings.
  const std::string* firstUnit = &str_minute;
  const std::string* secondUnit = &str_seconds;
  if (seconds > 86399) {
    first = t.D, second = t.H, firstUnit = &str_day, secondUnit = &str_hour;
  } else if (seconds > 3599) {
    first = t.H, second = t.M, firstUnit = &str_hour, secondUnit = &str_minute;
  }
  // An int needs at most 11 characters, sign included, so to_chars cannot run out of room. It
  // writes no terminator, which is why the end pointer is used for the append.
  char digits[16];
  auto number = [&](int value) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  };
  out.clear();
  number(first);
  out += *firstUnit;
  out += ' ';
  number(second);
  out += *secondUnit;
}

// Starts at the largest unit the duration reaches and goes down to seconds, zeros included: 3600
// seconds gives "1h 0m 0s", while 45 gives just "45s".
std::string ProjectUtility::GetTimeStringFormattingLong(int seconds) {
  const Span t(seconds);
  if (seconds > 86399)
    return CompositeFormatter::Format("{0}{1} {2}{3} {4}{5} {6}{7}", t.D, str_day, t.H, str_hour, t.M, str_minute,
                                      t.S, str_seconds);
  if (seconds > 3599)
    return CompositeFormatter::Format("{0}{1} {2}{3} {4}{5}", t.H, str_hour, t.M, str_minute, t.S, str_seconds);
  if (seconds < 60) return CompositeFormatter::Format("{0}{1}", t.S, str_seconds);
  return CompositeFormatter::Format("{0}{1} {2}{3}", t.M, str_minute, t.S, str_seconds);
}

std::string ProjectUtility::GetTimeStringFormattingLong(int seconds, bool exceptEmpty) {
  // The flag picks between the two long forms: for 3605 seconds, false gives "1h 0m 5s" and true
  // gives "1h 5s".
  return exceptEmpty ? GetTimeStringFormmatingLongExceptEmpty(seconds) : GetTimeStringFormattingLong(seconds);
}

std::string ProjectUtility::GetTimeStringFormmatingLongExceptEmpty(int seconds) {
  const Span t(seconds);
  // Short durations are handled apart, because the loop-free chain below drops zeros and would
  // turn 0 seconds into an empty text instead of "0s".
  if (seconds < 60) return std::to_string(t.S) + str_seconds;
  std::string text;
  auto unit = [&text](int value, const std::string& word) {
    if (value == 0) return;
    // The space goes in front of a unit only when one was already written, so skipped zeros leave
    // no stray or double spaces.
    if (!text.empty()) text += ' ';
    text += std::to_string(value) + word;
  };
  unit(t.D, str_day);
  unit(t.H, str_hour);
  unit(t.M, str_minute);
  unit(t.S, str_seconds);
  return text;
}

std::string ProjectUtility::GetTimeStringFormattingLongColons(int seconds) {
  const Span t(seconds);
  // From one day on the three fields are days, hours and minutes, and the seconds are dropped.
  // 93784 seconds therefore gives "01:02:03", the very text that 3723 seconds gives as hours,
  // minutes and seconds.
  if (seconds > 86399) return CompositeFormatter::Format("{0:D2}:{1:D2}:{2:D2}", t.D, t.H, t.M);
  if (seconds >= 3600) return CompositeFormatter::Format("{0:D2}:{1:D2}:{2:D2}", t.H, t.M, t.S);
  if (seconds >= 60) return CompositeFormatter::Format("00:{0:D2}:{1:D2}", t.M, t.S);
  return CompositeFormatter::Format("00:00:{0:D2}", t.S);
}

// Unlike the long form, the hour field appears only from one hour on: 9 seconds gives "00:09", 75
// gives "01:15" and 3675 gives "01:01:15".
std::string ProjectUtility::GetTimeStringFormattingShortColons(int seconds) {
  const Span t(seconds);
  if (seconds >= 3600) return CompositeFormatter::Format("{0:D2}:{1:D2}:{2:D2}", t.H, t.M, t.S);
  if (seconds >= 60) return CompositeFormatter::Format("{0:D2}:{1:D2}", t.M, t.S);
  return CompositeFormatter::Format("00:{0:D2}", t.S);
}

std::string ProjectUtility::GetTimeStringFormattingShortColons(int seconds, bool /*exceptEmpty*/) {
  // The flag has no effect on the result; both overloads give the same text.
  return GetTimeStringFormattingShortColons(seconds);
}

// ---- Percentages, amounts and names

std::string ProjectUtility::GetPercentStringFormmat(float ratio) {
  // The engine's formatter knows no culture: the separator is always a point.
  return CompositeFormatter::Format("{0:0.####}%", ratio);
}

int ProjectUtility::PercentCalculation(float partvalue, float totalvalue) {
  // A total of zero counts as 0 percent, which also keeps the division from producing infinity or
  // NaN for it.
  if (totalvalue == 0.0f) return 0;
  const float percent = partvalue / totalvalue * 100.0f;
  // NaN compares false with everything, so it would slip past both range checks below and reach
  // the cast.
  if (std::isnan(percent)) return 0;
  // Converting a float outside the int range is undefined, so such values are clamped first. The
  // limit is 2^31, which a float holds exactly, whereas the largest int, 2147483647, has no exact
  // float.
  if (percent >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (percent <= -2147483648.0f) return std::numeric_limits<int>::min();
  // The cast cuts the fraction instead of rounding: 2 of 3 gives 66, and 99.9 percent is still 99.
  return static_cast<int>(percent);
}

std::string ProjectUtility::GetRewardValueToString(const Config::RewardInfo& rewardInfo) {
  return GetRewardValueToString(rewardInfo.type, rewardInfo.idx, rewardInfo.value);
}

std::string ProjectUtility::GetRewardValueToString(int t, int i, const engine::BigInteger& v) {
  // These five currencies are shown in the short money form; every other reward, other currencies
  // included, shows its full digits.
  if (t == Config::TypeCurrency &&
      (i == Config::IdMoney || i == Config::IdMagicStone || i == Config::IdPotion || i == Config::IdSeasonalMoney ||
       i == Config::IdSeasonalMaterial))
    return KrUtility::CalculateMoneyToShortString(v);
  return v.ToString();
}

std::string ProjectUtility::GetStageName(int stage) {
  const Stage_InfoData* row = FindRow<Stage_Info>(stage, "Stage name");
  // An unknown stage gives an empty name after the warning from FindRow, and GetRewardName passes
  // that empty name on into its formatted card name.
  return row ? Localized(row->name()) : std::string();
}

std::string ProjectUtility::GetGradeName(int grade) {
  // Grade 4 uses the legendary manager's text instead of a numbered one. A grade outside 1 to 4
  // gives an empty name without a log line.
  switch (grade) {
    case 1:
      return Localized("str_manager_grade_01");
    case 2:
      return Localized("str_manager_grade_02");
    case 3:
      return Localized("str_manager_grade_03");
    case 4:
      return Localized("str_legendary_manager");
    default:
      return {};
  }
}

void ProjectUtility::SetCountTextColor(engine::Text* text, const engine::BigInteger& need,
                                       const engine::BigInteger& cur, const std::string& disableColor,
                                       const std::string& enableColorKey) {
  const Config* config = Config::Instance();
  // A text object that has been destroyed is skipped, so a late update after a screen closes does
  // nothing.
  if (!engine::IsAlive(text) || !config) return;
  // Having exactly enough counts as enough: need 5 with cur 5 takes the enable colour, and need 6
  // the disable one. Both strings are keys that Config turns into a colour.
  text->SetColor(config->GetTextColor(need > cur ? disableColor : enableColorKey));
}

// ---- Reward icons and names

SpritePtr ProjectUtility::GetRewardIconImg(Config::RewardType type, int idx) {
  // The work is done in the int overload, since reward types also arrive as plain numbers from
  // data.
  return GetRewardIconImg(static_cast<int>(type), idx);
}

SpritePtr ProjectUtility::GetRewardIconImg(int type, int idx) {
  const char* what = "Reward icon";
  // The switch has no default: a number that matches no enumerator falls out of it to the warning
  // at the end. Every case returns by itself, so a failed lookup inside one does not log that
  // second message.
  switch (static_cast<RewardType>(type)) {
    case RewardType::Currency: {
      // The minigame ticket has no fixed picture; it follows the current minigame, and so does its
      // name in GetRewardName.
      if (idx == Config::IdMiniGame) {
        const Minigame_InfoData* game = CurrentMinigame();
        return game ? AtlasSprite("common", game->currency_icon()) : nullptr;
      }
      const CurrencyData* row = FindRow<Currency>(idx, what);
      return row ? AtlasSprite("common", row->currency_image()) : nullptr;
    }
    case RewardType::Item: {
      const Item_DataData* row = FindRow<Item_Data>(idx, what);
      return row ? GetItemSprite(row->icon()) : nullptr;
    }
    case RewardType::Package:
      return AtlasSprite("hud", PackageIconKey(idx));
    case RewardType::Manager:
      return ManagerIcon(idx);
    case RewardType::Box: {
      const Box_TypeData* row = FindRow<Box_Type>(idx, what);
      return row ? AtlasSprite("dynamicshop", row->icon()) : nullptr;
    }
    case RewardType::ManagerGrade:
      // The legendary grade has its own sprite name; the other grades are padded to two digits, 2
      // giving "Common_Icon_ManagerCard02".
      if (idx == ManagerSystem::LegendGrade) return AtlasSprite("common", "Common_Icon_ManagerCard04_Random");
      return AtlasSprite("common", CompositeFormatter::Format("Common_Icon_ManagerCard{0:00}", idx));
    case RewardType::SManager: {
      const Tables* tables = LoadedTables();
      const Seasonal_Manager_Info* table = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
      // The table is asked directly because a missing row has a fallback picture here, so it is
      // not worth a warning.
      if (const Seasonal_Manager_InfoData* row = table ? table->GetData(idx) : nullptr)
        return AtlasSprite("icon_stage", row->icon());
      return AtlasSprite(kCardBundleAtlas, kCardBundle);
    }
    case RewardType::SManager_Grade:
      return AtlasSprite("common", CompositeFormatter::Format("Common_Icon_ManagerCard{0:00}", idx));
    case RewardType::SManager_Random:
      return AtlasSprite(kCardBundleAtlas, kCardBundle);
    case RewardType::SFacility:
      return AtlasSprite("icon_stage", CompositeFormatter::Format("Icon_Seasonal_Facility_{0}", idx));
    case RewardType::SFacility_Random:
      return AtlasSprite("common", "Common_Icon_SeasonalFacilityCard");
    case RewardType::SeasonalBox: {
      const Box_TypeData* row = SeasonalBoxType(idx, what);
      return row ? AtlasSprite("dynamicshop", row->icon()) : nullptr;
    }
    case RewardType::Manager_CurStage: {
      // Here idx is the last digit of a class index and not a manager id. It has to be turned into
      // the id of a current-stage manager first; with no match the card bundle is shown.
      const int manager = CurStageManager(idx);
      return manager == -1 ? AtlasSprite(kCardBundleAtlas, kCardBundle) : ManagerIcon(manager);
    }
  }
  engine::Log::Warning("{}: no icon for reward type {} ({})", what, type, idx);
  return nullptr;
}

SpritePtr ProjectUtility::GetItemSprite(const std::string& key) {
  Config* config = Config::Instance();
  if (!config) return nullptr;
  // The common atlas has precedence when both hold a sprite of this name.
  if (SpritePtr sprite = config->GetCommonImg(key)) return sprite;
  if (SpritePtr sprite = config->GetAtlasImg("dynamicshop", key)) return sprite;
  // The warning needs at least one of the two atlases to be loaded; before that, a missing sprite
  // says nothing about the key.
  if (config->HasAtlas("common") || config->HasAtlas("dynamicshop"))
    engine::Log::Warning("Item icon: neither \"common\" nor \"dynamicshop\" has the sprite \"{}\"", key);
  return nullptr;
}

std::string ProjectUtility::GetRewardName(Config::RewardType type, int idx) {
  return GetRewardName(static_cast<int>(type), idx);
}

std::string ProjectUtility::GetRewardName(int type, int idx) {
  const char* what = "Reward name";
  switch (static_cast<RewardType>(type)) {
    case RewardType::Currency: {
      if (idx == Config::IdMiniGame) {
        const Minigame_InfoData* game = CurrentMinigame();
        return game ? Localized(game->currency_name()) : std::string();
      }
      const CurrencyData* row = FindRow<Currency>(idx, what);
      return row ? Localized(row->currency_name()) : std::string();
    }
    case RewardType::Item: {
      const Item_DataData* row = FindRow<Item_Data>(idx, what);
      return row ? Localized(row->name()) : std::string();
    }
    case RewardType::Package: {
      const Package_DataData* row = FindRow<Package_Data>(idx, what);
      return row ? Localized(row->name()) : std::string();
    }
    case RewardType::Manager:
      return ManagerName(idx);
    case RewardType::Box: {
      const Box_TypeData* box = FindRow<Box_Type>(idx, what);
      // The stage row is looked up only once the box is found, so one missing row gives one
      // warning. The box's text is a format that takes the stage name as its argument.
      const Stage_InfoData* stage = box ? FindRow<Stage_Info>(CurrentStage(), what) : nullptr;
      if (!stage) return {};
      return LocalizeExtension::GetFormat(Config::Localize(), box->name(), Localized(stage->name()));
    }
    case RewardType::ManagerGrade:
      if (idx == ManagerSystem::LegendGrade) return Localized("str_random_legendary_manager_card");
      // The text takes the stage name first and the grade name second, so a translation has to
      // number its placeholders by that order.
      return LocalizeExtension::GetFormat(Config::Localize(), "str_random_manager_card", GetStageName(CurrentStage()),
                                          GetGradeName(idx));
    case RewardType::SManager: {
      const Seasonal_Manager_InfoData* row = FindRow<Seasonal_Manager_Info>(idx, what);
      return row ? Localized(row->name()) : std::string();
    }
    case RewardType::SManager_Grade:
      // One grade has a text of its own; any other idx shares the text of SManager_Random.
      if (idx == ManagerSystem::SeasonalGlobalGrade) return Localized("str_seasonal_random_epic_manager");
      return Localized("str_seasonal_random_faility_manager");
    case RewardType::SManager_Random:
      return Localized("str_seasonal_random_faility_manager");
    case RewardType::SFacility: {
      const Seasonal_ThemeData* theme = CurrentTheme();
      if (!theme) return {};
      // Facility rows are keyed by facility and theme together, so the same idx can have a
      // different name under another theme, and without a current theme there is no key to look
      // up.
      const Seasonal_Facility_InfoData* row = FindRow<Seasonal_Facility_Info>(PairKey{idx, theme->theme()}, what);
      return row ? Localized(row->name()) : std::string();
    }
    case RewardType::SFacility_Random:
      return Localized("str_seasonal_random_faility");
    case RewardType::SeasonalBox: {
      const Box_TypeData* box = SeasonalBoxType(idx, what);
      const Seasonal_ThemeData* theme = CurrentTheme();
      // A missing box has been logged by SeasonalBoxType; a missing theme gives an empty name
      // quietly.
      if (!box || !theme) return {};
      return LocalizeExtension::GetFormat(Config::Localize(), box->name(), Localized(theme->name()));
    }
    case RewardType::Manager_CurStage: {
      const int manager = CurStageManager(idx);
      // No matching manager gives an empty name without a warning, while the icon for the same
      // reward shows the card bundle.
      return manager == -1 ? std::string() : ManagerName(manager);
    }
  }
  engine::Log::Warning("{}: no name for reward type {} ({})", what, type, idx);
  return {};
}

}  // namespace Kestrune
