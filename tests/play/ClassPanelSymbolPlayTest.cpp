// The class symbol as a stage-3 player meets it on the shipped data (class 301's crest: level 1 required from
// step 1, level 2 from step 11, level 3 from step 21; 50, 100, 200, 400 and 800 gems for the steps from levels 0
// to 4): the locked slot opens the popup, which offers the level the step requires for the gems of every level on
// the way; the purchase spends them, logs one "m_symbol" per level, and on closing the slot unlocks and the
// reward texts turn green; the symbol level and the gems are saved. Then the notice when a step upgrade puts the
// symbol out, buying ahead, the last level, the tutorial's free level, and the slot of a content opened late.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassSymbol.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupSymbol.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using playtest::PlayerSetup;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

PlayerSetup StageThree(int step, int symbol, int gems = 1000) {
  // Tutorial 19 behind the player too: a stage-3 entry before it takes the symbols back.
  return {.stage = 3,
          .tutorials = {1, 2, 3, 4, 5, 9, 10, 19},
          .money = BigInteger(int64_t{100000000000}),
          .fame = 100000,
          .more = [step, symbol, gems](GameRoot& root) {
            std::shared_ptr<ClassData> c = root.UserData().mainData->StageData->GetClassData(301);
            c->isOpen.SetValue(true);
            c->levelProp[Config::ClassLevelIndexStep]->SetValue(step);
            c->symbolLevel.SetValue(symbol);
            root.UserData().SetReward(Config::TypeCurrency, Config::IdCash,
                                      BigInteger(gems - root.UserData().Cash.Value()), true);
          }};
}

PopupBottomClass* TapClass(PlayDriver& play) {
  InGameRoomClass* room = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(301);
  if (!room) return nullptr;
  play.TapWorld(room->transform()->position());
  return play.UntilShown<PopupBottomClass>();
}

PopupSymbol* TapSymbol(PlayDriver& play, PopupBottomClass* panel) {
  if (!play.Tap(panel->symbol->btn.Get())) return nullptr;
  return play.UntilShown<PopupSymbol>();
}

std::vector<KrAnalyticsEvent> SymbolEvents() {
  std::vector<KrAnalyticsEvent> found;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_symbol") found.push_back(e);
  return found;
}

int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
  for (const KrParameter& p : e.parameters)
    if (p._key == key) return p._value;
  return -999;
}

engine::Color RevenueColour(const PopupBottomClass* panel) { return panel->revenueTexts[0]->color(); }
engine::Color TextColour(const char* key) { return Config::Instance()->GetTextColor(key); }

