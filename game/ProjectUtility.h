#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"

namespace engine {
class SubscriptionGroup;
class Tween;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

class Admissions_OfficeData;
class Box_RatioData;
class InGameRoomClass;

// How one goods flight goes; every field has the default a caller leaves out. The fields follow the order of
// the flight's arguments (isCenterStart, OnEnd, viewText, ispopup, startPos, delay, endPos, delayOnEnd,
// reward, underOrder), so a call names only what it changes: {.isCenterStart = true, .delayOnEnd = 0.5f}.
struct GoodsEffectOptions {
  // Start at the current mode's centre instead of startPos.
  bool isCenterStart = false;
  std::function<void()> OnEnd;
  // ProjectUtility::ShowTextMarker shows "+" and the amount on a currency flight.
  std::string viewText;
  // Flown over a popup (the HUD target is looked up for a popup).
  bool ispopup = false;
  engine::Vector3 startPos{};
  float delay = 0;
  // (0, 0, 0): the HUD target of the reward.
  engine::Vector3 endPos{};
  // Seconds between the arrival and OnEnd.
  float delayOnEnd = 0;
  // Grant the reward (before the flight, without HUD refresh; the arrival refreshes the counter).
  bool reward = true;
  // The effect's canvas goes over everything (ProjectUtility::UnderOrderSorting).
  bool underOrder = false;
};

// Shared game functions.
class ProjectUtility {
 public:
  // The preference holding the tick count of the moment a stage was entered.
  static constexpr const char* kStageClearTimeKey = "save_stage_clear_time";

  // ---- Room openings (ProjectUtilityContents.cpp)
  // Whether room `idx` of a kind is open, also for rooms of earlier stages: the current stage's record when it
  // has one; otherwise the room's stage decides (open when it lies before the current stage).
  static bool IsOpenTarget(Config::FacilityType type, int idx);
  static bool IsOpenTarget(int type, int idx) { return IsOpenTarget(static_cast<Config::FacilityType>(type), idx); }
  // Whether the room that the open bubble of room (myType, myIdx) waits for is open (Room_Open_Bubble); false
  // without a row.
  static bool IsBubbleUnLock(int myType, int myIdx);

  // The next `resetTime` o'clock after `date`: today when the hour of `date` is below it, else tomorrow (so at
  // exactly 09:00 the next reset is a day away).
  static engine::DateTime GetNextResetTime(engine::DateTime date, int resetTime = 9);
  // The next `resetDay` at 09:00, always 1 to 7 days ahead: on the reset weekday itself a full week ahead, even
  // before 09:00.
  static engine::DateTime GetNextResetDay(engine::DateTime now,
                                          engine::DayOfWeek resetDay = engine::DayOfWeek::Monday);
  // `limittime` less the whole seconds from `starttime` to the game clock (truncated towards zero).
  static int RemainCalculatetime(engine::DateTime starttime, int limittime);
  // Whole seconds from the instant in the preference "save_stage_clear_time" to the game clock; 0 when the
  // preference is empty or not a 64-bit integer.
  static int64_t GetDiffTimeByStageStartTime();

  // The unit words of the time texts, in the player's language ("str_second_time", ...).
  static inline std::string str_seconds;
  static inline std::string str_minute;
  static inline std::string str_hour;
  static inline std::string str_day;
  // Offline reward limits in seconds, and how many boxes the box popup opens at most (Define rows).
  static inline int OfflineTimeMin = 0;
  static inline int OfflineTimeMax = 0;
  static inline int starter_package_add_offline_time = 0;
  static inline int offline_package_time = 0;
  static inline int BoxOpenLimit = 0;

  // Loads the unit words, then the constants above, from the registered design tables; a missing row reads 0,
  // with a warning naming it.
  static void Init();
  // Reloads the unit words (after a change of language).
  static void ChangeTimeStr();

  // ---- Reload, language and settings (ProjectUtilityReload.cpp) -----------------------------------------

