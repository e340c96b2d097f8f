/*
 * Moves an unlock bubble between three states: waiting for another room, short of fame, or showing
 * a price. CheckState picks the state, first dropping the old subscriptions and then adding those
 * that lead out of the new one, so it can be called again at will. Init has to come first, because
 * it supplies the row, the fame and the price that CheckState compares. A tap runs OnClickOpen,
 * which checks, charges and then calls the owner's step; StartHideAni and OnHideAniEnd form the
 * separate closing sequence.
 */
#include "academy/world/InGameOpenClassUI.h"

#include <set>
#include <utility>

#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/OpenEffect.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameOpenClassUI);
ENGINE_DEFINE_FIELDS(InGameOpenClassUI) {
  // Only the object references are registered. The row, the needs and the callbacks are set in
  // code by Init and StartHideAni.
  fields.Add("activeObjs", &InGameOpenClassUI::activeObjs)
      .Add("nameText", &InGameOpenClassUI::nameText)
      .Add("fameRoot", &InGameOpenClassUI::fameRoot)
      .Add("fameValueText", &InGameOpenClassUI::fameValueText)
      .Add("moneyRoot", &InGameOpenClassUI::moneyRoot)
      .Add("moneyValueText", &InGameOpenClassUI::moneyValueText)
      .Add("moneyIconObj", &InGameOpenClassUI::moneyIconObj)
      .Add("openableObj", &InGameOpenClassUI::openableObj)
      .Add("reddotObj", &InGameOpenClassUI::reddotObj)
      .Add("openBtn", &InGameOpenClassUI::openBtn);
}
// The static initialiser registers the method under its name before any bubble exists, so that the
// hide's end event can reach it. The string has to stay the same as the event's name.
[[maybe_unused]] static const bool kOpenClassEventsRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameOpenClassUI>("OnHideAniEnd", &InGameOpenClassUI::OnHideAniEnd);
  return true;
}();

namespace {

constexpr int kHouseTutorial = 10;

// Null until both the root and the user's main data exist, so callers test the result each time
// instead of keeping it.
std::shared_ptr<StageData> CurStage() {
  const GameRoot* root = GameRoot::GetInstance();
  const auto& main = root ? root->UserData().mainData : nullptr;
  return main ? main->StageData : nullptr;
}

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

// The open flag of the record a prerequisite of kind `type` names; null for kinds without one.
const engine::ObservableValue<bool>* OpenFlag(const StageData& stage, int type, int idx) {
  // A record the stage does not have ends in null too, just like an unknown kind. The pointer
  // leads into the record itself, so it is good only as long as that record lives.
  switch (static_cast<Config::FacilityType>(type)) {
    case Config::FacilityType::Class:
      if (auto r = stage.GetClassData(idx)) return &r->isOpen;
      break;
    case Config::FacilityType::House:
      if (auto r = stage.GetHouseData(idx)) return &r->isOpen;
      break;
    case Config::FacilityType::Cafeteria:
      if (auto r = stage.GetCafeteriaData(idx)) return &r->isOpen;
      break;
    case Config::FacilityType::Library:
      if (auto r = stage.GetLibraryData(idx)) return &r->isOpen;
      break;
    case Config::FacilityType::Store:
      if (auto r = stage.GetStoreData(idx)) return &r->isOpen;
      break;
    default:
      break;
  }
  return nullptr;
}

}  // namespace

void InGameOpenClassUI::Awake() {
  InGameFloatingUI::Awake();
  // The listener holds a Ref instead of `this`, so a tap that arrives after the bubble is gone
  // resolves to null and does nothing.
  engine::Ref<InGameOpenClassUI> self(this);
  if (engine::Button* button = openBtn.Get())
    button->onClick().AddListener([self] {
      if (InGameOpenClassUI* bubble = self.Get()) bubble->OnClickOpen();
    });
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
}