TEST(ClassPanelSymbolPlay, TheFirstPurchaseBuysTheRequiredLevelAndClosingUnlocksTheSlot) {
  PlayDriver play("kr_class_symbol_buy");
  ASSERT_TRUE(play.Start(StageThree(12, 0)));
  ASSERT_TRUE(play.root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::Symbol));
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  ItemClassSymbol* slot = panel->symbol.Get();
  ASSERT_TRUE(Shown(slot));
  EXPECT_TRUE(Shown(slot->lockObj.Get()));
  EXPECT_TRUE(Shown(slot->reddot.Get()));
  EXPECT_FALSE(slot->IsActive.Value());
  EXPECT_EQ(RevenueColour(panel), TextColour("TextColor_D2_Desc"));

  PopupSymbol* popup = TapSymbol(play, panel);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->hudMaterial->IsBound()) << "the currency bar follows the gems";
  EXPECT_EQ(popup->goalLv, 2) << "step 12 requires level 2";
  EXPECT_EQ(popup->needGem, 150) << "levels 0 and 1 together";
  EXPECT_EQ(popup->gemText->text(), "150");
  EXPECT_EQ(popup->curLevelText->text(), "Lv.2");
  EXPECT_TRUE(Shown(popup->requireObj.Get()));
  EXPECT_EQ(popup->curStatText1->text(), "20%");
  EXPECT_EQ(popup->curStatText2->text(), "4%");
  EXPECT_EQ(popup->symbolImage->color(), Config::Instance()->GetImageColor("Trophy_Disable"));

  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(popup->gemBtn.Get()));
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(301);
  EXPECT_EQ(record->symbolLevel.Value(), 2);
  EXPECT_EQ(play.root().UserData().Cash.Value(), 850);
  const std::vector<KrAnalyticsEvent> events = SymbolEvents();
  ASSERT_EQ(events.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Param(events[i], "sym_lv"), static_cast<int64_t>(i + 1));
    EXPECT_EQ(Param(events[i], "types"), 0);
    EXPECT_EQ(Param(events[i], "active"), i == 1 ? 1 : 0);
    EXPECT_EQ(Param(events[i], "idx"), 301);
  }
  // The popup follows at once: level 2 now, level 3 next at its own price.
  EXPECT_EQ(popup->curLevelText->text(), "Lv.2");
  EXPECT_EQ(popup->nextLevelText->text(), "Lv.3");
  EXPECT_EQ(popup->curStatText1->text(), "20%");
  EXPECT_EQ(popup->nextStatText1->text(), "30%");
  EXPECT_EQ(popup->nextStatText2->text(), "6%");
  EXPECT_FALSE(Shown(popup->requireObj.Get()));
  EXPECT_EQ(popup->gemText->text(), "200");
  EXPECT_TRUE(Shown(popup->levelUpEfcObj.Get()));
  EXPECT_TRUE(popup->curStatAnim->IsCurrentState(0, "Upgrade"));
  EXPECT_EQ(popup->symbolImage->color(), Config::Instance()->GetImageColor("BgColor_RealWhite"));
  EXPECT_TRUE(slot->lockObj->activeSelf()) << "the slot waits for the popup to close";

  ASSERT_TRUE(play.Tap(popup->popupCloseBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupSymbol>(); }));
  EXPECT_TRUE(slot->anim->IsCurrentState(0, "Unlock"));
  EXPECT_FALSE(Shown(slot->lockObj.Get()));
  EXPECT_TRUE(slot->IsActive.Value());
  EXPECT_TRUE(Shown(slot->unlockObj.Get()));
  EXPECT_EQ(slot->levelText->text(), "Lv.2");
  EXPECT_TRUE(Shown(panel->symbolActiveObj.Get()));
  EXPECT_EQ(RevenueColour(panel), TextColour("TextColor_Green"));
  EXPECT_EQ(play.root().StageSupportManager().GetSymbolValueReward(301), 20) << "the reward bonus applies";

  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->root->cash(), 850);
  int saved = -1;
  for (const auto* c : *save->root->stagedatalist()->roomclassdata())
    if (c->idx() == 301) saved = c->symbol();
  EXPECT_EQ(saved, 2);
}

// Symbol level 1 at step 12, where level 2 is required: the reward per student follows the purchase at once, also
// when a level bought ahead keeps the symbol active.
TEST(ClassPanelSymbolPlay, TheRewardPerStudentFollowsEachPurchaseAtOnce) {
  PlayDriver play("kr_class_symbol_reward");
  ASSERT_TRUE(play.Start(StageThree(12, 1)));
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  StageSupportManager& economy = play.root().StageSupportManager();
  auto shown = [&] { return panel->revenueTexts[0]->text(); };
  auto expected = [&] { return KrUtility::CalculateMoneyToShortString(economy.GetClassReward(301, 12)); };
  ASSERT_FALSE(panel->revenueTexts.empty());
  ASSERT_FALSE(panel->symbol->IsActive.Value());
  const std::string before = shown();
  EXPECT_EQ(before, expected());

  PopupSymbol* popup = TapSymbol(play, panel);
  ASSERT_NE(popup, nullptr);
  popup->OnClickGem();
  ASSERT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 2);
  ASSERT_TRUE(panel->symbol->IsActive.Value());
  EXPECT_EQ(shown(), expected()) << "with the symbol's bonus";
  EXPECT_NE(shown(), before);
  for (const auto& text : panel->revenueTexts) EXPECT_EQ(text->text(), shown());

  // Level 3 bought ahead: still active, a larger bonus.
  const std::string active = shown();
  popup->OnClickGem();
  ASSERT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 3);
  EXPECT_EQ(shown(), expected());
  EXPECT_NE(shown(), active);
}