  // The project name the user segmentation is given.
  static constexpr const char* SEGMENT_PROJECT_NAME = "class";

  // Restarts the game in place from the saved player data (a staged cloud copy first): saves at once, tears the
  // running mode and every screen down behind the Basic loading screen and, one second later, loads the data,
  // sets the systems up again and enters the main mode. The root, the services and the design tables stay.
  // Ignored, with a warning, before start-up has completed and while an earlier reload waits its second.
  // `changeQuality` (a reload through the empty scene) is not built: it warns and reloads as without it.
  static void ReLoadGame(bool changeQuality = false);
  // Whether a reload waits its second now.
  static bool IsReloadWaiting();
  // Switches the display language: stored (saved with the next save), the fonts reordered, every live text and
  // every language-refreshed component refreshed, and the unit words reloaded.
  static void ChangeLanguage(Config::Language lang);
  // Stores the low-graphics option and saves at once; the halved resolution follows at the next start or
  // reload.
  static void SlowGraphic(bool isOn);
  // Vibrates the phone when the player allows vibration.
  static void Vibrate();
  // Rebuilds what depends on the user segment: the main HUD (in the main mode, when it is open) and the
  // offerwall link's account. Nothing before start-up has completed.
  static void SetSegmentChange();
  // The offerwall link reward can be taken: its content is open, the reported country is allowed, it was not
  // taken yet, the player has a segment id and the install does not come from the offerwall's own campaign.
  static bool IsReceivableFreecashReward();
  // The gems of the offerwall link reward: "freecash_reward_boost" for a boost country, else "freecash_reward".
  static int GetFreecashRewardCount();
  // The current main stage number; 0 without player data.
  static int GetRunStage();

  // ---- The offline reward and the academy's income (ProjectUtilityOffline.cpp, incomes here) --------------

  // The academy's income per minute: the sum of the six room kinds' below, the base of every time-valued money
  // reward.
  static engine::BigInteger GetAcademyReward();
  // Income per minute of every room of a kind on the current stage, and of one. Each is 60 s over the time of a
  // service, times 1000 in single precision, times the money per service and the places, over 1000. A closed or
  // missing room, or one whose curves have no value (a time of 0 or below), gives 0.
  static engine::BigInteger GetClassRewardTotal();
  static engine::BigInteger GetClassReward(int idx);
  static engine::BigInteger GetAdmissionReward();
  static engine::BigInteger GetAdmissionSlotReward(int slotIdx);
  static engine::BigInteger GetHouseRewardTotal();
  static engine::BigInteger GetHouseReward(int idx);
  static engine::BigInteger GetCafeteriaRewardTotal();
  static engine::BigInteger GetCafeteriaReward(int idx);
  static engine::BigInteger GetLibraryRewardTotal();
  static engine::BigInteger GetLibraryReward(int idx);
  static engine::BigInteger GetStoreRewardTotal();
  static engine::BigInteger GetStoreReward(int idx);
  // What one admission at slot `slotIdx` pays: the row's base plus its class bonus for every open class it
  // names, then the admission magic stone and the room trophy as percentages. `td` null: the current stage's
  // row of the slot; 0 without one.
  static engine::BigInteger GetAdmissionSlotRewardNow(const Admissions_OfficeData* td, int slotIdx);

  // The main mode's offline reward: true when it opened the offline reward popup, or (with `onPause`) added the
  // new absence to the one showing, and will run `onClose` when that popup closes; false when there is nothing
  // to show and the caller goes on at once.
  static bool CheckOfflineReward(const std::function<void()>& onClose, bool onPause);
  // The shortest absence paid, and the current cap, in seconds.
  static int GetOfflineMinTime() { return OfflineTimeMin; }
  static int GetOfflineMaxTime();
  // The reduction percentage of the player's offline A/B group: 100 outside groups 1 and 2.
  static int GetOfflineRewardPercent();
  // The advert multiplier of the player's group, its fraction dropped, times 1000.
  static int GetOfflineRewardADValue();
  // Stamps the main stage's LastLoginTime at a pause, unless the offline popup offers an absence not yet paid:
  // then the save keeps the absence on offer, and the root keeps the pause instant for the resume to add only
  // the time since.
  static void StampMainPause(engine::DateTime now);

