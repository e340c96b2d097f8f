/*
 * Follows the stage's fame and turns it into a pass rank, then works out which rank rewards can be
 * claimed. Init picks the stage's rows, starts the rank at 0 and subscribes CalcRank to the fame;
 * while the content is locked it only waits for the opening and then runs again. GetReward hands
 * the reached ranks to ClaimWalk, which moves along the free and the premium track with separate
 * counters kept in the saved record. The position of a row in rankTdList serves as its rank, so
 * the table has to list a stage's ranks from 0 upward without gaps.
 */
#include "progression/PassSystem.h"

#include <algorithm>

#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

namespace {

// A reward type of -1 in a rank row means that this track has nothing at the rank.
constexpr int kNoReward = -1;

// Adds a reward to the list, or to the entry with the same type and index. Money is multiplied by
// the income before it is merged: values 50 and 30 at an income of 200 become one entry of 10000 +
// 6000 = 16000. Other rewards keep their table value.
void AddMerged(std::vector<Config::RewardInfo>& list, int type, int idx, int value, const engine::BigInteger& income) {
  engine::BigInteger amount(value);
  if (type == Config::TypeCurrency && idx == Config::IdMoney) amount = amount * income;
  for (Config::RewardInfo& reward : list)
    if (reward.IsSameKey(type, idx)) {
      reward.value = reward.value + amount;
      return;
    }
  list.emplace_back(type, idx, amount);
}

bool Watched(const PassData& record, int rank) {
  return std::find(record.adsViewRankList.begin(), record.adsViewRankList.end(), rank) != record.adsViewRankList.end();
}

// The watched list is searched by the row's rank_value, so the ranks given to WatchRewardAds must
// use the same numbering.
bool UnwatchedAdRank(const Pass_RankData& row, const PassData& record) {
  return row.is_ad_reward() == 1 && !Watched(record, row.rank_value());
}

}  // namespace

PassSystem::PassSystem() = default;

// Both groups hold callbacks that capture this, so they are cleared before the members go.
PassSystem::~PassSystem() {
  disposables_.Clear();
  openDisposable_.Clear();
}

void PassSystem::Init() {
  disposables_.Clear();
  openDisposable_.Clear();
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  isContentOpen = contents && contents->IsOpen(ContentsOpenIndex::MagicPass);
  if (!isContentOpen) {
    // Kept in its own group, apart from the fame subscription, and cleared at the start of Init so
    // that repeated calls while locked leave only one waiting callback.
    if (contents) contents->Subscribe(ContentsOpenIndex::MagicPass, [this] { Init(); }, &openDisposable_);
    return;
  }
  UserDataSystem* user = GameSystems::Current().UserData;
  StageData* stage = user && user->mainData ? user->mainData->StageData.get() : nullptr;
  userData = stage ? stage->PassData : nullptr;
  rankTdList.clear();
  passMaxRank = 0;
  const Tables* tables = Tables::Instance();
  const Pass_Rank* table = tables ? tables->GetTable<Pass_Rank>() : nullptr;
  if (userData && table)
    for (const auto& row : table->DataList())
      if (row && row->stage() == userData->stage) {
        rankTdList.push_back(row.get());
        passMaxRank = std::max(passMaxRank, row->rank_value());
      }
  if (userData && rankTdList.empty())
    engine::Log::Warning("PassSystem: Pass_Rank has no rows for stage {}; the pass stays at rank 0", userData->stage);
  IsMaxRank = false;
  CurRankTd = rankTdList.empty() ? nullptr : rankTdList.front();
  // The rank must be back at 0 before the fame subscription starts: CalcRank leaves at once when
  // the rank has reached passMaxRank, so a high rank from an earlier stage would freeze the new
  // one. Without rows passMaxRank is 0 and the rank stays at 0 for the same reason.
  rankProp.SetValue(0);
  if (stage)
    stage->FamePoint.AsObservable()
        .Subscribe([this](const int& fame) { CalcRank(fame); })
        .AddTo(disposables_);
  RefreshBadge();
}

// Takes the last row whose rankup_pass_exp the fame has reached and stops at the first one above
// it, so the thresholds must rise along the list. With thresholds 0, 100 and 250, a fame of 180
// gives rank 1. Fame below the first threshold still gives rank 0.
void PassSystem::CalcRank(int fame) {
  if (rankProp.Value() >= passMaxRank) return;
  rankProp.SetValue(0);
  for (size_t i = 0; i < rankTdList.size(); ++i) {
    if (rankTdList[i]->rankup_pass_exp() > fame) break;
    rankProp.SetValue(static_cast<int>(i));
  }
  IsMaxRank = rankProp.Value() >= passMaxRank;
  if (IsMaxRank) rankProp.SetValue(passMaxRank);
  const auto rank = static_cast<size_t>(rankProp.Value());
  // The highest rank comes from rank_value and not from the list's size, so the index is checked
  // before use.
  CurRankTd = rank < rankTdList.size() ? rankTdList[rank] : nullptr;
  RefreshBadge();
}

