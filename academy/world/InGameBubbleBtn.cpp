/*
 * Dresses one floating bubble for a map point and turns its taps into the owner's clickAction. The
 * Init variants place the bubble through the base class and then set what their point needs.
 * InitRecruit goes further and subscribes to the campaign flag and the feedback value, so from
 * then on the icon, fill and face change by callback. Two subscription groups keep lifetimes
 * apart: recruitDisposables_ lasts from one InitRecruit to the next or to destruction, while
 * disposables holds one campaign's countdown and is emptied at each change of the flag.
 */
#include "academy/world/InGameBubbleBtn.h"

#include <algorithm>
#include <limits>

#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameBubbleBtn);
ENGINE_DEFINE_FIELDS(InGameBubbleBtn) {
  fields.Add("manageScale", &InGameBubbleBtn::manageScale)
      .Add("promoteGuideScale", &InGameBubbleBtn::promoteGuideScale)
      .Add("recruitScale", &InGameBubbleBtn::recruitScale)
      .Add("storeScale", &InGameBubbleBtn::storeScale)
      .Add("btn", &InGameBubbleBtn::btn)
      .Add("icon", &InGameBubbleBtn::icon)
      .Add("fillImage", &InGameBubbleBtn::fillImage)
      .Add("minusIcon", &InGameBubbleBtn::minusIcon)
      .Add("specialStudentObj", &InGameBubbleBtn::specialStudentObj);
}

void InGameBubbleBtn::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameBubbleBtn> self(this);
  // The listener holds a Ref and looks the bubble up at each tap, so a tap that finds no bubble
  // ends without touching a member.
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      InGameBubbleBtn* bubble = self.Get();
      // A copy: the step may set a new one.
      if (auto action = bubble ? bubble->clickAction : nullptr) action();
    });
  SetFill(0);
}

// The callbacks in both groups capture a bare `this`, so they are dropped here, before the base
// class tears down.
void InGameBubbleBtn::OnDestroy() {
  disposables.Clear();
  recruitDisposables_.Clear();
  InGameFloatingUI::OnDestroy();
}

void InGameBubbleBtn::SetIcon(const std::string& atlas, const std::string& key) {
  Config* config = Config::Instance();
  if (engine::Image* image = icon.Get(); image && config) image->SetSprite(config->GetAtlasImg(atlas, key).get());
}

void InGameBubbleBtn::SetScale(float scale) { transform()->SetLocalScale(engine::Vector3(scale, scale, 1)); }

void InGameBubbleBtn::SetFill(float value) {
  if (engine::Image* image = fillImage.Get()) image->SetFillAmount(value);
}

// The other variants call the base Init by name and so bypass this override; the two objects
// hidden here keep their state there.
void InGameBubbleBtn::Init(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  KrUtility::SetActiveCheck(minusIcon, false);
  KrUtility::SetActiveCheck(specialStudentObj, false);
}

void InGameBubbleBtn::InitManage(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  SetIcon("dynamic", ManageIcon);
  SetScale(manageScale);
}

void InGameBubbleBtn::InitPromoteGuide(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  SetIcon("dynamic", PromoteGuideIcon);
  SetScale(promoteGuideScale);
}

void InGameBubbleBtn::InitStore(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  SetIcon("common", StoreIcon);
  SetScale(storeScale);
}

// `good` is tested first, so it wins when both limits are equal. With limits 20 and 5, a value of
// 20 gives the good face, 5 the angry one and 12 the dizzy one.
const char* InGameBubbleBtn::MoodFace(float value, float good, float bad) {
  if (value >= good) return GoodFace;
  if (value <= bad) return AngryFace;
  return DizzyFace;
}

void InGameBubbleBtn::InitRecruit(engine::Transform* parent) {
  InGameFloatingUI::Init(parent);
  // A repeated call starts from an empty group; otherwise each callback would run once per call
  // made.
  recruitDisposables_.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  MarketingSystem& marketing = root->MarketingSystem();
  marketing.IsRun.Subscribe([this](const bool& on) { OnChangeMarketing(on); }).AddTo(recruitDisposables_);

  // Without rows both limits stay 0: a value of 0 or more is then good and a negative one angry.
  float good = 0, bad = 0;
  if (const auto* table = root->Tables().GetTable<Student_Feedback_Efficiency>(); table && !table->DataList().empty()) {
    // Each limit starts at the opposite extreme, so the first row replaces both. lowest() is the
    // most negative float, whereas min() is a small positive one and would hide negative rows.
    // Rows of 5, 12 and 20 give good = 20 and bad = 5. The callback below captures the results by
    // value, so the table is read once per InitRecruit.
    good = std::numeric_limits<float>::lowest();
    bad = std::numeric_limits<float>::max();
    for (const auto& row : table->DataList()) {
      good = std::max(good, static_cast<float>(row->efficiency_value()));
      bad = std::min(bad, static_cast<float>(row->efficiency_value()));
    }
  }
  KrUtility::SetActiveCheck(minusIcon, true);
  root->RecruitSystem()
      .recruitAddValue
      .Subscribe([this, good, bad](const float& value) {
        Config* config = Config::Instance();
        // The sprite names as strings made once: the value changes at every served student.
        static const std::string goodFace(GoodFace), angryFace(AngryFace), dizzyFace(DizzyFace);
        const char* mood = MoodFace(value, good, bad);
        // This compares addresses, not text. It holds because MoodFace returns one of these same
        // constants; a face name built elsewhere would fall through to the dizzy one.
        const std::string& key = mood == GoodFace ? goodFace : mood == AngryFace ? angryFace : dizzyFace;
        if (engine::Image* face = minusIcon.Get(); face && config) face->SetSprite(config->GetCommonImg(key).get());
      })
      .AddTo(recruitDisposables_);
  // A second watch on the same flag, kept apart from OnChangeMarketing, which handles the icon and
  // fill but never the face.
  marketing.IsRun.Subscribe([this](const bool& on) { KrUtility::SetActiveCheck(minusIcon, !on); })
      .AddTo(recruitDisposables_);
  SetScale(recruitScale);
}

void InGameBubbleBtn::OnChangeMarketing(bool on) {
  if (!IsAlive() || !gameObject()) return;
  // Cleared before either branch, so the previous campaign's countdown can't write to the fill
  // after the recruit icon is back or a new campaign has begun.
  disposables.Clear();
  if (!on) {
    SetIcon("dynamic", originIconName);
    SetFill(0);
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  MarketingSystem& marketing = root->MarketingSystem();
  const School_MarketingData* td = marketing.GetTd(-1);
  if (!td) return;
  const MarketingData* record =
      root->UserData().mainData && root->UserData().mainData->StageData
          ? root->UserData().mainData->StageData->MarketingData.get()
          : nullptr;
  // The saved record's applyIndex takes precedence over the table row's index, which serves when
  // no record exists. The format pads to two digits: 3 gives Dynamic_Icon_Marketing03.
  SetIcon("dynamic", engine::CompositeFormatter::Format(MarketingIconFormat, record ? record->applyIndex : td->index()));
  // Set before the subscription below, whose callback divides by it. With a time of 600, a
  // remainder of 150 fills 0.25 of the ring.
  marketingDuration = static_cast<float>(td->time());
  SetFill(1);
  marketing.remainTime
      .Subscribe([this](const int& remain) {
        // A campaign row without a length has no share to show.
        SetFill(marketingDuration > 0 ? static_cast<float>(remain) / marketingDuration : 0.0f);
      })
      .AddTo(disposables);
}

}  // namespace Kestrune