  // ---- Time, percent, record and reward texts ------------------------------------------------------------
  // Durations are split as a time span: whole days, then hours within the day, minutes within the hour and
  // seconds within the minute, each written with its unit word right after the number.

  // At most two units: days and hours, as they are there, then minutes while fewer than two are written, then
  // seconds (also 0 when `showZeroSec`) while fewer than two are written and `showSec`. With `showSec` false and
  // nothing written, "0" and the minute word. Loads the unit words first while they are empty.
  static std::string GetTimeStringFormattingShort(int seconds, bool showZeroSec = true, bool showSec = true);
  // Exactly two units: days and hours past a day, hours and minutes past an hour, else minutes and seconds.
  static std::string GetTimeStringFormattingTwoDigit(int seconds);
  // The same text written into `out`, whose storage is kept: a countdown label set every second.
  static void GetTimeStringFormattingTwoDigit(int seconds, std::string& out);
  // Every unit from the largest one that is not zero.
  static std::string GetTimeStringFormattingLong(int seconds);
  // The except-empty form when `exceptEmpty`, else the one above.
  static std::string GetTimeStringFormattingLong(int seconds, bool exceptEmpty);
  // Every unit that is not zero; below a minute the seconds, even 0.
  static std::string GetTimeStringFormmatingLongExceptEmpty(int seconds);
  // Three two-digit fields: days, hours and minutes past a day, else hours, minutes and seconds.
  static std::string GetTimeStringFormattingLongColons(int seconds);
  // Hours within the day, minutes and seconds from an hour on, else minutes and seconds. The flag is not read.
  static std::string GetTimeStringFormattingShortColons(int seconds);
  static std::string GetTimeStringFormattingShortColons(int seconds, bool exceptEmpty);
  // The value itself with at most four decimals and "%", always with a point (12.5%, 5%).
  static std::string GetPercentStringFormmat(float ratio);
  // part / total * 100 in single precision, truncated toward zero. A total of 0 gives 0, NaN gives 0, and a
  // quotient past the int range saturates there.
  static int PercentCalculation(float partvalue, float totalvalue);

  // The texts the record store keeps its records under: the key's name, then "_" and each argument.
  template <class... A>
  static std::string GetRecordCountText(Config::RecordCountKeys key, const A&... objs) {
    return UserDataSystem::RecordKeyText(key, objs...);
  }
  template <class... A>
  static std::string GetRecordValueText(Config::RecordKeys key, const A&... objs) {
    return UserDataSystem::RecordKeyText(key, objs...);
  }
  template <class... A>
  static std::string GetRecordTimeText(Config::RecordTimeKeys key, const A&... objs) {
    return UserDataSystem::RecordKeyText(key, objs...);
  }

  // The amount of a reward as shown: the short money form for money, magic stones, potions and the two
  // seasonal currencies, plain decimal for every other reward.
  static std::string GetRewardValueToString(const Config::RewardInfo& rewardInfo);
  static std::string GetRewardValueToString(int t, int i, const engine::BigInteger& v);
  // The localized name of the stage; empty without its Stage_Info row.
  static std::string GetStageName(int stage);
  // The localized name of a manager grade 1 to 4; empty for any other.
  static std::string GetGradeName(int grade);
  // Colours `text` by whether `cur` covers `need`; the colours are named text colours of the configuration.
  static void SetCountTextColor(engine::Text* text, const engine::BigInteger& need, const engine::BigInteger& cur,
                                const std::string& disableColor = "TextColor_Rate_Nagative",
                                const std::string& enableColorKey = "TextColor_Black");

