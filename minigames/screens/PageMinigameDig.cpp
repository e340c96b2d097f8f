/*
 * Runs one digging board from the saved record: it builds the field, opens the clicked cell, and
 * judges whether that cell completed a buried item. SetFirst draws everything from the record and
 * is run at each show and again after a clear. A click goes through OnClickBox to CheckAnswer,
 * which settles counts, rewards and the save before any animation starts. A find then travels
 * through FlyFound and Landed, and a cleared level goes on through PlayClear and CompleteLevelUp
 * back to SetFirst. The two picture maps and findList, all keyed by item index, tie the record to
 * what is on screen.
 */
#include "minigames/screens/PageMinigameDig.h"

#include <algorithm>
#include <string>

#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/Define.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemDigBox.h"
#include "minigames/screens/ItemDigMap.h"
#include "minigames/screens/MiniGameLevelHeader.h"
#include "minigames/screens/PopupHelpinfoMinigameDig.h"
#include "minigames/screens/PopupMinigameAllClear.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/DigTwinkleEffect.h"
#include "ui/FingerEffect.h"
#include "ui/ImageEffect.h"
#include "ui/ItemCardTotal.h"
#include "ui/ItemToolTip.h"
#include "ui/PopupGetReward.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMinigameDig);
ENGINE_DEFINE_FIELDS(PageMinigameDig) {
  fields.Add("catAnim", &PageMinigameDig::catAnim)
      .Add("catBtn", &PageMinigameDig::catBtn)
      .Add("curLevelText", &PageMinigameDig::curLevelText)
      .Add("nextRewardTooltip", &PageMinigameDig::nextRewardTooltip)
      .Add("nextRewardList", &PageMinigameDig::nextRewardList)
      .Add("lostList", &PageMinigameDig::lostList)
      .Add("mapList", &PageMinigameDig::mapList)
      .Add("rewardImgList", &PageMinigameDig::rewardImgList);
}

namespace {

// Null without a game root, so callers test the result before they look up a row.
const Minigame_Digkey* DigTable() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Minigame_Digkey>() : nullptr;
}

// A cell outside the opened map, or in a row without a value, reads as not dug. A caller that goes
// on to write to the cell has to check the bounds itself.
bool Dug(const MiniGameDigData& dig, int x, int y) {
  if (y < 0 || y >= static_cast<int>(dig.Openedmap.size()) || !dig.Openedmap[y].Value) return false;
  const std::vector<bool>& row = *dig.Openedmap[y].Value;
  return x >= 0 && x < static_cast<int>(row.size()) && row[x];
}

// Outside the map this gives 0, the same value as ground with nothing buried in it, so SetMap
// skips both in one test.
int Cell(const MiniGameDigData& dig, int x, int y) {
  if (y < 0 || y >= static_cast<int>(dig.Map.size()) || !dig.Map[y].Value) return 0;
  const std::vector<int>& row = *dig.Map[y].Value;
  return x >= 0 && x < static_cast<int>(row.size()) ? row[x] : 0;
}

// An item's footprint (w, h); (0, 0) without its row.
std::pair<int, int> ItemSize(const Minigame_Digkey_item* items, int index) {
  const Minigame_Digkey_itemData* item = items ? items->GetData(index) : nullptr;
  if (!item || item->size().size() < 2) return {0, 0};
  return {item->size()[0], item->size()[1]};
}

}  // namespace

const Minigame_Digkey_item* PageMinigameDig::itemTable() const {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Minigame_Digkey_item>() : nullptr;
}

// ---- Creation and show

void PageMinigameDig::Awake() {
  PageMinigameBase::Awake();
  // The callbacks hold a Ref and test it on each call instead of capturing this, so a click that
  // comes after the page is gone does nothing.
  engine::Ref<PageMinigameDig> self(this);
  for (const auto& map : mapList)
    if (ItemDigMap* m = map.Get())
      m->SetClickEvent([self](int x, int y) {
        if (PageMinigameDig* page = self.Get()) page->OnClickBox(x, y);
      });
  if (engine::Button* cat = catBtn.Get())
    cat->onClick().AddListener([self] {
      if (PageMinigameDig* page = self.Get()) page->OnClickCat();
    });
  // The last row of the table stands for the end of the whole event: its rewards fill the tooltip
  // and its step becomes lastStep. This relies on the rows being in playing order, and it is done
  // on creation because the first show already draws the step bar.
  const Minigame_Digkey* table = DigTable();
  if (table && !table->DataList().empty()) {
    const Minigame_DigkeyData& last = *table->DataList().back();
    if (ItemToolTip* tip = toolTip.Get()) tip->Set(MiniGameLevelHeader::StepRewards(last));
    lastStep = last.minigame_step();
  }
}

