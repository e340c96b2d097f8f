// The endless package's chain: the step window, the guarded claim and the store's grant of a bought step.

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/tables/MinigameTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/PagePackageMinigameEndless.h"
#include "player/EndlessPackData.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

template <class Row>
std::vector<Config::RewardInfo> RewardsOf(const Row& row) {
  std::vector<Config::RewardInfo> list;
  // The reward columns are parallel lists, and the shortest one bounds the loop. Entries with a
  // negative type or index are placeholders for no reward and are skipped.
  const size_t n = std::min({row.reward_type().size(), row.reward_idx().size(), row.reward_value().size()});
  for (size_t i = 0; i < n; ++i)
    if (row.reward_type()[i] >= 0 && row.reward_idx()[i] >= 0)
      list.emplace_back(row.reward_type()[i], row.reward_idx()[i], engine::BigInteger(row.reward_value()[i]));
  return list;
}

// Reads "theme:step", such as "3:12". Both parts must be numbers to their last character: "3x:12"
// fails because stoi stops after one character while the colon is at position 2. The outputs may
// already be written when the result is false, so callers use them only on true.
bool ParseEndlessArgument(const std::string& argument, int& theme, int& step) {
  const size_t colon = argument.find(':');
  if (colon == std::string::npos) return false;
  try {
    size_t used = 0;
    theme = std::stoi(argument.substr(0, colon), &used);
    if (used != colon) return false;
    const std::string rest = argument.substr(colon + 1);
    step = std::stoi(rest, &used);
    return used == rest.size();
  } catch (const std::exception&) {
    // stoi throws on an empty or non-numeric part and on a number too large for int; all of these
    // count as a malformed argument.
    return false;
  }
}

}  // namespace

std::vector<Config::RewardInfo> MiniGameSystem::EndlessRewards(const Endless_PackageData& row) { return RewardsOf(row); }
std::vector<Config::RewardInfo> MiniGameSystem::EndlessRewards(const Endless_PointRewardData& row) {
  return RewardsOf(row);
}

// Lists `count` steps from startIdx on, going back to the lowest repeating step whenever the next
// number has no row. With steps 1 to 10 and repeat set from 8 on, a start of 9 and a count of 4
// give 9, 10, 8, 9. The result is shorter than `count`, or empty, when there is no repeating row
// to return to. The pointers belong to the table.
std::vector<const Endless_PackageData*> MiniGameSystem::EndlessWindow(const Tables& tables, int theme, int startIdx,
                                                                      int count) {
  std::vector<const Endless_PackageData*> window;
  const Endless_Package* table = tables.GetTable<Endless_Package>();
  if (count <= 0 || !table) return window;
  std::vector<const Endless_PackageData*> rows;
  int firstRepeat = -1;
  for (const auto& row : table->DataList())
    if (row && row->theme() == theme) {
      rows.push_back(row.get());
      // The lowest step is searched for explicitly, so the table rows may come in any order.
      if (row->repeat() == 1 && (firstRepeat < 0 || row->step() < firstRepeat)) firstRepeat = row->step();
    }
  auto rowOf = [&rows](int step) -> const Endless_PackageData* {
    for (const Endless_PackageData* row : rows)
      if (row->step() == step) return row;
    return nullptr;
  };
  int i = startIdx;
  while (static_cast<int>(window.size()) < count) {
    if (const Endless_PackageData* row = rowOf(i)) {
      window.push_back(row);
      ++i;
      continue;
    }
    // The chain runs on into its repeating block; without one (or without rows) the search would never end.
    const Endless_PackageData* again = firstRepeat >= 0 && i != firstRepeat ? rowOf(firstRepeat) : nullptr;
    if (!again) {
      engine::Log::Warning("MiniGameSystem: Endless_Package theme {} has no step {} and no repeating row to go on "
                           "with; the chain stops there",
                           theme, i);
      break;
    }
    i = firstRepeat;
  }
  return window;
}

int MiniGameSystem::EndlessTheme() const { return curTd ? curTd->minigame_type() : -1; }

