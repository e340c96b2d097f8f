/*
 * Picks one box to offer and shows the button with its icon, or hides it. Subscribe gathers the
 * boxes of the current stage into boxState and listens to their counts and to the advert counters.
 * A change goes through SetOrder, which ranks one box, then Sort, which picks the best record,
 * then Cover, which updates the object. AdsStep does the same for the free box and sets a timer
 * for the end of its cooldown. target_ points into boxState, so it has to be null before that map
 * is emptied.
 */
#include "ui/HudBoxButton.h"

#include <algorithm>

#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Image.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/DailyAdsData.h"
#include "player/ItemData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudBoxButton);
ENGINE_DEFINE_FIELDS(HudBoxButton) { fields.Add("iconImg", &HudBoxButton::iconImg); }

namespace {
// The free box of the main shop.
constexpr int kFreeBoxShopRow = 7;

const Box_RatioData* BoxRow(int boxIdx) {
  Tables* tables = Tables::Instance();
  auto* table = tables ? tables->GetTable<Box_Ratio>() : nullptr;
  return table ? table->GetData(boxIdx) : nullptr;
}

// Returns the first stack with this index, or null. A stack that is found may still hold zero
// boxes, which is why SetOrder checks the count as well.
std::shared_ptr<ItemData> OwnedBox(UserDataSystem& user, int boxIdx) {
  for (const auto& item : user.BoxData)
    if (item && item->ItemIdx == boxIdx) return item;
  return nullptr;
}
}  // namespace

void HudBoxButton::Clear() {
  isActive_ = false;
  target_ = nullptr;
  disposable.Clear();
  if (adsCoolTimeDisposable) adsCoolTimeDisposable->Clear();
}

void HudBoxButton::Subscribe() {
  // Makes a repeated call harmless: the old subscriptions go before new ones are added, and
  // target_ is null before boxState is cleared further down.
  Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<HudBoxButton> self(this);
  ContentsOpenSystem& contents = root->ContentsOpenSystem();
  if (!contents.IsBoxOpen()) {
    // While boxes are locked the only subscription is the one that runs this method again on
    // opening; the button stays hidden until then.
    contents.Subscribe(
        ContentsOpenIndex::Box_01,
        [self] {
          if (HudBoxButton* button = self.Get()) button->Subscribe();
        },
        &disposable);
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  ShopSystem& shop = root->ShopSystem();
  if (!shop.NoAds.Value())
    shop.NoAds.AsObservable().Skip(1).Subscribe([self](bool) {
      if (HudBoxButton* button = self.Get()) button->Cover();
    }).AddTo(disposable);

  UserDataSystem& user = root->UserData();
  const int stage = user.mainData ? user.mainData->CurStageIdx : 0;
  stageBoxList.clear();
  Tables* tables = Tables::Instance();
  auto* ratios = tables ? tables->GetTable<Box_Ratio>() : nullptr;
  if (ratios)
    for (const auto& row : ratios->DataList())
      if (row->category() == 0 && row->stage() == stage) stageBoxList.push_back(row->box_index());
  adsData = shop.GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox);

  boxState.clear();
  // Each stage box needs its record before the counts are subscribed, because SetOrder ignores an
  // index that boxState lacks.
  for (int idx : stageBoxList) boxState[idx] = boxData{idx, 0, BoxTypeOrder::None};
  for (int idx : stageBoxList)
    if (auto item = OwnedBox(user, idx)) SubscribeCount(item);
  // A box the player had no stack of above has no count subscription yet; it gets one when its
  // stack is added. Stacks of other stages are ignored.
  user.BoxData.ObserveAdd().Subscribe([self](const engine::ListAddEvent<std::shared_ptr<ItemData>>& e) {
    HudBoxButton* button = self.Get();
    if (!button || !e.value) return;
    const auto& list = button->stageBoxList;
    if (std::find(list.begin(), list.end(), e.value->ItemIdx) != list.end()) button->SubscribeCount(e.value);
  }).AddTo(disposable);

  auto* shopRows = tables ? tables->GetTable<Shop_Data>() : nullptr;
  const Shop_DataData* freeRow = shopRows ? shopRows->GetData(kFreeBoxShopRow) : nullptr;
  if (!freeRow || !ratios) return;
  const Box_RatioData* freeBox = nullptr;
  // The shop row names a box type; the box itself is the first row of that type for the current
  // stage.
  for (const auto& row : ratios->DataList())
    if (row->box_type() == freeRow->reward_index() && row->stage() == stage) {
      freeBox = row.get();
      break;
    }
  if (!freeBox) return;
  // Set before the counters are subscribed, since AdsStep passes it to SetOrder.
  freeBoxId_ = freeBox->box_index();
  if (!adsData) return;
  auto ads = [self](int) {
    if (HudBoxButton* button = self.Get()) button->AdsStep();
  };
  adsData->curCount.Subscribe(ads).AddTo(disposable);
  adsData->freeCount.Subscribe(ads).AddTo(disposable);
}

