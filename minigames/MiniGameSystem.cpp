/*
 * Runs a rotating cycle of minigames on the saved user record: Init resumes or starts one,
 * UpdateOneSeconds ends it when its time is up, and StartNewMiniGame resets the record and moves
 * to the next. curTd is the table row of the running minigame and is null when there is none, so
 * most methods test it first. The chest, dig and sort boards share one pattern: a Set method lays
 * out a board only if none is saved, a Check method or the page judges it, and a Clear method
 * advances the level and calls Set again. Clock, random source, saving and popup queue can be
 * replaced through neighbours_.
 */
#include "minigames/MiniGameSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/config/Config.h"
#include "core/tables/Define.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/ShopTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/screens/PopupMinigameEnd.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "minigames/screens/PageMiniGameChest.h"
#include "minigames/screens/PageMiniGameLuckyBeed.h"
#include "minigames/screens/PageMinigameDig.h"
#include "minigames/screens/PopupLuckyBeedNotice.h"
#include "minigames/screens/PopupLuckyBeedResult.h"
#include "minigames/screens/PageMinigameSort.h"
#include "minigames/screens/PagePackageMinigameEndless.h"
#include "minigames/screens/PopupMinigameShop.h"
#include "minigames/screens/PopupPackageEndlessGetReward.h"
#include "player/EndlessPackData.h"
#include "player/MiniGameData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

// The highest minigame_step of a board table; 0 for an empty or missing table.
template <class T>
int LastStep(const Tables& tables) {
  // Starting from 0 means that an empty table makes step 1 already lie past the end, which
  // CheckComplete reads as finished.
  int last = 0;
  if (const T* table = tables.GetTable<T>())
    for (const auto& row : table->DataList()) last = std::max(last, row->minigame_step());
  return last;
}

// The level transition the three boards share: the next level of the step, else level 1 of the next step.
template <class T, class D>
void NextLevel(const Tables& tables, D& board) {
  // From step 2, level 5 this goes to (2, 6) if the table has that row, else to (3, 1). After the
  // last row the step ends up one above LastStep, and the board methods take that as the sign that
  // the minigame is complete.
  board.Level += 1;
  const T* table = tables.GetTable<T>();
  if (!table || !table->GetData({board.Step, board.Level})) {
    board.Level = 1;
    board.Step += 1;
  }
}

// The minigame ticket packages (PackageIdx MiniGameChest to MiniGameLuckyBeed).
constexpr int kTicketPackageFirst = 36;
constexpr int kTicketPackageLast = 39;

// Gives 0 while the user record or its stage data is absent, so the analytics events can be sent
// at any time.
int MainFame() {
  UserDataSystem* user = GameSystems::Current().UserData;
  const StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  return stage ? stage->FamePoint.Value() : 0;
}

}  // namespace

// ---- Neighbours and record

MiniGameData* MiniGameSystem::Minigamedata() const {
  // The user record keeps ownership. ResetData replaces the board records reached through this
  // one, so pointers from Chestdata and its siblings must not be kept across a new minigame.
  UserDataSystem* user = GameSystems::Current().UserData;
  return user ? user->Minigamedata.get() : nullptr;
}
MiniGameChestData* MiniGameSystem::Chestdata() const {
  MiniGameData* data = Minigamedata();
  return data ? data->Chestdata.get() : nullptr;
}
MiniGameSortData* MiniGameSystem::Sortdata() const {
  MiniGameData* data = Minigamedata();
  return data ? data->Sortdata.get() : nullptr;
}
MiniGameDigData* MiniGameSystem::Digdata() const {
  MiniGameData* data = Minigamedata();
  return data ? data->Digdata.get() : nullptr;
}
MiniGameLuckyBeedData* MiniGameSystem::Luckybeeddata() const {
  MiniGameData* data = Minigamedata();
  return data ? data->Luckybeeddata.get() : nullptr;
}
EndlessPackData* MiniGameSystem::Endlessdata() const {
  MiniGameData* data = Minigamedata();
  return data ? data->Endlessdata.get() : nullptr;
}

// Every time check in the cycle and the missions goes through here, so a replaced clock moves all
// of them together.
engine::DateTime MiniGameSystem::Now() const { return neighbours_.now ? neighbours_.now() : TimeSystem::GetCurTime(); }

engine::Random& MiniGameSystem::Rng() const {
  return neighbours_.random ? *neighbours_.random : engine::Random::Default();
}