void PageMinigameDig::OnEnable() {
  MiniGameData* data = Record();
  userData = data ? data->Digdata.get() : nullptr;
  // Both thresholds are read afresh at each show and must be in place before play starts, since
  // CanShowHint and the shop prompt compare against them.
  minigame_digkey_hint_open = DefineInt("PageMinigameDig", "minigame_digkey_hint_open");
  minigame_digkey_fail_shop_open = DefineInt("PageMinigameDig", "minigame_digkey_fail_shop_open");
  PageMinigameBase::OnEnable();
  SetFirst();
}

void PageMinigameDig::OnDisable() {
  // A clear waiting for its animation was already paid and saved; the next show builds the next level.
  levelUpPending_ = false;
  // With these two emptied, a clear that was cut short leaves no popup to show and no reason to
  // close the page the next time it opens.
  clearedRewards_.clear();
  clearedAll_ = false;
  Clear();
  PageMinigameBase::OnDisable();
}

void PageMinigameDig::OnDestroy() {
  Clear();
  PageMinigameBase::OnDestroy();
}

// Draws the level the record stands at. SetDigData has to come before anything reads Map or looks
// up the row, as the steps below take the field, the step and the level from the record.
void PageMinigameDig::SetFirst() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data) return;
  userData = data->Digdata.get();
  sprites_.clear();
  root->MiniGameSystem().SetDigData();
  // GetRewardImg takes an inactive picture to be free, so hiding them all hands the whole pool
  // back for the new field.
  for (const auto& image : rewardImgList) KrUtility::SetActiveCheck(image, false);
  const Minigame_Digkey* table = DigTable();
  // If the step and level have no row, the method stops here: nothing is drawn and the touch lock
  // is not lifted. CheckLevelReward then hides the page when the last level was cleared.
  curTd = table ? table->GetData({userData->Step, userData->Level}) : nullptr;
  if (!curTd) return;
  const int n = static_cast<int>(userData->Map.size());
  curMap = nullptr;
  for (const auto& map : mapList) {
    ItemDigMap* m = map.Get();
    if (!m) continue;
    // The first layout whose side matches is used, and the test on curMap keeps a second one of
    // the same size hidden. With sides 5, 6, 6 and a field of 6, the middle layout is shown alone.
    const bool mine = m->mapSize == n && !curMap;
    m->gameObject()->SetActive(mine);
    if (mine) curMap = m;
  }
  if (!curMap) {
    engine::Log::Error("PageMinigameDig: the page has no field layout of size {}", n);
    return;
  }
  // The order matters: SetMap and SetLost fill the two picture maps, SetLost empties findList, and
  // RefreshLost then rebuilds that list from the dug cells. That is how a half-dug field comes
  // back with its found items marked.
  SetMap();
  SetLost();
  RefreshLost();
  const MiniGameLevelHeader::Header header = MiniGameLevelHeader::Build(*table, userData->Step, userData->Level);
  if (engine::Text* text = curLevelText.Get()) text->SetText(header.levelLine);
  if (ItemToolTip* tip = nextRewardTooltip.Get()) tip->SetCustom(header.nextLine);
  MiniGameLevelHeader::FillCards(nextRewardList, header.nextRewards);
  SetStep(userData->Step);
  // Lifted last, once the new field is complete. For a cleared level this is what ends the lock
  // that CheckAnswer took.
  SetTouchLock(false);
}

