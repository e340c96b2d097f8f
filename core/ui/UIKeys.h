#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

// The keys of every screen and floating-widget template of the game, in one place. A class takes its key from
// here with KR_UI_PATH / KR_FLOATING_UI_PATH (core/ui/UIPathAttribute.h), so the key cannot drift from this list,
// and a class of a listed name whose key was written out by hand must agree with it.

// Every screen class whose template is loaded by key. The key is "UI/Page/<name>" for names beginning with
// Page, HUD or Loading and "UI/Popup/<name>" for names beginning with Popup, except for kScreenExceptions. The
// screen bases (FullScreenUI, HUDAniBase, Loading, PageMinigameBase) are never opened and have no key.
#define KR_UI_SCREEN_TYPES(X) \
  X(HUDSeasonalTotal) X(HUDTotal) X(LoadingBasic) X(LoadingNextStage) X(LoadingRenovate) X(LoadingSeasonal) \
  X(PageCrossPromotion) X(PageEventLoading) X(PageFAQ) X(PageGacha) X(PageInterstitialAds) X(PageMagicPass) \
  X(PageMagicStoneUse) X(PageManager) X(PageMiniGameChest) X(PageMiniGameLuckyBeed) X(PageMinigameDig) \
  X(PageMinigameSort) X(PageOnetimeEvent) X(PagePackageBase) X(PagePackageMinigameEndless) X(PagePackageNoAds) \
  X(PagePackageNoAdsSale) X(PagePackageOffline) X(PagePackageOnePlusSix) X(PagePackageStarter) X(PagePackageStep) \
  X(PagePackageTheme) X(PagePiggyBank) X(PageSeasonalFacility) X(PageSeasonalManager) \
  X(PageSeasonalPackageAutomate) X(PageSeasonalPackageBest) X(PageSeasonalPackageHyper) \
  X(PageSeasonalPackageJumping) X(PageSeasonalPackageRapid) X(PageSeasonalPackageStarter) \
  X(PageSeasonalPackageSuperJump) X(PageSeasonalShop) X(PageShop) X(PageStageUpgrade) X(PageStudent) \
  X(PageStudentPromote) X(PageStudentPromoteField) X(PopupBottomAdmission) X(PopupBottomCafeteria) \
  X(PopupBottomClass) X(PopupBottomDormitory) X(PopupBottomHat) X(PopupBottomLibrary) X(PopupBottomPrefect) \
  X(PopupBottomStore) X(PopupBuyPremiumPass) X(PopupDailyMission) X(PopupDataSave) X(PopupEventOnetimeClear) \
  X(PopupEventOnetimeEnd) X(PopupEventOnetimeOpen) X(PopupEventRally) X(PopupEventRallyResult) X(PopupEventShuttle) \
  X(PopupEventSupport) X(PopupExit) X(PopupFeedbackEffciency) X(PopupFreeTrial) X(PopupFreecash) X(PopupGachaOpen) \
  X(PopupGachaProbability) X(PopupGetNewSkill) X(PopupGetReward) X(PopupHelpinfoClassSuccessRate) \
  X(PopupHelpinfoExam) X(PopupHelpinfoFame) X(PopupHelpinfoHowToExam) X(PopupHelpinfoLegendaryManager) \
  X(PopupHelpinfoMagicPassSlot) X(PopupHelpinfoMagicStone) X(PopupHelpinfoMinigameChest) \
  X(PopupHelpinfoMinigameDig) X(PopupHelpinfoMinigameLuckyBeed) X(PopupHelpinfoMinigameSort) \
  X(PopupHelpinfoOnetime) X(PopupHelpinfoPass) X(PopupHelpinfoPiggyInfo) X(PopupHelpinfoPiggyInfoSeasonal) \
  X(PopupHelpinfoPiggyReward) X(PopupHelpinfoStudentSpecial) X(PopupHelpinfoSucessPercent) \
  X(PopupHelpinfoSucessPercentManager) X(PopupHowToUp) X(PopupInfoClass) X(PopupInfoSkill) X(PopupLackCurrency) \
  X(PopupLevelPreview) X(PopupLuckyBeedNotice) X(PopupLuckyBeedResult) X(PopupMagicTree) X(PopupMailBox) \
  X(PopupMailReceive) X(PopupManage) X(PopupManageReview) X(PopupManagerInfo) X(PopupManagerLegendaryInfo) \
  X(PopupManagerSelect) X(PopupManagerUnlock) X(PopupMessage) X(PopupMileStoneDone) X(PopupMinigameAllClear) \
  X(PopupMinigameEnd) X(PopupMinigameOpen) X(PopupMinigameShop) X(PopupMission) X(PopupOfflineReward) \
  X(PopupOption) X(PopupPackageAttendanceFive) X(PopupPackageEndlessGetReward) X(PopupPackageIAANewStarter) \
  X(PopupPackageList) X(PopupPackageManager) X(PopupPackageSeasonalDouble) X(PopupPassGetReward) \
  X(PopupPurchaseDone) X(PopupQuickBuy) X(PopupRecruit) X(PopupReview) X(PopupRewardDone) X(PopupSeasonalAdsElixir) \
  X(PopupSeasonalAdsMoney) X(PopupSeasonalAutomate) X(PopupSeasonalEnd) X(PopupSeasonalEnter) \
  X(PopupSeasonalFacilityRevenue) X(PopupSeasonalLackCurrency) X(PopupSeasonalManagerInfo) \
  X(PopupSeasonalMissionClear) X(PopupSeasonalOfflineReward) X(PopupSeasonalPreview) X(PopupSeasonalProbability) \
  X(PopupSeasonalRank) X(PopupSeasonalTimeOver) X(PopupSlotOpen) X(PopupSlotProbability) X(PopupSpecialGetReward) \
  X(PopupStudentInfo) X(PopupStudentUpgrade) X(PopupSubscribeEnd) X(PopupSuccessRateInfo) X(PopupSymbol) \
  X(PopupToastmessage) X(PopupToastmessageGetSkill) X(PopupToastmessageManagerUp) X(PopupToastmessageSimple) \
  X(PopupToastmessageTrophy) X(PopupTrophy) X(PopupUnEquipSkill) X(PopupUpdatePlease)