// Works only on its arguments, so the same walk serves as a preview without save and as a claim
// with it. With rank 1 claimed, rank 4 reached and an unwatched ad at rank 3, the free track
// yields rank 2 and stops, while the premium track goes from its own counter up to rank 4.
std::vector<Config::RewardInfo> PassSystem::ClaimWalk(const std::vector<const Pass_RankData*>& rows, int rank,
                                                      PassData& record, bool noAds, const engine::BigInteger& income,
                                                      bool save) {
  std::vector<Config::RewardInfo> list;
  // With no rows this is -1, and a rank beyond the table ends at the last row.
  const int last = std::min(rank, static_cast<int>(rows.size()) - 1);
  for (int r = record.normalRewardedRank + 1; r <= last; ++r) {
    const Pass_RankData& row = *rows[static_cast<size_t>(r)];
    // A rank without a free reward is walked over: left unrecorded it would count as unclaimed for good.
    if (row.rank_reward_basic_type() != kNoReward) {
      // Leaves before the rank is recorded, so the next claim starts again at this rank once its
      // ad was watched. An ad rank without a free reward doesn't get here and doesn't stop the
      // walk.
      if (!noAds && UnwatchedAdRank(row, record)) break;
      AddMerged(list, row.rank_reward_basic_type(), row.rank_reward_basic_index(), row.rank_reward_basic_value(),
                income);
    }
    if (save) record.normalRewardedRank = r;
  }
  if (record.isPremium)
    for (int r = record.premiumRewardedRank + 1; r <= last; ++r) {
      const Pass_RankData& row = *rows[static_cast<size_t>(r)];
      if (row.rank_reward_premium_type() != kNoReward)
        AddMerged(list, row.rank_reward_premium_type(), row.rank_reward_premium_index(),
                  row.rank_reward_premium_value(), income);
      if (save) record.premiumRewardedRank = r;
    }
  return list;
}

// No value means there was nothing to ask for, while an empty list means a rank is open but the
// walk yielded nothing, for instance because an unwatched ad blocks the next free rank.
std::optional<std::vector<Config::RewardInfo>> PassSystem::GetReward(bool saveRewardStep) {
  if (!HasReward()) return std::nullopt;
  std::vector<Config::RewardInfo> list =
      ClaimWalk(rankTdList, rankProp.Value(), *userData, NoAds(), ProjectUtility::GetAcademyReward(), saveRewardStep);
  RefreshBadge();
  return list;
}

bool PassSystem::NoAds() const {
  // A source set by a caller takes precedence over the shop. Without either, the player counts as
  // not owning the package.
  if (ownsNoAds) return ownsNoAds();
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ShopSystem().IsNoAds();
}

bool PassSystem::CheckAdsHurdle() const {
  if (!userData) return false;
  const auto next = static_cast<size_t>(userData->normalRewardedRank + 1);
  // Looks at the rank after the last claimed one, whether or not it is reached yet. The bounds
  // test comes first, because after the final claim there is no next row.
  return next < rankTdList.size() && UnwatchedAdRank(*rankTdList[next], *userData) && !NoAds();
}

// Tells which ad rank is the one to unlock now. With rank 1 claimed and unwatched ads at ranks 3
// and 5, it is true for 3 and false for 5, since 3 still lies in front. Owning no-ads plays no
// part here.
bool PassSystem::CheckCurHurdle(int rank) const {
  if (!userData) return false;
  const int last = std::min(rank, static_cast<int>(rankTdList.size()) - 1);
  for (int r = userData->normalRewardedRank + 1; r <= last; ++r)
    if (UnwatchedAdRank(*rankTdList[static_cast<size_t>(r)], *userData)) return r == rank;
  return false;
}

void PassSystem::WatchRewardAds(int rank) {
  if (userData) userData->adsViewRankList.push_back(rank);
}

bool PassSystem::IsWatchedRewardAds(int rank) const { return userData && Watched(*userData, rank); }

void PassSystem::RefreshBadge() const {
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(GameNotificationSystem::NotificationCategory::EnablePassReward, -1);
}

}  // namespace Kestrune
