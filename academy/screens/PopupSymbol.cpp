/*
 * Shows one symbol of a class and sells its next levels for gems. Init stores the class data and
 * subscribes to the symbol's level and to the player's gems; a level change runs Refresh, which
 * picks the goal level, sums the price and sets every text and button, and a gem change only
 * reweighs whether that price can be paid. A purchase or the free tutorial level writes the level
 * back to the class data, so the screen redraws through the subscription and not by a direct call.
 * Off ends the subscriptions, and only Init makes new ones.
 */
#include "academy/screens/PopupSymbol.h"

#include <string>
#include <utility>

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSymbol);
ENGINE_DEFINE_FIELDS(PopupSymbol) {
  fields.Add("popupCloseBtn", &PopupSymbol::popupCloseBtn)
      .Add("hudMaterial", &PopupSymbol::hudMaterial)
      .Add("symbolImage", &PopupSymbol::symbolImage)
      .Add("curLevelText", &PopupSymbol::curLevelText)
      .Add("nextLevelText", &PopupSymbol::nextLevelText)
      .Add("nextLevelObjs", &PopupSymbol::nextLevelObjs)
      .Add("levelUpEfcObj", &PopupSymbol::levelUpEfcObj)
      .Add("levelUpEfcList", &PopupSymbol::levelUpEfcList)
      .Add("nameText", &PopupSymbol::nameText)
      .Add("curStatText1", &PopupSymbol::curStatText1)
      .Add("nextStatText1", &PopupSymbol::nextStatText1)
      .Add("curStatAnim", &PopupSymbol::curStatAnim)
      .Add("curStatText2", &PopupSymbol::curStatText2)
      .Add("nextStatText2", &PopupSymbol::nextStatText2)
      .Add("nextStatAnim", &PopupSymbol::nextStatAnim)
      .Add("requireObj", &PopupSymbol::requireObj)
      .Add("requireText", &PopupSymbol::requireText)
      .Add("gemBtn", &PopupSymbol::gemBtn)
      .Add("gemDisableBtn", &PopupSymbol::gemDisableBtn)
      .Add("gemText", &PopupSymbol::gemText)
      .Add("tutorialBtn", &PopupSymbol::tutorialBtn)
      .Add("maxLevelObjs", &PopupSymbol::maxLevelObjs);
}

namespace {

constexpr int kSymbolTutorial = TutorialSystem::Tuto_Symbol;

// Null until the tables exist; Refresh then works without rows and offers no purchase. The pointer
// is borrowed from the tables.
const Symbol_Upgrade* UpgradeRows() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<Symbol_Upgrade>() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

std::string Percent(int value) {
  return LocalizeExtension::GetFormat(Config::Localize(), "str_percent", value);
}

// Falls back to stage 0 while there is no game root or main data.
int CurrentStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
}

}  // namespace

void PopupSymbol::Awake() {
  UIBase::Awake();
  // The listeners hold a Ref and look the popup up at each click, so a click that arrives after it
  // is gone does nothing.
  engine::Ref<PopupSymbol> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupSymbol* popup = self.Get()) popup->Hide();
    });
  // Both looks of the gem button share one handler; the cost check inside it decides between
  // buying and falling short.
  for (engine::Button* b : {gemBtn.Get(), gemDisableBtn.Get()})
    if (b)
      b->onClick().AddListener([self] {
        if (PopupSymbol* popup = self.Get()) popup->OnClickGem();
      });
  if (engine::Button* b = tutorialBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupSymbol* popup = self.Get()) popup->OnClickTutorial();
    });
}

void PopupSymbol::OnEnable() {
  UIBase::OnEnable();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  // Hidden on opening, so the effect of an earlier purchase does not show again; PlayLevelUpEfc
  // turns it on.
  KrUtility::SetActiveCheck(levelUpEfcObj, false);
}

// Runs from OnDisable and again from OnDestroy, so each step here has to bear being repeated.
void PopupSymbol::Off() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  disposables.Clear();
  KrUtility::SetActiveCheck(levelUpEfcObj, false);
}

void PopupSymbol::OnDisable() {
  Off();
  UIBase::OnDisable();
}

void PopupSymbol::OnDestroy() {
  Off();
  UIBase::OnDestroy();
}

