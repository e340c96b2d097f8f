/*
 * Runs the object list and the selected object's view for panels whose rooms sell objects.
 * RefreshObject paints the list, RefreshObjectView selects one entry and caches its price and fame
 * hurdle, and OnClickObjUp buys the next level from those cached values before repainting both.
 * The derived panel supplies the objects, curves and texts through virtual calls, and their levels
 * are reached by pointer into the room's data. List entries and room objects are matched by
 * position, so both must keep the same order.
 */
#include "academy/screens/PopupBottomStuffBase.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "academy/screens/ItemStuffList.h"
#include "academy/screens/UpgradeStep.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

// Registers the widget references under their keys. The selection, its price and its hurdle are
// left out, as RefreshObjectView works them out.
ENGINE_DEFINE_FIELDS(PopupBottomStuffBase) {
  fields.Add("rewardText", &PopupBottomStuffBase::rewardText)
      .Add("objItemList", &PopupBottomStuffBase::objItemList)
      .Add("objIcon", &PopupBottomStuffBase::objIcon)
      .Add("objNameText", &PopupBottomStuffBase::objNameText)
      .Add("objDescText", &PopupBottomStuffBase::objDescText)
      .Add("objCurRewardText", &PopupBottomStuffBase::objCurRewardText)
      .Add("objPlusRewardText", &PopupBottomStuffBase::objPlusRewardText)
      .Add("objUpBtn", &PopupBottomStuffBase::objUpBtn)
      .Add("objUpDisableBtn", &PopupBottomStuffBase::objUpDisableBtn)
      .Add("objUnlockBtn", &PopupBottomStuffBase::objUnlockBtn)
      .Add("objUnlockDisableBtn", &PopupBottomStuffBase::objUnlockDisableBtn)
      .Add("objNextBtn", &PopupBottomStuffBase::objNextBtn)
      .Add("objPriceText", &PopupBottomStuffBase::objPriceText)
      .Add("objNeedFame", &PopupBottomStuffBase::objNeedFame)
      .Add("objNeedFameText", &PopupBottomStuffBase::objNeedFameText)
      .Add("objNotEnoughFame", &PopupBottomStuffBase::objNotEnoughFame)
      .Add("objNotEnoughFameText", &PopupBottomStuffBase::objNotEnoughFameText);
}

namespace {

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

// Null without a GameRoot or main data, and also when the main data holds no stage, so callers
// have to test it.
StageData* PopupBottomStuffBase::Stage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

// Counts as 0 without a stage, so a positive price then shows as not affordable.
engine::BigInteger PopupBottomStuffBase::StageMoney() {
  const StageData* stage = Stage();
  return stage ? stage->Money.Value() : engine::BigInteger(0);
}

int PopupBottomStuffBase::CurStageIdx() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : -1;
}

void PopupBottomStuffBase::WarnOnce(const std::string& message) {
  // insert reports whether the text was new. Messages are compared whole, so the same problem on
  // another object or stage is told separately.
  if (warned_.insert(message).second) engine::Log::Warning("{}: {}", TypeName(), message);
}

void PopupBottomStuffBase::Awake() {
  PopupBottomBase::Awake();
  engine::Ref<PopupBottomStuffBase> self(this);
  // One handler serves the unlock and level-up buttons and their twins. OnClickObjUp tells the
  // cases apart by the object's level, not by the button tapped.
  auto up = [self] {
    if (PopupBottomStuffBase* panel = self.Get()) panel->OnClickObjUp();
  };
  if (ButtonPressed* button = objUpBtn.Get()) button->OnPressed.AddListener(up);
  for (engine::Button* button : {objUpDisableBtn.Get(), objUnlockBtn.Get(), objUnlockDisableBtn.Get()})
    if (button) button->onClick().AddListener(up);
  if (engine::Button* next = objNextBtn.Get())
    next->onClick().AddListener([self] {
      if (PopupBottomStuffBase* panel = self.Get()) panel->OnClickObjNext();
    });
}

// ---- Buttons and their disabled-look twins

void PopupBottomStuffBase::SetAffordable(engine::Button* button, engine::Button* twin, bool value) {
  if (button) button->SetInteractable(value);
  // The twin appears just when the button is active and the price is not covered. For a button
  // hidden by Show it stays off even if the money is short, so Show has to run first.
  KrUtility::SetActiveCheck(twin, button && button->gameObject()->activeSelf() && !value);
}