// Reads a setting by key. A missing row is only logged, so the fallback has to be a value the game
// can run with.
int MiniGameSystem::DefineValue(const char* key, int fallback) const {
  const Define* define = tables_.GetTable<Define>();
  const DefineData* row = define ? define->GetData(key) : nullptr;
  if (!row) {
    engine::Log::Warning("MiniGameSystem: Define has no row \"{}\"; {} is used", key, fallback);
    return fallback;
  }
  return row->value();
}

bool MiniGameSystem::IsContentOpen(ContentsOpenIndex key) const {
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  return contents && contents->IsOpen(key);
}

// The queued action is handed a callback and has to see that it runs once its popup is closed, or
// at once if none opens, so that the queue can go on. Without a hook or a game root the action is
// dropped.
void MiniGameSystem::QueuePopup(std::function<void(std::function<void()>)> action) {
  if (neighbours_.queuePopup) {
    neighbours_.queuePopup(std::move(action));
    return;
  }
  if (GameRoot* root = GameRoot::GetInstance()) root->WaitNoPopupCallback(std::move(action), 1);
}

// ---- The cycle

void MiniGameSystem::Init() {
  // Set before any early return, because SetSortData compares the saved step with it. With a last
  // step of 20 it becomes 21.
  SortEndStep = LastStep<Minigame_Chemistry>(tables_) + 1;
  disposables.Clear();
  MiniGameData* data = Minigamedata();
  if (!data) return;
  if (!IsContentOpen(ContentsOpenIndex::MiniGameOpen)) {
    // While the contents are locked nothing else is set up. The subscription runs Init again on
    // opening, and the Clear above keeps repeated calls from stacking subscriptions.
    if (ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem)
      contents->Subscribe(ContentsOpenIndex::MiniGameOpen, [this] { Init(); }, &disposables);
    return;
  }
  // A Curtype of 0 means that no minigame was ever started on this record.
  if (data->Curtype != 0) {
    const Minigame_Info* info = tables_.GetTable<Minigame_Info>();
    curTd = info ? info->GetData(data->Curtype) : nullptr;
    if (curTd)
      CheckComplete();
    else
      RestartCycle();
  } else {
    StartNewMiniGame();
  }
  // These steps come after the cycle is settled because InitMission and SubscribeShop do nothing
  // while curTd is null.
  InitMission();
  SubscribeShop();
  SubscribeEndlessPack();
  RegisterEndlessGrant();
  RegisterEndlessScreens();
  UpdateOneSeconds();
}

void MiniGameSystem::RestartCycle() {
  // Dereferenced without a test: Init has checked the record before it calls this.
  MiniGameData& data = *Minigamedata();
  engine::Log::Error("MiniGameSystem: Minigame_Info has no row for the saved minigame {}; the minigames start "
                     "over at order 1",
                     data.Curtype);
  // The player keeps what was bought or earned: the tickets and the fails toward the shop prompt.
  const int tickets = data.Ticket.Value();
  // Read now because StartNewMiniGame sets both: the fails to 0 through ResetData and the tickets
  // to the starting amount. They are written back afterwards.
  const int fails = data.Failcount;
  // With 0 NextMiniGameRow does not look for a predecessor and takes order 1.
  data.Curtype = 0;
  StartNewMiniGame();
  data.Ticket.SetValue(tickets);
  data.Failcount = fails;
}

// Picks the row whose order follows that of curType. With orders 1 to 4, order 2 leads to 3, and 4
// finds no 5 and wraps to 1. An unknown curType also gives order 1. If no row has order 1, the
// table's first row is used, so the result is null only for a missing or empty table.
const Minigame_InfoData* MiniGameSystem::NextMiniGameRow(const Tables& tables, int curType) {
  const Minigame_Info* info = tables.GetTable<Minigame_Info>();
  if (!info || info->DataList().empty()) return nullptr;
  const auto& rows = info->DataList();
  auto byOrder = [&](int order) -> const Minigame_InfoData* {
    for (const auto& row : rows)
      if (row->minigame_order() == order) return row.get();
    return nullptr;
  };
  const Minigame_InfoData* chosen = nullptr;
  if (curType != 0) {
    int nextOrder = 1;
    for (const auto& row : rows)
      if (row->minigame_type() == curType) {
        nextOrder = row->minigame_order() + 1;
        break;
      }
    chosen = byOrder(nextOrder);
  }
  if (!chosen) chosen = byOrder(1);
  return chosen ? chosen : rows.front().get();
}

// The time of day of `start` is dropped and the end is always at 9 o'clock. A start on day 1 with
// a term of 7 ends on day 8 at 09:00, whether it began at 02:00 or at 23:00, so the real length
// varies by up to a day.
engine::DateTime MiniGameSystem::EndTimeFrom(engine::DateTime start, int termDays) {
  return start.Date().AddDays(termDays).AddHours(9);
}

