/*
 * Presents saved student feedback as a ratio, up to two complaints and a filtered list. Awake
 * starts an asynchronous load of the list's cell template, so a showing may come before it:
 * UpdateItemList then only fills dataList, and the load's completion calls it again to size the
 * list. The list asks for cells by index, and SetListItem answers from dataList. Subscriptions
 * made at each showing keep the list and the ratio current until the popup hides or is destroyed.
 */
#include "academy/screens/PopupManageReview.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemManageFeedBackSlot.h"
#include "academy/screens/ItemManageReview.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/RecycleScrollRect.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManageReview);
ENGINE_DEFINE_FIELDS(PopupManageReview) {
  fields.Add("popupCloseBtn", &PopupManageReview::popupCloseBtn)
      .Add("ratioSlider", &PopupManageReview::ratioSlider)
      .Add("ratioText", &PopupManageReview::ratioText)
      .Add("descText", &PopupManageReview::descText)
      .Add("catImage", &PopupManageReview::catImage)
      .Add("needObj", &PopupManageReview::needObj)
      .Add("perfectObj", &PopupManageReview::perfectObj)
      .Add("itemList", &PopupManageReview::itemList)
      .Add("scroll", &PopupManageReview::scroll)
      .Add("dropDownBtn", &PopupManageReview::dropDownBtn)
      .Add("dropdownAnim", &PopupManageReview::dropdownAnim)
      .Add("filterBtnList", &PopupManageReview::filterBtnList);
}

namespace {

StageData* MainStage(GameRoot* root) {
  return root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
}

// The room a bad feedback is about, as (room name, index).
std::pair<std::string, int> RoomKey(const SaveFeedBackData& f) {
  // Different complaints about one room share a key, so a bad class and a bad waiting line for
  // class 4 both give {ClassRoomName, 4}. Types not named here fall together under one key
  // whatever their targetIdx.
  switch (f.type) {
    case FeedbackSystem::FB_ClassBad:
    case FeedbackSystem::FB_WaitLineBad_Class:
    case FeedbackSystem::FB_ClassBadSymbol: return {Config::ClassRoomName, f.targetIdx};
    case FeedbackSystem::FB_PromoteBad:
    case FeedbackSystem::FB_WaitLineBad_Promote: return {Config::PromoteRoomName, f.targetIdx};
    case FeedbackSystem::FB_WaitLineBad_Addmiss: return {Config::AdmissionRoomName, f.targetIdx};
    case FeedbackSystem::FB_WaitLineBad_Hat: return {Config::SortingRoomName, f.targetIdx};
    case FeedbackSystem::FB_WaitLineBad_House: return {Config::HouseRoomName, f.targetIdx};
    case FeedbackSystem::FB_WaitLineBad_Cafe: return {Config::CafeteriaRoomName, f.targetIdx};
    case FeedbackSystem::FB_WaitLineBad_Library: return {Config::LibraryRoomName, f.targetIdx};
    case FeedbackSystem::FB_WaitLineBad_Store: return {Config::StoreRoomName, f.targetIdx};
    default: return {"None", 0};
  }
}

}  // namespace

void PopupManageReview::Awake() {
  UIBase::Awake();
  // Callbacks hold this Ref instead of the bare pointer and resolve it when they run, so one that
  // fires after the popup has gone does nothing.
  engine::Ref<PopupManageReview> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManageReview* popup = self.Get()) popup->Hide();
    });
  // The ratio is already in percent, so with a range of 0 to 100 ShowRatio can pass it on
  // unscaled.
  if (engine::Slider* slider = ratioSlider.Get()) {
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
  }
  if (const Tables* tables = Tables::Instance()) table = tables->GetTable<Student_Feedback>();
  if (engine::Button* button = dropDownBtn.Get())
    button->onClick().AddListener([self] {
      if (PopupManageReview* popup = self.Get()) popup->SwitchDropDown();
    });
  // A button's position in filterBtnList is the Filter value it selects: 0 is All, 1 Good, 2 Bad.
  // The order of the list must therefore follow the enum.
  for (size_t i = 0; i < filterBtnList.size(); ++i)
    if (engine::Button* button = filterBtnList[i].Get())
      button->onClick().AddListener([self, value = static_cast<int>(i)] {
        if (PopupManageReview* popup = self.Get()) popup->OnClickFilter(value);
      });
  engine::AssetStore::InstantiateAsync(kCellKey, transform()).Completed([self](const engine::InstantiateOperation& op) {
    engine::GameObject* cell = op.Result();
    PopupManageReview* popup = self.Get();
    // The load can finish after the popup has gone. The new cell then has no owner, so it is
    // released here.
    if (!popup) {
      engine::AssetStore::ReleaseOrDestroy(cell);
      return;
    }
    if (!cell) {
      engine::Log::Warning("PopupManageReview: the cell template \"{}\" could not be loaded; the list stays empty",
                           kCellKey);
      return;
    }
    // The instance is only a template and stays inactive; SetListItem switches on the objects that
    // hold data.
    cell->SetActive(false);
    popup->listPrefab = cell;
    if (RecycleScrollRect* list = popup->scroll.Get()) {
      list->SetSlotObject(cell, 1);
      list->OnDragIndex = [self](int idx, engine::GameObject* obj) {
        if (PopupManageReview* p = self.Get()) p->SetListItem(idx, obj);
      };
      list->HideAll();
      list->Refresh(true);
    }
    // If the popup was shown while the cell was loading, dataList is filled but the list never got
    // its size. This call needs listPrefab, which is set above.
    popup->UpdateItemList();
  });
}

