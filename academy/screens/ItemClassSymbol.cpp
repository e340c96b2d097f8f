/*
 * Shows the symbol slot of a class. `Init` looks up the symbol of the class and hides the slot if
 * there is none; otherwise it goes to `InitOpen`, or to `InitClose`, which waits until the symbol
 * content opens. `InitOpen` stops at `InitLock` while the symbol has no level, and else subscribes
 * `Refresh` to the values the look depends on. `disposables` holds the subscriptions of the
 * current stage and is emptied on the way to the next. A symbol unlocked in the popup gets back to
 * `InitOpen` through `PlayUnlock`.
 */
#include "academy/screens/ItemClassSymbol.h"

#include <utility>

#include "academy/screens/PopupSymbol.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemClassSymbol);
ENGINE_DEFINE_FIELDS(ItemClassSymbol) {
  fields.Add("lockObj", &ItemClassSymbol::lockObj)
      .Add("unlockObj", &ItemClassSymbol::unlockObj)
      .Add("levelText", &ItemClassSymbol::levelText)
      .Add("activeObj", &ItemClassSymbol::activeObj)
      .Add("requireObj", &ItemClassSymbol::requireObj)
      .Add("requireText", &ItemClassSymbol::requireText)
      .Add("moreLevelRoot", &ItemClassSymbol::moreLevelRoot)
      .Add("moreLevelAnim", &ItemClassSymbol::moreLevelAnim)
      .Add("btn", &ItemClassSymbol::btn)
      .Add("iconArr", &ItemClassSymbol::iconArr)
      .Add("anim", &ItemClassSymbol::anim)
      .Add("reddot", &ItemClassSymbol::reddot);
}

// Runs while static objects are initialised and makes both methods callable by name. The strings
// are the names others look up, so renaming a method must not change them.
[[maybe_unused]] static const bool kLevelLimitRegistered = [] {
  engine::TypeRegistry::RegisterMethod<ItemClassSymbol>("CheckLevelLimit", &ItemClassSymbol::CheckLevelLimit);
  engine::TypeRegistry::RegisterMethod<ItemClassSymbol>("OnHideAfterLevelLimit",
                                                        &ItemClassSymbol::OnHideAfterLevelLimit);
  return true;
}();

namespace {

const Symbol_Upgrade* UpgradeRows() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<Symbol_Upgrade>() : nullptr;
}

// Level 0 if the class has no step entry, whether the list is too short or the entry is null.
int StepLevel(const ClassData& data) {
  const auto& levels = data.levelProp;
  return levels.size() > static_cast<size_t>(Config::ClassLevelIndexStep) && levels[Config::ClassLevelIndexStep]
             ? levels[Config::ClassLevelIndexStep]->Value()
             : 0;
}

int CurrentStage() {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
}

}  // namespace

void ItemClassSymbol::Awake() {
  engine::Ref<ItemClassSymbol> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (ItemClassSymbol* slot = self.Get()) slot->OnClickSymbol();
    });
}

void ItemClassSymbol::OnDestroy() { disposables.Clear(); }

void ItemClassSymbol::Init(std::shared_ptr<ClassData> data) {
  // The subscriptions of the former class go before its data is replaced; they would otherwise
  // still refresh this slot.
  disposables.Clear();
  userData = std::move(data);
  // Starting from false, the first `Refresh` cannot look like a change from active to inactive, so
  // opening the panel plays no notice.
  IsActive.SetValue(false);
  KrUtility::SetActiveCheck(moreLevelRoot, false);
  if (engine::Animator* animator = anim.Get()) animator->Play("Idle");
  // -1 stands for a class without a symbol. The first row of the class wins.
  index = -1;
  const Tables* tables = Tables::Instance();
  if (const Symbol_Info* infos = tables ? tables->GetTable<Symbol_Info>() : nullptr)
    for (const auto& row : infos->DataList())
      if (row && userData && row->symbol_class() == userData->idx) {
        index = row->index();
        break;
      }
  if (index < 0) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  isContentOpen = root && root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Symbol);
  if (isContentOpen)
    InitOpen();
  else
    InitClose();
}