void MiniGameSystem::StartNewMiniGame() {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  // Leaves Curtype alone, which the next line needs to find the following minigame.
  ResetData();
  const Minigame_InfoData* row = NextMiniGameRow(tables_, data->Curtype);
  if (!row) {
    engine::Log::Warning("MiniGameSystem: Minigame_Info has no rows; no minigame starts");
    curTd = nullptr;
    return;
  }
  data->Curtype = row->minigame_type();
  // The term has to be at least 1 day. UpdateOneSeconds runs at the end of this method and starts
  // another minigame if the end already lies in the past, which a term of 0 would cause after 9
  // o'clock.
  data->Endtime = EndTimeFrom(Now(), DefineValue("minigame_event_term", 7));
  data->Ticket.SetValue(DefineValue("minigame_start_currency", 0));
  curTd = row;
  isComplete.SetValue(false);
  QueuePopup([](std::function<void()> next) {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) {
      // No popup can open, so the queue is released by hand.
      next();
      return;
    }
    root->UISystem().OpenUI<PopupMinigameOpen>({}, std::move(next));
  });
  // Brings the remaining time up to date at once instead of at the next tick.
  UpdateOneSeconds();
}

// Gives every board and the endless package a new record and zeroes the counters. Curtype, Endtime
// and Ticket are left for StartNewMiniGame to set.
void MiniGameSystem::ResetData() {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  data->Chestdata = std::make_shared<MiniGameChestData>();
  data->Sortdata = std::make_shared<MiniGameSortData>();
  data->Luckybeeddata = std::make_shared<MiniGameLuckyBeedData>();
  data->Digdata = std::make_shared<MiniGameDigData>();
  data->Playcount.SetValue(0);
  // The play-count contents close again for the new minigame and reopen as it is played.
  if (ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem) {
    // Has to follow the reset of Playcount, so that the contents are judged by the new count of 0.
    contents->UpdateContentOpenType(ContentsOpenCheckType::MiniGamePlay);
    contents->ReSubscribe(ContentsOpenCheckType::MiniGamePlay);
  }
  data->Logcount = 0;
  data->Hintcount = 0;
  data->Failcount = 0;
  data->Endlessdata = std::make_shared<EndlessPackData>();
  // The pages close last, as they were opened on the board records that have just been replaced.
  CloseAllMiniGamePage();
}

void MiniGameSystem::CheckComplete() {
  MiniGameData* data = Minigamedata();
  if (!data || !curTd) return;
  // A board is complete once its step is above the last one in its table: with steps 1 to 5 that
  // is step 6, where NextLevel leaves it. The lucky bead has no such end, so its flag is not
  // touched here.
  switch (static_cast<MiniGameType>(curTd->minigame_type())) {
    case MiniGameType::Chest:
      isComplete.SetValue(data->Chestdata->Step > LastStep<Minigame_Chest>(tables_));
      break;
    case MiniGameType::Chemistry:
      isComplete.SetValue(data->Sortdata->Step > LastStep<Minigame_Chemistry>(tables_));
      break;
    case MiniGameType::Digkey:
      isComplete.SetValue(data->Digdata->Step > LastStep<Minigame_Digkey>(tables_));
      break;
    default:
      break;
  }
}

void MiniGameSystem::UpdateOneSeconds() {
  MiniGameData* data = Minigamedata();
  if (!data || data->Curtype < 1) return;
  const double left = (data->Endtime - Now()).TotalSeconds();
  // Truncation goes toward zero, so 0.4 seconds past the end still gives 0. The minigame ends only
  // once a full second has passed and the value is -1 or less.
  remainTimeProp.SetValue(static_cast<int>(std::trunc(left)));
  if (remainTimeProp.Value() >= 0) return;
  remainTimeProp.SetValue(0);
  bool popupsDone = true;
  if (neighbours_.initPopupsDone) {
    popupsDone = neighbours_.initPopupsDone();
  } else if (GameRoot* root = GameRoot::GetInstance()) {
    const InGameSystem& inGame = root->InGameSystem();
    popupsDone = !inGame.inInitPopups && inGame.InitPopupDone;
  }
  // The change waits for the start-up popups. Since Endtime stays in the past, the next call comes
  // back here and tries again.
  if (!popupsDone) return;
  // Kept now because StartNewMiniGame replaces curTd, while the queued popup opens later and still
  // has to name the old minigame.
  const int prevType = curTd ? curTd->minigame_type() : -1;
  CloseAllMiniGamePage();
  // A completed minigame gets no end popup. For the others it is queued before StartNewMiniGame
  // queues the opening popup, so the end is announced first.
  if (!isComplete.Value() && prevType > 0)
    QueuePopup([prevType](std::function<void()> next) {
      GameRoot* root = GameRoot::GetInstance();
      if (!root) {
        next();
        return;
      }
      root->UISystem().OpenUI<PopupMinigameEnd>([prevType](PopupMinigameEnd* popup) { popup->Init(prevType); },
                                                std::move(next));
    });
  StartNewMiniGame();
  // The shop's content key depends on the minigame type, and ResetData may have closed contents
  // again, so both subscriptions are made anew.
  SubscribeShop();
  SubscribeEndlessPack();
}