  // The icon of a reward; null when nothing fits (a missing row, an atlas that is not loaded or lacks the
  // sprite).
  static std::shared_ptr<engine::Sprite> GetRewardIconImg(Config::RewardType type, int idx);
  static std::shared_ptr<engine::Sprite> GetRewardIconImg(int type, int idx);
  // An item icon: the sprite of "common", else of "dynamicshop", else null.
  static std::shared_ptr<engine::Sprite> GetItemSprite(const std::string& key);
  // The localized name of a reward; empty when nothing fits.
  static std::string GetRewardName(Config::RewardType type, int idx);
  static std::string GetRewardName(int type, int idx);

  // ---- Random picks and card boxes -----------------------------------------------------------------------
  // Every draw comes from engine::Random::Default(), so a seeded run repeats its rolls. The reward lists merge
  // equal rewards, in the order of their first appearance.

  // A position of the list, chosen in proportion to its weight: the positions sorted by weight, r drawn from
  // 1 to the sum inclusive, the walk subtracting weights. Negative weights count as 0; 0 when every weight is
  // 0, and 0 with a warning when the sum passes the int range.
  static int GetRandomIndex(const std::vector<int>& randomList);
  // A main-mode box opened `openCount` times: each draw gives confirmed_card cards of a manager of the box's
  // stage, weighted by the box row (the _AB weights for positions 5 to 8 in group 1 of abtest_gem01). A draw
  // without a manager at its position adds nothing, with a warning.
  static std::vector<Config::RewardInfo> GetGachaReward(int boxIdx, int openCount = 1);
  // The weights of a box's first to eighth manager positions, as its roll uses them.
  static std::vector<int> GetGachaWeights(const Box_RatioData& box);
  // A manager of that grade and stage, uniformly; the legendary grade draws among the legendary managers of
  // every stage. -1 when there is none.
  static int GetRandomManagerByGrade(int grade, int stage);
  // `count` cards, one a draw, of managers of that grade: of `stage` (a negative one meaning the current main
  // stage), or legendary managers of every stage for the legendary grade. Nothing, with a warning, when no
  // manager fits.
  static std::vector<Config::RewardInfo> GetRandomManagerRewardByGrade(int grade, int count, int stage = -1);
  // The seasonal facility, or the one before it, is open.
  static bool CheckOpenFacility(int idx);
  // A seasonal manager of the current theme of that grade (any for -1) whose facility is reachable; -1 when
  // none.
  static int GetSeasonalRandomManager(int grade = -1);
  // The facilities of the current theme that are reachable, in table order; one of them uniformly, or -1.
  static std::vector<int> GetSeasonalRandomFacilityList();
  static int GetSeasonalRandomFacility();
  // A seasonal box opened `openCount` times: the first-manager card of the seasonal boxes the first time, then
  // per opening and line a roll against the line's ratio paying its count in hundredths (random manager,
  // facility and grade cards from the pools of still useful cards, seasonal money as minutes of automated
  // income).
  static std::vector<Config::RewardInfo> GetSeasonalGachaReward(int boxIdx, int openCount = 1);

  // ---- Reward and goods effects
  //
  // Every reward the player sees lands here. A grant never waits for an effect: what is granted is granted
  // before anything flies, and an effect, panel, icon or popup that cannot be made still ends (its OnEnd or
  // after-action runs and the HUD counter of its currency is brought up to the stored amount, with a warning).
  // Positions are world positions; an end position of (0, 0, 0) asks for the HUD target of the reward.

  // The marker that makes a currency flight show "+" and its amount.
  static constexpr const char* ShowTextMarker = "ShowText";
  // The canvas order of an effect asked to stay over everything else.
  static constexpr int UnderOrderSorting = 9999;
  static constexpr float HitEffectSeconds = 1.5f;
  // Keys of the curved goods flights.
  static constexpr const char* GoodsCurveKey = "UI/Component/Reward_Goods";
  static constexpr const char* GoodsCurveSeasonalKey = "UI/Component/GoodsEffectSeasonal";

  using GoodsEffectOptions = Kestrune::GoodsEffectOptions;