void PageMinigameDig::SetMap() {
  if (!curMap || !userData) return;
  // The number of rows serves as both height and width, so the field must be square.
  const int n = static_cast<int>(userData->Map.size());
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (ItemDigBox* box = curMap->GetBox(x, y)) box->gameObject()->SetActive(!Dug(*userData, x, y));
  rewardImgDict.clear();
  const Minigame_Digkey_item* items = itemTable();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int index = Cell(*userData, x, y);
      // The scan runs row by row, so the first cell met of an item is its top left one, and the
      // dictionary makes the others be skipped. An item 3 on (2,1), (3,1), (2,2) and (3,2) gets
      // one picture, placed from (2,1).
      if (index == 0 || rewardImgDict.count(index)) continue;
      engine::Image* picture = GetRewardImg();
      engine::RectTransform* cell = curMap->GetBoxRt(x, y);
      if (!picture || !cell) continue;
      auto sprite = GetItemSprite(index);
      picture->SetSprite(sprite.get());
      const auto [w, h] = ItemSize(items, index);
      auto* rt = static_cast<engine::RectTransform*>(picture->transform());
      // Laid over its w x h cells from its first cell, then kept there under the item layer, below the earth.
      rt->SetParent(cell, false);
      // The picture is sized in cells while it is still a child of the cell: an item of 2 by 3
      // over cells of 80 by 80 becomes 160 by 240.
      rt->SetSizeDelta({cell->rect().width * static_cast<float>(w), cell->rect().height * static_cast<float>(h)});
      rt->SetAnchoredPosition({0, 0});
      rt->SetParent(curMap->itemLayer.Get(), true);
      rewardImgDict[index] = picture;
    }
}

// The picture returned is already active, and that is what marks it as taken: a second call passes
// over it and finds another. Null comes back when there is nothing to copy or the copy has no
// image.
engine::Image* PageMinigameDig::GetRewardImg() {
  for (const auto& image : rewardImgList)
    if (engine::Image* i = image.Get(); i && !i->gameObject()->activeSelf()) {
      i->gameObject()->SetActive(true);
      return i;
    }
  engine::Image* first = rewardImgList.empty() ? nullptr : rewardImgList.front().Get();
  if (!first) {
    engine::Log::Error("PageMinigameDig: the page has no item picture to copy");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(first->gameObject(), first->transform()->parent());
  engine::Image* image = copy ? copy->GetComponent<engine::Image>() : nullptr;
  if (!image) return nullptr;
  // The copy joins the pool, so the next SetFirst hides it with the others and later fields reuse
  // it instead of copying again.
  rewardImgList.emplace_back(image);
  copy->SetActive(true);
  return image;
}

std::shared_ptr<engine::Sprite> PageMinigameDig::GetItemSprite(int index) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return nullptr;
  // The index is padded to two digits: 7 asks for the name ending in _07 and 12 for the one ending
  // in _12.
  auto sprite = root->MiniGameSystem().GetSprite(
      engine::CompositeFormatter::Format("UI_Page_Minigame_DigkeyStuff_{0:D2}", index));
  // The images point at their sprites; the page keeps them alive.
  if (sprite) sprites_.push_back(sprite);
  return sprite;
}

// Lays out one silhouette per entry of the level's row. Since findList is emptied as well,
// RefreshLost must follow before the marks are right. The map is keyed by item index, so an index
// listed twice would keep its last silhouette.
void PageMinigameDig::SetLost() {
  lostImgDict.clear();
  findList.clear();
  if (!curTd) return;
  const std::vector<int>& items = curTd->dig_item_index();
  ProjectUtility::CheckItemSize(lostList, static_cast<int>(items.size()));
  for (size_t i = 0; i < items.size() && i < lostList.size(); ++i)
    if (engine::Image* silhouette = lostList[i].Get()) {
      auto sprite = GetItemSprite(items[i]);
      silhouette->SetSprite(sprite.get());
      lostImgDict[items[i]] = silhouette;
    }
}

// Adds to findList the items whose dug cells now cover their whole footprint. Nothing is removed,
// and an item already listed is not added again, so the newest find stands at the back. When the
// list is rebuilt from empty, the order follows the item index instead.
void PageMinigameDig::CalculateLost() {
  if (!userData) return;
  const Minigame_Digkey_item* items = itemTable();
  for (const auto& [index, image] : lostImgDict) {
    const auto [w, h] = ItemSize(items, index);
    int dug = 0;
    for (size_t y = 0; y < userData->Map.size(); ++y)
      for (size_t x = 0; userData->Map[y].Value && x < userData->Map[y].Value->size(); ++x)
        if ((*userData->Map[y].Value)[x] == index && Dug(*userData, static_cast<int>(x), static_cast<int>(y))) ++dug;
    // For an item of 2 by 3, five dug cells leave 6 - 5 = 1 and it stays hidden; the sixth brings
    // the difference to 0 and it counts as found.
    if (w * h - dug == 0 && std::find(findList.begin(), findList.end(), index) == findList.end())
      findList.push_back(index);
  }
}