void HudBoxButton::SubscribeCount(const std::shared_ptr<ItemData>& item) {
  engine::Ref<HudBoxButton> self(this);
  const int idx = item->ItemIdx;
  item->CountProperty.Subscribe([self, idx](int) {
    if (HudBoxButton* button = self.Get()) button->SetOrder(idx);
  }).AddTo(disposable);
}

void HudBoxButton::SetOrder(int boxIdx) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::EnableAdsBox, -1);
  auto it = boxState.find(boxIdx);
  if (it == boxState.end()) return;
  boxData& record = it->second;
  // Ranks from scratch in steps: an owned stack gives Item, a free opening overrides that, and an
  // advert counts only if nothing else does. With two owned boxes and a free opening the result is
  // Free; with two owned and only an advert left it stays Item. During the cooldown neither Free
  // nor Ads applies.
  record.order = BoxTypeOrder::None;
  if (auto item = OwnedBox(root->UserData(), boxIdx); item && item->ItemCount() >= 1) record.order = BoxTypeOrder::Item;
  if (boxIdx == freeBoxId_ && adsData && !adsData->IsCoolTime()) {
    if (adsData->IsFreeCount()) record.order = BoxTypeOrder::Free;
    else if (adsData->IsEnable() && record.order == BoxTypeOrder::None) record.order = BoxTypeOrder::Ads;
  }
  Sort();
}

void HudBoxButton::Sort() {
  target_ = nullptr;
  // A smaller enum value wins, then the larger idx. With box 12 and box 14 both Item and box 15
  // Ads, box 14 is chosen.
  for (const auto& [idx, record] : boxState) {
    if (record.order == BoxTypeOrder::None) continue;
    // Free before owned before advert; among equals the higher box.
    if (!target_ || record.order < target_->order || (record.order == target_->order && record.idx > target_->idx))
      target_ = &record;
  }
  Cover();
}

void HudBoxButton::Cover() {
  // The state and visibility are settled before the icon is looked up, so a missing row or sprite
  // leaves the button visible with its earlier picture.
  isActive_ = target_ != nullptr;
  KrUtility::SetActiveCheck(gameObject(), isActive_);
  if (!target_) return;
  const Box_RatioData* row = BoxRow(target_->idx);
  if (!row) return;
  // The format pads the type to two digits: type 3 gives HUD_Icon_Gacha_03.
  const std::string key = engine::CompositeFormatter::Format(IconFormat, row->box_type());
  Config* config = Config::Instance();
  std::shared_ptr<engine::Sprite> sprite = config ? config->GetAtlasImg(IconAtlas, key) : nullptr;
  if (!sprite) {
    engine::Log::Warning("HudBoxButton: no sprite \"{}\" in atlas \"{}\"; the icon stays as it is", key, IconAtlas);
    return;
  }
  if (engine::Image* icon = iconImg.Get()) {
    icon->SetSprite(sprite.get());
    // SetSprite gets a raw pointer, so the button shares ownership of the sprite. The previous one
    // is released only after the image has been switched.
    iconSprite_ = sprite;
  }
}

void HudBoxButton::AdsStep() {
  // Drops the pending timer first, so a counter change during the cooldown replaces it instead of
  // adding a second one.
  if (adsCoolTimeDisposable) adsCoolTimeDisposable->Clear();
  SetOrder(freeBoxId_);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  adsData = root->ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox);
  if (!adsData || !adsData->IsCoolTime()) return;
  if (!adsCoolTimeDisposable) adsCoolTimeDisposable = std::make_unique<engine::SubscriptionGroup>();
  // The extra second puts the next step past the end of the cooldown: 30 seconds left gives 31,
  // and a negative remainder gives 1.
  const int seconds = std::max(0, adsData->GetRemainTime()) + 1;
  engine::Ref<HudBoxButton> self(this);
  engine::FrameTimers::Timer(seconds, engine::FrameTime::Unscaled).Subscribe([self](int64_t) {
    if (HudBoxButton* button = self.Get()) button->AdsStep();
  }).AddTo(*adsCoolTimeDisposable);
}

}  // namespace Kestrune