// Every floating world widget class: name, the root its widgets hang under (the world canvas or the world
// progress root) and the depth of that root among its siblings (0: not ordered). The key is
// "UI/InGame/<name>", except for kFloatingKeyExceptions.
#define KR_UI_FLOATING_TYPES(X) \
  X(InGameBubbleBtn, World, 20) \
  X(InGameBubbleNoBed, World, 20) \
  X(InGameCatnapProgressUI, Progress, 2) \
  X(InGameCooldownUI, World, 3) \
  X(InGameFingerUI, World, 1) \
  X(InGameFocusProgressUI, Progress, 20) \
  X(InGameHeadFloatingIcon, World, 20) \
  X(InGameImagineCatUI, World, 3) \
  X(InGameLegendManagerBubbleBtn, World, 20) \
  X(InGameMagicTreeBox, World, 3) \
  X(InGameManagerInfo, World, 20) \
  X(InGameOpenClassUI, World, 1) \
  X(InGameRoomWorkTimeUI, Progress, 20) \
  X(InGameScriptBubbleSeasonalNpc, World, 2) \
  X(InGameSeasonalAutomateUI, World, 1) \
  X(InGameSeasonalBubbleBtn, World, 5) \
  X(InGameSeasonalGetMoneyUI, World, 3) \
  X(InGameSeasonalOpenFacilityUI, World, 4) \
  X(InGameSeasonalOrderUI, World, 0) \
  X(InGameSeasonalProgressUI, World, 7) \
  X(InGameSeasonalUpgradeFacilityUI, World, 8) \
  X(InGameSeasonalWorkTimeUI, World, 6) \
  X(InGameTextUI, World, 3)
