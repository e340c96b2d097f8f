/*
 * Holds the rules of the piggy bank: gems flow in from play events and from spent cash, up to the
 * level's target, and a paid break empties the bank and raises its level. Fill and OnCashChanged
 * lead through PlayGetGemEffect to FillGem, which stores the capped amount and may queue a
 * reminder. BuyBreak starts the purchase with a payload naming the level, and the grant registered
 * with the shop delivers it later, perhaps before Init has run. Callbacks that can outlive the
 * system check alive_ before they touch it.
 */
#include "progression/PiggyBankSystem.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <utility>

#include "core/config/Config.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/PiggyBankData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PagePiggyBank.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/GetRewardBaggage.h"
#include "ui/HUDTotal.h"
#include "ui/HudPiggyBankButton.h"

namespace Kestrune {

namespace {

constexpr int kReminderOrder = 99;
constexpr int kReminderTutorial = 16;
// Starts the purchase payload and is also the key the grant is registered under. The two must
// agree, or a paid break finds no grant.
constexpr const char* kBreakKind = "piggy";

Tables* TablesNow() { return Tables::Instance(); }

const Piggy_Bank* BankTable() {
  Tables* tables = TablesNow();
  return tables ? tables->GetTable<Piggy_Bank>() : nullptr;
}

const Piggy_BankData* Row(int level) {
  const Piggy_Bank* table = BankTable();
  return table ? table->GetData(level) : nullptr;
}

// Falls back to the mode in GameSystems, so the bank's rules also work without a game root.
GameType CurrentMode() {
  if (GameRoot* root = GameRoot::GetInstance()) return root->CurGameType;
  return GameSystems::Current().CurGameType;
}

bool PageShowing() {
  GameRoot* root = GameRoot::GetInstance();
  PagePiggyBank* page = root ? root->UISystem().GetUI<PagePiggyBank>() : nullptr;
  return page && page->gameObject()->activeInHierarchy();
}

bool ReminderTutorialCleared() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->TutorialSystem().IsClearTuto(kReminderTutorial);
}

// Accepts the text only if the number uses all of it: "12" and "-3" pass, "12a" and an empty text
// fail. After a failure the output must not be used, as "12a" has already written 12.
bool ParseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// "level:location", both whole numbers.
bool ParseBreak(const std::string& argument, int& level, int& location) {
  // "3:1" gives level 3 and location 1. Text without a colon is refused, and so is "3:1:2",
  // because "1:2" isn't a whole number.
  const size_t colon = argument.find(':');
  if (colon == std::string::npos) return false;
  return ParseInt(std::string_view(argument).substr(0, colon), level) &&
         ParseInt(std::string_view(argument).substr(colon + 1), location);
}

}  // namespace

PiggyBankSystem::PiggyBankSystem(UserDataSystem& userData) : userData_(userData) {}

// The flag is lowered first, so a callback that still waits in an effect, the popup queue or the
// shop finds it false or gone and leaves the object alone.
PiggyBankSystem::~PiggyBankSystem() {
  *alive_ = false;
  disposables_.Clear();
  contentsOpenDispose_.Clear();
}

void PiggyBankSystem::ReadDefines() {
  Tables* tables = TablesNow();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  // The keys are looked up exactly as spelled here, so they have to match the table's rows letter
  // for letter.
  const std::pair<const char*, int*> keys[] = {
      {"piggiy_bank_gem_used_01", &piggiy_bank_gem_used_01},
      {"piggiy_bank_gem_used_02", &piggiy_bank_gem_used_02},
      {"piggiy_bank_gem_used_03", &piggiy_bank_gem_used_03},
      {"piggiy_bank_gem_used_04", &piggiy_bank_gem_used_04},
      {"piggiy_bank_gem_used_05", &piggiy_bank_gem_used_05},
      {"piggiy_bank_gem_used_06", &piggiy_bank_gem_used_06},
      {"piggiy_bank_gem_used_06_01", &piggiy_bank_gem_used_06_01},
      {"seasonal_piggy_bank_gem_used_01", &seasonal_piggy_bank_gem_used_01},
      {"seasonal_piggy_bank_gem_used_02", &seasonal_piggy_bank_gem_used_02},
      {"seasonal_piggy_bank_gem_used_03", &seasonal_piggy_bank_gem_used_03},
      {"seasonal_piggy_bank_gem_used_04", &seasonal_piggy_bank_gem_used_04},
  };
  for (const auto& [key, field] : keys) {
    if (!define || !define->GetData(key)) {
      engine::Log::Warning("PiggyBankSystem: Define row \"{}\" is missing; it reads 0", key);
      *field = 0;
      // A missing row turns off its source of gems and nothing else; the other amounts are still
      // read.
      continue;
    }
    *field = static_cast<int>(DefineExtension::FValue(define, key));
  }
}