int MiniGameSystem::GetMiniGameType() const { return curTd ? curTd->minigame_type() : -1; }

// ---- Tickets, fails, the shop and the endless package

void MiniGameSystem::UseMiniGameTicket() {
  MiniGameData* data = Minigamedata();
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!data || !user) return;
  // The price is taken as a reward of negative value, through the same path that adds tickets.
  user->SetReward(Config::TypeCurrency, Config::IdMiniGame, engine::BigInteger(-PlayCost), true);
  data->Hintcount += 1;
  if (GameRoot* root = GameRoot::GetInstance()) root->StartForceSaveWait();
}

void MiniGameSystem::AddFailCount() {
  MiniGameData* data = Minigamedata();
  if (!data || !curTd) return;
  // Fails count only once the shop for this minigame is open, so those made before do not add up
  // toward it.
  if (IsContentOpen(GetShopOpenIndex(static_cast<MiniGameType>(curTd->minigame_type())))) data->Failcount += 1;
}

ContentsOpenIndex MiniGameSystem::GetShopOpenIndex(MiniGameType type) {
  switch (type) {
    case MiniGameType::Chest: return ContentsOpenIndex::MiniGameShopChest;
    case MiniGameType::Chemistry: return ContentsOpenIndex::MiniGameShopChemistry;
    case MiniGameType::Digkey: return ContentsOpenIndex::MiniGameShopDigkey;
    case MiniGameType::LuckyBeed: return ContentsOpenIndex::MiniGameShopLuckyBeed;
  }
  // Reached for a type outside the cases, such as an unknown number cast from the table.
  return ContentsOpenIndex::None;
}

bool MiniGameSystem::IsShopOpen() const {
  return curTd && IsContentOpen(GetShopOpenIndex(static_cast<MiniGameType>(curTd->minigame_type())));
}

void MiniGameSystem::SubscribeShop() {
  shopDisposables.Clear();
  if (!curTd) return;
  const ContentsOpenIndex key = GetShopOpenIndex(static_cast<MiniGameType>(curTd->minigame_type()));
  // The popup belongs to the moment of opening. If the shop is already open there is nothing to
  // wait for, and subscribing is left out.
  if (IsContentOpen(key)) return;
  if (ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem)
    contents->Subscribe(key, [this] { OpenShopPopup(InAppPurchaseLocation::popup, {}); }, &shopDisposables);
}

void MiniGameSystem::SubscribeEndlessPack() {
  endlessDisposables.Clear();
  if (IsContentOpen(ContentsOpenIndex::MiniGameEndlessPack)) return;
  if (ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem)
    contents->Subscribe(
        ContentsOpenIndex::MiniGameEndlessPack,
        [] {
          if (GameRoot* root = GameRoot::GetInstance())
            root->ShopSystem().OpenPackagePopup(43, static_cast<int>(InAppPurchaseLocation::popup), {}, -1);
        },
        &endlessDisposables);
}

// onClose is passed to whichever popup opens, and is run directly when none can, so a caller may
// rely on it to continue.
void MiniGameSystem::OpenShopPopup(InAppPurchaseLocation location, const std::function<void()>& onClose) {
  const int package = GetShopPackageIdx();
  GameRoot* root = GameRoot::GetInstance();
  if (package < 0 || !root) {
    if (package < 0)
      engine::Log::Warning("MiniGameSystem: the ticket package of minigame {} has no Shop_Data or Package_Data row",
                           GetMiniGameType());
    if (onClose) onClose();
    return;
  }
  // The ticket packages have their own shop popup; other packages are the shop's to show.
  if (package >= kTicketPackageFirst && package <= kTicketPackageLast) {
    root->UISystem().OpenUI<PopupMinigameShop>([location](PopupMinigameShop* popup) { popup->Init(location); },
                                               onClose);
    return;
  }
  root->ShopSystem().OpenPackagePopup(package, static_cast<int>(location), onClose, -1);
}

