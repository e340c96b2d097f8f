#pragma once

#include <memory>
#include <vector>

#include "academy/screens/PopupBottomBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class ButtonPressed;
class House_SupervisorData;
class InGameHouse;
class InGameRoomSupervisor;
class ItemPrefectDormitoryInfo;
class SupervisorData;

// The supervisor office's bottom panel: the office's level and registration time, the students waiting in its
// line, the beds taken in its open houses and one row per house; a level-up, and the way to the neighbouring
// offices.
class PopupBottomPrefect : public PopupBottomBase {
  ENGINE_TYPE(PopupBottomPrefect, PopupBottomBase)
  ENGINE_FIELDS(PopupBottomPrefect)

 public:
  KR_UI_PATH(PopupBottomPrefect);
  PopupBottomPrefect() : PopupBottomBase(Config::FacilityType::None) {}

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> leftBtn;
  engine::Ref<engine::Button> rightBtn;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> waitText;
  engine::Ref<engine::GameObject> waitReddot;
  engine::Ref<ButtonPressed> upBtn;
  engine::Ref<engine::Button> upDisableBtn;
  engine::Ref<engine::GameObject> needFame;
  engine::Ref<engine::GameObject> notEnoughFame;
  std::vector<engine::Ref<engine::Text>> fameText;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> totalCountText;
  engine::Ref<engine::Text> totalTimeText;
  std::vector<engine::Ref<ItemPrefectDormitoryInfo>> itemList;

  engine::Ref<InGameRoomSupervisor> supervisor;
  // The office's place on the students' route.
  int order = 0;
  std::shared_ptr<SupervisorData> userData;
  const House_SupervisorData* tableData = nullptr;
  std::vector<engine::Ref<InGameHouse>> houseList;
  engine::BigInteger curPrice{-1};
  int curHurdle = 0;
  int leftIdx = -1;
  int rightIdx = -1;

  void Init(InGameRoomSupervisor* office, int roomOrder, std::shared_ptr<SupervisorData> data);
  void RefreshLeftRightBtn();
  void OnChangeLevel(int level);
  void OnChangeWaitCount(int count);
  void OnChangeVacancyCount(int count);
  void OnChangeButtonState();
  void OnClickLevelUp();
  void OnClickLeft() { MoveTo(leftIdx); }
  void OnClickRight() { MoveTo(rightIdx); }
  engine::Transform* GetLevelBtnTrans() const;

 protected:
  void Awake() override;
  void MissionGuideOff() override;

 private:
  int MaxLevel() const;
  int MaxStudent() const;
  void MoveTo(int officeIdx);
};

}  // namespace Kestrune