// Takes the largest level rather than the last row. An empty or missing table leaves maxLevel as
// it was.
void PiggyBankSystem::ReadMaxLevel() {
  if (const Piggy_Bank* table = BankTable(); table && !table->DataList().empty()) {
    int highest = 0;
    for (const auto& row : table->DataList()) highest = std::max(highest, row->level());
    maxLevel = highest;
  }
}

// Can be run again: it drops the old subscriptions first. Amounts and the highest level are read
// before the saved level is fitted, and the stored gems are capped last, since their target
// depends on the fitted level.
void PiggyBankSystem::Init() {
  disposables_.Clear();
  contentsOpenDispose_.Clear();
  ReadDefines();
  ReadMaxLevel();
  PiggyBankData* bank = userData();
  // A level without a row has no target (-1), which would empty the bank below; the table's range holds it.
  if (bank && !Row(bank->levelProp.Value()) && BankTable()) {
    const int saved = bank->levelProp.Value();
    // With a highest level of 10, a saved 14 becomes 10 and a saved 0 becomes 1. The result is
    // checked for a row again, since a table with gaps could lack it, and then the saved level is
    // kept.
    const int fitted = std::clamp(saved, 1, maxLevel);
    if (Row(fitted)) {
      engine::Log::Warning("PiggyBankSystem: saved bank level {} has no Piggy_Bank row; it reads as level {}", saved,
                           fitted);
      bank->levelProp.SetValue(fitted);
    }
  }
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  IsContentOpen = contents && contents->IsOpen(ContentsOpenIndex::PiggyBank);
  if (IsContentOpen) {
    Subscribe();
  } else if (contents) {
    std::weak_ptr<bool> alive = alive_;
    // While locked, only the opening is awaited. The callback asks for the open state again and
    // then starts to watch the cash, so cash spent before that brings no gems.
    contents->Subscribe(
        ContentsOpenIndex::PiggyBank,
        [this, alive] {
          const auto live = alive.lock();
          if (!live || !*live) return;
          ContentsOpenSystem* c = GameSystems::Current().ContentsOpenSystem;
          IsContentOpen = c && c->IsOpen(ContentsOpenIndex::PiggyBank);
          Subscribe();
        },
        &contentsOpenDispose_);
  }
  if (bank) {
    const int target = GetToTargetGem(bank->levelProp.Value());
    // A saved amount above the target is cut to it, for example 250 stored at a target of 200
    // becomes 200. A target of -1 means the level has no row, and the gems are left alone.
    if (target >= 0 && target < bank->saveGemProp.Value()) bank->saveGemProp.SetValue(target);
  }
}

void PiggyBankSystem::Subscribe() {
  disposables_.Clear();
  if (!IsContentOpen) return;
  // The balance is noted before subscribing, so a call with the unchanged balance counts as
  // nothing spent.
  previousCash_ = userData_.Cash.Value();
  disposables_.Add(userData_.Cash.Subscribe([this](int balance) { OnCashChanged(balance); }));
}

// Turns spent cash into bank gems. A record keeps the spending that hasn't filled a threshold yet.
// With a threshold of 100, 70 carried over and 250 spent, the total is 320: three bonuses are paid
// and 20 stay in the record.
void PiggyBankSystem::OnCashChanged(int balance) {
  if (!IsContentOpen) return;
  const int spent = previousCash_ - balance;
  // Updated for income too, or the next purchase would be measured from an old balance: from 100
  // up to 160 and down to 130 counts as 30 spent.
  previousCash_ = balance;
  if (spent <= 0) return;
  const int before = userData_.GetRecordValue(Config::RecordKeys::PiggyBankUseGem);
  // A negative record counts as 0, and the sum is taken in 64 bits so that it can't overflow.
  const int64_t total = static_cast<int64_t>(std::max(before, 0)) + spent;
  const int64_t threshold = piggiy_bank_gem_used_06_01;
  // A threshold of 0, as left by a missing Define row, gives no bonus and avoids a division by
  // zero.
  const int64_t bonuses = threshold > 0 ? total / threshold : 0;
  userData_.SetRecordValue(Config::RecordKeys::PiggyBankUseGem, static_cast<int>(total - bonuses * threshold));
  const int64_t gems = bonuses * piggiy_bank_gem_used_06;
  PlayGetGemEffect(static_cast<int>(std::min<int64_t>(gems, INT_MAX)), true);
}

