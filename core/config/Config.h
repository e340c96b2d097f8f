#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/assets/SingletonDataAsset.h"
#include "core/config/EnumNames.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"

namespace engine {
class Material;
class Sprite;
class SpriteAtlas;
}  // namespace engine

namespace Kestrune {

class Localize;
class Tables;

// Member lists of the shared enumerations: X(member, value). Their numbers are stored in design tables and in
// the save file, so a member's value never changes once shipped.
#define KR_CONFIG_LANGUAGE(X)                                                                                  \
  X(en, 0) X(ko, 1) X(ja, 2) X(es, 3) X(ptbr, 4) X(th, 5) X(tw, 6) X(vi, 7) X(bg, 8) X(cn, 9) X(cs, 10) X(da, 11) \
  X(nl, 12) X(et, 13) X(fi, 14) X(fr, 15) X(de, 16) X(el, 17) X(hu, 18) X(id, 19) X(it, 20) X(lv, 21) X(lt, 22)  \
  X(no, 23) X(pl, 24) X(pt, 25) X(ro, 26) X(ru, 27) X(sk, 28) X(sl, 29) X(sv, 30) X(tr, 31) X(ua, 32)
#define KR_CONFIG_CURRENCY_ID(X)                                                                              \
  X(Money, 1) X(Cash, 2) X(FamePoint, 3) X(AdsTicket, 4) X(MagicStone, 5) X(Potion, 6) X(SeasonalMoney, 7)     \
  X(SeasonalMaterial, 8) X(MiniGameTicket, 9) X(TrophyMat, 10) X(OneTimePoint, 99)
#define KR_CONFIG_REWARD_TYPE(X)                                                                              \
  X(Currency, 1) X(Item, 2) X(Package, 3) X(Manager, 4) X(Box, 5) X(ManagerGrade, 6) X(SManager, 7)            \
  X(SManager_Grade, 8) X(SManager_Random, 9) X(SFacility, 10) X(SFacility_Random, 11) X(SeasonalBox, 12)       \
  X(Manager_CurStage, 13)
#define KR_CONFIG_ITEM_TYPE(X) X(TimeTravel, 1) X(SeasonalMoney, 3)
#define KR_CONFIG_RECORD_KEYS(X)                                                                              \
  X(StagePlayTime, 0) X(EventStagePlayTime, 1) X(OpenReviewPopup, 2) X(PiggyBackDailyNoti, 3)                  \
  X(PiggyBankUseGem, 4) X(FirstOnetimeEventPage, 5) X(FirstLoadToOption, 6) X(ABSystemInit, 7) X(ABTest, 8)     \
  X(FirstPiggyBankPage, 9) X(ShowFirstRecruitAnim, 10) X(FirstInstagram, 11) X(LogFirstFameAchieve, 12)        \
  X(SeasonalFirstManager, 13) X(LogFameAchieve, 14) X(SPackageOpen, 15) X(FixSeasonalData, 16)                 \
  X(CheckIAASegment, 17) X(FirstMiniGamePlay, 18) X(FreecashLinked, 19)
#define KR_CONFIG_RECORD_COUNT_KEYS(X)                                                                        \
  X(Init, 0) X(AdWatchCount, 1) X(HeartBeartCount, 2) X(BuyInAppCountTotal, 3) X(OpenFameHelpInfo, 4)          \
  X(OpenExamHelpInfo, 5) X(FirstSuddenEvent, 6) X(OpenNoAdsIcon, 7) X(OpenStarterPackageIcon, 8)               \
  X(FirstDayLogIdx, 9) X(EnterGameFirstDay, 10) X(FirstDayLogTime, 11) X(OpenAttPackIcon, 12)                  \
  X(OpenManager, 13) X(OpenLegendManager, 14) X(OpenSeasonalIcon, 15) X(SuddenEventDailyCount, 16)             \
  X(MagicTreeDailyCount, 17) X(SeasonalJoinFirstCnt, 18) X(SeasonalJoinEveryCnt, 19) X(SendFirstECPM, 20)      \
  X(OpenStepPackIcon, 21) X(OpenOnePlusSixPackIcon, 22) X(OpenPackageIcon, 23) X(SetSegmentOnToday, 24)        \
  X(TierPackStep, 25) X(OpenMagicStoneHelpInfo, 26) X(AdsRoasOfferWallCount, 27) X(FreeShuttleCount, 28)       \
  X(DailyFreecashUIClickCount, 29)
#define KR_CONFIG_RECORD_TIME_KEYS(X) X(ShopReddot, 0) X(PassResetTime, 1) X(InterstitialTime, 2)
#define KR_CONFIG_DAILY_ADS_KEYS(X)                                                                           \
  X(MainShopAdsGem, 1) X(MainShopFreeBox, 7) X(MainShopAdsGold, 23) X(MainShopFreeGem, 30)                     \
  X(MainMiniGameChest, 61) X(MainMiniGameChemistry, 63) X(MainMiniGameDigkey, 65) X(MainMiniGameLuckyBeed, 67) \
  X(SeasonalShopFreeBox, 88)
#define KR_CONFIG_GEM_LOG_PLACE(X)                                                                            \
  X(none, -1) X(mission, 0) X(sudden, 1) X(crystall, 2) X(tree, 3) X(ads, 4) X(inapp, 5) X(student, 6)         \
  X(onetime, 7) X(piggybank, 8) X(pass, 9) X(prof, 10) X(hallow, 11) X(contentMission, 12) X(interstitial, 13) \
  X(crosspromotion, 14) X(seasonalend, 15) X(offerwall, 16) X(steppackage, 17) X(oneplussixpackage, 18)        \
  X(o_free, 19) X(subscribegem, 20) X(slot, 21) X(slotendless, 22) X(collectset, 23) X(collecttheme, 24)       \
  X(specialstudent, 25) X(themepackage, 26) X(minigame, 27) X(minigamepackage, 28) X(freecash, 29)
#define KR_CONFIG_FACILITY_TYPE(X)                                                                            \
  X(None, -1) X(AdmissionHat, 0) X(Class, 1) X(House, 2) X(Cafeteria, 3) X(Promote, 4) X(Library, 5) X(Store, 6)
#define KR_CONFIG_FACILITY_ORDER_TYPE(X)                                                                      \
  X(Admission, 1) X(SortingHat, 2) X(Class, 3) X(Promote, 4) X(House, 5) X(Cafe, 6) X(Library, 7) X(Store, 8)  \
  X(PromoteField, 9)
#define KR_CONFIG_FLOATING_UI_DEPTH(X)                                                                        \
  X(InGameOpenClassUI, 1) X(InGameCatnapProgressUI, 2) X(InGameTextUI, 3) X(InGameBubbleBtn, 4)                \
  X(InGameRoomWorkTimeUI, 20)
#define KR_CONFIG_SEASONAL_UI_DEPTH(X)                                                                        \
  X(InGameSeasonalOrderUI, 0) X(InGameSeasonalAutomateUI, 1) X(InGameTextUI, 2) X(InGameGetMoneyUI, 3)         \
  X(InGameSeasonalOpenFacilityUI, 4) X(InGameSeasonalBubbleBtn, 5) X(InGameSeasonalWorkTimeUI, 6)              \
  X(InGameSeasonalProgressUI, 7) X(InGameSeasonalUpgradeFacilityUI, 8)
#define KR_CONFIG_ATLAS_TYPE(X) X(Common, 0) X(Stage, 1)

// The one configuration of the whole game. Its static part is what the code fixes: constants, the shared
// enumerations, the reward tuple and a few process-wide caches. The asset part (data/Config.json, loaded as the data
// asset "Config") is what the designers set: fonts per language, named colours, and the sprite atlases with their
// registry and sprite caches. Atlases are loaded and looked up only through here. Main thread only.
class Config : public SingletonDataAsset<Config>, public ILoader {
  ENGINE_TYPE(Config, SingletonDataAsset<Config>)
  ENGINE_FIELDS(Config)