// Symbol level 1 at step 21: levels 2 and 3 are both required, so one purchase of 100 + 200 gems sets 3.
TEST(ClassPanelSymbolPlay, ARequiredLevelTwoLevelsUpIsBoughtAtOnceAndLogsEachLevel) {
  PlayDriver play("kr_class_symbol_required");
  ASSERT_TRUE(play.Start(StageThree(21, 1, 3000)));
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->symbol->IsActive.Value());
  EXPECT_TRUE(Shown(panel->symbol->requireObj.Get()));
  EXPECT_EQ(panel->symbol->requireText->text(), "Needs Lv.3");
  EXPECT_EQ(play.root().StageSupportManager().GetSymbolValueReward(301), 0) << "no bonus while it lags";
  PopupSymbol* popup = TapSymbol(play, panel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->needLv, 3);
  EXPECT_EQ(popup->needGem, 300);
  KrAnalyticsProp::ClearRecord();
  popup->OnClickGem();
  EXPECT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 3);
  EXPECT_EQ(play.root().UserData().Cash.Value(), 2700);
  const std::vector<KrAnalyticsEvent> events = SymbolEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(Param(events[0], "sym_lv"), 2);
  EXPECT_EQ(Param(events[0], "active"), 0);
  EXPECT_EQ(Param(events[1], "sym_lv"), 3);
  EXPECT_EQ(Param(events[1], "active"), 1);
  EXPECT_TRUE(panel->symbol->IsActive.Value()) << "the open slot follows the level";

  // Nothing required any more: the next level at its own price, and buying ahead keeps it active.
  EXPECT_EQ(popup->goalLv, 4);
  EXPECT_EQ(popup->needGem, 400);
  popup->OnClickGem();
  EXPECT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 4);
  EXPECT_TRUE(panel->symbol->IsActive.Value());
  EXPECT_TRUE(play.root().StageSupportManager().IsActiveSymbol(301));

  // The last level: no next level and nothing to buy, whatever is tapped.
  popup->OnClickGem();
  ASSERT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 5);
  const int gems = play.root().UserData().Cash.Value();
  for (const auto& object : popup->nextLevelObjs) EXPECT_FALSE(Shown(object.Get()));
  for (const auto& object : popup->maxLevelObjs) EXPECT_TRUE(Shown(object.Get()));
  EXPECT_FALSE(Shown(popup->gemBtn.Get()));
  EXPECT_FALSE(Shown(popup->gemDisableBtn.Get()));
  popup->OnClickGem();
  EXPECT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 5);
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems);
}

// Symbol level 2 at step 20: the step-up to 21 requires level 3. The reward texts lose their green at once; the
// notice plays for 2 s and hides in 0.25 s before the inactive look is drawn.
TEST(ClassPanelSymbolPlay, AStepThatPutsTheSymbolOutPlaysTheNoticeBeforeTheInactiveLook) {
  PlayDriver play("kr_class_symbol_notice");
  ASSERT_TRUE(play.Start(StageThree(20, 2)));
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  ItemClassSymbol* slot = panel->symbol.Get();
  ASSERT_TRUE(slot->IsActive.Value());
  ASSERT_EQ(RevenueColour(panel), TextColour("TextColor_Green"));
  ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
  ASSERT_EQ(play.Stage().GetClassData(301)->levelProp[Config::ClassLevelIndexStep]->Value(), 21);
  EXPECT_FALSE(slot->IsActive.Value());
  EXPECT_EQ(RevenueColour(panel), TextColour("TextColor_D2_Desc")) << "at once";
  EXPECT_TRUE(Shown(slot->moreLevelRoot.Get()));
  EXPECT_TRUE(slot->moreLevelAnim->IsCurrentState(0, "Show"));
  EXPECT_TRUE(Shown(slot->unlockObj.Get())) << "the active look stays under the notice";
  play.StepSeconds(1.9);
  EXPECT_TRUE(slot->moreLevelAnim->IsCurrentState(0, "Show"));
  play.StepSeconds(0.2);
  EXPECT_TRUE(slot->moreLevelAnim->IsCurrentState(0, "Hide"));
  EXPECT_TRUE(Shown(slot->moreLevelRoot.Get()));
  play.StepSeconds(0.3);
  EXPECT_FALSE(Shown(slot->moreLevelRoot.Get()));
  EXPECT_FALSE(Shown(slot->unlockObj.Get()));
  EXPECT_TRUE(Shown(slot->requireObj.Get()));
  EXPECT_EQ(slot->requireText->text(), "Needs Lv.3");
}