int PiggyBankSystem::GemsOf(FillType type) const {
  switch (type) {
    case FillType::ClassLevel: return piggiy_bank_gem_used_01;
    case FillType::AddObject: return piggiy_bank_gem_used_02;
    case FillType::Mission: return piggiy_bank_gem_used_03;
    case FillType::AdWatch: return piggiy_bank_gem_used_04;
    case FillType::Promote: return piggiy_bank_gem_used_05;
    case FillType::SAddFacility: return seasonal_piggy_bank_gem_used_01;
    case FillType::SMission: return seasonal_piggy_bank_gem_used_02;
    case FillType::SMilestone: return seasonal_piggy_bank_gem_used_03;
    case FillType::SFacilityLevel: return seasonal_piggy_bank_gem_used_04;
    // Spent cash has its own calculation in OnCashChanged, so this type brings no fixed amount.
    case FillType::UseGem: break;
  }
  return 0;
}

// The event goes out before the open check, so its listeners hear of the action even while the
// bank is locked; only the gems depend on the bank being open.
void PiggyBankSystem::Fill(FillType type) {
  OnFill.Emit(type);
  if (!IsContentOpen) return;
  PlayGetGemEffect(GemsOf(type), FliesFor(type));
}

void PiggyBankSystem::CheckHudBtn() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The seasonal HUD has no piggy button yet: its gems are added at once.
  if (root->CurGameType != GameType::Main) return;
  if (HUDTotal* hud = root->UISystem().GetUI<HUDTotal>())
    if (HudPiggyBankButton* button = hud->GetPiggyBtn()) hudBtn_ = engine::Ref<HudPiggyBankButton>(button);
}

// Chooses how the gems arrive. Without a HUD button or a game root they are stored at once; with a
// full bank the button only plays its full animation and FillGem isn't called; otherwise they are
// stored directly or through a flight to the button.
void PiggyBankSystem::PlayGetGemEffect(int gemAmount, bool showEffect) {
  GameRoot* root = GameRoot::GetInstance();
  // The button is looked up again when the kept one is gone. Outside the main mode it is dropped,
  // so the gems there take the direct path.
  if (!hudBtn_ || (root && root->CurGameType != GameType::Main)) {
    hudBtn_ = {};
    if (root && root->CurGameType == GameType::Main) CheckHudBtn();
  }
  HudPiggyBankButton* button = hudBtn_.Get();
  if (!button || !root) {
    FillGem(gemAmount);
    return;
  }
  if (IsFullPiggyBank()) {
    button->PlayPiggyFullAni(gemAmount);
    return;
  }
  if (!showEffect) {
    FillGem(gemAmount);
    return;
  }
  const InGameMode* mode = root->InGameSystem().CurInGame.Get();
  // Without a running game mode the flight starts from the zero vector.
  const engine::Vector3 start = mode ? mode->CenterPos() : engine::Vector3{};
  // The gems are stored from the effect's callback, which can come after this system is gone,
  // hence the alive check around FillGem.
  std::weak_ptr<bool> alive = alive_;
  ProjectUtility::PlayBagGoodsEffect(start, button->transform()->position(), Config::TypeCurrency, Config::IdCash,
                                     engine::BigInteger(gemAmount),
                                     static_cast<int>(GetRewardBaggage::PointMode::PiggyBank), [this, alive, gemAmount] {
                                       const auto live = alive.lock();
                                       if (live && *live) FillGem(gemAmount);
                                     });
}

// The one place where gems are added to the bank. With a target of 200, 195 stored and 10 added,
// the sum is 205 and 200 is written. A level without a row has no cap, and the result stays
// between 0 and INT_MAX.
void PiggyBankSystem::FillGem(int gem) {
  PiggyBankData* bank = userData();
  if (!bank) return;
  const int before = bank->saveGemProp.Value();
  const int target = GetToTargetGem(bank->levelProp.Value());
  const int64_t sum = static_cast<int64_t>(before) + gem;
  // Written once, capped: no watcher sees a bank above its target.
  const int64_t capped = target >= 0 ? std::min<int64_t>(sum, target) : sum;
  bank->saveGemProp.SetValue(static_cast<int>(std::clamp<int64_t>(capped, 0, INT_MAX)));
  // The reminder is queued only by the fill that crosses the target. In the example above 195 is
  // below 200 and 205 is not, so it is queued; the next fill starts from 200 and doesn't queue it
  // again. The uncapped sum is compared, and the page must not be on screen already.
  if (target >= 0 && before < target && target <= sum && !PageShowing() && CurrentMode() == GameType::Main &&
      ReminderTutorialCleared())
    QueueReminder();
  RefreshBadge();
}