// A disabled bubble watches nothing, and enabling it does not subscribe again here: CheckState has
// to be called once it is back.
void InGameOpenClassUI::OnDisable() {
  disposable.Clear();
  InGameFloatingUI::OnDisable();
}

// The subscriptions capture a bare `this`, so they must end before the object does. The localize
// registration from Awake is undone here for the same reason.
void InGameOpenClassUI::OnDestroy() {
  disposable.Clear();
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  InGameFloatingUI::OnDestroy();
}

engine::BigInteger InGameOpenClassUI::DiscountedPrice(const engine::BigInteger& price, int percent) {
  // Multiplying before dividing keeps small prices right, and the truncation falls on the
  // discount, so the price rounds up: 999 at 15 percent is 999 - 14985 / 100 = 999 - 149 = 850. At
  // 100 percent the price is 0, which is shown as free.
  return price - price * engine::BigInteger(percent) / engine::BigInteger(100);
}

const Room_Open_BubbleData* InGameOpenClassUI::FindTd(int type, int typeIndex) {
  const GameRoot* root = GameRoot::GetInstance();
  const Tables* tables = root ? &root->Tables() : Tables::Instance();
  const auto* table = tables ? tables->GetTable<Room_Open_Bubble>() : nullptr;
  const Room_Open_BubbleData* row = table ? table->GetData({type, typeIndex}) : nullptr;
  // The set is shared by all bubbles and lives as long as the program; insert reports true only
  // for a pair not seen before, which keeps repeated lookups from flooding the log.
  static std::set<std::pair<int, int>> logged;
  if (!row && logged.insert({type, typeIndex}).second)
    engine::Log::Warning("InGameOpenClassUI: no Room_Open_Bubble row ({}, {}); the room's bubble stays inactive", type,
                         typeIndex);
  return row;
}

void InGameOpenClassUI::Init(engine::Transform* trans, const Room_Open_BubbleData* row, const std::string& key,
                             int fame, const engine::BigInteger& money, std::function<void()> open) {
  InGameFloatingUI::Init(trans);
  KrUtility::SetActiveCheck(openableObj, false);
  td = row;
  nameKey = key;
  needFame = fame;
  const GameRoot* root = GameRoot::GetInstance();
  const int discount = root ? root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Room) : 0;
  // The price must be final before RefreshText, which compares it with zero, and before
  // CheckState, which may draw it at once. Without a root the discount is 0 and the full price
  // stands.
  needMoney = DiscountedPrice(money, discount);
  RefreshText();
  onOpenAction = std::move(open);
  CheckState();
}

std::string InGameOpenClassUI::GetNameText() const {
  // Classes get a number in front, the last two digits of their index: index 203 gives "3. " and
  // the name. Other kinds show the bare name.
  if (td && td->type() == static_cast<int>(Config::FacilityType::Class))
    return engine::CompositeFormatter::Format("{0}. {1}", td->type_index() % 100, Localized(nameKey));
  return Localized(nameKey);
}

void InGameOpenClassUI::RefreshText() {
  // Only the free label depends on the language here; a price above zero is left as PriceDisplay
  // wrote it.
  if (needMoney == engine::BigInteger(0))
    if (engine::Text* money = moneyValueText.Get()) money->SetText(Localized(FreeKey));
  if (engine::Text* name = nameText.Get()) name->SetText(GetNameText());
}

bool InGameOpenClassUI::IsActive() const {
  if (!td || td->bubble_type() == -1 || td->bubble_index() == -1) return false;
  return ProjectUtility::IsOpenTarget(td->bubble_type(), td->bubble_index());
}

// A row with -1 in either column waits for nothing and answers true, where IsActive answers false
// for the same row. Neither fame nor money is looked at.
bool InGameOpenClassUI::CanOpen(const Room_Open_BubbleData* row) {
  if (!row) return false;
  if (row->bubble_type() == -1 || row->bubble_index() == -1) return true;
  return ProjectUtility::IsOpenTarget(row->bubble_type(), row->bubble_index());
}