// Brings both sets of pictures in line with findList: a found item's silhouette takes the full
// colour while its picture in the ground is hidden, as it now belongs to the silhouette row.
void PageMinigameDig::RefreshLost() {
  CalculateLost();
  Config* config = Config::Instance();
  for (const auto& [index, image] : lostImgDict) {
    const bool found = std::find(findList.begin(), findList.end(), index) != findList.end();
    if (config && image) image->SetColor(config->GetImageColor(found ? "BgColor_RealWhite" : "BgColor_BlackAlpha"));
  }
  for (const auto& [index, image] : rewardImgDict) {
    const bool found = std::find(findList.begin(), findList.end(), index) != findList.end();
    if (image) image->gameObject()->SetActive(!found);
  }
}

// ---- A dig

void PageMinigameDig::OnClickBox(int x, int y) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || !curMap || Dug(*userData, x, y)) return;
  // Dug answers false beyond the map's edge too, so the upper bounds are tested here before the
  // cell is written.
  if (y >= static_cast<int>(userData->Openedmap.size()) || !userData->Openedmap[y].Value ||
      x >= static_cast<int>(userData->Openedmap[y].Value->size()))
    return;
  // Sent while the record still names the level being played; a clear inside CheckAnswer moves the
  // step and level on.
  root->MiniGameSystem().SendMiniGamePlay(userData->Step, userData->Level);
  (*userData->Openedmap[y].Value)[x] = true;
  curMap->OpenBox(x, y);
  // The hinted cell is forgotten once it is dug, so ShowHint picks a new one. A hint at (3,1)
  // survives digs elsewhere.
  if (userData->Hint.size() == 2 && userData->Hint[0] == x && userData->Hint[1] == y) userData->Hint.clear();
  CheckAnswer();
}

// Compares the length of findList before and after a recount to tell a find from a miss. One dig
// opens one cell, which holds one item index, so at most one item can join and the back of the
// list is the new one.
void PageMinigameDig::CheckAnswer() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data || !userData) return;
  MiniGameSystem& minigames = root->MiniGameSystem();
  const size_t before = findList.size();
  CalculateLost();
  if (findList.size() > before) {
    data->Failcount = 0;
    // Held through the flight. Landed lifts it when items are still buried; after a clear it stays
    // on until SetFirst has built the next field.
    SetTouchLock(true);
    const int item = findList.back();
    const bool cleared = minigames.CheckDigAnswer();
    if (cleared) {
      // The clear pays and is saved now: a page closed during the flight or the mascot loses nothing, and a
      // reopened page pays nothing twice.
      const Minigame_Digkey* table = DigTable();
      // The row must be read before ClearDigData, which moves the record on. The same lookup
      // afterwards asks a different question: no row at the new place means the table is finished.
      const Minigame_DigkeyData* row = table ? table->GetData({userData->Step, userData->Level}) : nullptr;
      clearedRewards_ = row ? MiniGameLevelHeader::StepRewards(*row) : std::vector<Config::RewardInfo>{};
      minigames.ClearDigData();
      clearedAll_ = !table || !table->GetData({userData->Step, userData->Level});
      if (!clearedRewards_.empty())
        PopupGetReward::GrantAll(clearedRewards_, Config::GemLogPlace::minigame, "PageMinigameDig");
      // A clear is counted here, unless it was the last one. A find that leaves items buried is
      // counted in Landed instead, and a miss further down, so no dig is counted twice.
      if (!clearedAll_) data->Playcount.SetValue(data->Playcount.Value() + 1);
    }
    root->UserData().Save(false);
    FlyFound(item, cleared);
    return;
  }
  // A miss takes no touch lock and waits for no animation, so the next cell can be dug at once.
  data->Playcount.SetValue(data->Playcount.Value() + 1);
  minigames.AddFailCount();
  root->UserData().Save(false);
  AfterMiss();
}

void PageMinigameDig::AfterMiss() {
  CheckHint();
  CheckShopPopup(minigame_digkey_fail_shop_open);
}