  // Optional grant, then one flying goods or currency effect. With no mode scene the grant happens and OnEnd
  // runs at once.
  static void PlayGoodsEffect(int rewardType, int rewardIdx, const engine::BigInteger& value,
                              GoodsEffectOptions options = {});
  // Picks and starts the flying effect: seasonal currencies, other currencies, or a goods icon.
  static void GoodsGetEffect(int goodsType, int goodsIdx, const engine::BigInteger& goodsCnt,
                             std::function<void()> OnEnd, const std::string& viewText, bool underOrder,
                             engine::Vector3 worldStartPos, engine::Vector3 worldMiddlePos, engine::Vector3 worldEndPos,
                             float delay, float delayOnEnd);

  // Presents a list of rewards, granting it first with `reward`: the legendary manager cards drawn for each
  // legendary grade entry in their own popups one by one, then the cards of the other grade entries in the
  // pass popup one entry at a time, then the panel with the rest, then OnEnd. Every card is drawn and granted
  // before the first popup shows.
  static void PlayRewardEffect(engine::Vector3 startPos, const std::vector<Config::RewardInfo>& rewardList,
                               std::function<void()> OnEnd = {}, float delay = 0, bool reward = true,
                               bool underOrder = false, engine::Transform* targetTrans = nullptr);
  static void PlayRewardEffect(engine::Vector3 startPos, const Config::RewardInfo& rewardInfo,
                               std::function<void()> OnEnd = {}, float delay = 0, bool reward = true,
                               bool underOrder = false, engine::Transform* targetTrans = nullptr);
  static void PlayRewardEffect(engine::Vector3 startPos, int rewardType, int rewardIdx,
                               const engine::BigInteger& value, std::function<void()> OnEnd = {}, float delay = 0,
                               bool reward = true, bool underOrder = false, engine::Transform* targetTrans = nullptr);
  // The panel only: nothing is granted and `delay` is not used.
  static void PlayRewardEffect(engine::Vector3 startPos, const std::vector<int>& rewardType,
                               const std::vector<int>& rewardIdx, const std::vector<engine::BigInteger>& value,
                               std::function<void()> OnEnd = {}, float delay = 0, bool reward = true,
                               bool underOrder = false, engine::Transform* targetTrans = nullptr);
  // The reward panel ("UI/Component/GetRewardEffect") under `targetTrans`, or the UI root; an empty list ends
  // at once. `delay` is not used.
  static void RewardGetEffect(engine::Vector3 pos, const std::vector<Config::RewardInfo>& rewards,
                              std::function<void()> OnEnd = {}, float delay = 0, bool underOrder = false,
                              engine::Transform* targetTrans = nullptr);
  static void RewardGetEffect(engine::Vector3 pos, const std::vector<int>& rewardType,
                              const std::vector<int>& rewardIdx, const std::vector<engine::BigInteger>& value,
                              std::function<void()> OnEnd = {}, float delay = 0, bool underOrder = false,
                              engine::Transform* targetTrans = nullptr);
  // Flies a named icon ("UI/Component/Reward_Icon" under the UI root); OnLoadObj gets the new object.
  static void IconGetEffect(engine::Vector3 worldStartPos, engine::Vector3 worldEndPos, int type,
                            const std::string& Icon, std::function<void()> OnEnd = {},
                            std::function<void(engine::GameObject*)> OnLoadObj = {}, bool isCenter = false,
                            const std::string& endSoundKey = {}, const std::string& Ani = {},
                            float firstmovetime = 0.5f);
  // Points collected into the bag (mode 0 one-time event, 1 piggy bank, else the bag) while a page hides the
  // HUD, then the goods fly; while the full HUD shows they fly at once. Nothing is granted.
  static void PlayBagGoodsEffect(engine::Vector3 startPos, engine::Vector3 endPos, int rewardType, int rewardIdx,
                                 const engine::BigInteger& value, int mode, std::function<void()> OnEnd = {});
  // A hit spark, back in its pool after HitEffectSeconds.
  static void PlayHitEffect(engine::Vector3 pos);
  // Curved goods flight to the HUD target of the reward.
  static void PlayCurveEffect(engine::Vector3 startPos, int rewardType, int rewardIdx, int rewardGrade,
                              std::function<void()> OnEnd = {}, float delay = 0, bool ispopup = false,
                              bool underOrder = false);
  // Counts a big integer from `start` to `end` over `duration`: an int tween 1 to 100 (the default ease, the
  // caller may change it) reports start + (end - start) * x / 100, or only the added part with `onlyChanged`.
  static engine::Tween ToTweenBigint(float duration, const engine::BigInteger& start, const engine::BigInteger& end,
                                     std::function<void(const engine::BigInteger&)> onChange,
                                     bool onlyChanged = false);
  // Colour fades, run by the caller as routines; each reports once a frame. A duration of 0 or less ends at
  // once (at the end colour for the single fade; the loops report their start colour every frame).
  static engine::Routine ColorFadeOnce(std::function<void(engine::Color)> onColorChanged, engine::Color startColor,
                                       engine::Color endColor, float duration);
  static engine::Routine ColorFadeLoopBetween(std::function<void(engine::Color)> onColorChanged,
                                              engine::Color startColor, engine::Color endColor, float duration);
  static engine::Routine ColorFadeLoopRandom(engine::Color startColor, float duration,
                                             std::function<void(engine::Color)> onColorChanged);

