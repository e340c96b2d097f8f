/*
 * Fills the popup for one student category and keeps its exp bar and reward buttons in step with
 * the player's record. Init is the single way in: it stores the category's index, record and row,
 * draws the fixed parts, then subscribes to the record's exp, which drives OnChangeExp. The arrows
 * call Init again on the open popup with a neighbour's row. The subscription lives in disposable,
 * which is cleared at each Init, on disable and on destroy.
 */
#include "academy/screens/PopupStudentInfo.h"

#include "academy/screens/ItemStudentReward.h"
#include "academy/screens/StudentCollectionShared.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/StudentLevelData.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupStudentInfo);
ENGINE_DEFINE_FIELDS(PopupStudentInfo) {
  using P = PopupStudentInfo;
  fields.Add("hudMaterial", &P::hudMaterial)
      .Add("nameText", &P::nameText)
      .Add("descText", &P::descText)
      .Add("iconImageList", &P::iconImageList)
      .Add("rightBtn", &P::rightBtn)
      .Add("leftBtn", &P::leftBtn)
      .Add("expSlider", &P::expSlider)
      .Add("expSliderText", &P::expSliderText)
      .Add("expSliderUpObj", &P::expSliderUpObj)
      .Add("rewardItemList", &P::rewardItemList);
}

namespace {
const Localize* Texts() { return Config::Localize(); }
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Texts(), key); }
}  // namespace

// The location type picks the table that change_location is an id into: 1 means Class_Info, any
// other value Student_Promote. If the table or row is missing, place stays empty and the sentence
// is still built.
std::string PopupStudentInfo::ObtainedText(const Student_CategoryData& row) {
  const Tables* tables = Tables::Instance();
  std::string place;
  if (row.change_location_type() == 1) {
    const auto* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
    // The class's name is its class_name column.
    if (const Class_InfoData* c = classes ? classes->GetData(row.change_location()) : nullptr)
      place = Localized(c->class_name());
    return LocalizeExtension::GetFormat(Texts(), "str_student_levelup_tip_01", place, Localized(row.name()));
  }
  const auto* promotes = tables ? tables->GetTable<Student_Promote>() : nullptr;
  if (const Student_PromoteData* p = promotes ? promotes->GetData(row.change_location()) : nullptr)
    place = Localized(p->name());
  return LocalizeExtension::GetFormat(Texts(), "str_student_levelup_tip_02", place, Localized(row.name()));
}

void PopupStudentInfo::Awake() {
  UIBase::Awake();
  // The listeners are added once and read right and left at click time, so Init only has to update
  // those two fields.
  engine::Ref<PopupStudentInfo> self(this);
  if (engine::Button* b = rightBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupStudentInfo* p = self.Get()) p->OnClickRight();
    });
  if (engine::Button* b = leftBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupStudentInfo* p = self.Get()) p->OnClickLeft();
    });
}

void PopupStudentInfo::Init(const Student_CategoryData* tableData) {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  // Must come before Index and userData change, or the former category's exp would keep calling
  // OnChangeExp against the new Index.
  disposable.Clear();
  if (!tableData) {
    Hide();
    return;
  }
  Index = tableData->index();
  userData = StudentCollection::Record(Index);
  td = tableData;
  SetRightLeft();
  if (engine::Text* t = nameText.Get()) t->SetText(Localized(td->name()));
  if (Config* config = Config::Instance())
    for (size_t k = 0; k < iconImageList.size(); ++k)
      if (engine::Image* image = iconImageList[k].Get())
        image->SetSprite(
            config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format(IconFormat, static_cast<int>(k) + 1, Index))
                .get());
  if (engine::Text* t = descText.Get()) t->SetText(ObtainedText(*td));
  rewardTdList = StudentCollection::RewardRows(Index);
  // Items and reward rows pair up by position. With 3 rows and 5 items the last two items are
  // hidden; rows beyond the item count are not shown.
  for (size_t i = 0; i < rewardItemList.size(); ++i) {
    ItemStudentReward* row = rewardItemList[i].Get();
    if (!row) continue;
    KrUtility::SetActiveCheck(row->gameObject(), i < rewardTdList.size());
    if (i < rewardTdList.size()) row->Set(*rewardTdList[i]);
  }
  // Without a record there is no exp to follow, but the name, pictures and rewards are already
  // filled in.
  if (!userData) return;
  engine::Ref<PopupStudentInfo> self(this);
  // Subscribing comes last because OnChangeExp refreshes the active reward items, which must have
  // been given their rows by then.
  userData->exp
      .Subscribe([self](const int& exp) {
        if (PopupStudentInfo* p = self.Get()) p->OnChangeExp(exp);
      })
      .AddTo(disposable);
}

void PopupStudentInfo::SetRightLeft() {
  // Only the directly adjacent indices count, and -1 means no neighbour. At index 5 with records
  // for 4 and 7, left is 4 and the right arrow is hidden.
  right = StudentCollection::Record(Index + 1) ? Index + 1 : -1;
  left = StudentCollection::Record(Index - 1) ? Index - 1 : -1;
  if (engine::Button* b = rightBtn.Get()) KrUtility::SetActiveCheck(b->gameObject(), right != -1);
  if (engine::Button* b = leftBtn.Get()) KrUtility::SetActiveCheck(b->gameObject(), left != -1);
}

void PopupStudentInfo::OnChangeExp(int exp) {
  // The ceiling depends on the exp as well as the category, so it is worked out again at each
  // change.
  const int top = StudentCollection::ExpMax(Index, exp);
  if (engine::Slider* slider = expSlider.Get()) {
    slider->SetMaxValue(static_cast<float>(top));
    slider->SetValue(static_cast<float>(exp));
  }
  if (engine::Text* t = expSliderText.Get()) t->SetText(engine::CompositeFormatter::Format("{0:0}/{1:0}", exp, top));
  // Reaching the ceiling exactly is enough: with a top of 50 the object is off at 49 and on at 50.
  KrUtility::SetActiveCheck(expSliderUpObj.Get(), top <= exp);
  // A reward row follows the exp it waits for.
  for (const auto& row : rewardItemList)
    if (ItemStudentReward* r = row.Get(); r && r->gameObject()->activeSelf()) r->RefreshBtn();
}

void PopupStudentInfo::RefreshExpSlider() {
  if (userData) OnChangeExp(userData->exp.Value());
}

void PopupStudentInfo::OnClickRight() {
  // If the neighbour has a record but no table row, Init receives null and hides the popup.
  if (right != -1) Init(StudentCollection::CategoryRow(right));
}

void PopupStudentInfo::OnClickLeft() {
  if (left != -1) Init(StudentCollection::CategoryRow(left));
}

void PopupStudentInfo::OnDisable() {
  // Enabling the popup again does not restore this subscription; Init has to run for the bar to
  // follow exp again.
  disposable.Clear();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  UIBase::OnDisable();
}

void PopupStudentInfo::OnDestroy() {
  disposable.Clear();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