void PopupBottomStuffBase::SetAffordable(ButtonPressed* button, engine::Button* twin, bool value) {
  if (button) button->SetInteractable(value);
  KrUtility::SetActiveCheck(twin, button && button->gameObject()->activeSelf() && !value);
}

// A hidden button takes its twin along; a shown one leaves the twin to the money.
void PopupBottomStuffBase::Show(engine::Button* button, engine::Button* twin, bool shown) {
  // Showing the button leaves the twin as it was; a SetAffordable call has to follow to settle it.
  KrUtility::SetActiveCheck(button, shown);
  if (!shown) KrUtility::SetActiveCheck(twin, false);
}

void PopupBottomStuffBase::Show(ButtonPressed* button, engine::Button* twin, bool shown) {
  KrUtility::SetActiveCheck(button, shown);
  if (!shown) KrUtility::SetActiveCheck(twin, false);
}

// ---- The object section

int PopupBottomStuffBase::StuffMaxLevel(int objIdx) {
  // A maximum of 0 or -1 would make a locked object count as finished and impossible to buy.
  // Counting it as 1 still allows the unlock.
  const int max = StuffMaxLevelRaw(objIdx);
  if (max >= 1) return max;
  WarnOnce("object " + std::to_string(objIdx) + " of room " + std::to_string(RoomIdx()) + " on stage " +
           std::to_string(CurStageIdx()) + " has max_level " + std::to_string(max) + "; counted as 1");
  return 1;
}

// Needs the room data in place, as the object list is read from it. Calling it again replaces the
// entries' click actions.
void PopupBottomStuffBase::InitObjects() {
  RefreshTotalReward();
  RefreshObject();
  const std::vector<Stuff> stuffs = Stuffs();
  engine::Ref<PopupBottomStuffBase> self(this);
  for (size_t j = 0; j < objItemList.size(); ++j) {
    ItemStuffList* item = objItemList[j].Get();
    if (!item || j >= stuffs.size()) continue;
    // The tap handler keeps the position in the list, while the badge below gets the object's
    // Index; the two need not be equal.
    const int position = static_cast<int>(j);
    item->actionOnClick = [self, position] {
      if (PopupBottomStuffBase* panel = self.Get()) panel->RefreshObjectView(position);
    };
    item->Set(BadgeCategory(), RoomIdx(), stuffs[j].Index);
  }
  if (stuffs.size() > objItemList.size())
    WarnOnce("room " + std::to_string(RoomIdx()) + " has " + std::to_string(stuffs.size()) + " objects, the template " +
             std::to_string(objItemList.size()) + " entries; the extra objects are not shown");
  // Selects the first object, which also computes the price and hurdle a purchase needs.
  RefreshObjectView(0);
}

void PopupBottomStuffBase::RefreshTotalReward() {
  SetText(rewardText, KrUtility::CalculateMoneyToShortString(TotalReward()));
}

// Repaints the whole list, because one purchase changes both the bought entry and the one offered
// next.
void PopupBottomStuffBase::RefreshObject() {
  const std::vector<Stuff> stuffs = Stuffs();
  const int next = NextLockObject();
  for (size_t i = 0; i < objItemList.size(); ++i) {
    ItemStuffList* item = objItemList[i].Get();
    if (!item) continue;
    // The panel indexes its entries and the room's objects alike: an entry past the objects has nothing to show.
    const bool shown = i < stuffs.size() && stuffs[i].Level;
    KrUtility::SetActiveCheck(item->gameObject(), shown);
    if (!shown) continue;
    const int position = static_cast<int>(i);
    const int level = stuffs[i].Level->Value();
    item->Set(IconKey(position, level));
    // With next at 2, positions 0 and 1 are unlocked, position 2 is locked but marked as the next
    // to buy, and position 3 is plainly locked. Unlock is also told whether the object has reached
    // its maximum.
    if (position < next)
      item->Unlock(level >= StuffMaxLevel(stuffs[i].Index));
    else
      item->Lock(position == next);
  }
}

