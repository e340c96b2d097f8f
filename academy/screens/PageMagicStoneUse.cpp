/*
 * Runs a full-screen page with two tabs, magic stone abilities and trophies. Before each showing
 * `Init` fills both lists from the tables, cloning rows as needed, and subscribes the two
 * balances. Toggles and the snapping scroll view drive each other: a toggle moves the page, and a
 * page change switches the toggle, until both agree. `Release` undoes what showing the page
 * registered, so the page can be hidden and shown repeatedly. The two `Focus` overloads let a
 * caller jump to a tab or to one ability.
 */
#include "academy/screens/PageMagicStoneUse.h"

#include <algorithm>
#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/screens/ItemMagicStoneUse.h"
#include "academy/screens/PopupHelpinfoMagicStone.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "progression/ItemTrophy.h"
#include "progression/TrophySystem.h"
#include "ui/FingerEffect.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDMaterial.h"
#include "ui/PopupToastmessageSimple.h"
#include "ui/ToggleAnimController.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMagicStoneUse);
// `toggleAnimList` is not registered, since `Awake` collects it from the toggles.
ENGINE_DEFINE_FIELDS(PageMagicStoneUse) {
  using P = PageMagicStoneUse;
  fields.Add("hudMaterial", &P::hudMaterial)
      .Add("magicStoneValueRoot", &P::magicStoneValueRoot)
      .Add("magicStoneValueText", &P::magicStoneValueText)
      .Add("magicStoneInfoBtn", &P::magicStoneInfoBtn)
      .Add("magicStoneItemList", &P::magicStoneItemList)
      .Add("trophyValueRoot", &P::trophyValueRoot)
      .Add("trophyValueText", &P::trophyValueText)
      .Add("trophyItemList", &P::trophyItemList)
      .Add("trophyLocker", &P::trophyLocker)
      .Add("pageList", &P::pageList)
      .Add("tabToggleList", &P::tabToggleList)
      .Add("scrollSnap", &P::scrollSnap);
}