 public:
  // Camera zoom when the camera focuses a world position.
  static constexpr float BasicZoom = 10.5f;
  // Suffix of the low-graphics atlas variant; empty, so both settings load the same atlas keys.
  static constexpr const char* AtlasVariantStr = "";
  // Preference key of the last build number seen by the version check.
  static constexpr const char* LastVersion = "LastVersion";
  // Define keys of the version check: an update offer, and a forced update.
  static constexpr const char* ReplaceUpdateVersion = "version_aos";
  static constexpr const char* ReplaceForceUpdateVersion = "version_aos_force";
  // What record keys read as before they are first written.
  static constexpr int RecordValueDefault = -1;
  static constexpr int RecordCountDefault = 0;

  // Slots of a class room's level list, and of a promotion room's; the save file's level vectors use them.
  static constexpr int ClassLevelIndexStep = 0;
  static constexpr int ClassLevelIndexSeat = 1;
  static constexpr int ClassLevelIndexTime = 2;
  static constexpr int PromoteLevelIndexTime = 0;
  static constexpr int PromoteLevelIndexPerson = 1;

  // Room-type names under which rooms register in the academy stage.
  static constexpr const char* AdmissionRoomName = "Admission";
  static constexpr const char* SortingRoomName = "Hat";
  static constexpr const char* ClassRoomName = "Class";
  static constexpr const char* PromoteRoomName = "Promote";
  static constexpr const char* SupervisorRoomName = "Supervisor";
  static constexpr const char* HouseRoomName = "House";
  static constexpr const char* CafeteriaRoomName = "Cafeteria";
  static constexpr const char* LibraryRoomName = "Library";
  static constexpr const char* StoreRoomName = "Store";
  static constexpr const char* PromoteFieldRoomName = "PromoteField";