bool InGameOpenClassUI::HasOffer(const InGameOpenClassUI* bubble) {
  // The alive test comes first, so a null bubble answers false before anything is read from it. A
  // room the player cannot yet afford still counts as an offer.
  return engine::IsAlive(bubble) && bubble->gameObject()->activeInHierarchy() && CanOpen(bubble->td);
}

void InGameOpenClassUI::SetInactive() {
  for (auto& obj : activeObjs) KrUtility::SetActiveCheck(obj, false);
  KrUtility::SetActiveCheck(fameRoot, false);
  KrUtility::SetActiveCheck(moneyRoot, false);
  KrUtility::SetActiveCheck(openableObj, false);
  KrUtility::SetActiveCheck(reddotObj, false);
}

void InGameOpenClassUI::CheckState() {
  // Clearing first keeps repeated calls from stacking up watchers that would each redraw the
  // bubble.
  disposable.Clear();
  std::shared_ptr<StageData> stage = CurStage();
  if (!td || !stage) {
    SetInactive();
    return;
  }
  if (td->bubble_type() != -1 && td->bubble_index() != -1) {
    const bool open = ProjectUtility::IsOpenTarget(td->bubble_type(), td->bubble_index());
    for (auto& obj : activeObjs) KrUtility::SetActiveCheck(obj, open);
    if (!open) {
      LockWatch();
      return;
    }
  }
  // Fame comes before the price: with 500 needed, 499 shows the fame line and 500 goes on to the
  // money.
  if (stage->FamePoint.Value() < needFame) {
    KrUtility::SetActiveCheck(fameRoot, true);
    KrUtility::SetActiveCheck(moneyRoot, false);
    if (engine::Text* fame = fameValueText.Get()) fame->SetText(std::to_string(needFame));
    // Skip(1) drops the first value delivered, as the current fame has just been compared; from
    // then on the first value that is high enough runs CheckState, which replaces this watch with
    // the money one.
    stage->FamePoint.AsObservable()
        .Skip(1)
        .Subscribe([this](const int& value) {
          if (value >= needFame) CheckState();
        })
        .AddTo(disposable);
    return;
  }
  // There is no Skip(1) here: moneyRoot is switched on only in PriceDisplay, so the first value
  // delivered has to draw the price.
  stage->Money.Subscribe([this](const engine::BigInteger& money) { PriceDisplay(money); }).AddTo(disposable);
}

void InGameOpenClassUI::PriceDisplay(const engine::BigInteger& money) {
  // Having exactly the price is enough: at a price of 850, 850 gives green and the openable mark,
  // 849 gives red and the red dot. A free room passes with a balance of 0.
  const bool affordable = money >= needMoney;
  KrUtility::SetActiveCheck(fameRoot, false);
  KrUtility::SetActiveCheck(moneyRoot, true);
  engine::Text* text = moneyValueText.Get();
  if (needMoney > engine::BigInteger(0)) {
    if (text) text->SetText(KrUtility::CalculateMoneyToString(needMoney));
    KrUtility::SetActiveCheck(moneyIconObj, true);
  } else {
    if (text) text->SetText(Localized(FreeKey));
    KrUtility::SetActiveCheck(moneyIconObj, false);
  }
  const Config* config = Config::Instance();
  if (text && config) text->SetColor(config->GetTextColor(affordable ? "TextColor_Green" : "TextColor_Red"));
  KrUtility::SetActiveCheck(reddotObj, !affordable);
  KrUtility::SetActiveCheck(openableObj, affordable);
}