namespace {

GameRoot* Root() { return GameRoot::GetInstance(); }

bool ContentOpen(ContentsOpenIndex key) {
  GameRoot* root = Root();
  return root && root->ContentsOpenSystem().IsOpen(key);
}

// Grows `list` to `count` rows by cloning its first under the same parent; rows past `count` are hidden. False
// when the list has no row to clone.
template <class Row>
bool GrowRows(std::vector<engine::Ref<Row>>& list, size_t count, const char* what) {
  // The first row is the template for all clones, so an empty list or a missing first row cannot
  // grow. Callers skip filling the rows on false.
  if (list.empty() || !list.front()) {
    if (count > 0) engine::Log::Warning("PageMagicStoneUse: the {} list has no row to clone; it shows nothing", what);
    return false;
  }
  // This points to the object and not into the vector, so it stays valid when `emplace_back` moves
  // the list's storage.
  engine::GameObject* first = list.front()->gameObject();
  // Rows are added but not removed: a list of 3 asked for 5 gains two clones, and asked for 2
  // later it keeps 5 and hides three.
  while (list.size() < count) {
    engine::GameObject* copy = engine::Instantiate(first, first->transform()->parent());
    Row* row = copy ? copy->GetComponent<Row>() : nullptr;
    if (!row) return false;
    list.emplace_back(row);
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (Row* row = list[i].Get()) KrUtility::SetActiveCheck(row->gameObject(), i < count);
  return true;
}

}  // namespace

bool PageMagicStoneUse::isTrophyOpen() const { return ContentOpen(ContentsOpenIndex::Trophy); }

void PageMagicStoneUse::Awake() {
  FullScreenUI::Awake();
  engine::Ref<PageMagicStoneUse> self(this);
  if (engine::Button* help = magicStoneInfoBtn.Get())
    help->onClick().AddListener([] {
      if (GameRoot* root = Root()) root->UISystem().OpenUI<PopupHelpinfoMagicStone>();
    });
  toggleAnimList.clear();
  // A toggle's position in the list is its tab number and also its page number, so the list has to
  // follow the order of `ToggleTab`. A missing toggle is skipped without shifting the others.
  for (int tab = 0; tab < static_cast<int>(ToggleTab::Count) && tab < static_cast<int>(tabToggleList.size()); ++tab) {
    engine::Toggle* toggle = tabToggleList[static_cast<size_t>(tab)].Get();
    if (!toggle) continue;
    // The tab is captured by value, because the loop variable is gone when the toggle fires.
    toggle->onValueChanged().AddListener([self, tab](bool on) {
      if (PageMagicStoneUse* page = self.Get()) page->OnChangeToggle(static_cast<ToggleTab>(tab), on);
    });
    if (auto* anim = toggle->GetComponent<ToggleAnimController>()) toggleAnimList.emplace_back(anim);
  }
  if (engine::ScrollSnap* snap = scrollSnap.Get())
    snap->onPageChanged().AddListener([self](int page) {
      if (PageMagicStoneUse* p = self.Get()) p->OnChangePage(page);
    });
}

void PageMagicStoneUse::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  GameRoot* root = Root();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  // The page can be shown again without a release in between, and the flag keeps it in the
  // language list once.
  if (root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
  Init();
  for (const auto& anim : toggleAnimList)
    if (ToggleAnimController* a = anim.Get()) a->Refresh(true, false);
  // The lock marks and the second page follow the same answer. It is read at each showing, so
  // trophies opened meanwhile appear the next time the page comes up.
  const bool trophyOpen = isTrophyOpen();
  if (ChildObjectPicker* locker = trophyLocker.Get()) {
    KrUtility::SetActiveCheck(locker->FindChild("Unlock"), trophyOpen);
    KrUtility::SetActiveCheck(locker->FindChild("Lock"), !trophyOpen);
  }
  if (pageList.size() > 1) KrUtility::SetActiveCheck(pageList[1].Get(), trophyOpen);
  if (!root) return;
  root->TrophySystem().ClearPopupQueue();
  UserDataSystem& user = root->UserData();
  // The help opens by itself once: the counter is 0 only before the first showing with this
  // content open, and it is raised before the popup is opened.
  if (ContentOpen(ContentsOpenIndex::MiniGameOpen) &&
      user.GetRecordCount(Config::RecordCountKeys::OpenMagicStoneHelpInfo) == 0) {
    user.AddRecordCount(Config::RecordCountKeys::OpenMagicStoneHelpInfo, 1);
    root->UISystem().OpenUI<PopupHelpinfoMagicStone>();
    // The help has now been seen, so the general badge entry for it is switched off, if there is
    // one.
    if (auto entry =
            root->GameNotification().GetData(GameNotificationSystem::NotificationCategory::CanUseMagicStone, -1, -1))
      entry->on.SetValue(false);
  }
}

void PageMagicStoneUse::OnShowAfter() {
  FullScreenUI::OnShowAfter();
  // Empty unless `Focus` was called before the page had finished showing.
  if (!focusTab_) return;
  const ToggleTab tab = *focusTab_;
  // Cleared before use so that the next showing doesn't jump to the same tab again.
  focusTab_.reset();
  OnChangePage(static_cast<int>(tab));
}

void PageMagicStoneUse::Init() {
  // `Init` runs at every showing; without this each balance would gain another subscription every
  // time.
  disposables.Clear();
  InitMagicStone();
  InitTrophy();
  RefreshText();
}

void PageMagicStoneUse::InitMagicStone() {
  const Tables* tables = Tables::Instance();
  const auto* types = tables ? tables->GetTable<MagicStone_Ability_Type>() : nullptr;
  std::vector<const MagicStone_Ability_TypeData*> rows;
  if (types)
    for (const auto& row : types->DataList()) rows.push_back(row.get());
  // Sorts a list of pointers, which leaves the table's own order alone. Rows with equal
  // `sorting_index` keep their table order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto* a, const auto* b) { return a->sorting_index() < b->sorting_index(); });
  // With no table rows the count is 0: existing items are hidden and none is filled.
  if (GrowRows(magicStoneItemList, rows.size(), "ability"))
    for (size_t i = 0; i < rows.size(); ++i)
      if (ItemMagicStoneUse* item = magicStoneItemList[i].Get()) item->Init(rows[i]->index());
  if (engine::Button* help = magicStoneInfoBtn.Get())
    KrUtility::SetActiveCheck(help->gameObject(), ContentOpen(ContentsOpenIndex::MiniGameOpen));
  GameRoot* root = Root();
  if (!root) return;
  // The callback holds the text itself and not the page, and checks it before writing.
  engine::Ref<engine::Text> text = magicStoneValueText;
  root->UserData()
      .MagicStone
      .Subscribe([text](const int& stones) {
        if (engine::Text* t = text.Get())
          t->SetText(ProjectUtility::GetRewardValueToString(Config::TypeCurrency, Config::IdMagicStone,
                                                            engine::BigInteger(stones)));
      })
      .AddTo(disposables);
}

void PageMagicStoneUse::InitTrophy() {
  const Tables* tables = Tables::Instance();
  const Trophy_Info* info = tables ? tables->GetTable<Trophy_Info>() : nullptr;
  // A missing table counts as 0 trophies, so the loop below doesn't touch the null `info`.
  const size_t count = info ? info->DataList().size() : 0;
  if (GrowRows(trophyItemList, count, "trophy"))
    for (size_t i = 0; i < count; ++i)
      if (ItemTrophy* item = trophyItemList[i].Get()) item->Init(info->DataList()[i]->index());
  GameRoot* root = Root();
  if (!root) return;
  engine::Ref<engine::Text> text = trophyValueText;
  root->UserData()
      .Trophymat
      .Subscribe([text](const int& mat) {
        if (engine::Text* t = text.Get()) t->SetText(std::to_string(mat));
      })
      .AddTo(disposables);
}

void PageMagicStoneUse::OnChangeToggle(ToggleTab tab, bool isOn) {
  // Switching tabs also reports the toggle that went off; only the one that went on matters.
  if (!isOn) return;
  // While trophies are closed, the choice is sent back to the magic stone tab and a toast gives
  // the reason. Returning here keeps the trophy balance and page from being shown.
  if (tab == ToggleTab::Trophy && !isTrophyOpen()) {
    OnChangePage(static_cast<int>(ToggleTab::MagicStone));
    if (GameRoot* root = Root())
      root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
        if (toast) toast->ShowKey(TrophyLockToastKey);
      });
    return;
  }
  KrUtility::SetActiveCheck(magicStoneValueRoot.Get(), tab == ToggleTab::MagicStone);
  KrUtility::SetActiveCheck(trophyValueRoot.Get(), tab == ToggleTab::Trophy);
  // This comparison ends the exchange between toggle and scroll view. A toggle moves the page, the
  // page change comes back through `OnChangePage`, and by then the current page equals the tab, so
  // nothing more is sent.
  if (engine::ScrollSnap* snap = scrollSnap.Get(); snap && snap->CurrentPage() != static_cast<int>(tab))
    snap->ChangePage(static_cast<int>(tab));
}

