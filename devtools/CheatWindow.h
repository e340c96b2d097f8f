#pragma once

#include <optional>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class InputField;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace Kestrune {

class GameRoot;
class InGameAcademyStage;

// The developer panel: one input field and a button per handler. Each handler reads the field and changes the
// live game at once (currencies, stage, fame, rooms, tutorials, missions, time, minigames, the segment, the
// test save). Only a build with the developer tools has it: it is the template "DevTools/CheatWindow",
// placed under the main canvas at start-up and shown by GameRoot::SetCheatWindow or the opening gesture.
// The buttons under `buttonRoot` are bound by their object names to the handlers of the same names.
class CheatWindow : public engine::Behaviour {
  ENGINE_TYPE(CheatWindow, engine::Behaviour)
  ENGINE_FIELDS(CheatWindow)

 public:
  static constexpr const char* TemplateKey = "DevTools/CheatWindow";
  // What an empty field grants of a currency: 92 nines for the two moneys, 50000 fame, 10000000 of the rest.
  static std::string DefaultAmount(int currencyId);
  // The whole text as each kind of number: decimal digits with an optional minus sign; an int must fit 32 bits.
  static std::optional<int> ParseInt(const std::string& text);
  static std::optional<float> ParseFloat(const std::string& text);
  static std::optional<engine::BigInteger> ParseBig(const std::string& text);

  // ---- Scene fields
  engine::Ref<engine::Transform> rewardTrans;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Text> curTimeCheat;
  engine::Ref<engine::Text> curSuccessCheat;
  engine::Ref<engine::Slider> speedSlider;
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Button> speedInitBtn;
  engine::Ref<engine::Text> segmentIdText;
  // The parent of the handler buttons, each named after its handler.
  engine::Ref<engine::Transform> buttonRoot;
  // Students one press of CreateStudent makes at most: each is one wait on the root.
  int createStudentLimit = 200;

  // ---- Handlers
  void SetReward(int type, int idx);
  void SetRewardDetail();
  void SetStageIdx();
  void SetFame();
  void OpenAll();
  void AddManager();
  void AddManagerMax();
  void CreateStudent();
  void AddBox();
  void ShowInter();
  void AddPotion();
  void SetMagicTreeTime();
  void SetCameraSize();
  void SetRecruitTime();
  void ClearTutorial();
  void AddStudentExp();
  void AddPromoteSuccess();
  void ClearMission();
  void AddTime();
  void OneTimeReset();
  void OneTimeAddPoint();
  void MinigameReset();
  void MinigameChange();
  void AddTrophy();
  void SetCamExt();
  void ChangeLang();
  void SetGameSpeed();
  void OnSpeedChanged(float value);
  void OnSpeedReset();
  void OnTestDataLoad();
  void ShowOfferwall();
  void TestMaxProp();
  void SeasonalReset();
  void ResetSeasonal();
  void SendSegment();
  void SetSegment();
  void OnClick_Hide();

  // The input field's text ("" without a field).
  std::string Input() const;
  void SetInput(std::string text);

 protected:
  void Awake() override;
  void OnEnable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

 private:
  void CreateRewardButtons();
  void BindButtons();
  void Grant(int type, int idx, const engine::BigInteger& amount);
  // The academy stage while the main mode is shown; null (and a warning naming `handler`) otherwise.
  InGameAcademyStage* AcademyStage(const char* handler) const;
  void OpenAllOn(GameRoot& root, InGameAcademyStage& stage, int s);
  // The second phase of the test-save load, a second after the first.
  void FinishTestDataLoad(GameRoot& root);
};

// Places the panel's template under the main canvas, hidden; start-up calls it through the root's maker.
void MakeCheatWindow(GameRoot& root);

}  // namespace Kestrune