// The prefix is the name RegisterEndlessGrant registers under, and the rest is the form
// ParseEndlessArgument reads. Change all three together.
std::string MiniGameSystem::EndlessPayload(int theme, int step) { return fmt::format("endless:{}:{}", theme, step); }

// Claims the current step of the running theme: moves the chain on, pays the step if grantStep is
// set, adds its points and pays a rung those points complete. With grantStep false, `granted`
// holds the rung's rewards only. A refused claim returns with `claimed` false and leaves
// lastEndlessClaim_ as it was.
MiniGameSystem::EndlessClaim MiniGameSystem::ClaimEndlessStep(int theme, int step, bool grantStep) {
  EndlessClaim claim;
  EndlessPackData* endless = Endlessdata();
  UserDataSystem* user = GameSystems::Current().UserData;
  if (!endless || theme != EndlessTheme() || step != endless->Step) {
    engine::Log::Warning("MiniGameSystem: endless step {} of theme {} is not the one to claim (theme {}, step {}); "
                         "nothing is granted",
                         step, theme, EndlessTheme(), endless ? endless->Step : -1);
    return claim;
  }
  // Two steps are asked for: the first is the one being claimed, the second tells where the chain
  // goes next, including the jump back into the repeating block.
  const std::vector<const Endless_PackageData*> window = EndlessWindow(tables_, theme, step, 2);
  if (window.empty()) return claim;
  const Endless_PackageData& row = *window.front();
  // The step moves on before anything is paid: a claim can never be made twice.
  if (window.size() > 1) endless->Step = window[1]->step();
  claim.claimed = true;
  claim.theme = theme;
  claim.step = step;
  claim.earnPoint = row.earn_point();
  // Read before AddEndlessPoint, which adds to Point and may subtract the rung's price.
  claim.pointBefore = endless->Point;
  if (grantStep) {
    claim.granted = EndlessRewards(row);
    if (user)
      for (const Config::RewardInfo& reward : claim.granted) user->SetReward(reward.type, reward.idx, reward.value, true);
  }
  const Endless_PointRewardData* rung = nullptr;
  // AddEndlessPoint also fills `rung` when the points do not yet reach it, so only its return
  // value says that the rung is to be paid.
  if (AddEndlessPoint(row.earn_point(), rung) && rung) {
    claim.rung = rung;
    const std::vector<Config::RewardInfo> rungRewards = EndlessRewards(*rung);
    if (user)
      for (const Config::RewardInfo& reward : rungRewards) user->SetReward(reward.type, reward.idx, reward.value, true);
    claim.granted.insert(claim.granted.end(), rungRewards.begin(), rungRewards.end());
  }
  // Saved once, after the step, the points and all rewards have changed, so that the record holds
  // them together.
  if (neighbours_.save)
    neighbours_.save();
  else if (user)
    user->Save(false);
  lastEndlessClaim_ = claim;
  return claim;
}

void MiniGameSystem::RegisterEndlessGrant() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  ShopSystem& shop = root->ShopSystem();
  // The first callback only checks the argument's form; the second makes the claim and returns
  // what was granted. It captures this, so the system has to outlive the registration.
  shop.RegisterPurchaseGrant(
      "endless",
      [](const std::string& argument) {
        int theme = 0, step = 0;
        return ParseEndlessArgument(argument, theme, step);
      },
      [this](const std::string& argument) {
        int theme = 0, step = 0;
        ParseEndlessArgument(argument, theme, step);
        return ClaimEndlessStep(theme, step, true).granted;
      });
  // The shop delivered what the store held before this grant was known: what it left waiting goes now.
  shop.DeliverPendingPurchases();
}

void MiniGameSystem::RegisterEndlessScreens() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  for (int package = 43; package <= 45; ++package)
    root->ShopSystem().RegisterPackageScreen(package, [](int location, std::function<void()> onClose, int) {
      GameRoot* r = GameRoot::GetInstance();
      if (!r) {
        // The caller still gets its close callback when no page can open, so whatever waits on it
        // goes on.
        if (onClose) onClose();
        return;
      }
      r->UISystem().OpenUI<PagePackageMinigameEndless>(
          [location](PagePackageMinigameEndless* page) { page->Init(location); }, std::move(onClose));
    });
}

}  // namespace Kestrune