bool PiggyBankSystem::ReminderDue() const {
  return CurrentMode() == GameType::Main && ReminderTutorialCleared() && !PageShowing();
}

// Opens the page once no popup is in the way.
void PiggyBankSystem::QueueReminder() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  std::weak_ptr<bool> alive = alive_;
  root->WaitNoPopupCallback(
      [this, alive](std::function<void()> next) {
        const auto live = alive.lock();
        GameRoot* r = GameRoot::GetInstance();
        // The conditions are asked again when the turn comes, because the mode may have changed or
        // the player may have opened the page in the meantime.
        if (!live || !*live || !r || !ReminderDue()) {
          // A dropped reminder must still call next, or whatever waits behind it wouldn't get its
          // turn. When the page does open, next is handed to OpenUI instead.
          if (next) next();
          return;
        }
        r->UISystem().OpenUI<PagePiggyBank>(
            [](PagePiggyBank* page) { page->openLocation = InAppPurchaseLocation::popup; }, next);
      },
      kReminderOrder);
}

bool PiggyBankSystem::IsFullPiggyBank() const {
  const PiggyBankData* bank = userData();
  return bank && bank->saveGemProp.Value() >= GetToTargetGem(bank->levelProp.Value());
}

bool PiggyBankSystem::IsBuyable() const {
  const Piggy_BankData* row = curTableData();
  const PiggyBankData* bank = userData();
  // A minimum of 0 or less marks a level whose break isn't for sale, even though any amount would
  // meet it.
  if (!row || !bank || row->min_gem() <= 0) return false;
  return bank->levelProp.Value() < maxLevel && bank->saveGemProp.Value() >= row->min_gem();
}

float PiggyBankSystem::GetPiggyBankGemMin() const {
  const Piggy_BankData* row = curTableData();
  // Callers treat 0 as no minimum to reach and keep the buy button shut.
  return row ? static_cast<float>(row->min_gem()) : 0.0f;
}

int PiggyBankSystem::GetRewardToPiggyBankBreak(engine::Vector3 /*startPos*/) {
  PiggyBankData* bank = userData();
  if (!bank) return 0;
  // The amount is read before the bank is emptied, since the effect, the log and the return value
  // all need it.
  const int gems = bank->saveGemProp.Value();
  GoodsEffectOptions options;
  options.isCenterStart = true;
  options.delayOnEnd = 0.5f;
  options.reward = true;
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gems), options);
  ProjectUtility::SendGetGemLogCheck(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gems),
                                     Config::GemLogPlace::piggybank);
  bank->saveGemProp.SetValue(0);
  return gems;
}

void PiggyBankSystem::LevelUp() {
  if (PiggyBankData* bank = userData(); bank && bank->levelProp.Value() < maxLevel)
    bank->levelProp.SetValue(bank->levelProp.Value() + 1);
  // Saves even at the highest level, where the level stays, because the caller has just emptied
  // the bank.
  userData_.Save(false);
}

void PiggyBankSystem::DailyReset() {
  // Stays set until the page is shown, which puts it back to 0. It is written before the badge
  // refresh so that the badge is judged with the new value.
  userData_.SetRecordValue(Config::RecordKeys::PiggyBackDailyNoti, 1);
  if (IsFullPiggyBank() && ReminderDue()) QueueReminder();
  RefreshBadge();
}

void PiggyBankSystem::RefreshBadge() const {
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(GameNotificationSystem::NotificationCategory::PiggyBankFull, -1);
}

// Reads the bank as it is at the call, so it has to run before a break empties the bank and raises
// the level.
void PiggyBankSystem::SendLog(InAppPurchaseLocation location) const {
  const PiggyBankData* bank = userData();
  const StageData* stage = userData_.mainData ? userData_.mainData->StageData.get() : nullptr;
  const char* place = EnumName(location);
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_piggy_bank",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("place", std::string(place ? place : "none")),
                             KrParameter("gem_value", int64_t{bank ? bank->saveGemProp.Value() : 0}),
                             KrParameter("piggy_lv", int64_t{bank ? bank->levelProp.Value() : 0}),
                             KrParameter("segment", static_cast<int64_t>(userData_.UserSegmentType))});
}