// Also used to repaint the current selection after a purchase, so it has to work when index equals
// curObjIndex.
void PopupBottomStuffBase::RefreshObjectView(int index) {
  const std::vector<Stuff> stuffs = Stuffs();
  const int count = static_cast<int>(std::min(stuffs.size(), objItemList.size()));
  // An index without an entry or a level leaves the earlier selection, price and hurdle as they
  // were.
  if (index < 0 || index >= count || !stuffs[static_cast<size_t>(index)].Level) return;
  // Deselecting before selecting matters when both are the same entry: the other way round it
  // would end up unselected.
  if (curObjIndex >= 0 && curObjIndex < static_cast<int>(objItemList.size()))
    if (ItemStuffList* before = objItemList[static_cast<size_t>(curObjIndex)].Get()) before->Select(false);
  curObjIndex = index;
  if (ItemStuffList* now = objItemList[static_cast<size_t>(index)].Get()) now->Select(true);

  const Stuff& stuff = stuffs[static_cast<size_t>(index)];
  const int level = stuff.Level->Value();
  // Cached for OnChangeMoney and OnClickObjUp, so the price charged is the one shown here.
  objPrice = StuffPrice(stuff.Index, level);
  for (const engine::Ref<engine::Text>& text : objPriceText) SetText(text, KrUtility::CalculateMoneyToString(objPrice));

  // Stored before ShowHurdle, which reads curObjFame.
  curObjFame = StuffHurdle(stuff.Index, level);
  ShowHurdle();

  const int max = StuffMaxLevel(stuff.Index);
  isMaxCurObj = level >= max;
  // With a maximum of 5, level 0 shows the unlock button, level 3 the level-up button and level 5
  // neither. At level 5 the next button takes their place, except on the last entry of the list.
  KrUtility::SetActiveCheck(objUnlockBtn, level < 1);
  // The unlock twin is hidden by hand once the object is bought; while it is not, the money test
  // at the end decides.
  if (level >= 1) KrUtility::SetActiveCheck(objUnlockDisableBtn, false);
  Show(objUpBtn.Get(), objUpDisableBtn.Get(), !isMaxCurObj && level > 0);
  KrUtility::SetActiveCheck(objNextBtn, isMaxCurObj && index < static_cast<int>(objItemList.size()) - 1);

  if (engine::Image* icon = objIcon.Get()) {
    Config* config = Config::Instance();
    // If the config or the sprite is missing, the icon keeps the picture it had.
    if (auto sprite = config ? config->GetAtlasImg(ItemStuffList::IconAtlas, IconKey(index, level)) : nullptr)
      icon->SetSprite(sprite.get());
  }
  // Both start empty, so a missing row clears the previous object's name and text.
  std::string name;
  std::string desc;
  if (!StuffTexts(stuff.Index, level, name, desc))
    WarnOnce("object " + std::to_string(stuff.Index) + " of room " + std::to_string(RoomIdx()) + " on stage " +
             std::to_string(CurStageIdx()) + " has no upgrade row; name and text left empty");
  SetText(objNameText, std::move(name));
  SetText(objDescText, std::move(desc));

  const engine::BigInteger cur = StuffReward(stuff.Index, level);
  // With a reward of 100 now and 130 at the next level the gain is 30. A next value below the
  // current one gives a negative gain, and the text is then left empty.
  const engine::BigInteger gain = StuffReward(stuff.Index, level + 1) - cur;
  SetText(objCurRewardText, KrUtility::CalculateMoneyToShortString(cur));
  SetText(objPlusRewardText,
          gain < engine::BigInteger(0)
              ? std::string()
              : LocalizeExtension::GetFormat(Config::Localize(), "str_plus", KrUtility::CalculateMoneyToShortString(gain)));
  // Runs last, because it needs the new objPrice and the visibility set above.
  OnChangeMoney(StageMoney());
}

// Shows at most one of the two hurdle marks. A hurdle of 0 hides both, though the texts are still
// written.
void PopupBottomStuffBase::ShowHurdle() {
  const bool enough = UpgradeStep::HasFame(curObjFame);
  KrUtility::SetActiveCheck(objNeedFame, enough && curObjFame > 0);
  KrUtility::SetActiveCheck(objNotEnoughFame, !enough && curObjFame > 0);
  SetText(objNeedFameText, std::to_string(curObjFame));
  SetText(objNotEnoughFameText, std::to_string(curObjFame));
}

void PopupBottomStuffBase::RefreshFame(int) {
  const engine::GameObject* notEnough = objNotEnoughFame.Get();
  // Acts only while the "not enough" mark is showing, and tests the fame through HasFame, not the
  // value passed in.
  if (notEnough && notEnough->activeSelf()) ShowHurdle();
}