  KR_ENUM_CLASS(Language, KR_CONFIG_LANGUAGE)
  KR_ENUM_CLASS(CurrencyID, KR_CONFIG_CURRENCY_ID)
  KR_ENUM_CLASS(RewardType, KR_CONFIG_REWARD_TYPE)
  KR_ENUM_CLASS(ItemType, KR_CONFIG_ITEM_TYPE)
  // Keys of stored records: the stored key is the member's name, then "_" and each extra argument.
  KR_ENUM_CLASS(RecordKeys, KR_CONFIG_RECORD_KEYS)
  KR_ENUM_CLASS(RecordCountKeys, KR_CONFIG_RECORD_COUNT_KEYS)
  KR_ENUM_CLASS(RecordTimeKeys, KR_CONFIG_RECORD_TIME_KEYS)
  // Limited daily offers and free boxes; the numbers are shop row indexes.
  KR_ENUM_CLASS(DailyAdsKeys, KR_CONFIG_DAILY_ADS_KEYS)
  // Where gems came from, sent by name with the gem log.
  KR_ENUM_CLASS(GemLogPlace, KR_CONFIG_GEM_LOG_PLACE)
  KR_ENUM_CLASS(FacilityType, KR_CONFIG_FACILITY_TYPE)
  KR_ENUM_CLASS(FacilityOrderType, KR_CONFIG_FACILITY_ORDER_TYPE)
  // Drawing depths of the floating world UI kinds, main game and seasonal world.
  KR_ENUM_CLASS(FloatingUIDepth, KR_CONFIG_FLOATING_UI_DEPTH)
  KR_ENUM_CLASS(SeasonalUIDepth, KR_CONFIG_SEASONAL_UI_DEPTH)
  KR_ENUM_CLASS(AtlasType, KR_CONFIG_ATLAS_TYPE)

  // The reward types and currency ids that most code names by number.
  static constexpr int TypeManager = static_cast<int>(RewardType::Manager);
  static constexpr int TypeCurrency = static_cast<int>(RewardType::Currency);
  static constexpr int IdMoney = static_cast<int>(CurrencyID::Money);
  static constexpr int IdPotion = static_cast<int>(CurrencyID::Potion);
  static constexpr int IdFamePoint = static_cast<int>(CurrencyID::FamePoint);
  static constexpr int IdCash = static_cast<int>(CurrencyID::Cash);
  static constexpr int IdMagicStone = static_cast<int>(CurrencyID::MagicStone);
  static constexpr int IdMiniGame = static_cast<int>(CurrencyID::MiniGameTicket);
  static constexpr int IdSeasonalMoney = static_cast<int>(CurrencyID::SeasonalMoney);
  static constexpr int IdSeasonalMaterial = static_cast<int>(CurrencyID::SeasonalMaterial);