// Reads `td` without a test, which holds because CheckState, its only caller, has already returned
// for a null row.
void InGameOpenClassUI::LockWatch() {
  GameRoot* root = GameRoot::GetInstance();
  std::shared_ptr<StageData> stage = CurStage();
  if (!root || !stage) return;
  TutorialSystem& tutorial = root->TutorialSystem();
  const int type = td->bubble_type();
  const int idx = td->bubble_index();
  const engine::ObservableValue<bool>* flag = OpenFlag(*stage, type, idx);
  const bool houseOnClass = td->type() == static_cast<int>(Config::FacilityType::House) &&
                            type == static_cast<int>(Config::FacilityType::Class);
  // The plain watch on the open flag serves every pair except a house waiting for a class while
  // tutorial 10 is not cleared.
  if (tutorial.IsClearTuto(kHouseTutorial) || !houseOnClass) {
    // Other prerequisite kinds have no record to watch; the owner runs CheckState again.
    if (!flag) return;
    flag->AsObservable()
        .Skip(1)
        .Subscribe([this](const bool& open) {
          if (open) CheckState();
        })
        .AddTo(disposable);
    return;
  }
  // A house waiting on a class before the house tutorial: it shows once the class is open and that tutorial
  // runs or is cleared.
  auto test = [this, type, idx] {
    const GameRoot* r = GameRoot::GetInstance();
    if (!r || !ProjectUtility::IsOpenTarget(type, idx)) return;
    const TutorialSystem& t = r->TutorialSystem();
    if (t.IsActive(kHouseTutorial) || t.IsClearTuto(kHouseTutorial)) CheckState();
  };
  if (flag) flag->AsObservable().Skip(1).Subscribe([test](const bool&) { test(); }).AddTo(disposable);
  // The class may open before the tutorial condition holds, so each entry added to Tutorial
  // repeats the same test.
  root->UserData().Tutorial.ObserveAdd().Subscribe([test](const auto&) { test(); }).AddTo(disposable);
  // This cannot circle back endlessly: CheckState comes here only when the target is closed, and
  // the test calls CheckState only when it is open.
  test();
}

void InGameOpenClassUI::OnClickOpen() {
  if (!td) return;
  // A further tap on a room that is already open stops here, before it could be charged again.
  if (ProjectUtility::IsOpenTarget(td->type(), td->type_index())) return;
  // The owners refuse to open a room whose prerequisite is closed, so the price must not be taken then.
  if (!CanOpen(td)) return;
  // Fame is only a threshold; the sole deduction is the negative money reward below, made once
  // both checks have passed.
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(needFame), true)) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMoney, needMoney, true)) return;
  if (GameRoot* root = GameRoot::GetInstance())
    root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, -needMoney, true);
  // Calling a local copy keeps the callable alive even if the owner's step replaces onOpenAction
  // or destroys the bubble.
  if (auto open = onOpenAction) open();
}

void InGameOpenClassUI::StartHideAni(std::function<void()> aniDone) {
  if (!IsAlive() || !gameObject()) return;
  // Stored before the animation starts, because OnHideAniEnd takes it from here, possibly within
  // this very call. On a dead bubble the early return drops `aniDone` without calling it.
  onAniDone = std::move(aniDone);
  engine::Animator* animator = Ani.Get();
  // Without an animator to play it, the hide's end comes at once.
  if (animator && gameObject()->activeInHierarchy()) animator->Play("Hide", 0, 0.0f);
  else OnHideAniEnd();
}

void InGameOpenClassUI::OnHideAniEnd() {
  GameRoot* root = GameRoot::GetInstance();
  engine::Transform* at = FollowTrans.Get();
  if (root)
    root->EffectSystem().MultiPlay<OpenEffect>(at ? at->position() : transform()->position(), [](OpenEffect* effect) {
      if (effect) effect->SetAutoRemove(true, OpenEffectSeconds);
    });
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(OpenSound);
  // The member is emptied before the call, so a second end event finds nothing to run, and the
  // callback may itself start a new hide.
  if (auto done = std::exchange(onAniDone, nullptr)) done();
}

engine::GameObject* InGameOpenClassUI::GetOpenBtnObj() const {
  engine::Button* button = openBtn.Get();
  return button ? button->gameObject() : nullptr;
}

}  // namespace Kestrune