void ItemClassSymbol::InitClose() {
  KrUtility::SetActiveCheck(gameObject(), false);
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<ItemClassSymbol> self(this);
  // The subscription goes into `disposables`, so another `Init` or the destruction of the slot
  // ends the wait.
  root->ContentsOpenSystem().Subscribe(
      ContentsOpenIndex::Symbol,
      [self] {
        if (ItemClassSymbol* slot = self.Get()) slot->InitOpen();
      },
      &disposables);
}

void ItemClassSymbol::InitOpen() {
  // Drops the wait for the content, and on a later pass the old refresh subscriptions, so none is
  // held twice.
  disposables.Clear();
  KrUtility::SetActiveCheck(gameObject(), true);
  KrUtility::SetActiveCheck(lockObj, false);
  if (!userData) return;
  // Taken once per pass. A locked slot has no refresh subscriptions, so `PlayUnlock` is what
  // notices the first level.
  isLock = userData->symbolLevel.Value() < 1;
  if (isLock) {
    InitLock();
    return;
  }
  engine::Ref<ItemClassSymbol> self(this);
  // The step and symbol levels decide whether the symbol is active; `Cash` matters for the red
  // dot.
  auto refresh = [self](const int&) {
    if (ItemClassSymbol* slot = self.Get()) slot->Refresh();
  };
  if (userData->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexStep) &&
      userData->levelProp[Config::ClassLevelIndexStep])
    userData->levelProp[Config::ClassLevelIndexStep]->Subscribe(refresh).AddTo(disposables);
  userData->symbolLevel.Subscribe(refresh).AddTo(disposables);
  if (GameRoot* root = GameRoot::GetInstance()) root->UserData().Cash.Subscribe(refresh).AddTo(disposables);
}

void ItemClassSymbol::InitLock() {
  KrUtility::SetActiveCheck(lockObj, true);
  KrUtility::SetActiveCheck(unlockObj, false);
  KrUtility::SetActiveCheck(requireObj, false);
  // A locked symbol shows the dot without a look at the gems.
  KrUtility::SetActiveCheck(reddot, true);
  KrUtility::SetActiveCheck(activeObj, false);
}

// The symbol level the class has already earned by its step but the symbol has not reached; 0 if
// it is not behind. Suppose levels 2, 3 and 4 need steps 5, 10 and 20: a symbol of level 1 in a
// class at step 12 gives 3. The last matching row wins, so the rows must be in rising order of
// level for the result to be the highest. Rows with a negative step are passed over.
int ItemClassSymbol::RequiredLevel() const {
  if (!userData) return 0;
  const int level = userData->symbolLevel.Value();
  const int step = StepLevel(*userData);
  int required = 0;
  if (const Symbol_Upgrade* rows = UpgradeRows())
    for (const auto& row : rows->DataList())
      if (row && row->symbol_index() == index && row->level() > level && row->required_class_special() >= 0 &&
          row->required_class_special() <= step)
        required = row->level();
  return required;
}