// Follows the minigame's package_id to a shop row, whose reward_index leads to the package row. A
// gap at any link gives -1, which OpenShopPopup reports.
int MiniGameSystem::GetShopPackageIdx() const {
  if (!curTd) return -1;
  const Shop_Data* shop = tables_.GetTable<Shop_Data>();
  const Shop_DataData* shopRow = shop ? shop->GetData(curTd->package_id()) : nullptr;
  const Package_Data* packages = tables_.GetTable<Package_Data>();
  const Package_DataData* package = shopRow && packages ? packages->GetData(shopRow->reward_index()) : nullptr;
  return package ? package->index() : -1;
}

// ---- Chest board

void MiniGameSystem::SetChestData() {
  MiniGameChestData* chest = Chestdata();
  if (!chest) return;
  // A saved board is kept as it is, so returning to the page shows the same chests with the same
  // contents.
  if (chest->Chestlist.empty()) {
    const Minigame_Chest* table = tables_.GetTable<Minigame_Chest>();
    if (!table || table->DataList().empty()) {
      engine::Log::Warning("MiniGameSystem: Minigame_Chest has no rows; no chest board");
      return;
    }
    const Minigame_ChestData* row = table->GetData({chest->Step, chest->Level});
    if (!row) {
      // Past the last level the final row still supplies a board, so there is something to show
      // while the minigame counts as complete.
      row = table->DataList().back().get();
      isComplete.SetValue(true);
    }
    const int cells = std::max(0, row->cell_value());
    int bags = row->lost_bag_value();
    if (bags > cells) {
      // The draw of distinct cells would never end.
      engine::Log::Warning("MiniGameSystem: Minigame_Chest ({}, {}) lost_bag_value {} is above cell_value {}; {} "
                           "bags are hidden",
                           row->minigame_step(), row->minigame_level(), bags, cells, cells);
      bags = cells;
    }
    std::set<int> kept;
    // Drawing into a set discards repeats, so 3 bags in 9 cells go on until 3 different cells are
    // found. The body runs before the test, so at least one bag is hidden even for a value of 0.
    // With no cells the draw is skipped, as its range would be empty.
    if (cells > 0) do {
        kept.insert(Rng().Range(0, cells));
      } while (static_cast<int>(kept.size()) < bags);
    chest->Chestlist.assign(cells, static_cast<int>(ChestState::CloseEmpty));
    for (int i : kept) chest->Chestlist[i] = static_cast<int>(ChestState::CloseReward);
  }
  // A negative value means not drawn yet; the draw gives 1 to 10. It stands outside the block
  // above so that a saved board without an item gets one too.
  if (chest->Curlostitem < 0) chest->Curlostitem = Rng().Range(1, 11);
}

void MiniGameSystem::UpdateChestData(int idx, ChestState state) {
  MiniGameChestData* chest = Chestdata();
  if (!chest || idx < 0 || idx >= static_cast<int>(chest->Chestlist.size())) return;
  chest->Chestlist[idx] = static_cast<int>(state);
}

bool MiniGameSystem::CheckChestAnswer() const {
  const MiniGameChestData* chest = Chestdata();
  if (!chest) return false;
  // The board is solved when no chest with a reward is still closed. An empty list also counts as
  // solved, so the board has to be laid out before this is asked.
  return std::none_of(chest->Chestlist.begin(), chest->Chestlist.end(),
                      [](int s) { return s == static_cast<int>(ChestState::CloseReward); });
}

void MiniGameSystem::ClearChestData() {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  MiniGameChestData& chest = *data->Chestdata;
  NextLevel<Minigame_Chest>(tables_, chest);
  // SetChestData draws only when the list is empty and the item is negative, so both are cleared
  // before it is called.
  chest.Chestlist.clear();
  chest.Curlostitem = -1;
  data->Logcount = 0;
  data->Failcount = 0;
  SetChestData();
}

// ---- Dig board