  static constexpr int RewardTypeInt(RewardType type) { return static_cast<int>(type); }
  static constexpr int CurrencyIDInt(CurrencyID idx) { return static_cast<int>(idx); }

  // One reward: a RewardType number, an index whose meaning depends on the type (currency id, item, manager...)
  // and an amount.
  class RewardInfo {
   public:
    int type = 0;
    int idx = 0;
    engine::BigInteger value;

    RewardInfo() = default;
    RewardInfo(int type, int idx, engine::BigInteger value) : type(type), idx(idx), value(std::move(value)) {}
    bool IsSameKey(int t, int i) const { return type == t && idx == i; }
  };

  // Rewards merged by (type, index): adding to a key already held adds to its amount.
  class RewardInfoList {
   public:
    void Add(int t, int i, const engine::BigInteger& v);
    // The rewards in the order in which each (type, index) was first added.
    const std::vector<RewardInfo>& ToList() const { return container; }

   private:
    std::vector<RewardInfo> container;
  };

  // Equality of durations by ==, for the wait cache.
  struct FloatComparer {
    bool operator()(float a, float b) const { return a == b; }
    std::size_t operator()(float v) const { return std::hash<float>{}(v); }
  };

  using WaitObject = engine::detail::WaitAwaiter;
  // The shared end-of-frame wait: `co_await Config::WaitForEndOfFrame;`
  static inline WaitObject WaitForEndOfFrame = engine::WaitForEndOfFrame();
  // One shared wait of `seconds` scaled seconds per distinct duration, made on first use.
  static WaitObject& WaitForSeconds(float seconds);

  // The Localize table, fetched from the loaded design tables (Tables::Instance()) on first use and kept. Null
  // while no tables are loaded. When another registry is loaded the cache is dropped, so it never points into
  // an old one.
  static Kestrune::Localize* Localize();
  // The cache behind Localize().
  static inline Kestrune::Localize* localize = nullptr;

  // ---- The asset.

  // A font as the text components know it: its names in the order glyphs are looked for, its own name first and
  // then its fall-backs.
  struct Font {
    ENGINE_FIELDS(Font)
   public:
    std::vector<std::string> fontNames;
  };
  struct FontDefine {
    ENGINE_FIELDS(FontDefine)
   public:
    Language country = Language::en;
    Font font;
  };
  struct ColorDefine {
    ENGINE_FIELDS(ColorDefine)
   public:
    std::string key_string;
    engine::Color color = engine::Color::White();
  };
  // An atlas loaded at start-up: the lookup name callers use ("common") and the atlas's asset key.
  struct AtlasInfo {
    ENGINE_FIELDS(AtlasInfo)
   public:
    std::string name;
    std::string assetKey;
  };
  // A registered atlas and the sprites already asked of it, kept even when the answer was none.
  struct AtlasData {
    engine::Ref<engine::SpriteAtlas> atlas;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprDict;
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& key);
  };
  // One atlas key asked for: who waits for it, and the atlas once it is in.
  struct LoadAtlasInfo {
    std::vector<std::function<void(engine::SpriteAtlas*)>> callbacks;
    engine::Ref<engine::SpriteAtlas> atlas;
  };

  Config();
  ~Config() override;

  // The main UI font; its fall-back order follows the language (UpdateFallbackOrder).
  Font mainfont;
  std::vector<FontDefine> _fontDefines;
  std::vector<ColorDefine> _textColorDefines;
  std::vector<ColorDefine> _eventTextColorDefines;
  std::vector<ColorDefine> _imageColorDefines;
  std::vector<ColorDefine> _eventImgaeColorDefines;
  // Put on an image to show it as not available (a manager not yet owned, say).
  engine::Ref<engine::Material> ImgGrayMat;
  // The atlases ReLoad loads, in order; keys are expected to be distinct.
  std::vector<AtlasInfo> AtlasInfoList;
  // The FAQ pages (Korean, Japanese, Spanish, every other language) and the support mail address; empty means
  // none. The FAQ's web view loads only these addresses.
  std::string faqAddressKo;
  std::string faqAddressJa;
  std::string faqAddressEs;
  std::string faqAddressDefault;
  std::string supportMailAddress;