void PopupBottomStuffBase::OnChangeMoney(const engine::BigInteger&) {
  // The stage's money as it stands: a notification may come from a setter that has not finished.
  const engine::BigInteger money = StageMoney();
  const bool object = money >= objPrice;
  SetAffordable(objUpBtn.Get(), objUpDisableBtn.Get(), object);
  SetAffordable(objUnlockBtn.Get(), objUnlockDisableBtn.Get(), object);
  // The derived panel gets the money read here, so its buttons and the object's are judged by the
  // same amount.
  OnChangeMoneyMore(money);
  UpgradeStep::UpdateBadge(BadgeCategory());
}

void PopupBottomStuffBase::OnClickObjUp() {
  const std::vector<Stuff> stuffs = Stuffs();
  if (curObjIndex < 0 || curObjIndex >= static_cast<int>(stuffs.size())) return;
  // A copy of the entry, but its Level still points at the room's data, so SetValue below changes
  // the real level.
  const Stuff stuff = stuffs[static_cast<size_t>(curObjIndex)];
  if (!stuff.Level) return;
  const int level = stuff.Level->Value();
  // The curve still prices the maximum level: the maximum itself ends the upgrades.
  if (level >= StuffMaxLevel(stuff.Index)) return;
  // A copy, because RefreshObjectView further down replaces objPrice with the next level's price.
  const engine::BigInteger price = objPrice;
  // The order decides which check answers first: a missing price, then the money, then the fame.
  // Nothing is spent unless all three pass.
  if (!UpgradeStep::HasPrice(price) || !UpgradeStep::CheckMoney(price) || !UpgradeStep::CheckFame(curObjFame)) return;
  UpgradeStep::Pay(price);
  // The fame is asked for with the level before the purchase, so this has to stay ahead of
  // SetValue.
  UpgradeStep::GainFame(StuffFame(stuff.Index, level), objUpBtn ? objUpBtn->transform() : nullptr);
  if (ItemStuffList* item = objItemList[static_cast<size_t>(curObjIndex)].Get()) item->ShowEffect(level < 1);
  const Config::FacilityType type = MissionFacility();
  // The first purchase is treated as an opening, with its own sound and, on stage 1, an analytics
  // event. Later ones are logged as upgrades with the level reached.
  if (level < 1) {
    if (CurStageIdx() == 1) {
      const StageData* stage = Stage();
      // "lv" carries the stage's fame points and "cnt" the object's position in the list, counted
      // from 0.
      KrAnalyticsProp::AllEvent(IngameEventType::None, "m_supply_buy",
                                {KrParameter("stage", static_cast<int64_t>(stage ? stage->StageIdx : 0)),
                                 KrParameter("lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0)),
                                 KrParameter("type", static_cast<int64_t>(type)),
                                 KrParameter("idx", static_cast<int64_t>(RoomIdx())),
                                 KrParameter("cnt", static_cast<int64_t>(curObjIndex))});
    }
    UpgradeStep::FillPiggy();
    UpgradeStep::PlayOpenSound();
  } else {
    UpgradeStep::LogUpgrade(type, RoomIdx(), level + 1, stuff.Index);
  }
  // Has to come before the refreshes below: they read the level again, and the total is computed
  // from it.
  stuff.Level->SetValue(level + 1);
  // Must precede RefreshTotalReward, which shows the total as TotalReward returns it.
  RecalculateTotalReward();
  RefreshObject();
  // Loads the next level's price and hurdle; without it a second tap would pay the old price
  // again.
  RefreshObjectView(curObjIndex);
  RefreshTotalReward();
  OnChangeMoney(StageMoney());
  UpgradeStep::UpdateBadge(BadgeCategory());
  UpgradeStep::CountForMinigame();
}

void PopupBottomStuffBase::OnClickObjNext() {
  const int last = static_cast<int>(objItemList.size()) - 1;
  // On the last of four entries 3 + 1 is clamped back to 3, so the selection stays. An empty list
  // gives index 0, which RefreshObjectView turns down.
  RefreshObjectView(std::clamp(curObjIndex + 1, 0, std::max(last, 0)));
}

engine::Transform* PopupBottomStuffBase::GetObjTrans(int objIdx) const {
  const std::vector<Stuff> stuffs = Stuffs();
  // Stays 0 when no object matches, so the first entry's transform is returned. The result is null
  // if the list is empty or that entry is not set.
  size_t at = 0;
  for (size_t i = 0; i < stuffs.size() && i < objItemList.size(); ++i)
    if (stuffs[i].Index == objIdx) {
      at = i;
      break;
    }
  const ItemStuffList* item = at < objItemList.size() ? objItemList[at].Get() : nullptr;
  return item ? item->transform() : nullptr;
}

}  // namespace Kestrune
