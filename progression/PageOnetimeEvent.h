#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class ItemOnetimeBoard;
class ItemOnetimeBoardPiece;
class ItemOnetimeReward;
class OneTimeEventSaveData;
class Onetime_Event_RewardData;

// The one-time event's page: the theme's board, whose pieces count down each level's points, the button that
// feeds banked points one at a time while it is held, the step rewards and the time left.
class PageOnetimeEvent : public UIBase {
  ENGINE_TYPE(PageOnetimeEvent, UIBase)
  ENGINE_FIELDS(PageOnetimeEvent)

 public:
  KR_UI_PATH(PageOnetimeEvent);

  PageOnetimeEvent() { uiType = UIBaseType::Page; }

  engine::Ref<engine::Transform> bgRoot;
  engine::Ref<engine::Transform> contentRoot;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Button> infoBtn;
  std::vector<engine::Ref<ItemOnetimeReward>> itemList;
  engine::Ref<engine::Button> managerSelectBtn;
  engine::Ref<engine::GameObject> managerObj;
  engine::Ref<ButtonPressed> feedBtn;
  engine::Ref<engine::Text> feedText;
  engine::Ref<engine::GameObject> maxLevelObj;

  engine::Ref<engine::GameObject> curBgInst;
  engine::Ref<engine::GameObject> curContentInst;
  engine::Ref<ItemOnetimeBoard> curBoard;
  // The board's pieces, level 0 first.
  std::vector<engine::Ref<ItemOnetimeBoardPiece>> pieceList;
  std::shared_ptr<OneTimeEventSaveData> userData;
  std::map<int, const Onetime_Event_RewardData*> curRewardData;
  int oldLevel = -1;
  // The Idx of the event last shown, and the theme loaded.
  int oldIndex = -1;
  int themeIdx = -1;
  bool isPlayLvUpAni = false;
  bool isPlayFeedAni = false;
  float feedAniInterval = 0.3f;

  // The next showing treats the event as new and loads its theme again.
  void Reset();
  void RefreshItemList();
  void OnClickFeed();
  // Feeds every banked point the level still lacks at once (nothing binds it).
  void OnClickFeedMultiple();
  void OnClickManagerSelect();

  void OnShowBefore() override;
  void OnShowAfter() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void LoadChar(int theme);
  void ClearInst();
  void InitPieces();
  void OnLevel(int lv);
  void OnSavePoint(int points);
  void PlayFeedAnimation();
  void RefreshManagerButtons();
  ItemOnetimeBoardPiece* Piece(int index) const;
  engine::SubscriptionGroup disposables_;
  // Told to the loads started for a theme: a later load (or a clear) makes them stale.
  int loadSerial_ = 0;
};

}  // namespace Kestrune