  const std::vector<ColorDefine>& TextColorDefines() const { return _textColorDefines; }
  const std::vector<ColorDefine>& EventTextColorDefines() const { return _eventTextColorDefines; }
  const std::vector<ColorDefine>& ImageColorDefines() const { return _imageColorDefines; }
  const std::vector<ColorDefine>& EventImageColorDefines() const { return _eventImgaeColorDefines; }

  // Builds the colour lookups: text colours from both text lists, image colours from the image list (the event
  // image colours are held but not looked up). A key defined twice keeps its first colour and is reported.
  void Load() override;
  // Answers the engine's late atlas requests from now on (OnAtlasRequest). Calling it again changes nothing.
  void Init();

  // Releases every atlas loaded so far and loads those of AtlasInfoList; IsLoadComplete once all are in, and then
  // `onLoadComp` runs once. A key listed twice is loaded once and registered under each of its names; an atlas
  // that fails to load is reported and counts as done, so the count always reaches zero.
  void ReLoad(bool slow, std::function<void()> onLoadComp = {});
  // False until the first ReLoad has seen every atlas in, even while nothing is loading.
  bool IsLoadComplete() const { return loadcount == 0; }
  // The engine asks for the atlas `tag` (an asset key): answered at once when it is in, joined to a load already
  // running, or else loaded. A failed load answers null and is reported.
  void OnAtlasRequest(const std::string& tag, std::function<void(engine::SpriteAtlas*)> callback);

  // Load "Atlas_Stage_{0:000}" and "Atlas_UI_Icon_Stage_{0:000}" (Atlas_Seasonal_{0:000} and
  // Atlas_UI_Icon_Seasonal_{0:00} for a seasonal theme) as "stage" and "icon_stage", releasing the ones before;
  // `onLoad` runs once both loads are over, also when one failed.
  void LoadStageAtlas(int stage, std::function<void()> onLoad);
  void LoadSeasonalAtlas(int theme, std::function<void()> onLoad);
  static std::string StageAtlasKey(int stage);
  static std::string StageIconAtlasKey(int stage);
  static std::string SeasonalAtlasKey(int theme);
  static std::string SeasonalIconAtlasKey(int theme);
  // Release the atlas registered as "stage" / "icon_stage"; nothing when there is none.
  void ClearCurStageAtlas();
  void ClearCurIconAtlas();

  // The sprite `key` of the atlas registered as `atlas`; empty when that atlas is not registered (nothing is
  // cached then) or has no such sprite (that answer is cached with the atlas).
  std::shared_ptr<engine::Sprite> GetAtlasImg(const std::string& atlas, const std::string& key);
  // Whether an atlas is registered as `atlas`, so that a sprite it lacks is a fault of the data.
  bool HasAtlas(const std::string& atlas) const { return atlasData.count(atlas) != 0; }
  std::shared_ptr<engine::Sprite> GetCommonImg(const std::string& key) { return GetAtlasImg("common", key); }
  std::shared_ptr<engine::Sprite> GetManageImg(const std::string& key) { return GetAtlasImg("manage", key); }
  std::shared_ptr<engine::Sprite> GetStageImg(const std::string& key) { return GetAtlasImg("stage", key); }
  std::shared_ptr<engine::Sprite> GetIconImg(const std::string& key) { return GetAtlasImg("icon", key); }
  // The "common" sprite of the Currency row `idx`; empty when there is no such row. The seasonal flag does not
  // change the answer.
  std::shared_ptr<engine::Sprite> GetCurrencyImg(int idx, bool isSeasonal);