// Plays the found item's way to its silhouette and hands over to Landed at the end. The outcome is
// already decided, so cleared is carried through the callbacks and not worked out again from the
// record.
void PageMinigameDig::FlyFound(int item, bool cleared) {
  GameRoot* root = GameRoot::GetInstance();
  auto picture = rewardImgDict.find(item);
  auto silhouette = lostImgDict.find(item);
  if (!root || picture == rewardImgDict.end() || !picture->second || silhouette == lostImgDict.end() ||
      !silhouette->second || !curMap) {
    // Without a picture, a silhouette or a field there is nothing to fly, but Landed must still
    // run, or the lock taken in CheckAnswer would stay on.
    Landed(item, cleared);
    return;
  }
  engine::Ref<PageMinigameDig> self(this);
  engine::Ref<engine::Image> from(picture->second);
  engine::Ref<engine::Image> to(silhouette->second);
  const engine::Vector3 centre = curMap->transform()->position();
  root->EffectSystem().MultiPlay<ImageEffect>(
      picture->second->transform()->position(),
      [self, from, to, centre, item, cleared](ImageEffect* effect) {
        engine::Image* source = from.Get();
        if (!self.Get() || !source) return;
        // The effect carries the same sprite from here on, so the picture in the ground is hidden
        // to keep the item from showing twice.
        source->gameObject()->SetActive(false);
        PlaySound("effect_minigame_dig_crop");
        effect->Set(source->sprite(), "");
        engine::Transform* t = effect->transform();
        engine::Ref<ImageEffect> flying(effect);
        engine::TweenMove(t, centre, 0.6f).SetEase(engine::Ease::OutCirc).OnComplete([self, flying, to, centre, item,
                                                                                        cleared] {
          ImageEffect* e = flying.Get();
          if (!e) return;
          if (GameRoot* r = GameRoot::GetInstance())
            r->EffectSystem().MultiPlay<DigTwinkleEffect>(centre, [](DigTwinkleEffect* twinkle) {
              twinkle->SetAutoRemove(true, 1.5f);
            });
          engine::Transform* et = e->transform();
          // Times count from the arrival at the centre. The item grows until 0.35, shrinks from
          // 0.7 to 1.05, tilts back from 0.9 to 1.05, and leaves at 1.05 for a move of 0.4. With
          // the first 0.6 that makes 2.05 seconds, the sum in kFlightSeconds, which has to change
          // along with these numbers.
          engine::TweenScale(et, 1.2f, 0.35f).SetEase(engine::Ease::OutQuart);
          engine::TweenScale(et, 1.0f, 0.35f).SetDelay(0.7f).SetEase(engine::Ease::InQuart);
          engine::TweenRotate(et, {0, 0, 5}, 0.3f).SetEase(engine::Ease::OutQuart);
          engine::TweenRotate(et, {0, 0, 0}, 0.15f).SetDelay(0.9f).SetEase(engine::Ease::InQuart);
          // If the silhouette is gone by now the item moves to the centre, where it already is, so
          // the tween still completes and Landed still runs.
          const engine::Vector3 target = to.Get() ? to.Get()->transform()->position() : centre;
          engine::TweenMove(et, target, 0.4f)
              .SetDelay(1.05f)
              .SetEase(engine::Ease::InCirc)
              .OnComplete([self, flying, target, item, cleared] {
                if (ImageEffect* f = flying.Get()) f->Stop();
                ProjectUtility::PlayHitEffect(target);
                PlaySound("effect_minigame_dig_crop_collect");
                if (PageMinigameDig* page = self.Get()) page->Landed(item, cleared);
              });
        });
      },
      nullptr,
      [self, item, cleared] {
        if (PageMinigameDig* page = self.Get()) page->Landed(item, cleared);
      });
}

// Ends a find. With items left it redraws the marks, counts the play and gives the touch back
// before the hint and shop checks. After a clear it leaves the lock on and starts the mascot.
void PageMinigameDig::Landed(int item, bool cleared) {
  if (!cleared) {
    RefreshLost();
    if (MiniGameData* data = Record()) data->Playcount.SetValue(data->Playcount.Value() + 1);
    SetTouchLock(false);
    CheckHint();
    CheckShopPopup(minigame_digkey_fail_shop_open);
    return;
  }
  // The record holds the next level already: the found item is shown found by hand.
  if (auto it = lostImgDict.find(item); it != lostImgDict.end() && it->second)
    if (Config* config = Config::Instance()) it->second->SetColor(config->GetImageColor("BgColor_RealWhite"));
  PlayClear();
}