void ItemClassSymbol::Refresh() {
  if (!userData) return;
  const int required = RequiredLevel();
  const int level = userData->symbolLevel.Value();
  const Symbol_Upgrade* rows = UpgradeRows();
  // The row of the current level holds the price of the next one.
  const Symbol_UpgradeData* next = rows ? rows->GetData({level, index}) : nullptr;
  GameRoot* root = GameRoot::GetInstance();
  const int gems = root ? root->UserData().Cash.Value() : 0;
  // No row or a price of 0 gives no dot; gems equal to the price are enough.
  KrUtility::SetActiveCheck(reddot, next && next->symbol_upgrade_gem() > 0 && gems >= next->symbol_upgrade_gem());
  // Must be read before `SetValue` below, or the change to inactive could not be seen.
  const bool wasActive = IsActive.Value();
  engine::Ref<ItemClassSymbol> self(this);
  IsActive.SetValue(required < 1);
  // `SetValue` runs the subscribers of `IsActive`, and one of them may have destroyed this slot.
  if (!self) return;
  if (required >= 1 && wasActive) {
    // Just turned inactive: the notice first, the inactive look after it.
    if (gameObject()->activeInHierarchy()) {
      // The old look stays while the notice runs. The coroutine ends in another `Refresh`, which
      // by then finds `wasActive` false, so it draws the inactive look and does not start the
      // notice again. In a hidden slot the look changes at once.
      StartCoroutine(PlayLevelLimitAnim());
      return;
    }
  }
  const bool active = IsActive.Value();
  // Stage 3 gives "Icon_Symbol_03_02" when active and "Icon_Symbol_03_01" when not.
  const std::string icon = engine::CompositeFormatter::Format("Icon_Symbol_{0:D2}_{1:D2}", CurrentStage(), active ? 2 : 1);
  if (Config* config = Config::Instance()) {
    const auto sprite = config->GetAtlasImg("icon_stage", icon);
    for (const engine::Ref<engine::Image>& image : iconArr)
      if (engine::Image* i = image.Get()) i->SetSprite(sprite.get());
  }
  const Localize* texts = Config::Localize();
  if (engine::Text* t = levelText.Get()) t->SetText(LocalizeExtension::GetFormat(texts, "str_lv", level));
  KrUtility::SetActiveCheck(requireObj, !active);
  KrUtility::SetActiveCheck(unlockObj, active);
  KrUtility::SetActiveCheck(activeObj, active);
  if (engine::Text* t = requireText.Get())
    t->SetText(LocalizeExtension::GetFormat(texts, "str_symbol_require_level", required));
}

engine::Routine ItemClassSymbol::PlayLevelLimitAnim() {
  KrUtility::SetActiveCheck(moreLevelRoot, true);
  if (engine::Animator* notice = moreLevelAnim.Get()) {
    KrUtility::SetActiveCheck(notice->gameObject(), true);
    // The time of 0 starts the animation from its beginning even if it is already playing.
    notice->Play("Show", -1, 0.0f);
  }
  co_await engine::WaitForSeconds(kLevelLimitShowSeconds);
  // Fetched again, since the animator may have gone during the wait.
  if (engine::Animator* notice = moreLevelAnim.Get()) notice->Play("Hide", -1, 0.0f);
  co_await engine::WaitForSeconds(kLevelLimitHideSeconds);
  KrUtility::SetActiveCheck(moreLevelRoot, false);
  Refresh();
}

void ItemClassSymbol::CheckLevelLimit() {
  if (!IsActive.Value() && gameObject()->activeInHierarchy()) StartCoroutine(PlayLevelLimitAnim());
}

// Ends the notice in the same way as the coroutine, without its waits. A coroutine still running
// is not stopped and repeats both steps later.
void ItemClassSymbol::OnHideAfterLevelLimit() {
  KrUtility::SetActiveCheck(moreLevelRoot, false);
  Refresh();
}

void ItemClassSymbol::PlayUnlock() {
  // `isLock` dates from the last `InitOpen`, the level is current: together they tell that the
  // symbol was unlocked since. A popup closed without unlocking changes nothing, and neither does
  // a second call, as `InitOpen` has reset `isLock`.
  if (!isLock || !userData || userData->symbolLevel.Value() <= 0) return;
  if (engine::Animator* animator = anim.Get()) animator->Play("Unlock", -1, 0.0f);
  InitOpen();
}

void ItemClassSymbol::OnClickSymbol() {
  if (!isContentOpen) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  engine::Ref<ItemClassSymbol> self(this);
  std::function<void()> onClose;
  // An unlocked slot needs no callback, since its subscriptions refresh it.
  if (isLock)
    onClose = [self] {
      if (ItemClassSymbol* slot = self.Get()) slot->PlayUnlock();
    };
  // The popup gets its own copies and does not depend on the slot, which may be gone or bound to
  // another class by then.
  std::shared_ptr<ClassData> data = userData;
  const int symbol = index;
  root->UISystem().OpenUI<PopupSymbol>([data, symbol](PopupSymbol* popup) { popup->Init(data, symbol); },
                                       std::move(onClose));
}

}  // namespace Kestrune