void PopupManageReview::OnDestroy() {
  dispose.Clear();
  UIBase::OnDestroy();
}

void PopupManageReview::ShowRatio(float ratio) {
  // The slider is moved without raising its change event, as this is display and not input.
  if (engine::Slider* slider = ratioSlider.Get()) slider->SetValueWithoutNotify(ratio);
  if (engine::Text* text = ratioText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_percent", ratio));
}

void PopupManageReview::OnShowBefore() {
  UIBase::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  FeedbackSystem& feedback = root->FeedbackSystem();
  ShowRatio(feedback.FeedBackRatio.Value());
  // Dropping the previous showing's subscriptions first keeps repeated showings from adding a
  // second set of handlers.
  dispose.Clear();
  StageData* stage = MainStage(root);
  userData = stage ? stage->FeedBackData : nullptr;
  engine::Ref<PopupManageReview> self(this);
  if (userData)
    userData->saveFeedList.ObserveAdd()
        .Subscribe([self](const engine::ListAddEvent<SaveFeedBackData>&) {
          if (PopupManageReview* popup = self.Get()) popup->UpdateItemList();
        })
        .AddTo(dispose);
  feedback.FeedBackRatio
      .Subscribe([self](const float& ratio) {
        if (PopupManageReview* popup = self.Get()) popup->ShowRatio(ratio);
      })
      .AddTo(dispose);
  UpdateItemList();
  // Within this class only a showing calls SetNeed, so the complaints, the cat and the band text
  // stay as they were at that moment, while the list and the ratio follow changes.
  SetNeed();
}

void PopupManageReview::OnHideAfter() {
  // The Ref is taken before the base call and tested after it, because dispose may only be touched
  // if the popup is still there.
  engine::Ref<PopupManageReview> self(this);
  UIBase::OnHideAfter();
  if (self) dispose.Clear();
}

// Rebuilds dataList in full from the saved feedback, as copies. The data is refreshed even when no
// template is loaded yet; only the sizing of the list waits for it. Without userData the list
// becomes empty.
void PopupManageReview::UpdateItemList() {
  dataList.clear();
  if (userData)
    for (const SaveFeedBackData& f : userData->saveFeedList) {
      const bool good = FeedbackSystem::IsGoodFeedback(f.type);
      if (filter == Filter::All || (filter == Filter::Good && good) || (filter == Filter::Bad && !good))
        dataList.push_back(f);
    }
  if (!listPrefab) return;
  if (RecycleScrollRect* list = scroll.Get()) {
    // The position is held only when the normalised scroll position is above 0.1, and only for the
    // length of the resize; the flag is dropped again straight after.
    list->FixScrollPos = list->verticalNormalizedPosition() > 0.1f;
    list->SetDataSize(static_cast<int>(dataList.size()));
    list->FixScrollPos = false;
  }
}

void PopupManageReview::SetListItem(int idx, engine::GameObject* obj) {
  if (!obj) return;
  // An index outside dataList hides the object, so a recycled cell does not keep showing an old
  // entry.
  const bool shown = idx >= 0 && idx < static_cast<int>(dataList.size());
  KrUtility::SetActiveCheck(obj, shown);
  if (!shown) return;
  const SaveFeedBackData& save = dataList[static_cast<size_t>(idx)];
  if (ItemManageFeedBackSlot* cell = obj->GetComponent<ItemManageFeedBackSlot>())
    cell->Set(save, table ? table->GetData(save.type) : nullptr);
}

void PopupManageReview::SwitchDropDown() {
  // onDropdown still holds the state before the switch here, so an open dropdown plays "Close".
  if (engine::Animator* animator = dropdownAnim.Get()) animator->Play(onDropdown ? "Close" : "Open", 0, 0.0f);
  onDropdown = !onDropdown;
  // Each switch, opening or closing, makes OnClickFilter ignore clicks for kDropDownDelay seconds.
  dropDownDelay = true;
  // A popup released within the delay is left alone.
  engine::Ref<PopupManageReview> self(this);
  engine::Tweens::DelayedCall(kDropDownDelay, [self] {
    if (PopupManageReview* popup = self.Get()) popup->dropDownDelay = false;
  });
}

void PopupManageReview::OnClickFilter(int value) {
  if (dropDownDelay || !onDropdown) return;
  // Choosing the filter already in use changes nothing in the list and just closes the dropdown.
  if (value != static_cast<int>(filter)) {
    filter = static_cast<Filter>(value);
    UpdateItemList();
    if (listPrefab)
      if (RecycleScrollRect* list = scroll.Get()) list->Refresh(true);
  }
  SwitchDropDown();
}

// Counts bad feedback per room and returns the earliest entry of the top two rooms. With bad
// entries for class 1, cafeteria 0 and class 1 again, class 1 has size 2 and first 0, cafeteria 0
// has size 1 and first 1, so the class entry comes first. Input without bad feedback gives an
// empty result.
std::vector<SaveFeedBackData> PopupManageReview::PickComplaints(const std::vector<SaveFeedBackData>& saved) {
  struct Group {
    int size = 0;
    int first = 0;
    SaveFeedBackData earliest;
  };
  std::map<std::pair<std::string, int>, Group> groups;
  int number = 0;
  for (const SaveFeedBackData& f : saved) {
    if (FeedbackSystem::IsGoodFeedback(f.type)) continue;
    // try_emplace adds a group only when its room is met for the first time. As saved runs in save
    // order, that entry is the room's earliest.
    auto [at, fresh] = groups.try_emplace(RoomKey(f));
    if (fresh) {
      at->second.first = number;
      at->second.earliest = f;
    }
    ++at->second.size;
    ++number;
  }
  std::vector<Group> ordered;
  for (const auto& [key, group] : groups) ordered.push_back(group);
  // The map is ordered by room name, so ties need first to restore save order. No two groups share
  // a first, which leaves no ties for the unstable std::sort to shuffle.
  std::sort(ordered.begin(), ordered.end(), [](const Group& a, const Group& b) {
    return a.size != b.size ? a.size > b.size : a.first < b.first;
  });
  std::vector<SaveFeedBackData> picked;
  for (size_t i = 0; i < ordered.size() && i < 2; ++i) picked.push_back(ordered[i].earliest);
  return picked;
}

void PopupManageReview::SetNeed() {
  if (!userData) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  FeedbackSystem& feedback = root->FeedbackSystem();
  Config* config = Config::Instance();
  // Bands 3, 2 and 1 choose the good, dizzy and angry cat, and another index clears the sprite.
  // With no band at all the dizzy cat is shown and the description keeps its text.
  if (const Student_Feedback_EfficiencyData* band = feedback.efcData) {
    if (engine::Text* text = descText.Get())
      text->SetText(LocalizeExtension::GetString(Config::Localize(), band->efficiency_desc()));
    const char* cat = band->index() == 3   ? "Manage_Image_Cat_Good"
                      : band->index() == 2 ? "Manage_Image_Cat_Dizzy"
                      : band->index() == 1 ? "Manage_Image_Cat_Angry"
                                           : nullptr;
    if (engine::Image* image = catImage.Get())
      image->SetSprite(cat && config ? config->GetAtlasImg("manage", cat).get() : nullptr);
  } else if (engine::Image* image = catImage.Get()) {
    image->SetSprite(config ? config->GetAtlasImg("manage", "Manage_Image_Cat_Dizzy").get() : nullptr);
  }

  const StageData* stage = MainStage(root);
  const std::vector<SaveFeedBackData>& saved = userData->saveFeedList.Items();
  // Two kinds of complaint can be settled while still saved: a symbol complaint counts only while
  // the class's symbolLevel is below 1, and a class complaint only while its study percent is
  // below 100. Other bad feedback counts as long as it is saved.
  const bool open = std::any_of(saved.begin(), saved.end(), [&](const SaveFeedBackData& f) {
    if (f.type == FeedbackSystem::FB_ClassBadSymbol) {
      const std::shared_ptr<ClassData> record = stage ? stage->GetClassData(f.targetIdx) : nullptr;
      return record && record->symbolLevel.Value() < 1;
    }
    if (f.type == FeedbackSystem::FB_ClassBad)
      return root->StageSupportManager().GetClassStudyPercent(f.targetIdx) < 100;
    return !FeedbackSystem::IsGoodFeedback(f.type);
  });
  // One open complaint is not enough: at a ratio of 100 or more the perfect view is shown
  // regardless.
  const bool need = open && feedback.FeedBackRatio.Value() < 100.0f;
  KrUtility::SetActiveCheck(needObj, need);
  KrUtility::SetActiveCheck(perfectObj, !need);
  if (!need) return;
  const std::vector<SaveFeedBackData> picked = PickComplaints(saved);
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemManageReview* item = itemList[i].Get();
    if (!item) continue;
    // With one room picked, only the first cell stays visible.
    const bool shown = i < picked.size();
    KrUtility::SetActiveCheck(item->gameObject(), shown);
    if (shown) item->Set(picked[i]);
  }
}

}  // namespace Kestrune