void PageMagicStoneUse::OnChangePage(int page) {
  // Page numbers come from the scroll view and from `Focus`; one without a toggle is ignored.
  if (page < 0 || page >= static_cast<int>(tabToggleList.size())) return;
  engine::Toggle* toggle = tabToggleList[static_cast<size_t>(page)].Get();
  if (!toggle) return;
  if (toggle->isOn())
    OnChangeToggle(static_cast<ToggleTab>(page), true);  // already on: keep balance and page with it
  else
    toggle->SetIsOn(true);
}

// Before the page has finished showing the tab is only stored, and `OnShowAfter` applies it. A
// second call before that replaces the first.
void PageMagicStoneUse::Focus(ToggleTab tab) {
  if (IsShowDone())
    OnChangePage(static_cast<int>(tab));
  else
    focusTab_ = tab;
}

void PageMagicStoneUse::Focus(int index, bool finger) {
  ItemMagicStoneUse* target = nullptr;
  // Hidden rows are passed over, because a surplus row left by `GrowRows` can still carry an old
  // index.
  for (const auto& row : magicStoneItemList)
    if (ItemMagicStoneUse* r = row.Get(); r && r->index == index && r->gameObject()->activeSelf()) target = r;
  if (!target) return;
  engine::ScrollRect* list = target->gameObject()->GetComponentInParent<engine::ScrollRect>();
  const auto* rowRect = target->GetComponent<engine::RectTransform>();
  engine::RectTransform* content = list ? list->content() : nullptr;
  const auto* viewport = list ? list->GetComponent<engine::RectTransform>() : nullptr;
  if (content && rowRect && viewport) {
    // The row's distance from the content's top against the part of the content that does not fit.
    const float hidden = content->rect().height - viewport->rect().height;
    // With content 1000 high and a viewport of 400, 600 are hidden. A row at y -350 with height
    // 100 starts 350 - 50 = 300 from the top, giving 1 - 300 / 600 = 0.5, where 1 is the top of
    // the list.
    const float fromTop = -rowRect->anchoredPosition().y - rowRect->rect().height / 2;
    // Rows near the end would go below 0 and are clamped to the bottom. If everything fits, the
    // list is not moved, which also avoids dividing by zero.
    if (hidden > 0) list->SetVerticalNormalizedPosition(std::clamp(1.0f - fromTop / hidden, 0.0f, 1.0f));
  }
  // The finger points at the row's upgrade button and comes after the scrolling, since it takes
  // the button's position at that moment.
  if (finger)
    if (GameRoot* root = Root(); root && target->GetUpBtnTrans())
      root->EffectSystem().Play<FingerEffect>(target->GetUpBtnTrans()->position(), {}, target->GetUpBtnTrans());
}

void PageMagicStoneUse::CheckReddot() {
  if (GameRoot* root = Root()) root->MagicStoneSystem().CheckAbility();
}

// Called at the end of `Init`, when the rows have their indices, and meant for a language change
// too. Hidden rows are skipped.
void PageMagicStoneUse::RefreshText() {
  for (const auto& row : magicStoneItemList)
    if (ItemMagicStoneUse* r = row.Get(); r && r->gameObject()->activeSelf()) r->RefreshText();
  for (const auto& row : trophyItemList)
    if (ItemTrophy* r = row.Get(); r && r->gameObject()->activeSelf()) r->RefreshText();
}

// Reached from both `OnDisable` and `OnDestroy`, so it has to tolerate a second run; the flag
// keeps the page from being taken off the language list twice.
void PageMagicStoneUse::Release() {
  GameRoot* root = Root();
  if (root) root->MagicStoneSystem().SubscribeReddotAbility();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  if (root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
  disposables.Clear();
  // Hidden rows are cleared too, as they may have been filled at an earlier showing.
  for (const auto& row : magicStoneItemList)
    if (ItemMagicStoneUse* r = row.Get()) r->Clear();
}

void PageMagicStoneUse::OnDisable() {
  Release();
  FullScreenUI::OnDisable();
}

void PageMagicStoneUse::OnDestroy() {
  Release();
  // Emptied after `Release`, which still walks this list to clear the rows.
  magicStoneItemList.clear();
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
