/*
 * Keeps a class symbol's display in step with the class record, the Symbol_Upgrade rows and the
 * gem balance. Init binds the record and watches its symbol and step levels; their changes run
 * SetState, which compares the bought level with ReachableLevel, switches the objects and renews
 * the gem watch behind CheckRedDot. While symbols are closed, Init only waits for the opening and
 * then runs again with the same record.
 */
#include "academy/world/InGameSymbol.h"

#include "academy/screens/PopupSymbol.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "player/ClassData.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSymbol);
// The symbol's tap reaches it through its ClickCallback binding, which calls the method by name.
[[maybe_unused]] static const bool kOnClickSymbolRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameSymbol>("OnClickSymbol", &InGameSymbol::OnClickSymbol);
  return true;
}();
ENGINE_DEFINE_FIELDS(InGameSymbol) {
  fields.Add("Index", &InGameSymbol::Index)
      .Add("lockObj", &InGameSymbol::lockObj)
      .Add("unlockObj", &InGameSymbol::unlockObj)
      .Add("inactiveObj", &InGameSymbol::inactiveObj)
      .Add("activeObj", &InGameSymbol::activeObj)
      .Add("noneApplyObj", &InGameSymbol::noneApplyObj)
      .Add("reddot", &InGameSymbol::reddot);
}

namespace {

const Symbol_Upgrade* Rows() {
  const Tables* tables = Tables::Instance();
  return tables ? tables->GetTable<Symbol_Upgrade>() : nullptr;
}

// A list too short for the step entry, or a null entry, counts as step 0, at which ReachableLevel
// matches no row.
int StepLevel(const ClassData& data) {
  if (data.levelProp.size() <= static_cast<size_t>(Config::ClassLevelIndexStep)) return 0;
  const auto& step = data.levelProp[static_cast<size_t>(Config::ClassLevelIndexStep)];
  return step ? step->Value() : 0;
}

}  // namespace

void InGameSymbol::Init(std::shared_ptr<ClassData> data) {
  // Dropping the old watches first lets Init run repeatedly without doubled callbacks or ones from
  // a former record.
  disposables.Clear();
  reddotDispose.Clear();
  userData = std::move(data);
  ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
  const bool open = contents && contents->IsOpen(ContentsOpenIndex::Symbol);
  KrUtility::SetActiveCheck(gameObject(), open);
  if (!userData) return;
  engine::Ref<InGameSymbol> self(this);
  if (!open) {
    // Without a contents system nothing is subscribed, and the symbol stays hidden until another
    // Init.
    if (contents)
      contents->Subscribe(
          ContentsOpenIndex::Symbol,
          [self] {
            if (InGameSymbol* symbol = self.Get()) symbol->Init(symbol->userData);
          },
          &disposables);
    return;
  }
  auto refresh = [self](const int&) {
    if (InGameSymbol* symbol = self.Get()) symbol->SetState();
  };
  userData->symbolLevel.Subscribe(refresh).AddTo(disposables);
  if (userData->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexStep))
    if (const auto& step = userData->levelProp[static_cast<size_t>(Config::ClassLevelIndexStep)])
      step->Subscribe(refresh).AddTo(disposables);
}

int InGameSymbol::ReachableLevel() const {
  if (!userData) return 0;
  const int level = userData->symbolLevel.Value();
  const int step = StepLevel(*userData);
  // The last matching row wins, so the result is the highest level only while the table lists a
  // symbol's rows in ascending level. With level 2 bought and step 5, rows for levels 3, 4 and 5
  // requiring steps 4, 5 and 8 give 4.
  int reachable = 0;
  if (const Symbol_Upgrade* rows = Rows())
    for (const auto& row : rows->DataList())
      if (row && row->symbol_index() == Index && row->level() > level && row->required_class_special() >= 1 &&
          row->required_class_special() <= step)
        reachable = row->level();
  return reachable;
}

void InGameSymbol::SetState() {
  if (!userData) return;
  const int level = userData->symbolLevel.Value();
  KrUtility::SetActiveCheck(lockObj, level < 1);
  KrUtility::SetActiveCheck(unlockObj, level > 0);
  const int reachable = ReachableLevel();
  // Level 2 with 4 reachable is inactive; with nothing reachable the comparison is against 0 and
  // holds.
  isActive_ = level >= reachable;
  KrUtility::SetActiveCheck(inactiveObj, level < reachable);
  KrUtility::SetActiveCheck(activeObj, isActive_);
  KrUtility::SetActiveCheck(noneApplyObj, !isActive_);
  // SetState runs on every level change, so the previous gem watch must go or they would pile up.
  reddotDispose.Clear();
  if (UserDataSystem* user = GameSystems::Current().UserData) {
    engine::Ref<InGameSymbol> self(this);
    // The first value is skipped because the direct call at the end of this method checks the
    // current balance.
    user->Cash.AsObservable()
        .Skip(1)
        .Subscribe([self](const int& gems) {
          if (InGameSymbol* symbol = self.Get()) symbol->CheckRedDot(gems);
        })
        .AddTo(reddotDispose);
  }
  CheckRedDot(0);
}

// The argument is ignored and the balance read afresh, which is why SetState can pass 0. The price
// comes from the row of the current level: at a price of 100, a balance of 100 shows the dot and
// 99 hides it. A missing row or negative price hides it too.
void InGameSymbol::CheckRedDot(int) {
  const Symbol_Upgrade* rows = Rows();
  const Symbol_UpgradeData* row = rows && userData ? rows->GetData({userData->symbolLevel.Value(), Index}) : nullptr;
  const UserDataSystem* user = GameSystems::Current().UserData;
  const bool show = row && user && row->symbol_upgrade_gem() >= 0 && user->Cash.Value() >= row->symbol_upgrade_gem();
  KrUtility::SetActiveCheck(reddot, show);
}

void InGameSymbol::OnClickSymbol() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The popup callback captures copies, so it does not need this symbol to be alive.
  std::shared_ptr<ClassData> data = userData;
  const int idx = Index;
  root->UISystem().OpenUI<PopupSymbol>([data, idx](PopupSymbol* popup) { popup->Init(data, idx); });
}

void InGameSymbol::OnDestroy() {
  disposables.Clear();
  reddotDispose.Clear();
}

}  // namespace Kestrune