  // ---- Analytics events, cost checks, currency watchers and big-integer helpers ----------------------------

  // The fame thresholds of the marketing milestones, by main stage number.
  static const std::vector<std::vector<int>> fameMLogArr;

  // The stage events report: the seasonal theme while the seasonal mode runs a theme, else the main stage.
  static int GetLogMainStage();
  // "m_get_gem" for a grant of gems (currency Cash), with where they came from; nothing for other rewards.
  static void SendGetGemLogCheck(int type, int idx, const engine::BigInteger& amount, Config::GemLogPlace place);
  static void SendGetGemLogCheck(const Config::RewardInfo& reward, Config::GemLogPlace place);
  // The fame milestone of the current stage that `fame` (the new total) reaches next, at most one per call.
  // The first call of a stage only marks the milestones already passed, without sending them.
  static void SendMarketingLogByFame(int fame);
  // "m_use_gem" for gems spent: the stage, fame, what they went on and how many, the signed-in user (or the
  // empty text) and, in the seasonal mode, the seasonal count (a text without a value otherwise).
  static void ConsumeCashLog(int consumeCash, KrAnalyticsProp::LogCostCashType idx);
  // "m_stage_clear_{stage}".
  static void SendMarketingLogByStageClear();
  // "m_dorm" for the first dormitory house (1001) only.
  static void SendMarketingLogByHouse(int index);
  // "m_noads_buy".
  static void SendMarketingLogByNoAds();
  // "m_one_six_pac" for the one-plus-six package only.
  static void SendMarketingLogByPackage(int packageIdx);
  // "m_cheap_buy" for the cheapest gem product only.
  static void SendMarketingLogByInApp(const std::string& product_id);
  // An offerwall balance report (type 1) counts one reuse; from the Define "offerwall_reuse_count" on, every one
  // sends "m_offer_adroas".
  static void SendMarketingLogByAdroas(int type);
  // A rewarded ad watched in the main data state counts for the stage missions, the one-time event and the piggy
  // bank.
  static void UpdateAdWatchMission();