namespace Kestrune::UIKeys {

struct ScreenKey {
  std::string_view type;
  std::string_view path;
  bool hud = false;    // placed under the HUD root
  bool world = false;  // placed under the world canvas
};

// Where a widget type's root goes.
enum class FloatParent { World, Progress };

struct FloatingKey {
  std::string_view type;
  std::string_view path;
  FloatParent parent;
  int depth;
};

// The screens whose key or placement breaks the rule, in full.
inline constexpr ScreenKey kScreenExceptions[] = {
    {"HUDTotal", "UI/Page/HUDTotal", true, false},
    {"HUDSeasonalTotal", "UI/Page/HUDSeasonalTotal", true, false},
    {"PopupSeasonalMissionClear", "UI/Popup/PopupSeasonalMissionClear", true, false},
    {"PageFAQ", "UI/Popup/PageFAQ", false, false},
    {"PageStudentPromote", "UI/Popup/PageStudentPromote", false, false},
    {"PageStudentPromoteField", "UI/Popup/PageStudentPromoteField", false, false},
    // The template is shared under a shorter name.
    {"PopupHelpinfoPiggyInfo", "UI/Popup/PopupHelpinfoPiggy", false, false},
};

struct FloatingKeyException {
  std::string_view type;
  std::string_view path;
};
// This speech bubble is kept with the effect templates.
inline constexpr FloatingKeyException kFloatingKeyExceptions[] = {
    {"InGameScriptBubbleSeasonalNpc", "Effect/InGameScriptBubbleSeasonalNpc"},
};

inline constexpr std::string_view kScreenTypes[] = {
#define KR_UI_KEYS_NAME(Name) std::string_view(#Name),
    KR_UI_SCREEN_TYPES(KR_UI_KEYS_NAME)
#undef KR_UI_KEYS_NAME
};

struct FloatingType {
  std::string_view type;
  FloatParent parent;
  int depth;
};
inline constexpr FloatingType kFloatingTypes[] = {
#define KR_UI_KEYS_FLOATING(Name, Parent, Depth) FloatingType{#Name, FloatParent::Parent, Depth},
    KR_UI_FLOATING_TYPES(KR_UI_KEYS_FLOATING)
#undef KR_UI_KEYS_FLOATING
};

inline constexpr std::string_view kPageFolder = "Page";
inline constexpr std::string_view kPopupFolder = "Popup";
inline constexpr std::string_view kFloatingFolder = "UI/InGame/";

// The folder the rule gives a type name; empty for a name the rule does not cover.
constexpr std::string_view ScreenFolder(std::string_view type) {
  if (type.starts_with("Page") || type.starts_with("HUD") || type.starts_with("Loading")) return kPageFolder;
  if (type.starts_with("Popup")) return kPopupFolder;
  return {};
}

constexpr bool IsScreenType(std::string_view type) {
  for (std::string_view listed : kScreenTypes)
    if (listed == type) return true;
  return false;
}

// Indices, not pointers: compilers with sanitizers refuse pointer tests in constant expressions.
constexpr int ScreenExceptionIndex(std::string_view type) {
  for (int i = 0; i < static_cast<int>(std::size(kScreenExceptions)); ++i)
    if (kScreenExceptions[i].type == type) return i;
  return -1;
}

// Whether a key and placement are the listed ones of `type`, a listed screen type.
constexpr bool IsScreenKey(std::string_view type, std::string_view path, bool hud, bool world) {
  if (const int e = ScreenExceptionIndex(type); e >= 0)
    return path == kScreenExceptions[e].path && hud == kScreenExceptions[e].hud &&
           world == kScreenExceptions[e].world;
  const std::string_view folder = ScreenFolder(type);
  if (folder.empty() || hud || world) return false;
  // "UI/" + folder + "/" + type
  if (!path.starts_with("UI/")) return false;
  path.remove_prefix(3);
  if (!path.starts_with(folder)) return false;
  path.remove_prefix(folder.size());
  if (!path.starts_with("/")) return false;
  path.remove_prefix(1);
  return path == type;
}

constexpr int FloatingTypeIndex(std::string_view type) {
  for (int i = 0; i < static_cast<int>(std::size(kFloatingTypes)); ++i)
    if (kFloatingTypes[i].type == type) return i;
  return -1;
}

constexpr bool IsFloatingType(std::string_view type) { return FloatingTypeIndex(type) >= 0; }

constexpr std::string_view FloatingKeyExceptionOf(std::string_view type) {
  for (const FloatingKeyException& e : kFloatingKeyExceptions)
    if (e.type == type) return e.path;
  return {};
}

// Whether a key, root and depth are the listed ones of `type`, a listed widget type.
constexpr bool IsFloatingKey(std::string_view type, std::string_view path, bool world, bool progress, int depth) {
  const int index = FloatingTypeIndex(type);
  if (index < 0) return false;
  const FloatingType& f = kFloatingTypes[index];
  if (world != (f.parent == FloatParent::World) || progress != (f.parent == FloatParent::Progress)) return false;
  if (depth != f.depth) return false;
  if (std::string_view e = FloatingKeyExceptionOf(type); !e.empty()) return path == e;
  return path.starts_with(kFloatingFolder) && path.substr(kFloatingFolder.size()) == type;
}

namespace detail {

// A type name as a template argument.
template <std::size_t N>
struct TypeName {
  char chars[N]{};
  consteval TypeName(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = name[i];
  }
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

template <std::size_t Size>
consteval std::array<char, Size> Join(std::string_view a, std::string_view b, std::string_view c,
                                      std::string_view d) {
  std::array<char, Size> out{};
  std::size_t i = 0;
  for (std::string_view part : {a, b, c, d})
    for (char ch : part) out[i++] = ch;
  return out;
}

// The text of a rule-made key lives here, once per type.
template <TypeName Name>
struct ScreenKeyText {
  static constexpr std::string_view type = Name.view();
  static constexpr int exception = ScreenExceptionIndex(type);
  static constexpr bool byRule = exception < 0;
  // "UI/" + folder + "/" + type, unless the key is listed as an exception.
  static constexpr std::string_view folder = byRule ? ScreenFolder(type) : std::string_view();
  static constexpr std::string_view name = byRule ? type : std::string_view();
  static constexpr std::size_t size = byRule ? 3 + folder.size() + 1 + name.size() : 0;
  static constexpr std::array<char, size> text = Join<size>(byRule ? "UI/" : "", folder, byRule ? "/" : "", name);
  static constexpr std::string_view path =
      byRule ? std::string_view(text.data(), size) : kScreenExceptions[exception].path;
};

template <TypeName Name>
struct FloatingKeyText {
  static constexpr std::string_view type = Name.view();
  static constexpr std::string_view exception = FloatingKeyExceptionOf(type);
  static constexpr std::string_view folder = exception.empty() ? kFloatingFolder : std::string_view();
  static constexpr std::string_view name = exception.empty() ? type : std::string_view();
  static constexpr std::size_t size = folder.size() + name.size();
  static constexpr std::array<char, size> text = Join<size>(folder, name, "", "");
  static constexpr std::string_view path = exception.empty() ? std::string_view(text.data(), size) : exception;
};

}  // namespace detail

// The key of a listed screen type; a name that is not listed does not compile.
template <detail::TypeName Name>
  requires(IsScreenType(Name.view()))
consteval ScreenKey Screen() {
  constexpr int e = ScreenExceptionIndex(Name.view());
  return {Name.view(), detail::ScreenKeyText<Name>::path, e >= 0 && kScreenExceptions[e].hud,
          e >= 0 && kScreenExceptions[e].world};
}

// The key, root and depth of a listed widget type; a name that is not listed does not compile.
template <detail::TypeName Name>
  requires(IsFloatingType(Name.view()))
consteval FloatingKey Floating() {
  constexpr FloatingType f = kFloatingTypes[FloatingTypeIndex(Name.view())];
  return {Name.view(), detail::FloatingKeyText<Name>::path, f.parent, f.depth};
}

// Every listed type with its key, in list order (tools and the template checks walk them).
std::span<const ScreenKey> Screens();
std::span<const FloatingKey> FloatingWidgets();

}  // namespace Kestrune::UIKeys