// Starts the clear animation and a timer beside it. The pending flag is raised before the clip
// plays, so that its event is accepted however early it comes.
void PageMinigameDig::PlayClear() {
  GameRoot* root = GameRoot::GetInstance();
  const bool all = root && root->MiniGameSystem().isComplete.Value();
  levelUpPending_ = true;
  const char* state = all ? "AllClear" : "LevelUp";
  float length = 0;
  if (engine::Animator* anim = catAnim.Get(); anim && anim->HasState(0, state)) {
    anim->Play(state, -1, 0);
    // Without an animator or the wanted state the length stays 0 and the timer fires after 0.1
    // seconds; a clip of 2 seconds gives 2.1.
    length = anim->GetCurrentAnimatorStateInfo(0).length;
  }
  // A clip that never raises its event still ends the clear, so the touch lock cannot stay on.
  if (levelUpFallback_) StopCoroutine(levelUpFallback_);
  engine::Ref<PageMinigameDig> self(this);
  levelUpFallback_ = StartCoroutine(WaitAction(length + 0.1f, [self] {
    if (PageMinigameDig* page = self.Get()) page->CompleteLevelUp();
  }));
}

void PageMinigameDig::CompleteLevelUp() {
  // The animation event and the timer both lead here. Whichever comes first takes the flag, and
  // the other finds it down and returns, so the next level is not set up twice.
  if (!levelUpPending_) return;
  levelUpPending_ = false;
  if (levelUpFallback_) StopCoroutine(levelUpFallback_);
  levelUpFallback_ = {};
  // The next field is built first, so it is already in place when the reward popup appears over
  // it.
  SetFirst();
  CheckLevelReward();
}

// ---- Level rewards

void PageMinigameDig::CheckLevelReward() {
  std::function<void()> endAction;
  // Moved into a local copy and emptied before the popup is asked for, so a second call has
  // nothing left to show. This is display alone, as CheckAnswer granted the rewards.
  const std::vector<Config::RewardInfo> rewards = clearedRewards_;
  clearedRewards_.clear();
  if (clearedAll_) {
    clearedAll_ = false;
    engine::Ref<PageMinigameDig> self(this);
    // Runs when the reward popup closes, or at once if there were no rewards. The all-clear popup
    // opens even if the page itself is already gone.
    endAction = [self] {
      if (PageMinigameDig* page = self.Get()) page->Hide();
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupMinigameAllClear>();
    };
  }
  GetLevelReward(rewards, std::move(endAction));
}

// ---- Help, the mascot's tooltip, hints

void PageMinigameDig::OnClickCat() { ShowToolTip(nextRewardTooltip.Get()); }

void PageMinigameDig::OnClickInfo() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoMinigameDig>();
}

// Holds the hint back until enough of the field is open, counting dug cells with or without an
// item. At a threshold of 8, seven dug cells refuse it. A threshold that reads 0 passes here and
// leaves the decision to the base.
bool PageMinigameDig::CanShowHint() {
  if (!userData) return false;
  int dug = 0;
  for (const auto& row : userData->Openedmap)
    if (row.Value) dug += static_cast<int>(std::count(row.Value->begin(), row.Value->end(), true));
  return dug >= minigame_digkey_hint_open && PageMinigameBase::CanShowHint();
}

void PageMinigameDig::ShowHint() {
  PageMinigameBase::ShowHint();
  if (!userData || !curMap) return;
  // The chosen cell is kept in the record, so repeated hints point at the same place until it is
  // dug. A new one is drawn at random from the undug cells that cover an item.
  if (userData->Hint.size() != 2) {
    std::vector<std::pair<int, int>> cells;
    for (size_t y = 0; y < userData->Map.size(); ++y)
      for (size_t x = 0; userData->Map[y].Value && x < userData->Map[y].Value->size(); ++x)
        if ((*userData->Map[y].Value)[x] != 0 && !Dug(*userData, static_cast<int>(x), static_cast<int>(y)))
          cells.emplace_back(static_cast<int>(x), static_cast<int>(y));
    if (cells.empty()) return;
    // The upper end of Range has to be left out: with five candidates, the valid places are 0 to
    // 4.
    const auto [x, y] = cells[engine::Random::Default().Range(0, static_cast<int>(cells.size()))];
    userData->Hint = {x, y};
  }
  ItemDigBox* box = curMap->GetBox(userData->Hint[0], userData->Hint[1]);
  GameRoot* root = GameRoot::GetInstance();
  if (!box || !root) return;
  // The effect's callback may run later, so the box is held by a Ref and tested again there.
  engine::Ref<engine::GameObject> target(box->gameObject());
  root->EffectSystem().MultiPlay<FingerEffect>(box->transform()->position(), [target](FingerEffect* finger) {
    if (engine::GameObject* obj = target.Get()) finger->SubscribeObject(obj);
  });
}

}  // namespace Kestrune