  // Whether the player holds `cost` of the currency `idx` (reward type 1; every other type, AdsTicket and
  // unknown ids are false, with no screen). With `insuffPopup` a shortfall opens the help for it: the quick buy
  // for money and gems, the fame help, the ticket shop or a toast for tickets, the lack screen for trophy
  // material; magic stones, potions and the seasonal currencies have none.
  static bool CheckCost(int type, int idx, const engine::BigInteger& cost, bool insuffPopup = false);
  // The fame help screen the first three times (counted in OpenFameHelpInfo), then a toast.
  static void ShowFameLackPopup();
  // Runs `action` with every value of the currency `idx` from the current one on (ids 1, 2, 3, 5, 6, 7 and 8);
  // the subscription goes into `dis`. Any other id, or a currency without its holder, subscribes to nothing.
  static void SubscribeCurrency(int idx, std::function<void(const engine::BigInteger&)> action,
                                engine::SubscriptionGroup& dis);
  // `min` below it, `max` above it, else `value`.
  static engine::BigInteger Clamp(const engine::BigInteger& value, const engine::BigInteger& min,
                                  const engine::BigInteger& max);
  // Hides the object and shows it again after one second of scaled time, unless it is gone by then.
  static void SceneObjectActiveDelay(engine::GameObject* go);
  // The class room of that index in the loaded academy; null without one.
  static InGameRoomClass* GetClassRoom(int idx);
  // A world position as a local point of the rectangle `parentT`, seen through the current mode's camera;
  // zero without a camera or a rectangle.
  static engine::Vector2 worldToLocalUISpace(engine::Transform* parentT, engine::Vector3 worldPos);
  // `value1` times a float factor kept to three decimals: value1 * trunc(value2 * 1000) / 1000, the product
  // formed in single precision and the division truncating toward zero. A factor whose thousandfold lies past
  // the 32-bit range saturates there, and NaN counts as 0 (converting such a float to int is undefined).
  static engine::BigInteger Multiply(const engine::BigInteger& value1, float value2);
  // The same with the float as a percentage: value1 * trunc(value2 * 1000) / 100000.
  static engine::BigInteger MultiplyPercent(const engine::BigInteger& value1, float value2);
  // trunc(value * 1000) as a saturated 32-bit int (NaN gives 0); the factor the two products above use.
  static int32_t ThousandthsOf(float value);

  // Sizes a list of UI cells: the cells at indexes below `size` are shown and the others hidden (only where
  // that changes anything); while the list is shorter than `size`, the first cell is copied under its parent
  // and the copy appended. The list holds scene objects or components (as pointers or Ref handles). Copying
  // needs a first cell: an empty list, or one whose first cell is gone, is reported and left short.
  template <class List>
  static void CheckItemSize(List& itemList, int size) {
    for (size_t i = 0; i < itemList.size(); ++i)
      KrUtility::SetActiveCheck(Raw(itemList[i]), static_cast<int>(i) < size);
    while (static_cast<int>(itemList.size()) < size) {
      auto* first = itemList.empty() ? nullptr : Raw(itemList.front());
      engine::GameObject* firstObject = first ? ObjectOf(first) : nullptr;
      if (!engine::IsAlive(firstObject)) {
        engine::Log::Error("CheckItemSize: the list needs a first item to copy ({} of {})", itemList.size(), size);
        return;
      }
      engine::GameObject* copy = engine::Instantiate(firstObject, firstObject->transform()->parent());
      using Item = std::remove_pointer_t<decltype(first)>;
      Item* item = nullptr;
      if constexpr (std::is_same_v<std::remove_cv_t<Item>, engine::GameObject>)
        item = copy;
      else
        item = copy ? copy->template GetComponent<std::remove_cv_t<Item>>() : nullptr;
      if (!item) {
        engine::Log::Error("CheckItemSize: the copy of \"{}\" has no item to add", firstObject->name());
        if (copy) engine::Destroy(copy);
        return;
      }
      itemList.push_back(item);
    }
  }

 private:
  // The second a reload waits before it loads.
  static inline engine::RoutineHandle reloadWait_;

  template <class T>
  static T* Raw(T* item) {
    return engine::IsAlive(item) ? item : nullptr;
  }
  template <class T>
  static T* Raw(const engine::Ref<T>& item) {
    return item.Get();
  }
  static engine::GameObject* ObjectOf(engine::GameObject* object) { return object; }
  template <class T>
  static engine::GameObject* ObjectOf(T* component) {
    return component->gameObject();
  }
};

}  // namespace Kestrune