// Level 3 opened from location 1 gives "piggy:3:1". The level is fixed when the purchase starts,
// so the grant can tell whether the bank has moved on since.
std::string PiggyBankSystem::BreakPayload(InAppPurchaseLocation location) const {
  const PiggyBankData* bank = userData();
  return std::string(kBreakKind) + ":" + std::to_string(bank ? bank->levelProp.Value() : 0) + ":" +
         std::to_string(static_cast<int>(location));
}

void PiggyBankSystem::BuyBreak(InAppPurchaseLocation location, std::function<void()> onShown) {
  GameRoot* root = GameRoot::GetInstance();
  const PiggyBankData* bank = userData();
  const Piggy_BankData* row = curTableData();
  Tables* tables = TablesNow();
  const Shop_Data* shop = tables ? tables->GetTable<Shop_Data>() : nullptr;
  const Shop_DataData* product = row && shop ? shop->GetData(row->shop_index()) : nullptr;
  // The order of the tests matters: the later ones use bank and row, which the earlier ones have
  // found to be present. A refusal is logged and onShown isn't called.
  const char* refusal = !root || !bank            ? "no game"
                        : !row                    ? "the level has no Piggy_Bank row"
                        : !product                ? "its Shop_Data row is missing"
                        : row->min_gem() <= 0 || bank->saveGemProp.Value() < row->min_gem()
                            ? "the bank holds less than its minimum"
                            : nullptr;
  if (refusal) {
    engine::Log::Warning("PiggyBankSystem: break of level {} refused: {}", bank ? bank->levelProp.Value() : 0, refusal);
    return;
  }
  root->ShopSystem().InappPurchase(product->product_id(), product->index(), static_cast<int>(location),
                                   std::move(onShown), {}, BreakPayload(location));
}

// Registers two callbacks. The first tells whether a payload still fits the bank: same level, and
// at least the minimum stored. The second delivers the break and returns what was granted.
void PiggyBankSystem::RegisterPurchaseGrant(ShopSystem& shop) {
  std::weak_ptr<bool> alive = alive_;
  shop.RegisterPurchaseGrant(
      kBreakKind,
      [this, alive](const std::string& argument) {
        const auto live = alive.lock();
        int level = 0, location = 0;
        const PiggyBankData* bank = userData();
        const Piggy_BankData* row = curTableData();
        return live && *live && ParseBreak(argument, level, location) && bank && row &&
               level == bank->levelProp.Value() && row->min_gem() > 0 && bank->saveGemProp.Value() >= row->min_gem();
      },
      [this, alive](const std::string& argument) {
        const auto live = alive.lock();
        int level = 0, location = 0;
        PiggyBankData* bank = userData();
        if (!live || !*live || !bank || !ParseBreak(argument, level, location)) return std::vector<Config::RewardInfo>{};
        // Below the highest level a break raises the level, so the same payload arriving twice
        // pays once: "3:1" empties the bank at level 3 and moves it to 4, and a second delivery
        // finds 4 and grants nothing.
        if (level != bank->levelProp.Value()) {
          engine::Log::Warning("PiggyBankSystem: a break of level {} arrived at level {}; already paid, nothing granted",
                               level, bank->levelProp.Value());
          return std::vector<Config::RewardInfo>{};
        }
        // The shop delivers a purchase left unfinished before the bank's Init.
        ReadMaxLevel();
        // Logged first, while the bank still holds the gems and the level that were bought; then
        // the gems are paid out, and only after that does the level rise and the save follow.
        SendLog(static_cast<InAppPurchaseLocation>(location));
        const int gems = GetRewardToPiggyBankBreak({});
        LevelUp();
        RefreshBadge();
        return std::vector<Config::RewardInfo>{Config::RewardInfo(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gems))};
      });
}

// Looked up at each call and not kept, so it follows mainData if that is replaced. Null before the
// user data is loaded.
PiggyBankData* PiggyBankSystem::userData() const {
  return userData_.mainData ? userData_.mainData->PiggyBankData.get() : nullptr;
}

const Piggy_BankData* PiggyBankSystem::curTableData() const {
  const PiggyBankData* bank = userData();
  return bank ? Row(bank->levelProp.Value()) : nullptr;
}

int PiggyBankSystem::GetToTargetGem(int level) {
  const Piggy_BankData* row = Row(level);
  // The -1 lets callers tell a level without a row from a real target; FillGem and Init skip their
  // cap on it.
  return row ? row->max_gem() : -1;
}

}  // namespace Kestrune