// During the symbol tutorial a locked symbol gets its first level free, once.
TEST(ClassPanelSymbolPlay, TheTutorialsFreeLevelIsGivenOnceAndTheGemButtonTakesOver) {
  PlayDriver play("kr_class_symbol_tutorial");
  ASSERT_TRUE(play.Start(StageThree(1, 0)));
  TutorialSystem& tutorials = play.root().TutorialSystem();
  engine::GameObject* map = engine::GameObject::Create("Tutorial_Symbol");
  tutorials.Active_ScenarioMap.push_back({engine::Ref<engine::GameObject>(map), "Tutorial_Symbol"});
  tutorials.ActiveTutorialKey = TutorialSystem::Tuto_Symbol;
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  PopupSymbol* popup = TapSymbol(play, panel);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isTutorial);
  EXPECT_TRUE(Shown(popup->tutorialBtn.Get()));
  EXPECT_FALSE(Shown(popup->gemBtn.Get()));
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(popup->tutorialBtn.Get()));
  popup->OnClickTutorial();
  EXPECT_EQ(play.Stage().GetClassData(301)->symbolLevel.Value(), 1);
  EXPECT_EQ(play.root().UserData().Cash.Value(), 1000) << "free";
  const std::vector<KrAnalyticsEvent> events = SymbolEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(Param(events[0], "types"), -1);
  EXPECT_EQ(Param(events[0], "sym_lv"), 1);
  EXPECT_FALSE(Shown(popup->tutorialBtn.Get()));
  EXPECT_TRUE(Shown(popup->gemBtn.Get()));
  EXPECT_EQ(popup->goalLv, 2);
  tutorials.Active_ScenarioMap.clear();
  tutorials.ActiveTutorialKey = -1;
  engine::Destroy(map);
}

// Symbols opening while the panel is open show the slot, but its tap waits for the panel's next filling.
TEST(ClassPanelSymbolPlay, ASlotShownByALateOpeningOpensThePopupOnlyAfterTheNextInit) {
  PlayDriver play("kr_class_symbol_late");
  ASSERT_TRUE(play.Start(StageThree(12, 2)));
  auto open = play.root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Symbol);
  open->SetValue(false);
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  ItemClassSymbol* slot = panel->symbol.Get();
  EXPECT_FALSE(Shown(slot));
  open->SetValue(true);
  ASSERT_TRUE(Shown(slot));
  EXPECT_TRUE(slot->IsActive.Value());
  ASSERT_TRUE(play.Tap(slot->btn.Get()));
  play.StepSeconds(1);
  EXPECT_FALSE(play.ui().isOpenUI<PopupSymbol>());
  panel->Init(301);
  EXPECT_NE(TapSymbol(play, panel), nullptr);
}

// Drawn offscreen: the popup after buying level 2, with the currency bar above it.
TEST(ClassPanelSymbolPlay, ThePopupDrawnWithItsLevelsBonusesPriceAndCurrencyBar) {
  PlayDriver play("kr_class_symbol_shot", true);
  ASSERT_TRUE(play.Start(StageThree(12, 2, 850)));
  PopupBottomClass* panel = TapClass(play);
  ASSERT_NE(panel, nullptr);
  PopupSymbol* popup = TapSymbol(play, panel);
  ASSERT_NE(popup, nullptr);
  play.StepSeconds(0.3);
  play.Shoot("class-symbol.png");
  EXPECT_EQ(popup->curLevelText->text(), "Lv.2");
  EXPECT_EQ(popup->nextLevelText->text(), "Lv.3");
  EXPECT_EQ(popup->curStatText1->text(), "20%");
  EXPECT_EQ(popup->curStatText2->text(), "4%");
  EXPECT_EQ(popup->nextStatText1->text(), "30%");
  EXPECT_EQ(popup->nextStatText2->text(), "6%");
  EXPECT_FALSE(Shown(popup->requireObj.Get()));
  EXPECT_EQ(popup->gemText->text(), "200");
  const engine::RenderSystem& renderer = *play.Renderer();
  // The bar's dark strip at the very top, the gem button's green at the bottom of the panel.
  const playtest::RegionShot top = playtest::Capture(renderer, {0, 2, renderer.width(), 20});
  EXPECT_LT(playtest::MeanLevel(top), 70);
  const playtest::RegionShot gem = playtest::Capture(
      renderer, playtest::RegionOf(static_cast<const engine::RectTransform*>(popup->gemBtn->transform()), renderer));
  EXPECT_GT(playtest::MeanLevel(gem), 80);
}

}  // namespace
}  // namespace Kestrune