void PopupSymbol::Init(std::shared_ptr<ClassData> data, int symbolIndex) {
  // The subscriptions to the previous class go first; otherwise its level changes would still
  // redraw a popup that now shows another class.
  disposables.Clear();
  userData = std::move(data);
  index = symbolIndex;
  warned_ = false;
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  // Decided before the subscriptions below, because Refresh reads isTutorial to choose whether the
  // gem button may show. It is true only for a symbol still at level 0 while the tutorial runs.
  isTutorial = userData->symbolLevel.Value() == 0 && root->TutorialSystem().IsActive(kSymbolTutorial);
  KrUtility::SetActiveCheck(tutorialBtn, isTutorial);
  KrUtility::SetActiveCheck(gemBtn, !isTutorial);
  engine::Ref<PopupSymbol> self(this);
  // This is the only way Init reaches Refresh. The index, the class data and the tutorial flag
  // must all be in place by now.
  userData->symbolLevel
      .Subscribe([self](const int& level) {
        if (PopupSymbol* popup = self.Get()) popup->Refresh(level);
      })
      .AddTo(disposables);
  root->UserData()
      .Cash.Subscribe([self](const int& gems) {
        if (PopupSymbol* popup = self.Get()) popup->OnChangeGem(gems);
      })
      .AddTo(disposables);
  if (engine::Image* image = symbolImage.Get())
    if (Config* config = Config::Instance()) {
      // A symbol of another stage's atlas has no sprite here: the image keeps none.
      const auto sprite = config->GetAtlasImg(
          "icon_stage", engine::CompositeFormatter::Format("Icon_Popup_SymbolObj_{0:D2}", CurrentStage()));
      image->SetSprite(sprite.get());
    }
}

void PopupSymbol::Refresh(int level) {
  if (!userData) return;
  const auto& levels = userData->levelProp;
  // The class's step, taken as 0 when the list is too short or the entry is null.
  const int step = levels.size() > static_cast<size_t>(Config::ClassLevelIndexStep) && levels[Config::ClassLevelIndexStep]
                       ? levels[Config::ClassLevelIndexStep]->Value()
                       : 0;
  const Symbol_Upgrade* rows = UpgradeRows();
  const Symbol_UpgradeData* cur = rows ? rows->GetData({level, index}) : nullptr;
  // The loop keeps the last matching row in table order, so the rows of a symbol must stand in
  // ascending level for this to be its top level.
  const Symbol_UpgradeData* last = nullptr;
  if (rows)
    for (const auto& row : rows->DataList())
      if (row && row->symbol_index() == index) last = row.get();
  const bool locked = level < 1;
  const bool notMax = last && level < last->level();
  for (const auto& object : nextLevelObjs) KrUtility::SetActiveCheck(object, !locked && notMax);
  for (const auto& object : maxLevelObjs) KrUtility::SetActiveCheck(object, !notMax);

  // The goal: the last level the step requires, else the next one.
  needLv = 0;
  goalLv = level + 1;
  // The last match wins, which again needs ascending rows. With level 3, step 2 and rows 4, 5 and
  // 6 requiring 1, 2 and 3, the goal and needLv become 5. With no match needLv stays 0 and the
  // goal is 4. A negative requirement never counts.
  if (rows)
    for (const auto& row : rows->DataList())
      if (row && row->symbol_index() == index && row->level() > level && row->required_class_special() >= 0 &&
          row->required_class_special() <= step)
        needLv = goalLv = row->level();
  const Symbol_UpgradeData* goal = rows ? rows->GetData({goalLv, index}) : nullptr;

  const Localize* texts = Config::Localize();
  // A locked symbol has no level of its own to show, so the current side shows the goal's level
  // and, below, the goal's bonuses.
  SetText(curLevelText, LocalizeExtension::GetFormat(texts, "str_lv", locked ? goalLv : level));
  SetText(nextLevelText, LocalizeExtension::GetFormat(texts, "str_lv", goalLv));
  if (engine::Image* image = symbolImage.Get())
    if (const Config* config = Config::Instance())
      image->SetColor(config->GetImageColor(level > 0 ? "BgColor_RealWhite" : "Trophy_Disable"));
  if (const Symbol_UpgradeData* shown = locked ? goal : cur) {
    SetText(curStatText1, Percent(shown->symbol_stat_1_value()));
    SetText(curStatText2, Percent(shown->symbol_stat_2_value()));
  }
  if (notMax && goal) {
    SetText(nextStatText1, Percent(goal->symbol_stat_1_value()));
    SetText(nextStatText2, Percent(goal->symbol_stat_2_value()));
  }

  // The current row is needed as well as the goal's, because it holds the price of the first step
  // up.
  canBuy_ = notMax && cur && goal;
  if (notMax && (!cur || !goal)) {
    // Without the rows there is no price to ask: no purchase is offered.
    if (!warned_)
      engine::Log::Warning("PopupSymbol: table Symbol_Upgrade has no row for symbol {} at level {}; no purchase is offered",
                           index, cur ? goalLv : level);
    warned_ = true;
  }
  needGem = 0;
  if (canBuy_) {
    // Each row holds the price of leaving its level, so the goal's own price is left out: going
    // from 3 to 5 costs row 3 plus row 4. The sum is kept in 64 bits so that multiplying by the
    // discount has room.
    int64_t price = cur->symbol_upgrade_gem();
    for (const auto& row : rows->DataList())
      if (row && row->symbol_index() == index && row->level() > level && row->level() < goalLv)
        price += row->symbol_upgrade_gem();
    GameRoot* root = GameRoot::GetInstance();
    const int64_t discount =
        root ? root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Symbol) : 0;
    // The discount is a percentage, and the division drops its fraction: 99 gems at 5 percent
    // gives 495 / 100 = 4 off, so 95.
    price -= price * discount / 100;
    needGem = static_cast<int>(price);
  }
  // Shown only while the step asks for more than the symbol has; a needLv of 0 hides it.
  KrUtility::SetActiveCheck(requireObj, level < needLv);
  SetText(gemText, canBuy_ ? std::to_string(needGem) : std::string());
  KrUtility::SetActiveCheck(gemBtn, canBuy_ && !isTutorial);
  // Comes after needGem and the gem button's visibility are set, since OnChangeGem reads both.
  if (GameRoot* root = GameRoot::GetInstance()) OnChangeGem(root->UserData().Cash.Value());
  RefreshText();
}