void MiniGameSystem::SetDigData() {
  MiniGameDigData* dig = Digdata();
  // A map that is already laid out stays, together with its opened cells.
  if (!dig || !dig->Map.empty()) return;
  const Minigame_Digkey* table = tables_.GetTable<Minigame_Digkey>();
  const Minigame_DigkeyData* row = table ? table->GetData({dig->Step, dig->Level}) : nullptr;
  if (!row) {
    isComplete.SetValue(true);
    return;
  }
  // The board is square and cell_value is its area: 25 gives 5 by 5, and 30 also gives 5, as the
  // root is cut to a whole number.
  const int n = static_cast<int>(std::sqrt(static_cast<double>(std::max(0, row->cell_value()))));
  // A row of its own each: copies of one wrapper would share its list.
  dig->Map.clear();
  // ClearDigData empties only Map, so the opened cells of the previous level are removed here.
  dig->Openedmap.clear();
  for (int y = 0; y < n; ++y) {
    dig->Map.emplace_back(std::make_shared<std::vector<int>>(n, 0));
    dig->Openedmap.emplace_back(std::make_shared<std::vector<bool>>(n, false));
  }
  const Minigame_Digkey_item* items = tables_.GetTable<Minigame_Digkey_item>();
  for (int index : row->dig_item_index()) {
    const Minigame_Digkey_itemData* item = items ? items->GetData(index) : nullptr;
    if (!item) continue;
    // The size column holds width, then height. A missing entry becomes 0 and the item is skipped.
    const int w = item->size().size() > 0 ? item->size()[0] : 0;
    const int h = item->size().size() > 1 ? item->size()[1] : 0;
    if (h < 1 || w < 1) continue;
    if (w > n || h > n) {
      engine::Log::Warning("MiniGameSystem: Minigame_Digkey ({}, {}) item {} ({} x {}) is larger than the {} x {} "
                           "board of cell_value {}; it is left out",
                           row->minigame_step(), row->minigame_level(), index, w, h, n, n, row->cell_value());
      continue;
    }
    // The number of tries is limited because a full board may have no gap left. An item that finds
    // none is left out, and the level can still be finished since CheckDigAnswer looks only at
    // cells that were filled.
    for (int attempt = 0; attempt < kDigPlaceTries; ++attempt) {
      // The range keeps the whole item on the board: a width of 2 on a side of 5 allows x from 0
      // to 3.
      const int x = Rng().Range(0, n - w + 1);
      const int y = Rng().Range(0, n - h + 1);
      bool free = true;
      for (int k = 0; k < h && free; ++k)
        for (int j = 0; j < w && free; ++j) free = (*dig->Map[y + k].Value)[x + j] == 0;
      if (!free) continue;
      for (int k = 0; k < h; ++k)
        for (int j = 0; j < w; ++j) (*dig->Map[y + k].Value)[x + j] = item->index();
      break;
    }
  }
}

bool MiniGameSystem::CheckDigAnswer() const {
  const MiniGameDigData* dig = Digdata();
  if (!dig) return false;
  for (size_t y = 0; y < dig->Map.size(); ++y) {
    const std::vector<int>& row = *dig->Map[y].Value;
    const std::vector<bool>* opened = y < dig->Openedmap.size() ? dig->Openedmap[y].Value.get() : nullptr;
    // Every cell that belongs to an item has to be opened; empty cells do not matter. A cell
    // without an entry in Openedmap counts as closed.
    for (size_t x = 0; x < row.size(); ++x)
      if (row[x] != 0 && !(opened && x < opened->size() && (*opened)[x])) return false;
  }
  return true;
}

void MiniGameSystem::ClearDigData() {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  MiniGameDigData& dig = *data->Digdata;
  NextLevel<Minigame_Digkey>(tables_, dig);
  // An empty Map is what makes SetDigData lay out the next level.
  dig.Map.clear();
  data->Logcount = 0;
  data->Failcount = 0;
  SetDigData();
}

// ---- Sort board

void MiniGameSystem::SetSortData() {
  MiniGameSortData* sort = Sortdata();
  if (!sort || !sort->Sortlist.empty()) return;
  // Covers the step NextLevel leaves after the last level, before the table is searched for a row
  // that cannot exist.
  if (sort->Step >= SortEndStep) {
    isComplete.SetValue(true);
    return;
  }
  const Minigame_Chemistry* table = tables_.GetTable<Minigame_Chemistry>();
  const Minigame_ChemistryData* row = table ? table->GetData({sort->Step, sort->Level}) : nullptr;
  if (!row) {
    isComplete.SetValue(true);
    return;
  }
  const int count = std::max(0, row->element_value());
  std::vector<bool> used(count, false);
  // Builds a random order of 0 to count - 1 by drawing again whenever a number was used: 4
  // elements may give 2, 0, 3, 1. It ends because there are exactly as many numbers as places.
  while (static_cast<int>(sort->Sortlist.size()) < count) {
    const int v = Rng().Range(0, count);
    if (used[v]) continue;
    used[v] = true;
    sort->Sortlist.push_back(v);
  }
  // The wrong answers belong to the previous order and say nothing about the new one.
  sort->Wronglist.clear();
}

