#pragma once

#include <memory>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace Kestrune {

class ClassData;
class HUDMaterial;

// The class symbol's popup: the symbol's level now and the level a purchase gives (the level the class's step
// now requires, else the next one), the two bonuses of each, and the gem price of every level on the way, less
// the trophy discount. During the symbol tutorial a locked symbol gets its first level for free.
class PopupSymbol : public UIBase {
  ENGINE_TYPE(PopupSymbol, UIBase)
  ENGINE_FIELDS(PopupSymbol)

 public:
  KR_UI_PATH(PopupSymbol);

  enum class LogType { Tutorial = -1, Gem = 0 };

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<HUDMaterial> hudMaterial;
  engine::Ref<engine::Image> symbolImage;
  engine::Ref<engine::Text> curLevelText;
  engine::Ref<engine::Text> nextLevelText;
  // Shown below the last level.
  std::vector<engine::Ref<engine::GameObject>> nextLevelObjs;
  engine::Ref<engine::GameObject> levelUpEfcObj;
  std::vector<engine::Ref<engine::ParticleSystem>> levelUpEfcList;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> curStatText1;
  engine::Ref<engine::Text> nextStatText1;
  engine::Ref<engine::Animator> curStatAnim;
  engine::Ref<engine::Text> curStatText2;
  engine::Ref<engine::Text> nextStatText2;
  engine::Ref<engine::Animator> nextStatAnim;
  engine::Ref<engine::GameObject> requireObj;
  engine::Ref<engine::Text> requireText;
  engine::Ref<engine::Button> gemBtn;
  engine::Ref<engine::Button> gemDisableBtn;
  engine::Ref<engine::Text> gemText;
  engine::Ref<engine::Button> tutorialBtn;
  // Shown at the last level.
  std::vector<engine::Ref<engine::GameObject>> maxLevelObjs;

  // The symbol shown (Symbol_Upgrade's symbol_index); -1 before Init.
  int index = -1;
  std::shared_ptr<ClassData> userData;
  // The level the class's step requires (0 for none), the price shown, the level a purchase sets.
  int needLv = 0;
  int needGem = 0;
  int goalLv = 0;
  bool isTutorial = false;
  engine::SubscriptionGroup disposables;

  void Init(std::shared_ptr<ClassData> data, int symbolIndex);
  void Refresh(int level);
  virtual void RefreshText();
  void OnChangeGem(int gems);
  void OnClickGem();
  void OnClickTutorial();
  // One "m_symbol" per level from the one above the current up to the goal.
  void SendLog(LogType type);
  void PlayLevelUpEfc();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SendLog(LogType type, int upTo);
  void Off();
  // The rows of the current and the goal level exist and the symbol is below its last level.
  bool canBuy_ = false;
  // The missing-row warning is given once per opening.
  bool warned_ = false;
};

}  // namespace Kestrune