// Reads needLv, so Refresh calls it once the goal is known. A symbol without an info row gets an
// empty name.
void PopupSymbol::RefreshText() {
  const Tables* tables = Tables::Instance();
  const Symbol_Info* infos = tables ? tables->GetTable<Symbol_Info>() : nullptr;
  const Symbol_InfoData* info = infos ? infos->GetData(index) : nullptr;
  const Localize* texts = Config::Localize();
  SetText(nameText, info ? LocalizeExtension::GetString(texts, info->name()) : std::string());
  SetText(requireText, LocalizeExtension::GetFormat(texts, "str_symbol_require_level_desc", needLv));
}

// Having exactly the price is enough. Gems of 95 against a price of 95 keep the button active; 94
// disables it. When the gem button itself is hidden, the disabled look stays hidden too.
void PopupSymbol::OnChangeGem(int gems) {
  engine::Button* button = gemBtn.Get();
  if (!button) return;
  const bool affordable = gems >= needGem;
  button->SetInteractable(affordable);
  // The disabled look stands in, and leads to the shortage screen, while the gems fall short.
  KrUtility::SetActiveCheck(gemDisableBtn, button->gameObject()->activeSelf() && !affordable);
}

void PopupSymbol::OnClickGem() {
  GameRoot* root = GameRoot::GetInstance();
  // At the last level, or without the rows, there is nothing to buy.
  if (!root || !userData || !canBuy_ || isTutorial) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(needGem), true)) return;
  // Copied before anything changes: paying notifies the gem subscription and raising the level
  // runs Refresh, which overwrites needGem and goalLv with those of the next purchase.
  const int price = needGem;
  const int goal = goalLv;
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-price), true);
  ProjectUtility::ConsumeCashLog(price, KrAnalyticsProp::LogCostCashType::Symbol);
  // Must precede the level change, because SendLog counts up from the level the symbol still has.
  SendLog(LogType::Gem, goal);
  engine::Ref<PopupSymbol> self(this);
  userData->symbolLevel.SetValue(goal);
  // Setting the level runs the subscribers, and one of them may have destroyed the popup; no
  // member may be touched after that.
  if (!self) return;
  PlayLevelUpEfc();
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("effect_trophy_optain");
  // Start time 0 replays the animation from its beginning even if the last purchase's is still
  // running.
  for (engine::Animator* animator : {curStatAnim.Get(), nextStatAnim.Get()})
    if (animator) animator->Play("Upgrade", -1, 0.0f);
}

void PopupSymbol::OnClickTutorial() {
  // The free first level is given once: the tutorial ends with it.
  if (!isTutorial || !userData || userData->symbolLevel.Value() != 0) return;
  // Cleared before the level is set, so that the Refresh this causes can bring the gem button
  // back.
  isTutorial = false;
  KrUtility::SetActiveCheck(tutorialBtn, false);
  SendLog(LogType::Tutorial, 1);
  userData->symbolLevel.SetValue(1);
}

void PopupSymbol::SendLog(LogType type) { SendLog(type, goalLv); }

// Sends one event per level gained, with "active" set to 1 on the last alone. From level 3 up to 5
// it sends 4 with 0, then 5 with 1. Nothing is sent when the symbol is already at `upTo`. Stage
// and fame are 0 without stage data.
void PopupSymbol::SendLog(LogType type, int upTo) {
  if (!userData) return;
  GameRoot* root = GameRoot::GetInstance();
  const StageData* stage = root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  for (int v = userData->symbolLevel.Value() + 1; v <= upTo; ++v)
    KrAnalyticsProp::AllEvent(IngameEventType::None, "m_symbol",
                              {KrParameter("stage", static_cast<int64_t>(stage ? stage->StageIdx : 0)),
                               KrParameter("lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0)),
                               KrParameter("idx", static_cast<int64_t>(index)),
                               KrParameter("sym_lv", static_cast<int64_t>(v)),
                               KrParameter("types", static_cast<int64_t>(type)),
                               KrParameter("active", static_cast<int64_t>(v == upTo ? 1 : 0))});
}

void PopupSymbol::PlayLevelUpEfc() {
  KrUtility::SetActiveCheck(levelUpEfcObj, true);
  for (const engine::Ref<engine::ParticleSystem>& fx : levelUpEfcList)
    if (engine::ParticleSystem* p = fx.Get()) {
      // Stopped first so that a quick second purchase restarts the effect.
      p->Stop();
      p->Play();
    }
}

}  // namespace Kestrune