void MiniGameSystem::SaveWrongList(const std::vector<int>& result) {
  MiniGameSortData* sort = Sortdata();
  if (!sort) return;
  sort->Wronglist.emplace_back(std::make_shared<std::vector<int>>(result));
  // One entry is added per call, so removing the oldest one is enough to hold the limit.
  if (sort->Wronglist.size() > static_cast<size_t>(SORT_MAX_LOG_COUNT)) sort->Wronglist.erase(sort->Wronglist.begin());
}

void MiniGameSystem::ClearSortLevel() {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  MiniGameSortData& sort = *data->Sortdata;
  NextLevel<Minigame_Chemistry>(tables_, sort);
  // SetSortData returns early while the list still has entries.
  sort.Sortlist.clear();
  data->Logcount = 0;
  data->Failcount = 0;
  SetSortData();
}

// ---- Lucky bead

void MiniGameSystem::GameOver(LuckyBeedGameOverType type) {
  MiniGameLuckyBeedData* bead = Luckybeeddata();
  if (!bead) return;
  int share = 0;
  switch (type) {
    case LuckyBeedGameOverType::GiveUp:
      // Giving up empties the bank, so the payment loop below has nothing to pay.
      bead->rewardList.clear();
      share = 0;
      break;
    case LuckyBeedGameOverType::GetAll:
      share = 100;
      break;
    default:
      engine::Log::Error("MiniGameSystem: unknown lucky-bead game over {}", static_cast<int>(type));
      // Returns before the reset, so an unknown type leaves the run and its bank as they are.
      return;
  }
  for (const Config::RewardInfo& reward : bead->rewardList) {
    const engine::BigInteger amount = reward.value * engine::BigInteger(share) / engine::BigInteger(100);
    ProjectUtility::PlayGoodsEffect(reward.type, reward.idx, amount,
                                    {.isCenterStart = true, .delayOnEnd = 0.5f, .reward = true});
    ProjectUtility::SendGetGemLogCheck(reward.type, reward.idx, amount, Config::GemLogPlace::crystall);
  }
  // Comes after the loop, because the reset clears the reward list that was just paid out.
  ResetLuckyBeedData();
  if (GameRoot* root = GameRoot::GetInstance())
    if (PageMiniGameLuckyBeed* page = root->UISystem().GetUI<PageMiniGameLuckyBeed>();
        page && page->gameObject()->activeSelf())
      page->ResetGame();
}

void MiniGameSystem::ResetLuckyBeedData() {
  MiniGameLuckyBeedData* bead = Luckybeeddata();
  if (!bead) return;
  // Puts the run back to round 1, waiting to start. Rewardedstep is left alone, so a new run does
  // not earn the round rewards again; only the new record from ResetData starts that count over.
  bead->state = LuckyBeedState::Wait;
  bead->round = 1;
  bead->rewardList.clear();
  bead->adsCount = 0;
  bead->curReward.clear();
  bead->failIndex.clear();
  bead->lastChoice = -1;
}

// ---- Endless points

bool MiniGameSystem::AddEndlessPoint(int value, const Endless_PointRewardData*& row) {
  // Afterwards `row` is the rung the points counted toward, also when the result is false because
  // they fell short. It stays null when there is no record or no such rung. Only a true result
  // means that the rung was completed.
  row = nullptr;
  EndlessPackData* endless = Endlessdata();
  const Endless_PointReward* table = tables_.GetTable<Endless_PointReward>();
  if (!endless) return false;
  const Endless_PointRewardData* current = table ? table->GetData(endless->Pointstep) : nullptr;
  // Added before the rung is tested, so points are not lost when the table has no row for it.
  endless->Point += value;
  if (!current) {
    engine::Log::Warning("MiniGameSystem: Endless_PointReward has no row {}; the points wait", endless->Pointstep);
    return false;
  }
  row = current;
  if (endless->Point < current->require_point()) return false;
  const Endless_PointRewardData* next = table->GetData(endless->Pointstep + 1);
  // After the last rung the ladder goes on at the first row marked as repeating.
  if (!next)
    for (const auto& candidate : table->DataList())
      if (candidate->repeat() == 1) {
        next = candidate.get();
        break;
      }
  if (!next) {
    // Without a rung to climb to, the points are kept and the ladder holds.
    engine::Log::Warning("MiniGameSystem: Endless_PointReward has no row after {} and no repeat row; the ladder "
                         "holds",
                         endless->Pointstep);
    return false;
  }
  // What exceeds the price is kept: 90 points plus 25 with a price of 100 leave 15 for the next
  // rung. One call climbs one rung at most, and a larger surplus counts at the next call.
  endless->Point -= current->require_point();
  endless->Pointstep = next->reward_step();
  return true;
}