  // Opaque white for a key that is not defined, with one warning per key (an empty key is no key and is quiet).
  engine::Color GetTextColor(const std::string& key) const;
  engine::Color GetImageColor(const std::string& key) const;

  // For ja and tw: the language font's own name becomes the main font's first fall-back (second name).
  void UpdateFallbackOrder(Language lang);

 private:
  struct StageLoad;
  void FinishListedLoad(const std::string& tag, const std::shared_ptr<LoadAtlasInfo>& info, int generation,
                        const std::string& name, engine::SpriteAtlas* atlas);
  void CountListedDone();
  void LoadCurrentAtlases(const std::string& stageKey, const std::string& iconKey, std::function<void()> onLoad);
  void LoadCurrentAtlas(const std::string& key, const char* name, const std::shared_ptr<StageLoad>& load);
  void ClearAtlas(const char* name);
  void Register(const std::string& name, engine::SpriteAtlas* atlas);

  std::unordered_map<std::string, engine::Color> _textColorDefinesDic;
  std::unordered_map<std::string, engine::Color> _imageColorDefinesDic;
  // Colour keys already reported missing, so a label refreshed every frame warns once.
  mutable std::unordered_set<std::string> missingColorKeys_;
  engine::Color MissingColor(const char* table, const std::string& key) const;
  std::unordered_map<std::string, AtlasData> atlasData;
  // Not complete until the first ReLoad sets the real count.
  int loadcount = 999;
  std::vector<engine::Ref<engine::SpriteAtlas>> loadedAtlas;
  std::unordered_map<std::string, std::shared_ptr<LoadAtlasInfo>> requestLoadAtlas;
  bool slowGraphic = false;
  std::function<void()> onLoadComp_;
  // Completions of a ReLoad, or of a stage load, that a later call superseded must not count or register.
  int reloadGeneration_ = 0;
  int stageLoadGeneration_ = 0;
  int atlasRequestId_ = 0;

  static inline std::unordered_map<float, WaitObject, FloatComparer, FloatComparer> waitForSeconds;
  static inline engine::Ref<Tables> tables_;
};

KR_ENUM_NAMES(Config::Language, KR_CONFIG_LANGUAGE)
KR_ENUM_NAMES(Config::CurrencyID, KR_CONFIG_CURRENCY_ID)
KR_ENUM_NAMES(Config::RewardType, KR_CONFIG_REWARD_TYPE)
KR_ENUM_NAMES(Config::ItemType, KR_CONFIG_ITEM_TYPE)
KR_ENUM_NAMES(Config::RecordKeys, KR_CONFIG_RECORD_KEYS)
KR_ENUM_NAMES(Config::RecordCountKeys, KR_CONFIG_RECORD_COUNT_KEYS)
KR_ENUM_NAMES(Config::RecordTimeKeys, KR_CONFIG_RECORD_TIME_KEYS)
KR_ENUM_NAMES(Config::DailyAdsKeys, KR_CONFIG_DAILY_ADS_KEYS)
KR_ENUM_NAMES(Config::GemLogPlace, KR_CONFIG_GEM_LOG_PLACE)
KR_ENUM_NAMES(Config::FacilityType, KR_CONFIG_FACILITY_TYPE)
KR_ENUM_NAMES(Config::FacilityOrderType, KR_CONFIG_FACILITY_ORDER_TYPE)
KR_ENUM_NAMES(Config::FloatingUIDepth, KR_CONFIG_FLOATING_UI_DEPTH)
KR_ENUM_NAMES(Config::SeasonalUIDepth, KR_CONFIG_SEASONAL_UI_DEPTH)
KR_ENUM_NAMES(Config::AtlasType, KR_CONFIG_ATLAS_TYPE)

// Data files may name a language ("ja") as well as give its number.
#define KR_CONFIG_LANGUAGE_FIELD_NAME(name, value) {#name, Config::Language::name},
ENGINE_ENUM_NAMES(Config::Language, KR_CONFIG_LANGUAGE(KR_CONFIG_LANGUAGE_FIELD_NAME))
#undef KR_CONFIG_LANGUAGE_FIELD_NAME

}  // namespace Kestrune