// ---- Pages, pictures, logs

void MiniGameSystem::OpenCurMiniGamePage() {
  GameRoot* root = GameRoot::GetInstance();
  const int type = GetMiniGameType();
  if (root && type == static_cast<int>(MiniGameType::Chest))
    root->UISystem().OpenUI<PageMiniGameChest>();
  else if (root && type == static_cast<int>(MiniGameType::Chemistry))
    root->UISystem().OpenUI<PageMinigameSort>();
  else if (root && type == static_cast<int>(MiniGameType::Digkey))
    root->UISystem().OpenUI<PageMinigameDig>();
  else if (root && type == static_cast<int>(MiniGameType::LuckyBeed))
    root->UISystem().OpenUI<PageMiniGameLuckyBeed>();
  else
    engine::Log::Info("MiniGameSystem: no minigame page to open yet (minigame {})", curTd ? curTd->prefab() : "none");
  // The event goes out whether or not a page was opened.
  SendMiniGameEnter();
}

void MiniGameSystem::CloseAllMiniGamePage() {
  // Covers the boards and the popups and shop pages that go with them. A new minigame page or
  // popup has to be added here, or it would stay open when the minigame changes.
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UISystem().CloseUI<PageMiniGameChest>();
  root->UISystem().CloseUI<PageMinigameSort>();
  root->UISystem().CloseUI<PageMinigameDig>();
  root->UISystem().CloseUI<PageMiniGameLuckyBeed>();
  root->UISystem().CloseUI<PopupLuckyBeedResult>();
  root->UISystem().CloseUI<PopupLuckyBeedNotice>();
  root->UISystem().CloseUI<PopupMinigameShop>();
  root->UISystem().CloseUI<PopupPackageEndlessGetReward>();
  root->UISystem().CloseUI<PagePackageMinigameEndless>();
}

std::shared_ptr<engine::Sprite> MiniGameSystem::GetSprite(MiniGameType type, const std::string& key) const {
  // Stays null for a type without a case, which is logged below instead of asking for an atlas
  // that has no name.
  const char* atlas = nullptr;
  switch (type) {
    case MiniGameType::Chest: atlas = "Chest"; break;
    case MiniGameType::Chemistry: atlas = "Chemistry"; break;
    case MiniGameType::Digkey: atlas = "DigKey"; break;
    case MiniGameType::LuckyBeed: atlas = "LuckyBeed"; break;
  }
  if (!atlas) {
    engine::Log::Error("MiniGameSystem: no sprite atlas for minigame {}", static_cast<int>(type));
    return nullptr;
  }
  Config* config = Config::Instance();
  return config ? config->GetAtlasImg(atlas, key) : nullptr;
}

std::shared_ptr<engine::Sprite> MiniGameSystem::GetSprite(const std::string& key) const {
  if (!curTd) return nullptr;
  return GetSprite(static_cast<MiniGameType>(curTd->minigame_type()), key);
}

void MiniGameSystem::SendMiniGameEnter() {
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_minigame_enter",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{MainFame()}), KrParameter("idx", int64_t{GetMiniGameType()})});
}

void MiniGameSystem::SendMiniGamePlay(int round, int level) {
  MiniGameData* data = Minigamedata();
  if (!data) return;
  // Counted before sending, so the first play of a level reports 1. The Clear methods and
  // ResetData set it back to 0.
  data->Logcount += 1;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_minigame_play",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("lv", int64_t{MainFame()}), KrParameter("idx", int64_t{GetMiniGameType()}),
                             KrParameter("round", int64_t{round}), KrParameter("mini_lv", int64_t{level}),
                             KrParameter("cnt", int64_t{data->Logcount})});
}

// ---- Daily missions

Minigame_Daily_Mission_Data* MiniGameSystem::GetABTable() const {
  // Group 1 of the test gets its own mission table, returned under the type of the regular one so
  // that callers need not tell them apart. ResetMission builds the list from it and GetMissionRow
  // looks missions up in it, so both must go through this method.
  if (abTest_.CheckABTest(ABTestSystem::ABTest::abtest_mini, false) == 1)
    return tables_.GetTable<AB_Minigame_Daily_Mission_Data>();
  return tables_.GetTable<Minigame_Daily_Mission_Data>();
}

}  // namespace Kestrune
